#pragma once
// Writes a text document as RTF in the form the rich texts are stored in: a font table, then
// per paragraph its alignment and the runs of text with their font, size, bold, italic,
// underline and colour. Text is Windows-1252 with \'xx escapes; characters outside the code page
// go as \uN with a '?' for readers that do not know Unicode. `ReadRtf` reads it back unchanged.
#include <QByteArray>

class QTextDocument;

QByteArray WriteRtf(const QTextDocument& doc);
