#pragma once
// A rich text seen as a list of lines (one per paragraph), as the print component holds its
// texts before and after the grid. The text itself lives in a QTextDocument that the layout
// code reads; loading and saving go through RTF.
#include <QString>
#include <QTextDocument>

#include <memory>
#include <stdexcept>

class QIODevice;

namespace RichTextMessages {
inline constexpr const char* LoadFailed = "Failed to Load Stream";
inline constexpr const char* SaveFailed = "Failed to Save Stream";
} // namespace RichTextMessages

class ERichTextStreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TRichEditStrings {
  public:
    static constexpr int MaxLineLength = 4095;

    TRichEditStrings();
    TRichEditStrings(const TRichEditStrings&) = delete;
    TRichEditStrings& operator=(const TRichEditStrings&) = delete;

    QTextDocument& Document() { return *doc_; }
    const QTextDocument& Document() const { return *doc_; }

    // Lines; an empty last line is not counted.
    int Count() const;
    QString Strings(int index) const; // at most MaxLineLength characters, no line end
    bool IsEmpty() const { return Count() == 0; }
    // Every line followed by CR LF.
    QString Text() const;
    // Lines end at CR LF, a lone LF or a lone CR.
    void SetText(const QString& text);

    // RTF; bytes that are not RTF are read again from the same position as Windows-1252 text.
    // A device that cannot be read throws "Failed to Load Stream"; the text is then unchanged.
    void LoadFromStream(QIODevice& in);
    // Writes RTF; a short or failed write throws "Failed to Save Stream".
    void SaveToStream(QIODevice& out) const;
    void LoadFromRtf(const QByteArray& rtf); // throws "Failed to Load Stream" for non-RTF bytes
    QByteArray ToRtf() const;
    // Copies text and formatting through the RTF form.
    void Assign(const TRichEditStrings& source);

    // Replaces every occurrence of `key`, ignoring letter case, searching again from the start
    // after each replacement; the value takes the character format of the text it replaces.
    void ReplaceAll(const QString& key, const QString& value);

  private:
    std::unique_ptr<QTextDocument> doc_;
};
