#pragma once
// The page macros of headers and footers ("&[Page]", dates, time, "&[Pages]") and the date
// texts of a print job.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

struct TPrintMacroValues {
    QString shortDate;
    QString longDate;
    QString time;
    int pages = 1;

    // The values for a job starting now (or at `when`), with `pages` as the page total.
    static TPrintMacroValues At(const QDateTime& when, int pages);
};

namespace printmacros {
// The system's short date format: the day, month and year as this suite shows dates.
QString ShortDate(const QDate& date);
QString LongDate(const QDate& date);
QString LongTime(const QTime& time);
// The text with every macro replaced (letter case ignored), in the fixed order; an occurrence
// right after another "&" stays as written.
QString Expand(const QString& text, int page, const TPrintMacroValues& values);
// Whether a text asks for the page total, "&[Pages]" written exactly so.
bool NeedsPageTotal(const QString& text);
} // namespace printmacros
