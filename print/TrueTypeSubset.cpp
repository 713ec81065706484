/*
 * Builds a standalone TrueType file that keeps every glyph number of the source font. Outlines are
 * kept only for glyph 0, the requested glyphs and, transitively, the components of composite
 * glyphs. It reads head, maxp, loca and glyf through QRawFont and walks composites with a work
 * list. It then writes a new glyf, with each kept outline padded to 4 bytes, and a long-format
 * loca with one entry per glyph plus an end offset. These tables, together with hhea, hmtx and the
 * hinting tables copied unchanged when present, are written as an sfnt table directory followed by
 * the data, each table padded to four bytes.
 */
#include "TrueTypeSubset.h"

#include <QtEndian>
#include <map>
#include <vector>

namespace {

// Reads outside the table return 0, so a truncated table yields zero counts or empty outlines
// rather than reading past the data.
quint16 u16(const QByteArray& data, qsizetype at) {
    if (at < 0 || at + 2 > data.size()) return 0;
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray& data, qsizetype at) {
    if (at < 0 || at + 4 > data.size()) return 0;
    return qFromBigEndian<quint32>(data.constData() + at);
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The TrueType table checksum: the big-endian 32-bit words are summed with wraparound, with the
// last word zero-padded. A 5-byte table, for example, is padded with 3 zeros to make two words.
quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    QByteArray padded = table;
    padded.append((4 - padded.size() % 4) % 4, '\0');
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += u32(padded, at);
    return sum;
}

// Flags of a composite glyph's component record.
constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHaveXYScale = 0x0040;
constexpr quint16 kHaveTwoByTwo = 0x0080;

// The glyphs a composite glyph is assembled from.
std::vector<quint32> components(const QByteArray& glyph) {
    std::vector<quint32> out;
    // A non-negative contour count marks a simple glyph, and fewer than 10 bytes is not a full
    // glyph header, so both give no components. Component records start after the 10-byte header.
    if (glyph.size() < 10 || static_cast<qint16>(u16(glyph, 0)) >= 0) return out;
    qsizetype at = 10;
    for (;;) {
        const quint16 flags = u16(glyph, at);
        out.push_back(u16(glyph, at + 2));
        // Each record holds flags and a glyph number (4 bytes), then two arguments taking 2 bytes
        // each as words or 1 byte each otherwise. A single scale adds 2 bytes, separate x and y
        // scales add 4, and a 2×2 matrix adds 8.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        // The offset grows at each record, so stopping at the end of the data ends the loop even
        // when the flags keep asking for more.
        if (!(flags & kMoreComponents) || at >= glyph.size()) break;
    }
    return out;
}

} // namespace

QByteArray TrueTypeSubset::build(const QRawFont& font, const std::set<quint32>& glyphs) {
    QByteArray head = font.fontTable("head");
    const QByteArray maxp = font.fontTable("maxp");
    const QByteArray loca = font.fontTable("loca");
    const QByteArray glyf = font.fontTable("glyf");
    // Without these tables, or with a head shorter than 54 bytes, there are no TrueType outlines
    // to subset, and the empty result says so.
    if (head.size() < 54 || maxp.size() < 6 || loca.isEmpty() || glyf.isEmpty()) return {};
    // maxp holds the glyph count at offset 4. head holds the loca format at offset 50: nonzero
    // means 32-bit offsets, zero means 16-bit offsets stored halved, hence 2u * in the short case.
    const quint32 count = u16(maxp, 4);
    const bool longOffsets = u16(head, 50) != 0;
    auto offset = [&](quint32 g) -> quint32 {
        return longOffsets ? u32(loca, 4 * g) : 2u * u16(loca, 2 * g);
    };
    auto outline = [&](quint32 g) -> QByteArray {
        if (g >= count) return {};
        const quint32 from = offset(g), to = offset(g + 1);
        // A reversed range, or one reaching past glyf, gives no outline. A glyph without contours
        // has equal offsets and is empty anyway.
        if (to <= from || to > static_cast<quint32>(glyf.size())) return {};
        return glyf.mid(from, to - from);
    };

    // Glyph 0 (the missing-character box) is always kept; components follow their composites.
    std::set<quint32> keep{0};
    std::vector<quint32> pending(glyphs.begin(), glyphs.end());
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        // Out-of-range numbers are dropped, and glyphs already kept are skipped through insert's
        // second field, so a shared or cyclic component is expanded only once.
        if (g >= count || !keep.insert(g).second) continue;
        for (quint32 part : components(outline(g)))
            pending.push_back(part);
    }

    QByteArray newGlyf, newLoca;
    // Every glyph number gets a loca entry, kept or not. A dropped glyph's entry equals the next
    // one, which makes its outline empty. Suppose glyphs 0 and 2 are kept, of 10 and 6 bytes.
    // Glyph 0 is padded to 12, glyph 1 is dropped, and glyph 2 ends at 18, padded to 20, so loca
    // is 0, 12, 12, 20.
    for (quint32 g = 0; g < count; ++g) {
        put32(newLoca, static_cast<quint32>(newGlyf.size()));
        if (keep.count(g)) {
            newGlyf += outline(g);
            newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
        }
    }
    put32(newLoca, static_cast<quint32>(newGlyf.size()));
    // The new loca is always written with 32-bit entries, so head's format field must say so.
    qToBigEndian<quint16>(1, head.data() + 50); // long loca offsets
    qToBigEndian<quint32>(0, head.data() + 8);  // checksum adjustment: not kept up to date

    std::map<QByteArray, QByteArray> tables{
        {"head", head}, {"maxp", maxp}, {"loca", newLoca}, {"glyf", newGlyf}};
    for (const char* tag : {"hhea", "hmtx", "cvt ", "fpgm", "prep"}) {
        const QByteArray t = font.fontTable(tag);
        if (!t.isEmpty()) tables[tag] = t;
    }

    // These are searchRange, entrySelector and rangeShift of the table directory, where power is
    // the largest power of two not above n. With 8 tables, power is 8, log2 is 3, searchRange is
    // 128 and rangeShift is 0. With 9 tables, rangeShift is 16.
    const auto n = static_cast<quint16>(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= n)
        power *= 2, ++log2;
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, n);
    put16(out, static_cast<quint16>(power * 16));
    put16(out, log2);
    put16(out, static_cast<quint16>(n * 16 - power * 16));
    // Data begins after the 12-byte header and one 16-byte record per table. Each offset advances
    // by the table's length rounded up to four, matching the padding that the second loop writes.
    quint32 at = 12 + 16u * n;
    for (const auto& [tag, data] : tables) { // std::map keeps the tags sorted, as required
        out += tag;
        put32(out, checksum(data));
        put32(out, at);
        put32(out, static_cast<quint32>(data.size()));
        at += static_cast<quint32>((data.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        out += data;
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    return out;
}
