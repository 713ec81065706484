/*
 * Spreads one folder's import over several open connections, one thread each. The listing is
 * grouped by article code, and threads claim whole groups through a shared atomic counter. This
 * sends each code's files through one connection in listing order. Each file's outcome is queued
 * under a mutex. The calling thread drains that queue, runs the hooks and polls the stop hook.
 * Once every thread has ended, it joins them and rethrows the first failure.
 */
#include "ParallelImport.h"

#include "CommandRecordSets.h"
#include "TSQLConnection.h"
#include "platform/FolderFiles.h"

#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace ParallelImport {

std::vector<std::vector<std::size_t>> groupsByCode(const std::vector<QString>& names) {
    std::vector<std::vector<std::size_t>> groups;
    QHash<QString, std::size_t> groupOf;
    for (std::size_t i = 0; i < names.size(); ++i) {
        QString code = ImportCommand::stemOf(names[i]);
        // Trailing blanks are dropped, so the stems of A1.jpg and "A1 .png" ("A1" and "A1 ") fall
        // into one group.
        while (code.endsWith(QLatin1Char(' ')))
            code.chop(1);
        const auto known = groupOf.constFind(code);
        if (known != groupOf.constEnd()) {
            groups[*known].push_back(i);
        } else {
            groupOf.insert(code, groups.size());
            groups.push_back({i});
        }
    }
    return groups;
}

namespace {

// What the connections hand to the calling thread, and what it tells them.
struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    // An empty optional is queued too, for a file with no outcome, so that filesDone counts every
    // file looked at.
    std::deque<std::optional<ImportCommand::FileOutcome>> done; // one per file looked at
    int working = 0;                                            // connections still running
    std::exception_ptr failure;                                 // the first step that failed
    // Atomic because threads read it between files without holding the lock.
    std::atomic<bool> halt{false};                              // no connection starts another file
    std::atomic<std::size_t> nextGroup{0};
};

void work(Shared& shared, const QString& folder, const std::vector<FolderFiles::Entry>& files,
          const std::vector<std::vector<std::size_t>>& groups, CommandRecordSets& sets) {
    try {
        const TSQLConnection::SharedReads reads(sets.connection());
        // nextGroup++ hands each group index to a single thread; a thread leaves once the counter
        // passes the last group or halt is set.
        for (std::size_t g = shared.nextGroup++; g < groups.size() && !shared.halt;
             g = shared.nextGroup++) {
            for (const std::size_t i : groups[g]) {
                // Checked before each file, so after a stop or a failure each thread finishes at
                // most the file it is on.
                if (shared.halt) break;
                std::optional<ImportCommand::FileOutcome> file =
                    ImportCommand::importFile(folder, files[i], sets);
                const std::lock_guard<std::mutex> guard(shared.lock);
                shared.done.push_back(std::move(file));
                shared.changed.notify_one();
            }
        }
    } catch (...) {
        const std::lock_guard<std::mutex> guard(shared.lock);
        // Only the first exception is kept; halt makes the other threads end after their current
        // file.
        if (!shared.failure) shared.failure = std::current_exception();
        shared.halt = true;
    }
    const std::lock_guard<std::mutex> guard(shared.lock);
    // Reached on both the normal and the failing path, so the caller sees this thread end either
    // way and is woken to check.
    --shared.working;
    shared.changed.notify_one();
}

} // namespace

ImportCommand::Result run(const QString& folder, const QString& type,
                          const std::vector<CommandRecordSets*>& connections,
                          const ImportCommand::Progress& progress,
                          const ImportCommand::Outcome& outcome,
                          const ImportCommand::StopRequested& stop) {
    ImportCommand::Result result;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return result;
    result.folderExists = true;

    const std::vector<FolderFiles::Entry> files = ImportCommand::listFiles(folder, type);
    const int total = static_cast<int>(files.size());
    result.filesListed = total;
    std::vector<QString> names;
    names.reserve(files.size());
    for (const FolderFiles::Entry& file : files)
        names.push_back(file.name);
    const std::vector<std::vector<std::size_t>> groups = groupsByCode(names);

    Shared shared;
    std::vector<std::thread> threads;
    // No more threads start than there are groups: 3 connections and 2 codes give 2 threads; with
    // no files, one thread still starts when any connection is given.
    const std::size_t used = std::min(connections.size(), std::max<std::size_t>(groups.size(), 1));
    shared.working = static_cast<int>(used);
    threads.reserve(used);
    for (std::size_t c = 0; c < used; ++c)
        threads.emplace_back(work, std::ref(shared), std::cref(folder), std::cref(files),
                             std::cref(groups), std::ref(*connections[c]));

    bool stopRequested = false;
    // The callers' hooks run here, one at a time, while the connections work.
    std::unique_lock<std::mutex> guard(shared.lock);
    for (;;) {
        while (!shared.done.empty()) {
            const std::optional<ImportCommand::FileOutcome> file = std::move(shared.done.front());
            shared.done.pop_front();
            // The lock is released while the hooks run, so the threads can keep queuing outcomes
            // meanwhile.
            guard.unlock();
            ++result.filesDone;
            if (file) {
                result.count(*file);
                if (outcome) outcome(*file);
            }
            // The call with done equal to total is left to the end of run, so it is not made
            // twice.
            if (progress && result.filesDone < total) progress(result.filesDone, total);
            guard.lock();
        }
        // Checked only after the queue is drained, so every outcome a thread queued is reported
        // before the loop ends.
        if (shared.working == 0) break;
        if (!shared.halt && stop) {
            guard.unlock();
            const bool stopping = stop();
            guard.lock();
            if (stopping) {
                stopRequested = true;
                shared.halt = true;
            }
        }
        // Stop is asked again now and then even while no file ends (a signal's flag).
        shared.changed.wait_for(guard, std::chrono::milliseconds(50));
    }
    guard.unlock();
    for (std::thread& t : threads)
        t.join();
    // Rethrown only after every thread has joined, so no thread is still using the record sets or
    // the shared state.
    if (shared.failure) std::rethrow_exception(shared.failure);
    // A stop asked while the last files ended stopped nothing.
    result.stopped = stopRequested && result.filesDone < total;
    if (!result.stopped && progress) progress(total, total);
    return result;
}

} // namespace ParallelImport
