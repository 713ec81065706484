// The batch mode's own rules: which command lines are batch runs, how the terminal listing
// keeps one line per article, and which company codes are refused.
#include "BatchMode.h"
#include "CompanyConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args; // after the program name
    bool batch;
};

class BatchRequested : public ::testing::TestWithParam<CommandLineCase> {};

// The case's args are copied first because GetParam() is const and argv needs writable char
// pointers; the program name comes first and a trailing null closes argv as a real main receives
// it, while the count passed excludes that null (for the "Importar" case: 5 pointers, argc 4).
TEST_P(BatchRequested, CommandWordOrOwnOptionMakesABatchRun) {
    std::vector<std::string> args = GetParam().args;
    std::vector<char*> argv{const_cast<char*>("impimagenes")};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(BatchMode::requested(static_cast<int>(argv.size()) - 1, argv.data()),
              GetParam().batch);
}

// Each case name becomes the test's suffix through the lambda below. Any first word that is not
// one of Qt's window options makes a batch run, including an unknown word and the program's own
// option standing alone.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchRequested,
    ::testing::Values(CommandLineCase{"NoArguments", {}, false},
                      // Qt's own options belong to the window.
                      CommandLineCase{"QtStyle", {"-style", "fusion"}, false},
                      CommandLineCase{"QtStyleDoubleDash", {"--style=fusion"}, false},
                      CommandLineCase{"QtPlatform", {"-platform", "offscreen"}, false},
                      CommandLineCase{"QtReverse", {"-reverse"}, false},
                      CommandLineCase{"Importar", {"importar", "--cia", "001"}, true},
                      CommandLineCase{"Faltantes", {"faltantes"}, true},
                      CommandLineCase{"UnknownWord", {"borrar"}, true}, // reported as unknown
                      CommandLineCase{"Help", {"--help"}, true},
                      CommandLineCase{"ShortHelp", {"-h"}, true},
                      CommandLineCase{"Ayuda", {"ayuda"}, true},
                      // The command forgotten: told so, not a window in a scheduler.
                      CommandLineCase{"OwnOptionFirst", {"--cia", "001"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The escaping needs to be reversible: a backslash is doubled before tab, CR and LF become
// backslash sequences. For example, "C:\ruta\t" shows as "C:\\ruta\\t" and cannot be confused with
// a real tab written as "\t". The second check holds for each case: no raw tab or line break
// survives to split the listing line.
TEST(BatchListing, CellEscapingKeepsOneLineAndLosesNothing) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"TUERCA 3/8", "TUERCA 3/8"},
        {"A\tB", "A\\tB"},
        {"línea\r\notra", "línea\\r\\notra"},
        {"solo\nLF", "solo\\nLF"},
        {"C:\\ruta\\t", "C:\\\\ruta\\\\t"}, // a backslash is doubled, so "\t" stays readable
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString shown = BatchMode::listingCell(c.text);
        EXPECT_EQ(shown, c.shown) << c.text.toStdString();
        EXPECT_FALSE(shown.contains('\t') || shown.contains('\r') || shown.contains('\n'));
    }
}

// Codes with a dot, dash or space inside are accepted. Any slash or backslash, and the bare "." or
// "..", are refused, so a code can never climb out of or reach across the data folder.
TEST(CompanyCode, PathPiecesAreRefused) {
    for (const char* code : {"001", "EMP-2", "a.b", "0 1"})
        EXPECT_NO_THROW(CompanyConnection::checkCompanyCode(QString::fromUtf8(code))) << code;
    for (const char* code :
         {"../../otra/datos/001", "..", ".", "001/..", "a/b", "..\\001", "x\\y", "/abs"}) {
        try {
            CompanyConnection::checkCompanyCode(QString::fromUtf8(code));
            ADD_FAILURE() << "accepted " << code;
        } catch (const std::exception& e) {
            // A refusal must raise an exception that carries the module's own refusal phrase, not
            // just any error.
            EXPECT_NE(std::string(e.what()).find("no es v\xE1lido"), std::string::npos) << e.what();
        }
    }
}

// The root and code are joined with forward slashes exactly as given, with no separator
// normalised. An empty root yields a path starting at "/".
TEST(CompanyCode, LocationJoinsAsTyped) {
    EXPECT_EQ(CompanyConnection::location("c:\\velarix", "001"),
              QStringLiteral("c:\\velarix/datos/001/velarix.fdb"));
    EXPECT_EQ(CompanyConnection::location("", "001"), QStringLiteral("/datos/001/velarix.fdb"));
}

} // namespace
