#pragma once
// One font face of a PDF document: the text drawn in it becomes glyph numbers placed by the
// font's own advances and kerning (as Qt lays the same text out), and at the end of the document
// the face is embedded with only the glyphs used, with a map back to the characters so a reader
// can search and copy the text.
#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <array>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class PdfFont {
  public:
    // name: the resource name pages use ("F1").
    PdfFont(const QFont& font, QByteArray name);

    // Whether text in this font is drawn with this face.
    bool isFaceOf(const QFont& font) const;
    const QByteArray& name() const { return name_; }

    // Appends the TJ array (without the operator) that draws the text; false, with nothing
    // appended, when a character is not in the face or the face has no TrueType outlines to
    // embed (an OpenType face with PostScript outlines, for one).
    bool appendText(QByteArray& out, QStringView text);
    // Whether any text was drawn in the face: only then is it written.
    bool isUsed() const { return !used_.empty(); }

    // Writes the font's objects; object(dictionary body) and stream(dictionary, data) give back
    // the object number they wrote. Returns the number of the font dictionary.
    using WriteObject = std::function<int(const QByteArray&)>;
    using WriteStream = std::function<int(const QByteArray&, const QByteArray&)>;
    int write(const WriteObject& object, const WriteStream& stream) const;

  private:
    struct Glyph {
        quint32 index = 0; // 0: not in the face
        bool used = false; // drawn at least once: goes into the subset and the character map
    };
    Glyph& glyph(char16_t c);
    void readKerning();
    QByteArray postScriptName() const;

    QFont face_;   // the font asked for, size left out
    QRawFont raw_; // at one pixel per font unit: advances come out in font units
    double unitsPerEm_ = 1000;
    bool embeddable_ = false;
    QByteArray name_;
    std::array<Glyph, 256> latin_{};
    std::array<bool, 256> latinKnown_{};
    std::unordered_map<char16_t, Glyph> other_;
    std::map<quint32, char16_t> used_; // glyph -> the character it was drawn for
    // Pair kerning from the face's 'kern' table (first glyph << 16 | second), font units.
    std::unordered_map<quint32, qint16> kerning_;
    std::vector<quint32> runGlyphs_;
};
