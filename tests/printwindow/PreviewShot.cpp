// Developer aid, not a test: pictures of the preview window in whole-page and 100 % view and of
// the print settings dialog, for looking at (run under xvfb-run).
//   print_window_shot OUTDIR
#include "GridFactory.h"
#include "PrintWindow.h"
#include "TPreviewBox.h"
#include "TPreviewFormEh.h"
#include "TfPrnDBGridEhSetupDialog.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>

// Saves each picture into the folder named by the first argument, or the current directory when
// none is given, and prints each saved file's path on standard output.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Errors the print window reports go to standard error, so a failing step does not end the run
    // before the remaining pictures are taken.
    InstallPrintWindow([](const std::exception& e) { std::fprintf(stderr, "%s\n", e.what()); });
    // The listing of 300 rows is printed into the preview before the first picture, so the window
    // shows several pages.
    WindowFixture f(300);
    f.Run();
    TPreviewFormEh& form = Form();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "window not shown\n");
    // Gives the exposed window time to lay out and paint before the first grab.
    QTest::qWait(300);
    const auto save = [&](QWidget& w, const char* name) {
        const QString file = QDir(dir).filePath(QString::fromLatin1(name));
        w.grab().save(file);
        std::printf("%s\n", qPrintable(file));
    };
    save(form, "preview-whole-page.png");
    // Mode 3 is the 100 % entry of the zoom table.
    Box().SetViewMode(3);
    QTest::qWait(200);
    save(form, "preview-100.png");
    // By the splitter rule, a height of 45 turns captions into icons, and 60 then turns icons into
    // icons with captions, matching the names of the saved pictures.
    form.SplitterCanResize(45);
    QTest::qWait(100);
    save(form, "preview-icons.png");
    form.SplitterCanResize(60);
    QTest::qWait(100);
    save(form, "preview-icons-captions.png");

    TfPrnDBGridEhSetupDialog& dialog = fPrnDBGridEHSetupDialog();
    // Execute blocks while the dialog is modal, so the grab and the reject are queued on a timer
    // first; the reject ends Execute and main returns.
    QTimer::singleShot(300, [&] {
        save(dialog, "settings-dialog.png");
        dialog.reject();
    });
    dialog.Execute(f.print);
    return 0;
}
