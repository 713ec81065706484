#pragma once
// Every text the export subsystem shows, in one place. Windows-1252 bytes, like the data layer's.

namespace ExportMessages {
inline constexpr const char* CannotCreateFile = "Cannot create file \"%s\". %s";
inline constexpr const char* StreamWriteError = "Stream write error";
inline constexpr const char* OutOfMemoryExpanding = "Out of memory while expanding memory stream";
inline constexpr const char* CannotOpenClipboard = "Cannot open clipboard";
// The BIFF cell records count rows in 16 bits and text lengths in 16 bits; past either the
// spreadsheet would read a broken sheet, so the save stops before the file is replaced.
inline constexpr const char* XlsTooManyRows =
    "El listado tiene %s filas y un libro de Excel (*.xls) admite como m\xE1ximo 65536. "
    "No se ha guardado el archivo; guarde la selecci\xF3n en otro formato o seleccione menos filas";
inline constexpr const char* XlsTextTooLong =
    "El texto de la fila %s, columna %s tiene %s caracteres y un libro de Excel (*.xls) admite "
    "como m\xE1ximo 65527 por celda. No se ha guardado el archivo";
// %s: the full path, then the system's reason and what became of the file.
inline constexpr const char* WriteFailed = "No se pudo terminar de escribir el archivo \"%s\". %s";
inline constexpr const char* PreviousKept = ". El archivo anterior no se ha modificado";
inline constexpr const char* WrittenInPlace =
    ". El archivo se estaba escribiendo en su lugar y ha quedado incompleto";
} // namespace ExportMessages
