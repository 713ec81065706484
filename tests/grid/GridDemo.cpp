// Screenshot program: both grids of the main window with their navigators, filled with sample
// rows, grabbed to a PNG.   grid_demo OUT.png   (run under xvfb-run -a, or offscreen)
#include "GridFactory.h"
#include "TClientDataSet.h"
#include "TDBGridEhWidget.h"
#include "TDBNavigator.h"
#include "TDataSource.h"

#include <QApplication>
#include <QGroupBox>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Installs the grids' font substitutions before any grid widget is created.
    InstallGridFontSubstitutions();
    // The first argument is the output file, grids.png when it is not given.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("grids.png");

    // The found-documents list. It has seven rows, and NUMERO is set from codes.
    TClientDataSet found(nullptr, "CEncontrados");
    found.addField("NUMERO", TFieldType::ftString, 15);
    found.addField("ENCONTRADO", TFieldType::ftString, 1).DisplayLabel = "Encontrado";
    found.addField("TIPO", TFieldType::ftInteger);
    found.createDataSet();
    const char* codes[] = {"1001", "1002", "A-33", "B7", "TORN-8", "XL200", "Z9"};
    // Matches codes by index. Where a mark is null the ENCONTRADO field is left empty and is not
    // set.
    const char* marks[] = {nullptr, "S", "N", nullptr, "s", "X", nullptr};
    for (int i = 0; i < 7; ++i) {
        found.append();
        found.fieldByName("NUMERO").setAsString(codes[i]);
        if (marks[i]) found.fieldByName("ENCONTRADO").setAsString(marks[i]);
        found.post();
    }
    found.first();
    TDataSource dRep("DRepcliente");
    dRep.setDataSet(&found);

    TClientDataSet missing(nullptr, "CRepcliente");
    // The code and description fields take the final true argument, and their labels become the
    // column titles.
    missing.addField("ARTI_COD", TFieldType::ftString, 15, true).DisplayLabel = "C\xF3"
                                                                                "digo";
    missing.addField("ARTI_DES", TFieldType::ftString, 60, true).DisplayLabel = "Descripci\xF3n";
    missing.createDataSet();
    const char* desc[] = {"Tornillo hexagonal 8 mm",
                          "Arandela de presi\xF3n",
                          "Tuerca autoblocante M6 con inserto de nailon, caja de 100 unidades",
                          "Llave inglesa",
                          "Cinta aislante negra",
                          "Taco de expansi\xF3n 6 mm",
                          "Broca para hormig\xF3n 10 mm",
                          "Destornillador de precisi\xF3n"};
    // Forty articles. With i + 1 in four digits, i = 0 gives ART0001 and i = 39 gives ART0040. The
    // descriptions repeat every eight rows, so i = 9 takes desc[1].
    for (int i = 0; i < 40; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "ART%04d", i + 1);
        missing.append();
        missing.fieldByName("ARTI_COD").setAsString(code);
        missing.fieldByName("ARTI_DES").setAsString(desc[i % 8]);
        missing.post();
    }
    missing.first();
    // Makes the third article current, so the screenshot shows a selected row below the top.
    missing.moveBy(2);
    TDataSource dFalt("DFaltantes");
    dFalt.setDataSet(&missing);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Importar imagenes documentos"));
    window.resize(530, 290);
    auto* box3 = new QGroupBox(QStringLiteral("Art\u00edculos sin imagen"), &window);
    box3->setGeometry(16, 24, 321, 241);
    auto* l3 = new QVBoxLayout(box3);
    l3->setContentsMargins(2, 2, 2, 2);
    l3->setSpacing(0);
    // Each grid is built by the factory in a group box placed at a fixed position, with its
    // navigator directly under it.
    TDBGridEhWidget* g2 = CreateDBGridEh2(&dFalt, box3);
    l3->addWidget(g2);
    l3->addWidget(CreateDBNavigator("DBNavigator2", &dFalt, box3));

    auto* box1 = new QGroupBox(QStringLiteral("Documentos encontrados"), &window);
    box1->setGeometry(345, 24, 169, 241);
    auto* l1 = new QVBoxLayout(box1);
    l1->setContentsMargins(2, 2, 2, 2);
    l1->setSpacing(0);
    TDBGridEhWidget* g1 = CreateDBGridEh1(&dRep, box1);
    l1->addWidget(g1);
    l1->addWidget(CreateDBNavigator("DBNavigator1", &dRep, box1));
    // Puts the found-documents grid on its second column.
    g1->Grid().SetCol(1);

    // A sort marker on the code title, as after one title click.
    g2->Grid().Columns()[0].Title().StoreSortMarker(smDownEh);

    // Scale 2 for a closer look: grid_demo OUT.png 2
    const qreal zoom = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    window.show();
    window.activateWindow();
    g2->setFocus();
    // "edit": a new record at the end of the article list with its editor open, and a
    // check box changed in the found-documents list (insert and edit marks).
    if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("edit")) {
        // Moves to the second found document, then steps its ENCONTRADO value one step on.
        found.next();
        g1->Grid().Columns()[1].StepCellValue(+1);
        // Ctrl+End moves to the last article. Down from there starts a new record, and typing N
        // opens its editor.
        g2->Grid().KeyDown(Qt::Key_End, Qt::ControlModifier);
        g2->Grid().KeyDown(Qt::Key_Down, Qt::NoModifier);
        g2->Grid().KeyPress('N');
    }
    // Grabs the window after 300 ms, once it has been shown and painted. The program exits with 0
    // when the PNG is written and with 1 when it is not.
    QTimer::singleShot(300, [&] {
        QPixmap shot = window.grab();
        if (zoom > 1.0)
            shot = shot.scaled(shot.size() * zoom, Qt::KeepAspectRatio, Qt::FastTransformation);
        const bool ok = shot.save(out);
        std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "could not write", qPrintable(out),
                    shot.width(), shot.height());
        app.exit(ok ? 0 : 1);
    });
    // Runs the event loop until the timer above calls exit.
    return app.exec();
}
