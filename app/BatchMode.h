#pragma once
// The program without a window, for scheduled runs: the import and the missing-images list
// through the same window, handlers and record sets, with the messages on standard error.
//   impimagenes importar --servidor ROOT --cia CODE --usuario USER --carpeta DIR --tipo EXT
//   impimagenes faltantes --servidor ROOT --cia CODE --usuario USER
//                         [--guardar FILE [--formato txt|csv|htm|rtf|xls]]
// The password comes only from ISC_PASSWORD; the user defaults to ISC_USER, the server root to
// the first of the installation's list.
// Exit status: 0 done, 1 some picture row refused, 2 any error.

namespace BatchMode {
// Whether the arguments ask for a batch run (anything at all after the program name).
bool requested(int argc, char* argv[]);
int run(int argc, char* argv[]);
} // namespace BatchMode
