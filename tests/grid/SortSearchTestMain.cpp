// GoogleTest main for sorting and search: grids measure fonts and the find dialog is a widget,
// so a GUI application must exist; the offscreen platform keeps it headless.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
