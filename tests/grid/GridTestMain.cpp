// GoogleTest main for the grid: the column model measures fonts, so a GUI application must
// exist; the offscreen platform keeps it headless.
#include <QApplication>
#include <gtest/gtest.h>

#include "GridFactory.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
