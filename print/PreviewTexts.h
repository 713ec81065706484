/*
 * Collects every string the user sees as inline const QStrings in one namespace, so each has a
 * single definition in every file that includes it. Placeholders %1 and %2 are filled by callers
 * with QString::arg. In dialog labels an "&" marks the letter that works as a keyboard shortcut,
 * and a doubled "&&" would be needed to show the sign itself.
 */
#pragma once
// Every text the preview window and the print settings dialog show, exactly as the user sees it.
#include <QString>

namespace PreviewTexts {
inline const QString FirstCaption = QStringLiteral("Vista Previa");
inline const QString Caption = QStringLiteral("Vista previa");
// Filled with arg in order: %1 takes the first value and %2 the second.
inline const QString StatusPages = QStringLiteral("Página %1 de %2");

inline const QString Print = QStringLiteral("Impresión");
inline const QString SavePdf = QStringLiteral("Guardar PDF");
inline const QString SavePdfHint = QStringLiteral("Guardar como PDF");
inline const QString PrinterSetup = QStringLiteral("Configuración de la impresora");
inline const QString Scale = QStringLiteral("Escalar");
inline const QString PrevPage = QStringLiteral("Anterior");
inline const QString PrevPageHint = QStringLiteral("Página anterior");
inline const QString NextPage = QStringLiteral("Siguiente");
inline const QString NextPageHint = QStringLiteral("Página siguiente");
inline const QString Stop = QStringLiteral("Parar");
inline const QString Close = QStringLiteral("Cerrar");
inline const QString CloseHint = QStringLiteral("Cerrar Vista Previa");

// %1 is the printer's name, shown between the quotes.
inline const QString CannotPrint = QStringLiteral("No se pudo imprimir en \"%1\"");
// In the "description (patterns)" form that Qt's file dialogs take as a filter. The suffix next to
// it has no leading dot.
inline const QString PdfFilter = QStringLiteral("Documentos PDF (*.pdf)");
inline const QString PdfSuffix = QStringLiteral("pdf");

// The settings dialog.
inline const QString Margins = QStringLiteral(" &Margenes ");
inline const QString TopMargin = QStringLiteral("&Superior");
inline const QString BottomMargin = QStringLiteral("&Inferior");
inline const QString LeftMargin = QStringLiteral("&Izquierda");
inline const QString RightMargin = QStringLiteral("&Derecha");
inline const QString FitWidthToPage = QStringLiteral("&Ajustar a la página");
inline const QString FitScaleAll = QStringLiteral("Escalar todo a la &rejilla");
inline const QString FitColWidths = QStringLiteral("C&ambiar ancho de columnas");
inline const QString OptimalColWidths = QStringLiteral("&Ancho optimo de columnas");
inline const QString AutoStretch = QStringLiteral("&Ajustar lineas largas");
inline const QString Colored = QStringLiteral("&Coloreada");
inline const QString FontButton = QStringLiteral("...");
inline const QString DialogPrinterSetup = QStringLiteral("&Configuración de la impresora");
inline const QString Ok = QStringLiteral("&Vale");
inline const QString Cancel = QStringLiteral("&Cancelar");
// %1 is the text that could not be read as a number.
inline const QString NotAFloat = QStringLiteral("'%1' is not a valid floating point value");
} // namespace PreviewTexts
