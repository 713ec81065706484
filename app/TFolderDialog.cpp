#include "TFolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>

TFolderDialog::TFolderDialog(QWidget* owner)
    : Directory(QDir::toNativeSeparators(QDir::currentPath())), owner_(owner) {}

unsigned TFolderDialog::flagOf(TOptions option) {
    switch (option) {
    case fdoBrowseForComputer:
        return 0x1000;
    case fdoBrowseForPrinter:
        return 0x2000;
    case fdoDontgoBelowDomain:
        return 0x0002;
    case fdoReturnFSAncestors:
        return 0x0008;
    case fdoReturnOnlyFSDirs:
        return 0x0001;
    case fdoStatusText:
        return 0x0004;
    case fdoNewDialogStyle:
        return 0x0040;
    case fdoNoNewFolderButton:
        return 0x0200;
    case fdoEditBox:
        return 0x0010;
    }
    return 0;
}

unsigned TFolderDialog::flagWord() const {
    unsigned word = 0;
    for (int o = fdoBrowseForComputer; o <= fdoEditBox; ++o)
        if (Options.contains(static_cast<TOptions>(o))) word += flagOf(static_cast<TOptions>(o));
    return word;
}

QString TFolderDialog::startFolder(const QString& directory, const QString& currentDirectory) {
    const QFileInfo info(directory);
    return !directory.isEmpty() && info.isDir() ? directory : currentDirectory;
}

std::optional<QPoint> TFolderDialog::placement(TDialogPosition position, const QSize& size,
                                               const QRect& desktop, int x, int y) {
    switch (position) {
    case fdpDefault:
        return std::nullopt;
    case fdpScreenCenter:
        // Each half truncates towards zero, as integer division does.
        return QPoint(desktop.width() / 2 - size.width() / 2,
                      desktop.height() / 2 - size.height() / 2);
    case fdpXY:
        return QPoint(std::max(x, 0), std::max(y, 0));
    }
    return std::nullopt;
}

bool TFolderDialog::ShowPicker() {
    QWidget* owner = owner_ ? owner_->window() : QApplication::activeWindow();
    Directory = startFolder(Directory, QDir::toNativeSeparators(QDir::currentPath()));
    try {
        QFileDialog chooser(owner);
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly, true);
#ifndef Q_OS_WIN
        // Qt's own chooser everywhere but Windows: the same on every desktop, and scriptable.
        chooser.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
        // The only option among the component's that this chooser can honour: without the
        // new-folder button the user cannot create (or rename, or delete) folders from it.
        chooser.setOption(QFileDialog::ReadOnly, Options.contains(fdoNoNewFolderButton));
        chooser.setDirectory(Directory);
        if (!Caption.isEmpty()) chooser.setWindowTitle(Caption);
        if (!Title.isEmpty()) chooser.setLabelText(QFileDialog::LookIn, Title);
        chooser.setWindowModality(Qt::ApplicationModal);
        chooser.resize(chooser.sizeHint());
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (const auto corner = placement(DialogPosition, chooser.size(),
                                          screen ? screen->geometry() : QRect(), DialogX, DialogY))
            chooser.move(*corner);
        if (chooser.exec() != QDialog::Accepted) return false;
        const QString chosen = chooser.selectedFiles().value(0);
        // Only a folder of the file system counts as a choice.
        if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return false;
        Directory = QDir::toNativeSeparators(QDir::cleanPath(chosen));
        ImageIndex = 0; // no shell image list here: every folder shows the same icon
        return true;
    } catch (...) {
        return false;
    }
}
