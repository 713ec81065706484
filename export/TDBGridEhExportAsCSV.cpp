/*
 * Makes the text writer's output quoted and Separator-joined: every title and value goes through
 * AppendQuoted into the reused quoted_ buffer, and row breaks stay those of the text writer.
 */
#include "TDBGridEhExportAsCSV.h"

#include "TStream.h"

namespace {
// The program's list separator; never changed at run time.
constexpr char CsvSeparator = ';';
} // namespace

TDBGridEhExportAsCSV::TDBGridEhExportAsCSV() : Separator(CsvSeparator) {}

void TDBGridEhExportAsCSV::AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    std::size_t from = 0;
    for (std::size_t q = text.find('"'); q != std::string_view::npos; q = text.find('"', from)) {
        // Copies up to and including the quote and then adds one more, so a"b becomes "a""b".
        out.append(text, from, q - from + 1);
        out += '"';
        from = q + 1;
    }
    out.append(text, from);
    out += '"';
}

void TDBGridEhExportAsCSV::WriteCellSeparator() {
    if (FirstCell) {
        FirstCell = false;
        return;
    }
    Stream().write(&Separator, 1);
}

void TDBGridEhExportAsCSV::WriteValue(const std::string& text) {
    quoted_.clear();
    AppendQuoted(quoted_, text);
    Stream().write(quoted_);
}
