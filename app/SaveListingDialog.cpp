/*
 * Shows a save dialog for a "description|mask" filter string and writes the user's choice back
 * into the command's dialog state. The folder chosen last lives in a function-local static and is
 * used whenever the state names no initial folder. On acceptance the state gets the
 * native-separator path and the 1-based filter index.
 */
#include "SaveListingDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// "desc|mask|desc|mask": the descriptions, which carry their pattern in parentheses.
QStringList descriptions(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Takes every even part, e.g. "Text (*.txt)|*.txt|All (*.*)|*.*" gives two descriptions; an
    // unpaired last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << parts[i];
    return result;
}

// The folder used last, as the platform's own save dialogs remember it.
QString& lastFolder() {
    static QString folder;
    return folder;
}

} // namespace

namespace SaveListingDialog {

bool run(QWidget* owner, TSaveDialogState& state) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = descriptions(state.Filter);
    dialog.setNameFilters(filters);
    // FilterIndex is 1-based; zero or out of range leaves the dialog's first filter.
    if (state.FilterIndex >= 1 && state.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[state.FilterIndex - 1]);
    const QString start = !state.InitialDir.isEmpty() ? state.InitialDir : lastFolder();
    if (!start.isEmpty()) dialog.setDirectory(start);
    dialog.selectFile(state.FileName);
    if (!state.DefaultExt.isEmpty()) dialog.setDefaultSuffix(state.DefaultExt);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    state.FileName = QDir::toNativeSeparators(chosen);
    // An unmatched filter gives indexOf -1, so the stored index becomes 0.
    state.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    lastFolder() = QFileInfo(chosen).absolutePath();
    return true;
}

} // namespace SaveListingDialog
