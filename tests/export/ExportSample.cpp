// Writes a small missing-images list, after select-all, in the five file types of the save
// command into a folder, and beside them "esperado.txt": the title row and one line per record,
// cells joined by TAB, in UTF-8, for checking what other programs read back.
//
//   export_sample DIR
#include "AnsiText.h"
#include "ExportFixture.h"
#include "TSaveSelectionCommand.h"

#include "GridFactory.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    if (argc < 2) {
        std::fprintf(stderr, "uso: export_sample CARPETA\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const Rows rows = {
        {"A1", "TUERCA"},
        {"B2", "PERNO 1/2\" X 3"},
        {"C\xD1"
         "01",
         "CA\xD1O DE COBRE \xC1NGULO"},
        {"V-10", "V\xC1LVULA ESF\xC9RICA N\xBA 3"},
        {"U7", "UNI\xD3N & CODO <DOBLE>"},
        {"X9", "ni\xF1o; acci\xF3n {A} \\ fin \xFC"},
    };
    ListFixture list(rows);
    list.grid().Selection().SelectAll();
    for (int type = 1; type <= TSaveSelectionCommand::FileTypeCount; ++type)
        TSaveSelectionCommand::SaveGridToFile(list.grid(), dir + "/Articulossinfoto", type, false);
    QFile expected(dir + "/esperado.txt");
    if (!expected.open(QIODevice::WriteOnly)) return 1;
    QStringList titles;
    for (const TDBGridColumnEh* column : list.grid().DisplayedColumns())
        titles << AnsiText::toQString(column->Title().Caption());
    expected.write((titles.join('\t') + '\n').toUtf8());
    for (const auto& [code, description] : rows)
        expected.write(
            (AnsiText::toQString(code) + '\t' + AnsiText::toQString(description) + '\n').toUtf8());
    return 0;
}
