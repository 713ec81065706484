/*
 * Checks the platform rules the application builds on: the title taken from the executable's path,
 * how error messages get a closing period, how exception text is decoded, and the folder picker's
 * option word, defaults, start folder and placement. Each rule runs against a table of inputs or a
 * few fixed cases, and every case is independent of the others.
 */
#include "TFolderDialog.h"
#include "platform/ApplicationTitle.h"
#include "platform/ErrorText.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ApplicationTitle, FileNameCutAtFirstDotWithLowerCaseTail) {
    // The title is the file name cut at its first dot, with the first letter upper case and the
    // rest lower case; both separators count, and a name that starts with a dot leaves an empty
    // title.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/local/bin/impimagenes", "Impimagenes"},
        {"C:\\Kandor\\IMPIMAGENES.EXE", "Impimagenes"},
        {"C:\\Kandor\\ImpImagenes.v2.exe", "Impimagenes"},
        {"impimagenes", "Impimagenes"},
        {"/opt/x/ñandú.bin", "Ñandú"},
        {"/opt/x/.oculto", ""},
    };
    // Streaming the input after the check names the failing case in the report, since every row
    // runs through the same assertion.
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ApplicationTitle::fromExecutablePath(QString::fromUtf8(path)),
                  QString::fromUtf8(title))
            << path;
}

TEST(ErrorText, PeriodAddedOnlyAfterCharactersSortingAfterPeriod) {
    // A period is appended only when the last character sorts after '.', so digits, ':' and '\'
    // get one while ',', '!', '\'' and ')' do not; text already ending in '.' and empty text stay
    // as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"No existe", "No existe."},
        {"Termina en punto.", "Termina en punto."},
        {"Conectando ...", "Conectando ..."},
        {"Sigue,", "Sigue,"},     // ',' sorts before '.'
        {"Cuidado!", "Cuidado!"}, // '!' too
        {"Clave '123'", "Clave '123'"},
        {"(entre paréntesis)", "(entre paréntesis)"},
        {"valor 12", "valor 12."},
        {"ruta c:\\datos\\", "ruta c:\\datos\\."},
        {"dos puntos:", "dos puntos:."},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ErrorText::withClosingPeriod(QString::fromUtf8(text)), QString::fromUtf8(shown))
            << text;
}

TEST(ErrorText, ExceptionTextIsWindows1252) {
    // The literal is split because \xED directly followed by 'a' would be read as one longer hex
    // escape; the bytes are decoded as Windows-1252 and then get the closing period.
    const std::runtime_error e("CArticulo: Compa\xF1\xED"
                               "a");
    EXPECT_EQ(ErrorText::forException(e), QStringLiteral("CArticulo: Compañía."));
}

TEST(FolderDialog, FlagWordAndDefaults) {
    TFolderDialog dialog(nullptr);
    // Options with no flag set still give 0x0040, and that value is present in each word checked
    // below.
    EXPECT_EQ(dialog.flagWord(), 0x0040u);
    // The default directory is the process's current directory written with native separators.
    EXPECT_EQ(dialog.Directory, QDir::toNativeSeparators(QDir::currentPath()));
    EXPECT_EQ(dialog.DialogPosition, fdpDefault);
    dialog.Options = {fdoBrowseForComputer, fdoNewDialogStyle, fdoNoNewFolderButton};
    EXPECT_EQ(dialog.flagWord(), 0x1240u);
    dialog.Options = {fdoBrowseForComputer, fdoBrowseForPrinter,  fdoDontgoBelowDomain,
                      fdoReturnFSAncestors, fdoReturnOnlyFSDirs,  fdoStatusText,
                      fdoNewDialogStyle,    fdoNoNewFolderButton, fdoEditBox};
    EXPECT_EQ(dialog.flagWord(), 0x325Fu);
    // setVersion leaves Version unchanged: it keeps reporting its fixed value.
    dialog.setVersion("9.9");
    EXPECT_EQ(dialog.Version(), QStringLiteral("1.1.0.1"));
}

TEST(FolderDialog, StartFolderFallsBackToCurrentDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // startFolder returns the path only when it names an existing directory; a missing path, an
    // empty one or a plain file gives the fallback.
    EXPECT_EQ(TFolderDialog::startFolder(dir.path(), "/actual"), dir.path());
    EXPECT_EQ(TFolderDialog::startFolder(dir.filePath("borrada"), "/actual"), "/actual");
    EXPECT_EQ(TFolderDialog::startFolder("", "/actual"), "/actual");
    // A file is no folder to open at.
    const QString file = dir.filePath("a.jpg");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(TFolderDialog::startFolder(file, "/actual"), "/actual");
}

TEST(FolderDialog, Placement) {
    const QRect desktop(0, 0, 1024, 768);
    // fdpDefault yields no position, so the caller leaves placement to the window system.
    EXPECT_FALSE(TFolderDialog::placement(fdpDefault, QSize(300, 200), desktop, 5, 5));
    // Centring subtracts half the window from half the desktop: 1024 / 2 - 300 / 2 = 362 and 768 /
    // 2 - 200 / 2 = 284; too large a window gives 512 - 600 = -88 and 384 - 450 = -66.
    EXPECT_EQ(*TFolderDialog::placement(fdpScreenCenter, QSize(300, 200), desktop, 5, 5),
              QPoint(362, 284));
    // Each half truncates: 1023 / 2 - 301 / 2 = 511 - 150.
    EXPECT_EQ(
        *TFolderDialog::placement(fdpScreenCenter, QSize(301, 201), QRect(0, 0, 1023, 767), 0, 0),
        QPoint(361, 283));
    // A window larger than the desktop goes above and left of it.
    EXPECT_EQ(*TFolderDialog::placement(fdpScreenCenter, QSize(1200, 900), desktop, 0, 0),
              QPoint(-88, -66));
    EXPECT_EQ(*TFolderDialog::placement(fdpXY, QSize(300, 200), desktop, 40, 50), QPoint(40, 50));
    // With fdpXY a negative x is raised to 0 while the y of 7 is kept as given.
    EXPECT_EQ(*TFolderDialog::placement(fdpXY, QSize(300, 200), desktop, -4, 7), QPoint(0, 7));
}

} // namespace
