/*
 * Reduces a paragraph to one run per fragment, keeping text, first font family, point size and
 * boldness, so tests can compare documents with == and gtest can print each run when they differ.
 */
#pragma once
// What a test reads off a document: its runs of text with the formatting that prints.
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <vector>

struct TextRun {
    QString text;
    QString family;
    double points;
    bool bold;
    bool operator==(const TextRun&) const = default;
};

inline QString FamilyOf(const QTextCharFormat& f) {
    const QStringList families = f.fontFamilies().toStringList();
    // A format with no family gives an empty string.
    return families.isEmpty() ? QString() : families.first();
}

inline std::vector<TextRun> Runs(const QTextBlock& block) {
    std::vector<TextRun> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        // Weights from DemiBold up count as bold; italic, underline and colour are not part of a
        // run.
        runs.push_back({it.fragment().text(), FamilyOf(f), f.fontPointSize(),
                        f.fontWeight() >= QFont::DemiBold});
    }
    return runs;
}

inline std::ostream& operator<<(std::ostream& os, const TextRun& r) {
    return os << '"' << r.text.toStdString() << "\" " << r.family.toStdString() << ' ' << r.points
              << (r.bold ? " bold" : "");
}
