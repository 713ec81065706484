/*
 * Builds the date and time texts of a print job and expands the "&[...]" macros in header and
 * footer texts. TPrintMacroValues::At fixes the date and time texts once, so every page of a job
 * shows the same moment, and Expand then substitutes them page by page, with only the page number
 * changing between calls.
 */
#include "PrintMacros.h"

#include <QLocale>

TPrintMacroValues TPrintMacroValues::At(const QDateTime& when, int pages) {
    TPrintMacroValues v;
    v.shortDate = printmacros::ShortDate(when.date());
    v.longDate = printmacros::LongDate(when.date());
    v.time = printmacros::LongTime(when.time());
    v.pages = pages;
    return v;
}

namespace printmacros {

QString ShortDate(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString LongDate(const QDate& date) {
    // The long date is always in Spanish, whatever the system locale; "de" is quoted so it stays
    // literal.
    return QLocale(QLocale::Spanish, QLocale::Spain)
        .toString(date, QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"));
}

QString LongTime(const QTime& time) {
    return time.toString(QStringLiteral("H:mm:ss"));
}

namespace {
void ReplaceMacro(QString& text, const QString& macro, const QString& value) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(macro, from, Qt::CaseInsensitive);
        if (at < 0) return;
        // A macro right after another '&' is skipped: "&&[Page]" stays as written, and `from`
        // moves past it so it is not found again.
        if (at > 0 && text[at - 1] == QLatin1Char('&')) {
            from = at + macro.size();
            continue;
        }
        text.replace(at, macro.size(), value);
        // The search resumes after the inserted value, so a value containing macro text is not
        // expanded again.
        from = at + value.size();
    }
}
} // namespace

QString Expand(const QString& text, int page, const TPrintMacroValues& values) {
    if (!text.contains(QLatin1String("&["))) return text;
    QString t = text;
    ReplaceMacro(t, QStringLiteral("&[Page]"), QString::number(page));
    ReplaceMacro(t, QStringLiteral("&[ShortDate]"), values.shortDate);
    // "&[Date]" is the same short date as "&[ShortDate]".
    ReplaceMacro(t, QStringLiteral("&[Date]"), values.shortDate);
    ReplaceMacro(t, QStringLiteral("&[LongDate]"), values.longDate);
    ReplaceMacro(t, QStringLiteral("&[Time]"), values.time);
    ReplaceMacro(t, QStringLiteral("&[Pages]"), QString::number(values.pages));
    return t;
}

bool NeedsPageTotal(const QString& text) {
    // Unlike Expand, this check is case-sensitive, so "&[pages]" is still expanded but does not
    // ask for the total.
    return text.contains(QLatin1String("&[Pages]"), Qt::CaseSensitive);
}

} // namespace printmacros
