#pragma once
// The import of a folder spread over several connections to one company database, for batch
// runs through a server (`importar --conexiones N`): each connection imports files in turn with
// the import's own per-file step, its picture row in a transaction of its own, while the others
// wait on their commits' disk flushes. The outcome is that of one connection: files of the same
// article code go to one connection in the order of the listing, so the same file is stored and
// the same later ones are refused, and every file is reported once. Only the order of the
// per-file reports follows completion.
//
// The found-documents list is not filled: it belongs to the window, which imports on its one
// connection.
#include "ImportCommand.h"

#include <vector>

class CommandRecordSets;

namespace ParallelImport {

// `connections`: one set of record sets per connection, each connection open. Progress,
// outcome and stop are called on the calling thread only: progress after each file with the
// files done so far, outcome once per file with an outcome, stop between files (a true answer
// lets each connection finish the file it is on). A failure that leaves a file's step (a lost
// connection, an unreadable file) stops the other connections after their current file and
// leaves as the exception, once the outcomes before it are reported.
ImportCommand::Result run(const QString& folder, const QString& type,
                          const std::vector<CommandRecordSets*>& connections,
                          const ImportCommand::Progress& progress,
                          const ImportCommand::Outcome& outcome,
                          const ImportCommand::StopRequested& stop = {});

// The files grouped by article code (trailing blanks aside, as the database compares codes),
// groups in the order their first file is listed, files of a group in listing order. Indexes
// into `names`.
std::vector<std::vector<std::size_t>> groupsByCode(const std::vector<QString>& names);

} // namespace ParallelImport
