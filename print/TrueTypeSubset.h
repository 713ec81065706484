#pragma once
// A TrueType font reduced to the glyphs a document uses, for embedding in a PDF file. Glyph
// numbers stay as they are (the PDF addresses glyphs by number); the outlines of the glyphs not
// used are left empty, and a glyph built from others keeps those others.
#include <QByteArray>
#include <QRawFont>
#include <set>

namespace TrueTypeSubset {

// The font file with the tables a PDF reader needs to draw the glyphs (outlines, metrics and
// hinting programs). Empty when the font has no TrueType outlines.
QByteArray build(const QRawFont& font, const std::set<quint32>& glyphs);

} // namespace TrueTypeSubset
