#pragma once
// The stored pages of a page store as a PDF document: one PDF page per stored page, the size of
// the store's sheet, text kept as text (searchable and copyable) in embedded fonts. The file is
// written beside the target and replaces it only when complete.
#include "TPrinterPreview.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

class TPageRecording;

// Fails with EPrintError ("Cannot create file ..." or the unfinished-write message) and leaves
// any previous file untouched.
void WritePagesToPdf(const TPrinterPreview& store, const QString& fileName);

// The same file written while a job still renders its pages: each page is handed over as soon
// as it is complete and a worker thread replays it into the PDF writer, so the PDF is done soon
// after the last page instead of after a second pass over all of them. A page handed over must
// stay in place and unchanged until Finish() returns or the stream is destroyed (completed pages
// of a store are never touched again during the job). The file is created with the first page;
// without pages nothing is written.
class TPdfPageStream {
  public:
    explicit TPdfPageStream(const QString& fileName);
    // Without Finish() (the job failed) the worker stops and the target stays untouched.
    ~TPdfPageStream();
    TPdfPageStream(const TPdfPageStream&) = delete;
    TPdfPageStream& operator=(const TPdfPageStream&) = delete;

    // The next page, with the sheet and title of its job (read from the first page only).
    void Add(const TPageRecording& page, const TSheetMetrics& sheet, const QString& title);
    // The file could not be written: later pages are not worth rendering.
    bool Failed() const;
    // Waits for the pages handed over, puts the file in place and returns the number of pages
    // written; rethrows the worker's EPrintError.
    int Finish();

  private:
    void Run();
    void Stop(bool keep);

    const QString fileName_;
    TSheetMetrics sheet_;
    QString title_;
    bool haveSheet_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<const TPageRecording*> queue_;
    bool closing_ = false;   // no more pages: finish the file
    bool abandoned_ = false; // no more pages: drop the file
    bool failed_ = false;
    std::exception_ptr failure_;
    int written_ = 0;
    std::thread worker_;
};
