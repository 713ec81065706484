/*
 * Converts a QTextDocument into one RTF byte string. The builder's constructor first walks every
 * block and fragment to fill a font table and a colour table, and Build then writes the header,
 * both tables and each paragraph with its alignment and runs. Format writes only the control words
 * whose value differs from the state last written, which the member fields track across
 * paragraphs. Text escapes each character, and pendingSpace_ records whether a control word was
 * written last and still needs a delimiting space before plain text.
 */
#include "RtfWriter.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <cmath>
#include <vector>

namespace {

// Unicode character -> Windows-1252 byte for the upper half of the code page.
const QHash<char16_t, char>& UpperHalf() {
    // Built once, on first use. Each byte from 0x80 to 0xFF is decoded with the Windows-1252
    // decoder, and bytes that decode to a replacement character or to more than one unit are left
    // out, so the table maps only characters that round-trip through the code page.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        QStringDecoder decode("windows-1252");
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            const QString s = decode(QByteArray(1, byte));
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                t.insert(s[0].unicode(), byte);
        }
        return t;
    }();
    return table;
}

// The family found here is the key into fonts_, so CollectTables and Format must both resolve a
// family through this function or indexOf would miss.
QString Family(const QTextCharFormat& f, const QTextDocument& doc) {
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    return doc.defaultFont().family();
}

// Gives the size in half points, as \fs takes it: 10.5 pt becomes 21. When neither the format nor
// the document default gives a positive size, it uses 24, which is 12 pt.
int HalfPoints(const QTextCharFormat& f, const QTextDocument& doc) {
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    return pt > 0 ? static_cast<int>(std::lround(pt * 2)) : 24;
}

// An invalid colour means "no colour of its own", which Format writes as \cf0 and CollectTables
// leaves out of the table.
QColor Color(const QTextCharFormat& f) {
    if (!f.hasProperty(QTextFormat::ForegroundBrush)) return {};
    const QBrush b = f.foreground();
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

// Build appends to out_ and never clears it, so each builder yields its result from its first
// Build call.
class RtfBuilder {
  public:
    explicit RtfBuilder(const QTextDocument& doc) : doc_(doc) { CollectTables(); }

    QByteArray Build() {
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i) {
            // Font number i is the position in fonts_, the same index that Format looks up with
            // indexOf.
            out_ += "{\\f" + QByteArray::number(i) + "\\fnil ";
            Text(fonts_[i]);
            out_ += ";}";
        }
        out_ += "}\r\n";
        if (!colors_.empty()) {
            // The lone ';' makes entry 0 the automatic colour, so colors_[k] has RTF index k + 1,
            // which is the offset Format adds.
            out_ += "{\\colortbl ;";
            for (const QColor& c : colors_)
                out_ += "\\red" + QByteArray::number(c.red()) + "\\green" +
                        QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) +
                        ";";
            out_ += "}\r\n";
        }
        out_ += "\\viewkind4\\uc1";
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            // \pard resets paragraph properties, so each paragraph states its own alignment, and a
            // left-aligned one writes nothing more.
            out_ += "\\pard";
            const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            if (a & Qt::AlignHCenter)
                out_ += "\\qc";
            else if (a & Qt::AlignRight)
                out_ += "\\qr";
            else if (a & Qt::AlignJustify)
                out_ += "\\qj";
            // A control word was just written (\pard or the alignment), so text starting with a
            // letter or digit needs a space first.
            pendingSpace_ = true;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (!frag.isValid()) continue;
                Format(frag.charFormat());
                Text(frag.text());
            }
            // The paragraph mark's own format gives an empty paragraph its height.
            Format(block.charFormat());
            out_ += "\\par\r\n";
            // The CR after \par is neither a letter nor a digit, so it already ends the word.
            pendingSpace_ = false;
        }
        out_ += "}";
        return out_;
    }

  private:
    // Tables list each family and colour once, in order of first appearance, and include the
    // paragraph marks' formats because Build formats those too.
    void CollectTables() {
        auto note = [this](const QTextCharFormat& f) {
            const QString family = Family(f, doc_);
            if (!fonts_.contains(family)) fonts_.append(family);
            const QColor c = Color(f);
            if (c.isValid() && std::find(colors_.begin(), colors_.end(), c) == colors_.end())
                colors_.push_back(c);
        };
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().isValid()) note(it.fragment().charFormat());
            note(block.charFormat());
        }
    }

    // Any later letter or digit would otherwise join the word or its number: \fs20 followed by "1"
    // would read as \fs201.
    void Word(const char* word, int param) {
        out_ += word;
        out_ += QByteArray::number(param);
        pendingSpace_ = true;
    }
    void Word(const char* word) {
        out_ += word;
        pendingSpace_ = true;
    }

    // Initial font_ and halfPoints_ of -1 force \f and \fs before the first run, while bold,
    // italic, underline and colour start at RTF's defaults, so they are written only when they
    // differ.
    void Format(const QTextCharFormat& f) {
        const int font = static_cast<int>(fonts_.indexOf(Family(f, doc_)));
        if (font != font_) Word("\\f", font_ = font);
        const int hp = HalfPoints(f, doc_);
        if (hp != halfPoints_) Word("\\fs", halfPoints_ = hp);
        // DemiBold weight (600) or heavier counts as bold, and anything lighter as plain.
        const bool bold = f.fontWeight() >= QFont::DemiBold;
        if (bold != bold_) Word((bold_ = bold) ? "\\b" : "\\b0");
        const bool italic = f.fontItalic();
        if (italic != italic_) Word((italic_ = italic) ? "\\i" : "\\i0");
        const bool underline = f.fontUnderline();
        if (underline != underline_) Word((underline_ = underline) ? "\\ul" : "\\ulnone");
        const QColor c = Color(f);
        const int color =
            c.isValid()
                ? static_cast<int>(std::find(colors_.begin(), colors_.end(), c) - colors_.begin()) +
                      1
                : 0;
        if (color != color_) Word("\\cf", color_ = color);
    }

    void Text(const QString& text) {
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            QByteArray piece;
            // The escaped piece begins with a backslash, which ends a pending control word by
            // itself.
            if (u == '\\' || u == '{' || u == '}') {
                piece = QByteArray("\\") + static_cast<char>(u);
            } else if (u == '\t') {
                Word("\\tab");
                continue;
            } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
                Word("\\line");
                continue;
            } else if (u >= 0x20 && u < 0x80) {
                piece = QByteArray(1, static_cast<char>(u));
            } else if (auto it = UpperHalf().find(u); it != UpperHalf().end()) {
                static const char hex[] = "0123456789abcdef";
                const auto b = static_cast<unsigned char>(*it);
                piece = QByteArray("\\'") + hex[b >> 4] + hex[b & 15];
            } else if (u < 0x20) {
                continue; // other control characters have no place in the text
            } else {
                out_ += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + "?";
                pendingSpace_ = false;
                continue;
            }
            if (pendingSpace_ && piece[0] != '\\') out_ += ' '; // ends the control word before it
            // Cleared after any plain or escaped piece, since only a control word needs a
            // delimiter.
            pendingSpace_ = false;
            out_ += piece;
        }
    }

    const QTextDocument& doc_;
    QByteArray out_;
    QStringList fonts_;
    std::vector<QColor> colors_;
    bool pendingSpace_ = false;
    int font_ = -1;
    int halfPoints_ = -1;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    int color_ = 0;
};

} // namespace

QByteArray WriteRtf(const QTextDocument& doc) {
    return RtfBuilder(doc).Build();
}
