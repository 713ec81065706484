#pragma once
// The program without a window, for scheduled runs: the import and the missing-images list
// through the same commands as the window, with the messages on standard error.
//   impimagenes importar --servidor ROOT --cia CODE --usuario USER --carpeta DIR --tipo EXT
//   impimagenes faltantes --servidor ROOT --cia CODE --usuario USER
//                         [--guardar FILE [--formato txt|csv|htm|rtf|xls]] [--imprimir FILE.pdf]
// The password comes only from ISC_PASSWORD; the user defaults to ISC_USER, the server root to
// the first of the installation's list.
// Exit status: 0 done, 1 some picture row refused for its data and nothing else failed, 2 any
// other failure or a stop by SIGTERM/SIGINT.
#include <QString>

namespace BatchMode {
// Whether the command line asks for a batch run: a command word first (any word: an unknown
// one is reported), or the help or one of the batch options. Anything else, Qt's own options
// such as "-style fusion" included, belongs to the window.
bool requested(int argc, char* argv[]);
int run(int argc, char* argv[]);

// A text of the listing on standard output, so that each article keeps one line and its
// columns stay apart: "\" becomes "\\", TAB "\t", CR "\r" and LF "\n".
QString listingCell(const QString& text);
} // namespace BatchMode
