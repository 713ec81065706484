/*
 * Keeps the text in a QTextDocument with one block per line and undo switched off. Count and
 * Strings read lines, and Text joins them. Every load builds a new document carrying over the
 * default font and swaps it in only after it parsed, so a failed load keeps the old text. Assign
 * copies through an RTF round trip, while ReplaceAll edits the current document in place and keeps
 * its formats.
 */
#include "TRichEditStrings.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QFont>
#include <QIODevice>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

TRichEditStrings::TRichEditStrings() : doc_(std::make_unique<QTextDocument>()) {
    doc_->setUndoRedoEnabled(false);
    // Text set or loaded without formatting prints in the font of the program's windows.
    doc_->setDefaultFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

int TRichEditStrings::Count() const {
    const int blocks = doc_->blockCount();
    // A document always has at least one block: an empty one counts 0 lines, and "a\nb\n" gives 3
    // blocks whose empty last one is not counted, so 2.
    return doc_->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

QString TRichEditStrings::Strings(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    // Longer paragraphs are cut to their first 4095 characters.
    QString line = doc_->findBlockByNumber(index).text().left(MaxLineLength);
    // A line break inside a paragraph reads as a vertical tab, not as the end of the line.
    line.replace(QChar::LineSeparator, QLatin1Char('\v'));
    return line;
}

QString TRichEditStrings::Text() const {
    QString text;
    for (int i = 0, n = Count(); i < n; ++i)
        text += Strings(i) + QStringLiteral("\r\n");
    return text;
}

void TRichEditStrings::SetText(const QString& text) {
    QString lines = text;
    // CR LF is replaced first so that it becomes one line break, not two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    doc_->setPlainText(lines);
}

void TRichEditStrings::LoadFromStream(QIODevice& in) {
    if (!in.isReadable()) throw ERichTextStreamError(RichTextMessages::LoadFailed);
    // The start is kept so that non-RTF input can be read again from the same place.
    const qint64 start = in.pos();
    QByteArray bytes = in.readAll();
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(doc_->defaultFont());
    if (!ReadRtf(bytes, *doc)) {
        // A sequential device cannot be rewound, so the bytes already read are decoded instead.
        if (!in.isSequential()) {
            if (!in.seek(start)) throw ERichTextStreamError(RichTextMessages::LoadFailed);
            bytes = in.readAll();
        }
        // Text that is not RTF is decoded as Windows-1252, and its line ends are normalized as in
        // SetText.
        QString text = QStringDecoder("windows-1252").decode(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        doc->setPlainText(text);
    }
    doc_ = std::move(doc);
}

void TRichEditStrings::SaveToStream(QIODevice& out) const {
    const QByteArray rtf = ToRtf();
    // Writability is checked first, so nothing is written to a device opened read-only.
    if (!out.isWritable() || out.write(rtf) != rtf.size())
        throw ERichTextStreamError(RichTextMessages::SaveFailed);
}

void TRichEditStrings::LoadFromRtf(const QByteArray& rtf) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(doc_->defaultFont());
    // On failure the exception leaves doc_ as it was.
    if (!ReadRtf(rtf, *doc)) throw ERichTextStreamError(RichTextMessages::LoadFailed);
    doc_ = std::move(doc);
}

QByteArray TRichEditStrings::ToRtf() const {
    return WriteRtf(*doc_);
}

void TRichEditStrings::Assign(const TRichEditStrings& source) {
    // Assigning a component's text to itself does nothing.
    if (&source != this) LoadFromRtf(source.ToRtf());
}

void TRichEditStrings::ReplaceAll(const QString& key, const QString& value) {
    if (key.isEmpty()) return;
    // Searching from the start again after each replacement never ends when the value holds the
    // key; then the search goes on after the inserted value instead.
    const bool valueHoldsKey = value.contains(key, Qt::CaseInsensitive);
    int from = 0;
    for (;;) {
        QTextCursor found = doc_->find(key, from);
        if (found.isNull()) return;
        const int start = found.selectionStart();
        QTextCursor at(doc_.get());
        // charFormat gives the format of the character before the cursor, so start + 1 yields the
        // first matched character's format.
        at.setPosition(start + 1);
        const QTextCharFormat format = at.charFormat(); // of the first replaced character
        found.insertText(value, format);
        // For key "&N" and value "x&Ny" the search resumes 4 characters after the match start;
        // otherwise it restarts at 0, which also finds matches formed across the inserted text.
        from = valueHoldsKey ? start + static_cast<int>(value.size()) : 0;
    }
}
