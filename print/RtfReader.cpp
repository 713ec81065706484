/*
 * Reads an RTF byte stream into a QTextDocument, keeping fonts, sizes, bold, italic, underline,
 * colours and paragraph alignment. RtfParser scans the bytes once with a stack of group states,
 * pushed at '{' and popped at '}'. Control words change the top state. Text bytes gather until a
 * format change, a Unicode character, a paragraph or a group boundary flushes them, and they are
 * then decoded with the current font's code page and inserted in the current format. The font and
 * colour tables fill maps that CharFormat reads later.
 */
#include "RtfReader.h"

#include <QColor>
#include <QFont>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Code page for text bytes until \ansicpg sets another.
constexpr int kAnsiCodePage = 1252;

// Where the current group's bytes go: document text, the font table, the colour table, or nowhere.
enum class Destination { Text, FontTable, ColorTable, Skip };

struct CharState {
    int font = -1; // -1: the default font (\deff)
    // Sizes are in half points; 24 is 12 points, used when \fs is absent.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0; // index into the colour table, 0 = automatic
};

// Copied from the parent at each '{', so changes made inside a group end at its '}'.
struct GroupState {
    CharState chr;
    Qt::Alignment align = Qt::AlignLeft;
    Destination dest = Destination::Text;
    int uc = 1; // fallback characters after \uN
};

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's code page
};

// Destinations whose contents are never text of the document.
const std::set<std::string>& SkippedDestinations() {
    // A control word in this set switches its group to Skip, so no text or formatting inside it
    // reaches the document.
    static const std::set<std::string> names = {"annotation",
                                                "atnauthor",
                                                "atnid",
                                                "author",
                                                "bkmkend",
                                                "bkmkstart",
                                                "colorschememapping",
                                                "comment",
                                                "company",
                                                "datastore",
                                                "doccomm",
                                                "falt",
                                                "filetbl",
                                                "fldinst",
                                                "footer",
                                                "footerf",
                                                "footerl",
                                                "footerr",
                                                "footnote",
                                                "generator",
                                                "header",
                                                "headerf",
                                                "headerl",
                                                "headerr",
                                                "info",
                                                "keywords",
                                                "latentstyles",
                                                "listoverridetable",
                                                "listtable",
                                                "listtext",
                                                "nonshppict",
                                                "object",
                                                "operator",
                                                "panose",
                                                "pgdsctbl",
                                                "pict",
                                                "pntext",
                                                "pntxta",
                                                "pntxtb",
                                                "revtbl",
                                                "rsidtbl",
                                                "shppict",
                                                "stylesheet",
                                                "subject",
                                                "template",
                                                "themedata",
                                                "title",
                                                "userprops",
                                                "xmlnstbl"};
    return names;
}

