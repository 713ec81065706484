#pragma once
// The two rich texts the listing prints around the grid, as this system stores them: lines of
// RTF joined by CR LF.
#include <QByteArray>

namespace StoredRichTexts {

// "Busqueda de Artículos", centred, bold 14-point Arial, then an empty 8-point paragraph.
inline const QByteArray BeforeGridText =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 "
    "Arial;}{\\f1\\fswiss Arial;}{\\f2\\fswiss MS Sans Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs28 Busqueda de Art\\'edculos\\lang1049\\b0\\f1\\fs16 \r\n"
    "\\par \\pard\\f2 \r\n"
    "\\par }\r\n";

// "Impreso: " in bold 10-point Arial, then the "%[Today]" key in bold 8-point Arial.
inline const QByteArray AfterGridText =
    "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss MS Sans "
    "Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\b\\f0\\fs20 Impreso: \\lang1049\\fs16 %[Today]\\b0\\f1 \r\n"
    "\\par }\r\n";

} // namespace StoredRichTexts
