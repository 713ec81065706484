/*
 * Writes stored pages into a PDF, either all at once (WritePagesToPdf) or on a worker thread fed
 * page by page while a job renders (TPdfPageStream). Both go through PdfFile, which writes into a
 * QSaveFile, turns any runtime_error from a PdfDocument step into an EPrintError naming the full
 * path, and replaces the target only in Commit(). The stream's caller queues page pointers under
 * mutex_, and the worker pops them, creates the file at the first page from the latched sheet and
 * title, and counts what it wrote. Finish() lets the worker drain the queue and commit;
 * destruction makes it stop without committing.
 */
#include "PdfPageWriter.h"

#include "PdfDocument.h"
#include "PrintMessages.h"
#include "TPageRecording.h"
#include "Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace {
// Puts a in place of the first "%s" found and then b in place of the next one, each converted to
// Windows-1252; with fewer placeholders the loop ends early.
std::string Format(const char* pattern, const QString& a, const QString& b) {
    std::string out = pattern;
    for (const QString* arg : {&a, &b}) {
        const auto at = out.find("%s");
        if (at == std::string::npos) break;
        out.replace(at, 2, Windows1252::fromQString(*arg));
    }
    return out;
}

// One PDF file being written: created beside the target, pages appended one by one, put in
// place by Commit(). Dropped unfinished when destroyed before Commit().
class PdfFile {
  public:
    PdfFile(const QString& fileName, const TSheetMetrics& sheet, const QString& title)
        : fullPath_(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())),
          file_(fileName) {
        // For an empty name or a directory open() is never tried, so errorString() has nothing
        // relevant; those cases, and a failed open without text, report "Is a directory".
        if (fileName.isEmpty() || QFileInfo(fileName).isDir() ||
            !file_.open(QIODevice::WriteOnly)) {
            QString why = file_.errorString();
            if (fileName.isEmpty() || QFileInfo(fileName).isDir() || why.isEmpty())
                why = QStringLiteral("Is a directory");
            throw EPrintError(Format(PrintMessages::CannotCreateFile, fullPath_, why));
        }
        // The document is built inside Checked, so a runtime_error from its constructor cancels
        // the save the same way a failed page does.
        Checked([&] { pdf_ = std::make_unique<PdfDocument>(file_, sheet, title); });
    }

    void AddPage(const TPageRecording& page) {
        Checked([&] { pdf_->addPage(page); });
    }

    void Commit() {
        // finish() must come before commit(), because commit() puts the file in place; if commit()
        // fails the target is left as it was.
        Checked([&] { pdf_->finish(); });
        if (!file_.commit())
            throw EPrintError(
                Format(PrintMessages::PdfWriteFailed, fullPath_, file_.errorString()));
    }

  private:
    // A write that failed ends the file with the user's message.
    template <typename Step> void Checked(Step step) {
        // An EPrintError already carries the user's message and passes unchanged. Other
        // runtime_errors cancel the save first, so a later commit() cannot put a half-written file
        // in place.
        try {
            step();
        } catch (const EPrintError&) {
            throw;
        } catch (const std::runtime_error& e) {
            file_.cancelWriting();
            throw EPrintError(
                Format(PrintMessages::PdfWriteFailed, fullPath_, QString::fromLocal8Bit(e.what())));
        }
    }

    QString fullPath_;
    QSaveFile file_;
    std::unique_ptr<PdfDocument> pdf_;
};
} // namespace

// With zero pages the file is still created and committed, with no pages in it.
void WritePagesToPdf(const TPrinterPreview& store, const QString& fileName) {
    PdfFile pdf(fileName, store.Sheet(), store.JobTitle());
    for (int n = 1; n <= store.PageCount(); ++n)
        pdf.AddPage(store.Page(n));
    pdf.Commit();
}

// ---------------------------------------------------------------- written while rendering

TPdfPageStream::TPdfPageStream(const QString& fileName) : fileName_(fileName) {
    // Started in the body, after every member that Run() uses exists; the worker then waits on
    // wake_.
    worker_ = std::thread([this] { Run(); });
}

TPdfPageStream::~TPdfPageStream() {
    // Sets abandoned_: the worker returns at its next check without Commit(). After Finish() this
    // is harmless, since the joined thread is no longer joinable.
    Stop(false);
}

void TPdfPageStream::Add(const TPageRecording& page, const TSheetMetrics& sheet,
                         const QString& title) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Pages added once Finish() or destruction has begun are ignored; sheet and title come
        // from the first call only.
        if (closing_ || abandoned_) return;
        if (!haveSheet_) {
            sheet_ = sheet;
            title_ = title;
            haveSheet_ = true;
        }
        // Only the pointer is queued; the worker reads the page later, outside the lock.
        queue_.push_back(&page);
    }
    wake_.notify_one();
}

bool TPdfPageStream::Failed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

int TPdfPageStream::Finish() {
    Stop(true);
    // After the join in Stop() the worker has ended, so failure_ and written_ are read here
    // without the lock.
    if (failure_) std::rethrow_exception(failure_);
    return written_;
}

void TPdfPageStream::Stop(bool keep) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (keep)
            closing_ = true;
        else
            abandoned_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void TPdfPageStream::Run() {
    try {
        std::unique_ptr<PdfFile> pdf; // made, written and dropped on this thread only
        for (;;) {
            const TPageRecording* page = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The predicate also covers a notify sent before this wait began.
                wake_.wait(lock, [this] { return !queue_.empty() || closing_ || abandoned_; });
                // abandoned_ wins over queued pages; closing_ ends the loop only once the queue is
                // empty, so every page handed over before Finish() is written.
                if (abandoned_) return;
                if (queue_.empty()) break;
                page = queue_.front();
                queue_.pop_front();
                // Created under the lock because Add() sets sheet_ and title_ under the same lock
                // before it queues the first page.
                if (!pdf) pdf = std::make_unique<PdfFile>(fileName_, sheet_, title_);
            }
            // Written outside the lock so Add() can keep queueing meanwhile.
            pdf->AddPage(*page);
            const std::lock_guard<std::mutex> lock(mutex_);
            ++written_;
        }
        // Without any page pdf stays null and nothing is created.
        if (pdf) pdf->Commit();
    } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::current_exception();
        failed_ = true;
    }
}