// Code page of a font's \fcharset, for \'xx bytes typed in that font.
int CodePageOfCharset(int charset) {
    // Any charset not listed gives 0, so its bytes decode with the document's code page.
    switch (charset) {
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

class RtfParser {
  public:
    RtfParser(const QByteArray& rtf, QTextDocument& doc) : in_(rtf), cursor_(&doc) {}

    void Run() {
        // The base state is never popped by a brace: the outermost '}' brings the stack back to it
        // and ends the loop.
        stack_.push_back(GroupState{});
        const qsizetype n = in_.size();
        // Scanning starts at the first '{'; with no brace at all, indexOf gives -1, clamped to 0.
        pos_ = std::max<qsizetype>(0, in_.indexOf('{'));
        while (pos_ < n && !stack_.empty()) {
            const char c = in_[pos_++];
            if (c == '{') {
                // Text gathered so far is written in the format of the group it was typed in,
                // before the new group can change it.
                Flush();
                skip_ = 0;
                stack_.push_back(stack_.back());
            } else if (c == '}') {
                Flush();
                skip_ = 0;
                // A font entry still open when its group closes is committed without its ';'.
                if (State().dest == Destination::FontTable && !fontName_.isEmpty()) CommitFont();
                stack_.pop_back();
                // The outermost group closes the document; anything after it is not ours.
                if (stack_.size() <= 1) break;
            } else if (c == '\\') {
                ControlSymbolOrWord();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks are not text; paragraphs come from \par or an escaped line
                // break.
                continue;
            } else {
                Byte(static_cast<unsigned char>(c));
            }
        }
        Flush();
        // Without a closing \par, the last paragraph still gets its alignment and format here;
        // after a \par it already has them.
        if (!pendingBreak_) ApplyParagraph();
    }

  private:
    GroupState& State() { return stack_.back(); }

    void ControlSymbolOrWord() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        // A non-letter after the backslash is a control symbol of one character.
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        std::string word;
        while (pos_ < in_.size() && IsLetter(in_[pos_]) && word.size() < 32)
            word += in_[pos_++];
        bool hasParam = false;
        int param = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
            IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        long long value = 0;
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParam = true;
            // Digits beyond 100000000 are consumed but not added, so the value stays below 10^9
            // and fits in an int.
            if (value < 100000000) value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        param = static_cast<int>(negative ? -value : value);
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_; // the delimiter belongs to the word
        if (skip_ > 0) {
            --skip_; // a control word counts as one fallback character of \uN
            return;
        }
        ControlWord(word, hasParam, param);
    }

    void ControlSymbol(char c) {
        switch (c) {
        case '\'': {
            // \'xx reads two hex digits as one byte; when either is not hex, the symbol is dropped
            // and the characters after it are read as text.
            int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
            int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0) return;
            pos_ += 2;
            // Example: \'e9 gives hi 14 and lo 9, so byte 233.
            Byte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '\\':
        case '{':
        case '}':
            // Escaped backslashes and braces are literal text bytes.
            Byte(static_cast<unsigned char>(c));
            return;
        case '*':
            // \* marks the group as skipped; text gathered before it is flushed first.
            Flush();
            State().dest = Destination::Skip;
            return;
        case '~':
            Unicode(0x00A0);
            return;
        case '_':
            Unicode(0x2011);
            return;
        case '\r':
        case '\n':
            // A backslash before a raw line break ends the paragraph, as \par does.
            if (State().dest == Destination::Text) Paragraph();
            return;
        default:
            return; // \- optional hyphen, \| and other symbols carry no text
        }
    }

    void ControlWord(const std::string& w, bool hasParam, int param) {
        GroupState& s = State();
        if (w == "bin") { // raw bytes that may hold braces: never parsed
            // The parameter is a byte count, negative taken as 0, and the jump stops at the input
            // end.
            pos_ = std::min(in_.size(), pos_ + std::max(0, param));
            return;
        }
        // These are checked before the destination tests, so they switch the group even inside
        // another destination.
        if (SkippedDestinations().count(w)) {
            Flush();
            s.dest = Destination::Skip;
            return;
        }
        if (w == "fonttbl") {
            Flush();
            s.dest = Destination::FontTable;
            return;
        }
        if (w == "colortbl") {
            Flush();
            s.dest = Destination::ColorTable;
            return;
        }
        // Inside a skipped group every other control word is ignored, formatting included.
        if (s.dest == Destination::Skip) return;
        if (s.dest == Destination::FontTable) {
            // In the font table only \f and \fcharset are used; the name comes from the bytes up
            // to ';'.
            if (w == "f")
                fontNumber_ = param;
            else if (w == "fcharset")
                fontCodePage_ = CodePageOfCharset(param);
            return;
        }
        if (s.dest == Destination::ColorTable) {
            if (w == "red")
                red_ = param;
            else if (w == "green")
                green_ = param;
            else if (w == "blue")
                blue_ = param;
            // Any control word inside an entry marks it as given, so the entry becomes a real
            // QColor rather than the invalid automatic one.
            colorGiven_ = true;
            return;
        }
        // A toggle with no parameter or a non-zero one turns on; \b0 turns off.
        const bool on = !hasParam || param != 0;
        if (w == "ansicpg") {
            codePage_ = param;
        } else if (w == "deff") {
            defaultFont_ = param;
        } else if (w == "uc") {
            s.uc = std::max(0, param);
        } else if (w == "u") {
            Unicode(param < 0 ? param + 65536 : param);
            // The next s.uc characters, bytes or control words, are fallback text and are dropped.
            skip_ = s.uc;
        } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            // Section, page and table-row ends all become paragraph breaks.
            Paragraph();
        } else if (w == "pard") {
            Flush();
            // \pard resets alignment, the only paragraph property kept.
            s.align = Qt::AlignLeft;
        } else if (w == "plain") {
            Flush();
            // \plain restores the default character state: the \deff font (font -1), 12 points, no
            // styles, automatic colour.
            s.chr = CharState{};
        } else if (w == "ql" || w == "qc" || w == "qr" || w == "qj") {
            s.align = w == "qc"   ? Qt::AlignHCenter
                      : w == "qr" ? Qt::AlignRight
                      : w == "qj" ? Qt::AlignJustify
                                  : Qt::AlignLeft;
        } else if (w == "f") {
            Flush();
            s.chr.font = param;
        } else if (w == "fs") {
            Flush();
            // A missing or non-positive size falls back to 24 half points; larger sizes are capped
            // at 3276 half points (1638 points).
            s.chr.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : 24;
        } else if (w == "b") {
            Flush();
            s.chr.bold = on;
        } else if (w == "i") {
            Flush();
            s.chr.italic = on;
        } else if (w == "ul") {
            Flush();
            s.chr.underline = on;
        } else if (w == "ulnone") {
            Flush();
            s.chr.underline = false;
        } else if (w == "cf") {
            Flush();
            s.chr.color = param;
        } else if (w == "tab" || w == "cell") {
            // Table cells become tabs, so each row prints as one tab-separated paragraph.
            Unicode('\t');
        } else if (w == "line") {
            Unicode(QChar::LineSeparator);
        } else if (w == "emdash") {
            Unicode(0x2014);
        } else if (w == "endash") {
            Unicode(0x2013);
        } else if (w == "bullet") {
            Unicode(0x2022);
        } else if (w == "lquote") {
            Unicode(0x2018);
        } else if (w == "rquote") {
            Unicode(0x2019);
        } else if (w == "ldblquote") {
            Unicode(0x201C);
        } else if (w == "rdblquote") {
            Unicode(0x201D);
        } else if (w == "emspace" || w == "enspace") {
            Unicode(' ');
        }
        // Anything else (\lang, \viewkind, \rtf, \ansi, \deflang, ...) changes nothing we show.
    }

    // One byte of text in the current destination.
    void Byte(unsigned char b) {
        GroupState& s = State();
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (s.dest) {
        case Destination::Text:
            // Bytes stay undecoded until flushed; every font change flushes first, so they decode
            // with the font they were typed in.
            bytes_.append(static_cast<char>(b));
            return;
        case Destination::FontTable:
            if (b == ';')
                CommitFont();
            else
                fontName_.append(static_cast<char>(b));
            return;
        case Destination::ColorTable:
            if (b == ';') {
                // Each ';' ends a colour; an entry without colour words gives an invalid QColor,
                // which CharFormat treats as automatic.
                colors_.push_back(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorGiven_ = false;
            }
            return;
        case Destination::Skip:
            return;
        }
    }

    void Unicode(int code) {
        // Unicode characters outside the document text (tables, skipped groups) are dropped.
        if (State().dest != Destination::Text) return;
        // Bytes gathered before the character are decoded first, so the order of the text is kept.
        DecodeBytes();
        text_.append(QChar(static_cast<char16_t>(code)));
    }

    void CommitFont() {
        // Entries are keyed by their \f number; a repeated number overwrites the earlier entry.
        FontEntry& f = fonts_[fontNumber_];
        // Font names decode with the document's code page; trimmed() removes the surrounding
        // spaces.
        f.name = Decoder(codePage_).decode(fontName_.trimmed());
        f.codePage = fontCodePage_;
        fontName_.clear();
        fontCodePage_ = 0;
    }

    const FontEntry* Font(int number) const {
        // Font -1 or an unknown number falls back to the \deff font; the result is null when that
        // is missing too.
        auto it = fonts_.find(number < 0 ? defaultFont_ : number);
        if (it == fonts_.end()) it = fonts_.find(defaultFont_);
        return it == fonts_.end() ? nullptr : &it->second;
    }

    QStringDecoder& Decoder(int codePage) {
        // There is one decoder per code page, made on first use and kept for the whole parse.
        auto& d = decoders_[codePage];
        if (!d) {
            d = std::make_unique<QStringDecoder>(
                QByteArray("windows-" + QByteArray::number(codePage)).constData());
            // An unknown code page falls back to windows-1252; \ansicpg0, for example, asks for
            // "windows-0".
            if (!d->isValid()) d = std::make_unique<QStringDecoder>("windows-1252");
        }
        return *d;
    }

    void DecodeBytes() {
        if (bytes_.isEmpty()) return;
        const FontEntry* f = Font(State().chr.font);
        // A font's own charset code page wins over the document's \ansicpg code page.
        int cp = f && f->codePage ? f->codePage : codePage_;
        text_.append(Decoder(cp).decode(bytes_));
        bytes_.clear();
    }

    QTextCharFormat CharFormat() {
        const CharState& c = State().chr;
        QTextCharFormat f;
        if (const FontEntry* font = Font(c.font); font && !font->name.isEmpty())
            f.setFontFamilies(QStringList{font->name});
        // Half points to points: 24 gives 12.0.
        f.setFontPointSize(c.halfPoints / 2.0);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        // Colour index 0, and indices past the table or with invalid entries, leave the default
        // foreground.
        if (c.color > 0 && c.color < static_cast<int>(colors_.size()) && colors_[c.color].isValid())
            f.setForeground(colors_[c.color]);
        return f;
    }

    // Writes the text gathered so far in the current format.
    void Flush() {
        DecodeBytes();
        if (text_.isEmpty()) return;
        // The paragraph left pending by the last \par is opened only now, when text follows it.
        if (pendingBreak_) OpenParagraph();
        cursor_.insertText(text_, CharFormat());
        text_.clear();
    }

    // A \par closes the paragraph; the next one opens only when something follows, so the
    // closing \par of the last paragraph adds no empty line.
    void Paragraph() {
        Flush();
        // With two \par in a row, the second opens the pending paragraph first, so the empty
        // paragraph between them exists.
        if (pendingBreak_) OpenParagraph();
        ApplyParagraph();
        pendingBreak_ = true;
    }

    void OpenParagraph() {
        cursor_.insertBlock();
        pendingBreak_ = false;
    }

    void ApplyParagraph() {
        QTextBlockFormat b;
        b.setAlignment(State().align);
        cursor_.setBlockFormat(b);
        cursor_.setBlockCharFormat(CharFormat()); // the height of an empty paragraph
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Held only by reference, so the parser must not outlive the bytes given to its constructor.
    const QByteArray& in_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;
    std::vector<GroupState> stack_;
    int skip_ = 0;
    int codePage_ = kAnsiCodePage;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    int fontNumber_ = 0;
    int fontCodePage_ = 0;
    QByteArray fontName_;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
    QByteArray bytes_;
    QString text_;
    // Set by \par: the next block is inserted only when text or another \par follows.
    bool pendingBreak_ = false;
};

bool LooksLikeRtf(const QByteArray& data) {
    // Whitespace before the "{\rtf" signature is allowed.
    return data.trimmed().startsWith("{\\rtf");
}

} // namespace

bool ReadRtf(const QByteArray& rtf, QTextDocument& doc) {
    // Input that is not RTF leaves doc as it was and returns false.
    if (!LooksLikeRtf(rtf)) return false;
    const bool undo = doc.isUndoRedoEnabled();
    // Undo is off while the parser inserts, then set back to the caller's setting.
    doc.setUndoRedoEnabled(false);
    doc.clear();
    RtfParser(rtf, doc).Run();
    doc.setUndoRedoEnabled(undo);
    return true;
}
