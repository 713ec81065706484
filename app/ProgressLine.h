#pragma once
// The one updating line of a long batch import on a terminal: files done of the total, files
// per second and the time left, redrawn in place a few times a second. On anything but a
// terminal it writes nothing, so a scheduler's log holds only the report.
#include <QString>
#include <chrono>
#include <cstdio>

class ProgressLine {
  public:
    // `stream`: where the line goes (standard error); `shared`: another terminal stream whose
    // lines may come in between (standard output on the same screen), or null.
    ProgressLine(std::FILE* stream, std::FILE* shared);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();

    bool shown() const { return enabled_; }
    void update(int done, int total);
    // Before a line of the shared stream: the progress line makes way, and comes back with
    // the next update.
    void makeWay();
    // Clears the line for good.
    void finish();

    // The text for `done` of `total` after `seconds` (no time left before a rate is known).
    static QString text(int done, int total, double seconds);

  private:
    void draw(const QString& line);
    void clear();

    std::FILE* stream_;
    bool enabled_;
    bool sharesScreen_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool drawnOnce_ = false;
    int width_ = 0; // characters on the screen now
};
