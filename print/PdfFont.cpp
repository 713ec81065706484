/*
 * Turns text into glyph codes for one embedded face and writes that face as a subset at the end.
 * The constructor loads the face at one pixel per font unit, so advances and kerning come out in
 * font units. It also reads pair kerning once. appendText maps each character to a glyph index,
 * records the glyphs drawn and writes a TJ array with kerning adjustments. write() uses those
 * recorded glyphs to build the subset file, descriptor, widths, ToUnicode map and Type0 font. It
 * must come after all text has been appended.
 */
#include "PdfFont.h"

#include "PdfNumber.h"
#include "TrueTypeSubset.h"

#include <QtEndian>
#include <set>

namespace {

void appendHex4(QByteArray& out, quint32 v) {
    // Writes four uppercase hex digits of the low 16 bits; higher bits are ignored, so 0x1F
    // becomes "001F".
    static const char digits[] = "0123456789ABCDEF";
    const char b[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15],
                       digits[v & 15]};
    out.append(b, 4);
}

// The size-independent description of a font, for comparing faces.
QFont withoutSize(QFont font) {
    // Setting one fixed pixel size makes fonts that differ only in size compare equal; the page's
    // Tf operator supplies the size.
    font.setPixelSize(100);
    return font;
}

} // namespace

PdfFont::PdfFont(const QFont& font, QByteArray name)
    : face_(withoutSize(font)), raw_(QRawFont::fromFont(font)), name_(std::move(name)) {
    // For an invalid face, or one with no units per em, unitsPerEm_ stays 1000 and embeddable_
    // stays false, so appendText refuses every run.
    if (raw_.isValid() && raw_.unitsPerEm() > 0) {
        unitsPerEm_ = raw_.unitsPerEm();
        // With a face of 2048 units per em, the pixel size becomes 2048, so a glyph's advance in
        // pixels equals its advance in font units.
        raw_.setPixelSize(unitsPerEm_);
        embeddable_ = !raw_.fontTable("glyf").isEmpty() && !raw_.fontTable("loca").isEmpty();
        if (font.kerning()) readKerning();
    }
}

// The horizontal pairs of the table's format 0 subtables, which is what Qt applies to text in
// these faces. Asking Qt for kerned advances run by run would load every glyph again.
void PdfFont::readKerning() {
    const QByteArray kern = raw_.fontTable("kern");
    auto u16 = [&](qsizetype at) -> quint16 {
        return at + 2 <= kern.size() ? qFromBigEndian<quint16>(kern.constData() + at) : 0;
    };
    // The header is a 16-bit version and a subtable count. A table whose version field is not 0
    // yields no kerning at all.
    if (kern.size() < 4 || u16(0) != 0) return;
    qsizetype at = 4;
    // Each subtable starts with a six-byte header: version, length and coverage. The loop stops
    // when the count runs out or the next header would pass the end.
    for (int table = u16(2); table > 0 && at + 6 <= kern.size(); --table) {
        const quint16 length = u16(at + 2), coverage = u16(at + 4);
        // Coverage bit 0 means horizontal, and bits 1 and 2 mean minimum values or cross-stream.
        // Only plain horizontal format 0 subtables (high byte 0) are kept.
        const bool horizontal = (coverage & 0x1) && !(coverage & 0x2) && !(coverage & 0x4);
        if ((coverage >> 8) == 0 && horizontal) {
            const quint16 pairs = u16(at + 6);
            // Pairs begin 14 bytes in: the 6-byte header, then 8 bytes of search fields. Each pair
            // is 6 bytes: left glyph, right glyph and a signed value.
            for (qsizetype p = at + 14, n = 0; n < pairs && p + 6 <= kern.size(); ++n, p += 6)
                kerning_[quint32(u16(p)) << 16 | u16(p + 2)] = static_cast<qint16>(u16(p + 4));
        }
        // A length of 0 would revisit the same subtable on every pass.
        if (length == 0) break;
        at += length;
    }
}

bool PdfFont::isFaceOf(const QFont& font) const {
    return withoutSize(font) == face_;
}

PdfFont::Glyph& PdfFont::glyph(char16_t c) {
    Glyph* g;
    // The first 256 code units are kept in arrays and the rest in a map. Either way, a character
    // is looked up in the face only once, and index 0 stays when it is missing.
    if (c < 256) {
        g = &latin_[c];
        if (latinKnown_[c]) return *g;
        latinKnown_[c] = true;
    } else {
        const auto found = other_.find(c);
        if (found != other_.end()) return found->second;
        g = &other_[c];
    }
    // Surrogates never reach here as glyphs: they are left to the caller's fallback.
    if (raw_.isValid() && !QChar::isSurrogate(c) && raw_.supportsCharacter(QChar(c))) {
        const QChar ch(c);
        quint32 index = 0;
        int count = 1;
        // The index is taken only when exactly one glyph comes back.
        if (raw_.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1) g->index = index;
    }
    return *g;
}

