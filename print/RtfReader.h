#pragma once
// Reads the RTF the rich texts are stored in into a text document: fonts, sizes, bold, italic,
// underline, colours, paragraph alignment and the text itself. Everything else a word processor
// may write (style sheets, pictures, fields' instructions, `{\*...}` groups, unknown control
// words) is passed over, so a richer file still shows its text.
#include <QByteArray>

class QTextDocument;

// Returns false, leaving the document as it was, when the bytes are not RTF.
bool ReadRtf(const QByteArray& rtf, QTextDocument& doc);
