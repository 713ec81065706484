/*
 * Holds the fixed Spanish texts of the application shell as inline QString constants, so each
 * including translation unit shares one definition of each. The batch run prints folderMissing and
 * noMissingImages on standard error, and the company-code check fills companyCodeInvalid through
 * arg.
 */
#pragma once
// Fixed texts of the application shell, exactly as the user sees them.
#include <QString>

namespace AppMessages {
inline const QString windowCaption = QStringLiteral("Importar imagenes documentos");
inline const QString registryKeyMissing = QStringLiteral(
    "No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Kandor\\Velarix2021\\Directorio");
inline const QString connectionFileMissing =
    QStringLiteral("No se encontró el archivo de conexión con la base de datos.");
// Ends in a space, so text appended to it stays apart from the last word.
inline const QString connectingTo = QStringLiteral("Conectando a la base de datos ");
inline const QString statusInitial = QStringLiteral("Generando informe. espere un momento...");
inline const QString folderPickerCaption =
    QStringLiteral("Seleccione la ruta donde se encuentran los archivos a cargar");
inline const QString description = QStringLiteral(
    "Este programa recorre una carpeta en DD y busca archivos de imágenes en los que parte del "
    "nombre coincida con códigos de artículos y si los encuentra asigna la imagen al artículo "
    "correspondiente.");
inline const QString scanningFolder = QStringLiteral("Recorriendo carpeta. Espere un momento...");
inline const QString folderMissing = QStringLiteral("No existe el directorio:");
// The batch run prints this when the missing-images command returns zero or fewer rows.
inline const QString noMissingImages = QStringLiteral("No hay artículos sin imagen.");
// %1: the code as typed.
inline const QString companyCodeInvalid =
    QStringLiteral("El código de compañía \"%1\" no es válido: no puede contener \"/\", \"\\\" "
                   "ni \"..\"");
} // namespace AppMessages