bool PdfFont::appendText(QByteArray& out, QStringView text) {
    if (!embeddable_) return false;
    runGlyphs_.clear();
    // In the first pass, every character must have a glyph before any is marked used. A refused
    // run therefore leaves used_ and out untouched.
    for (const QChar c : text) {
        const Glyph& g = glyph(c.unicode());
        if (g.index == 0) return false;
        runGlyphs_.push_back(g.index);
    }
    for (const QChar c : text) {
        Glyph& g = glyph(c.unicode());
        // emplace keeps the first character drawn for a glyph when several characters share one
        // glyph.
        if (!g.used) used_.emplace(g.index, c.unicode());
        g.used = true;
    }
    out += '[';
    out += '<';
    for (std::size_t i = 0; i < runGlyphs_.size(); ++i) {
        appendHex4(out, runGlyphs_[i]);
        // TJ numbers are thousandths of the text size, and a positive number moves the next glyph
        // left. For example, a kern of -100 at 2048 units per em is written as 48.828 and pulls
        // the pair together.
        if (kerning_.empty() || i + 1 == runGlyphs_.size()) continue;
        const auto pair = kerning_.find(runGlyphs_[i] << 16 | runGlyphs_[i + 1]);
        if (pair == kerning_.end() || pair->second == 0) continue;
        out += '>';
        out += PdfNumber::text(-pair->second * 1000.0 / unitsPerEm_);
        out += '<';
    }
    out += ">]";
    return true;
}

QByteArray PdfFont::postScriptName() const {
    // Spaces are removed, and a "Regular" style is left off. For example, family "My Face" with
    // style "Bold Italic" gives "MyFace-BoldItalic".
    QByteArray family = raw_.familyName().toLatin1();
    QByteArray style = raw_.styleName().toLatin1();
    family.replace(' ', QByteArray());
    style.replace(' ', QByteArray());
    if (family.isEmpty()) family = "Font";
    return style.isEmpty() || style == "Regular" ? family : family + '-' + style;
}

int PdfFont::write(const WriteObject& object, const WriteStream& stream) const {
    // PDF glyph space has 1000 units per em, so font units are multiplied by this.
    const double scale = 1000.0 / unitsPerEm_;
    std::set<quint32> glyphs;
    for (const auto& [index, c] : used_)
        glyphs.insert(index);

    // Six capital letters of a subset tag, from the resource name: unique within the file.
    QByteArray tag = "IMP";
    // Hashes the resource name and PostScript name, then takes three base-26 letters from the hash
    // after "IMP".
    quint32 h = 2166136261u;
    for (const char ch : name_ + postScriptName())
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    for (int i = 0; i < 3; ++i, h /= 26)
        tag += static_cast<char>('A' + h % 26);
    const QByteArray baseFont = tag + '+' + postScriptName();

    const QByteArray file = TrueTypeSubset::build(raw_, glyphs);
    // /Length1 gives the subset's uncompressed size.
    const int fileObject = stream("/Length1 " + QByteArray::number(file.size()), file);

    const QByteArray head = raw_.fontTable("head");
    // Reads a signed big-endian 16-bit value at a byte offset in 'head', giving 0 when the table
    // is too short. Offsets 36 to 42 hold the bounding box.
    auto headValue = [&](int at) {
        return head.size() >= at + 2
                   ? static_cast<qint16>(qFromBigEndian<quint16>(head.constData() + at))
                   : 0;
    };
    const bool italic = face_.italic() || face_.style() != QFont::StyleNormal;
    QByteArray descriptor = "<< /Type /FontDescriptor /FontName /" + baseFont;
    // Flag 4 marks the font symbolic; 64 is added for italic.
    descriptor += " /Flags " + QByteArray::number(4 | (italic ? 64 : 0));
    descriptor += " /FontBBox [" + PdfNumber::text(headValue(36) * scale) + ' ' +
                  PdfNumber::text(headValue(38) * scale) + ' ' +
                  PdfNumber::text(headValue(40) * scale) + ' ' +
                  PdfNumber::text(headValue(42) * scale) + ']';
    descriptor += " /ItalicAngle " + QByteArray(italic ? "-12" : "0");
    descriptor += " /Ascent " + PdfNumber::text(raw_.ascent() * scale);
    // The descent is negated so that it lies below the baseline, as PDF expects.
    descriptor += " /Descent " + PdfNumber::text(-raw_.descent() * scale);
    descriptor += " /CapHeight " + PdfNumber::text(raw_.capHeight() * scale);
    descriptor += " /StemV 80 /FontFile2 " + QByteArray::number(fileObject) + " 0 R >>";
    const int descriptorObject = object(descriptor);

    QByteArray widths = "[";
    // /W lists each used glyph with its own advance as "g [w]". /CIDToGIDMap /Identity makes the
    // codes in TJ the glyph indexes themselves.
    for (const quint32 g : glyphs) {
        QPointF advance;
        raw_.advancesForGlyphIndexes(&g, &advance, 1, QRawFont::UseDesignMetrics);
        widths += QByteArray::number(g) + " [" + PdfNumber::text(advance.x() * scale) + "] ";
    }
    widths += ']';
    const int cidObject = object(
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseFont +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        " /FontDescriptor " +
        QByteArray::number(descriptorObject) + " 0 R /CIDToGIDMap /Identity /W " + widths + " >>");

    // The characters behind the glyphs, for searching and copying.
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto entry = used_.begin();
    // bfchar blocks hold at most 100 entries each, so 250 used glyphs give blocks of 100, 100 and
    // 50.
    while (entry != used_.end()) {
        QByteArray block;
        int n = 0;
        for (; entry != used_.end() && n < 100; ++entry, ++n) {
            block += '<';
            appendHex4(block, entry->first);
            block += "> <";
            appendHex4(block, entry->second);
            block += ">\n";
        }
        cmap += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicodeObject = stream(QByteArray(), cmap);

    // Identity-H reads two-byte codes, which matches the four hex digits appendText writes for
    // each glyph.
    return object("<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                  " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cidObject) +
                  " 0 R] /ToUnicode " + QByteArray::number(toUnicodeObject) + " 0 R >>");
}
