#pragma once
// The folder picker component: wraps the platform's folder chooser with a start folder, a
// caption, browser options and a placement, and hands back the chosen folder.
#include <QPoint>
#include <QRect>
#include <QString>
#include <initializer_list>
#include <optional>

class QWidget;

enum TOptions {
    fdoBrowseForComputer,
    fdoBrowseForPrinter,
    fdoDontgoBelowDomain,
    fdoReturnFSAncestors,
    fdoReturnOnlyFSDirs,
    fdoStatusText,
    fdoNewDialogStyle,
    fdoNoNewFolderButton,
    fdoEditBox
};

class TFolderOptions {
  public:
    TFolderOptions() = default;
    TFolderOptions(std::initializer_list<TOptions> options) {
        for (TOptions o : options)
            include(o);
    }
    bool contains(TOptions o) const { return (bits_ >> o) & 1u; }
    void include(TOptions o) { bits_ |= 1u << o; }
    void exclude(TOptions o) { bits_ &= ~(1u << o); }
    bool operator==(const TFolderOptions&) const = default;

  private:
    unsigned bits_ = 0;
};

enum TDialogPosition { fdpDefault, fdpScreenCenter, fdpXY };

class TFolderDialog {
  public:
    explicit TFolderDialog(QWidget* owner);

    QString Caption;
    QString Title;
    QString Directory; // the process's current directory at creation
    int ImageIndex = 0;
    TFolderOptions Options{fdoNewDialogStyle};
    TDialogPosition DialogPosition = fdpDefault;
    int DialogX = 0;
    int DialogY = 0;

    QString Version() const { return QStringLiteral("1.1.0.1"); }
    void setVersion(const QString&) {} // the version is the component's, not the user's

    // The shell's browse-info flag of one option, and the sum over Options.
    static unsigned flagOf(TOptions option);
    unsigned flagWord() const;

    // Shows the chooser modally over the owner; true when the user chose a folder of the
    // file system, which Directory then holds. False on cancel or any error.
    bool ShowPicker();

    // The folder the chooser opens at: `directory` while it exists, else `currentDirectory`.
    static QString startFolder(const QString& directory, const QString& currentDirectory);
    // Top-left corner of a chooser of `size`; nothing for fdpDefault (the chooser keeps the
    // place the platform gives it, centred over its owner).
    static std::optional<QPoint> placement(TDialogPosition position, const QSize& size,
                                           const QRect& desktop, int x, int y);

  private:
    QWidget* owner_;
};
