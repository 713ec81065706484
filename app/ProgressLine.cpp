/*
 * Draws one status line that overwrites itself on a terminal stream. Each draw starts with a
 * carriage return and pads with blanks over a longer previous line. Redraws are limited to one per
 * 200 ms, except the final count, and clearing wipes the line. On a stream that is not a terminal
 * nothing is written.
 */
#include "ProgressLine.h"

#include "platform/Terminal.h"

#include <cmath>

namespace {

QString grouped(long long n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char('.'));
    return digits;
}

QString duration(long long seconds) {
    // Minutes are padded to two digits only when hours show: 3725 seconds give 1:02:05 and 65
    // seconds give 1:05.
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const QString ms = QStringLiteral("%1:%2")
                           .arg(m, h ? 2 : 1, 10, QLatin1Char('0'))
                           .arg(s, 2, 10, QLatin1Char('0'));
    return h ? QString::number(h) + QLatin1Char(':') + ms : ms;
}

constexpr auto redrawEvery = std::chrono::milliseconds(200);

} // namespace

ProgressLine::ProgressLine(std::FILE* stream, std::FILE* shared)
    : stream_(stream), enabled_(Terminal::isTerminal(stream)),
      sharesScreen_(shared && Terminal::isTerminal(shared)),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

ProgressLine::~ProgressLine() {
    finish();
}

QString ProgressLine::text(int done, int total, double seconds) {
    QString line =
        QStringLiteral("Importando: %1 de %2 archivos").arg(grouped(done), grouped(total));
    // Without elapsed time or a file done no rate can be computed, so only the counts show.
    if (seconds <= 0.0 || done <= 0) return line;
    const double rate = done / seconds;
    line += QStringLiteral(", %1 por segundo")
                .arg(QString::number(rate, 'f', rate < 10 ? 1 : 0)
                         .replace(QLatin1Char('.'), QLatin1Char(',')));
    // Example: 30 of 100 in 12 seconds is 2,5 per second, and round(70 / 2.5) = 28 seconds left,
    // shown as 0:28.
    const long long left = std::llround((total - done) / rate);
    return line + QStringLiteral(", faltan ") + duration(left);
}

void ProgressLine::update(int done, int total) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the final count pass whatever the interval; other calls within 200 ms of
    // the last draw are dropped.
    if (drawnOnce_ && now - lastDraw_ < redrawEvery && done != total) return;
    lastDraw_ = now;
    drawnOnce_ = true;
    draw(text(done, total, std::chrono::duration<double>(now - start_).count()));
}

void ProgressLine::makeWay() {
    // The line needs clearing only when the other stream is a terminal too, before text is written
    // there.
    if (enabled_ && sharesScreen_) clear();
}

void ProgressLine::finish() {
    if (enabled_) clear();
}

void ProgressLine::draw(const QString& line) {
    const int width = static_cast<int>(line.size());
    // Blanks over what a longer line left, then back to the start.
    QString out = QLatin1Char('\r') + line;
    if (width < width_) out += QString(width_ - width, QLatin1Char(' '));
    width_ = width;
    std::fputs(out.toLocal8Bit().constData(), stream_);
    std::fflush(stream_);
}

void ProgressLine::clear() {
    if (width_ == 0) return;
    std::fputs((QLatin1Char('\r') + QString(width_, QLatin1Char(' ')) + QLatin1Char('\r'))
                   .toLocal8Bit()
                   .constData(),
               stream_);
    std::fflush(stream_);
    width_ = 0;
    // Reset so that the next update draws at once instead of waiting out the interval.
    drawnOnce_ = false;
}
