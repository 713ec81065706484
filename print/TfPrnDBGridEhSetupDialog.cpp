/*
 * Builds the print settings dialog at fixed pixel positions, then rescales the whole layout so
 * that captions in this machine's fonts are not cut. Execute ties the dialog to a TPrintDBGridEh.
 * Fill copies the margins, option flags and font name into the widgets, exec runs the dialog
 * modally, and WriteBack copies the values out only after acceptance, parsing each margin with
 * MarginValue. Margin fields are also checked when they lose focus, through an event filter
 * guarded by a flag so one check cannot start inside another. The fitting group follows the
 * fit-to-width check box, and the printer setup button is enabled only while printer names are
 * found.
 */
#include "TfPrnDBGridEhSetupDialog.h"

#include "PreviewPrinter.h"
#include "PreviewTexts.h"
#include "PrintWindow.h"
#include "TPrintDBGridEh.h"

#include "GridText.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Check boxes of this dialog show their caption left of the box.
QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    // Right-to-left layout direction puts the indicator on the right side of the widget, so the
    // caption reads before the box.
    c->setLayoutDirection(Qt::RightToLeft);
    c->setGeometry(geometry);
    return c;
}

// Places the edit at x 62 in the group and its caption 3 pixels lower at x 14. setBuddy lets the
// caption's mnemonic move focus to the field. Only the edit is returned, because the label needs
// no further handling once its parent is the group.
QLineEdit* MarginField(QGroupBox* group, const char* name, const QString& label, int top) {
    auto* field = new QLineEdit(group);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(62, top, 70, 21);
    auto* caption = new QLabel(label, group);
    caption->setGeometry(14, top + 3, 47, 15);
    caption->setBuddy(field);
    return field;
}
} // namespace

TfPrnDBGridEhSetupDialog::TfPrnDBGridEhSetupDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("fPrnDBGridEHSetupDialog"));
    setWindowTitle(PreviewTexts::PrinterSetup);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    // This fixed size is the base that FitToCaptions multiplies, so it must be set before that
    // call.
    setFixedSize(368, 185);

    gbPrintFields = new QGroupBox(PreviewTexts::Margins, this);
    gbPrintFields->setObjectName(QStringLiteral("gbPrintFields"));
    gbPrintFields->setGeometry(8, 6, 149, 130);
    seUpMargin = MarginField(gbPrintFields, "seUpMargin", PreviewTexts::TopMargin, 24);
    seLowMargin = MarginField(gbPrintFields, "seLowMargin", PreviewTexts::BottomMargin, 49);
    seLeftMargin = MarginField(gbPrintFields, "seLeftMargin", PreviewTexts::LeftMargin, 73);
    seRightMargin = MarginField(gbPrintFields, "seRightMargin", PreviewTexts::RightMargin, 98);

    rgFitingType = new QGroupBox(this);
    rgFitingType->setObjectName(QStringLiteral("rgFitingType"));
    rgFitingType->setGeometry(172, 6, 185, 55);
    rbScaleAll = new QRadioButton(PreviewTexts::FitScaleAll, rgFitingType);
    rbScaleAll->setGeometry(8, 16, 172, 17);
    rbColumnWidths = new QRadioButton(PreviewTexts::FitColWidths, rgFitingType);
    rbColumnWidths->setGeometry(8, 34, 172, 17);
    // Starts disabled. Fill ends with cbFitWidthToPageClick, which enables the group to match the
    // check box.
    rgFitingType->setEnabled(false);
    // The check box lies over the group's top edge as its heading.
    cbFitWidthToPage =
        CheckBox(this, "cbFitWidthToPage", PreviewTexts::FitWidthToPage, {184, 4, 145, 17});
    // Filling the background hides the group's frame line behind the caption. raise is needed
    // because the group was created earlier and would otherwise not be drawn under the check box.
    cbFitWidthToPage->setAutoFillBackground(true);
    cbFitWidthToPage->raise();

    cbOptimalColWidths =
        CheckBox(this, "cbOptimalColWidths", PreviewTexts::OptimalColWidths, {234, 68, 123, 17});
    cbAutoStretch = CheckBox(this, "cbAutoStretch", PreviewTexts::AutoStretch, {174, 92, 101, 17});
    cbColored = CheckBox(this, "cbColored", PreviewTexts::Colored, {300, 92, 57, 17});

    ePrintFont = new QLineEdit(this);
    ePrintFont->setObjectName(QStringLiteral("ePrintFont"));
    ePrintFont->setGeometry(174, 115, 161, 21);
    bPrintFont = new QPushButton(PreviewTexts::FontButton, this);
    bPrintFont->setObjectName(QStringLiteral("bPrintFont"));
    bPrintFont->setGeometry(336, 115, 23, 21);
    QFont bold = bPrintFont->font();
    bold.setBold(true);
    bPrintFont->setFont(bold);
    // Without auto-default, this button does not become the default when it has focus, so Enter
    // keeps going to bOk, the one default button.
    bPrintFont->setAutoDefault(false);

    bPrinterSetupDialog = new QPushButton(PreviewTexts::DialogPrinterSetup, this);
    bPrinterSetupDialog->setObjectName(QStringLiteral("bPrinterSetupDialog"));
    bPrinterSetupDialog->setGeometry(9, 151, 80, 25);
    bPrinterSetupDialog->setAutoDefault(false);
    bOk = new QPushButton(PreviewTexts::Ok, this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(191, 151, 80, 26);
    bOk->setDefault(true);
    bCancel = new QPushButton(PreviewTexts::Cancel, this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(279, 151, 80, 26);
    bCancel->setAutoDefault(false);

    // The tab chain follows the on-screen order, with the two radio buttons between the fit check
    // box and the remaining check boxes.
    QWidget* order[] = {seUpMargin,          seLowMargin, seLeftMargin,   seRightMargin,
                        cbFitWidthToPage,    rbScaleAll,  rbColumnWidths, cbOptimalColWidths,
                        cbAutoStretch,       cbColored,   ePrintFont,     bPrintFont,
                        bPrinterSetupDialog, bOk,         bCancel};
    // Writing the test as i + 1 < size links each widget to the next, so the 15 widgets give 14
    // links.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Runs only after every geometry above is set, because it scales from those values.
    FitToCaptions();

    // The filter receives focus-out events from the four margin fields. eventFilter checks a field
    // only while the dialog is visible.
    for (QLineEdit* field : {seUpMargin, seLowMargin, seLeftMargin, seRightMargin})
        field->installEventFilter(this);
    connect(cbFitWidthToPage, &QCheckBox::toggled, this, [this] { cbFitWidthToPageClick(); });
    connect(bPrintFont, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bPrintFontClick(); }); });
    connect(bPrinterSetupDialog, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bPrinterSetupDialogClick(); }); });
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfPrnDBGridEhSetupDialog::FitToCaptions() {
    // The positions above were made for a narrow bitmap font; with the fonts of this machine
    // some captions would be cut. Scale the whole layout (as a dialog scales with its font) by
    // what the tightest caption needs, then give buttons whatever width they still lack.
    double factor = 1.0;
    // Only labels, check boxes and radio buttons set the factor. Edits, buttons and groups are
    // skipped, and buttons are widened separately below. For example, a check box 101 wide whose
    // size hint is 121 raises the factor to about 1.2.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
            qobject_cast<QGroupBox*>(w))
            continue;
        // A zero width would divide by zero, so such widgets are not measured.
        if (w->width() > 0)
            factor = std::max(factor, static_cast<double>(w->sizeHint().width()) / w->width());
    }
    if (factor > 1.0) {
        const auto scaled = [factor](const QRect& r) {
            return QRect(qRound(r.x() * factor), qRound(r.y() * factor), qRound(r.width() * factor),
                         qRound(r.height() * factor));
        };
        // findChildren is recursive, so widgets inside the group boxes scale in their group's
        // coordinates along with the group. Because positions are scaled as well as sizes, the
        // gaps stay proportional, and rounding can move an edge by one pixel.
        for (QWidget* w : findChildren<QWidget*>())
            w->setGeometry(scaled(w->geometry()));
        setFixedSize(qRound(width() * factor), qRound(height() * factor));
    }
    // A button grows to the right, up to the next button in its row.
    for (QPushButton* b : {bPrinterSetupDialog, bPrintFont, bOk, bCancel}) {
        // room starts as the space up to an 8-pixel margin on the dialog's right. It then shrinks
        // to 8 pixels short of the next button to the right in the same row, meaning the same y.
        // Unscaled, bOk at x 191 and bCancel at 279 give room 80.
        int room = width() - 8 - b->x();
        for (QPushButton* other : {bPrinterSetupDialog, bOk, bCancel})
            if (other != b && other->x() > b->x() && other->y() == b->y())
                room = std::min(room, other->x() - 8 - b->x());
        // A button only grows, never shrinks. It grows to its size hint, capped by room but never
        // below its current width.
        if (b->sizeHint().width() > b->width())
            b->resize(std::min(b->sizeHint().width(), std::max(room, b->width())), b->height());
    }
}

// Parses in the default locale. RejectGroupSeparator makes grouped text such as 1,000 in a
// comma-grouping locale fail instead of being read as 1000. Blanks are trimmed first, and an empty
// field fails too.
double TfPrnDBGridEhSetupDialog::MarginValue(const QString& text) {
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    // The message carries the field's untrimmed text.
    if (!ok) throw EConvertError(gridtext::FromQString(PreviewTexts::NotAFloat.arg(text)));
    return value;
}

// FloatingPointShortest gives the fewest digits that read back as the same double, so 1.5 shows as
// 1.5. Group separators are omitted so that MarginValue accepts the text again.
QString TfPrnDBGridEhSetupDialog::MarginText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

// Exactly one radio button ends up checked, chosen by pghFitingByColWidths. The final
// cbFitWidthToPageClick is needed because setChecked emits toggled only when the state changes, so
// an unchanged check box would leave the group's enabled state as it was.
void TfPrnDBGridEhSetupDialog::Fill(const TPrintDBGridEh& c) {
    seUpMargin->setText(MarginText(TPageParams::ToDouble(c.Page.TopMargin)));
    seLowMargin->setText(MarginText(TPageParams::ToDouble(c.Page.BottomMargin)));
    seLeftMargin->setText(MarginText(TPageParams::ToDouble(c.Page.LeftMargin)));
    seRightMargin->setText(MarginText(TPageParams::ToDouble(c.Page.RightMargin)));
    cbFitWidthToPage->setChecked(c.Options.contains(pghFitGridToPageWidth));
    cbAutoStretch->setChecked(c.Options.contains(pghRowAutoStretch));
    cbColored->setChecked(c.Options.contains(pghColored));
    cbOptimalColWidths->setChecked(c.Options.contains(pghOptimalColWidths));
    (c.Options.contains(pghFitingByColWidths) ? rbColumnWidths : rbScaleAll)->setChecked(true);
    ePrintFont->setText(c.PrintFontName);
    cbFitWidthToPageClick();
}

// Margins are parsed in order: top, bottom, left, right. A bad one throws from MarginValue,
// leaving the earlier margins already written and the font and options unchanged.
void TfPrnDBGridEhSetupDialog::WriteBack(TPrintDBGridEh& c) const {
    const auto setOption = [&c](TPrintDBGridEhOption option, bool on) {
        c.Options.set(option, on);
    };
    c.Page.TopMargin = TPageParams::FromDouble(MarginValue(seUpMargin->text()));
    c.Page.BottomMargin = TPageParams::FromDouble(MarginValue(seLowMargin->text()));
    c.Page.LeftMargin = TPageParams::FromDouble(MarginValue(seLeftMargin->text()));
    c.Page.RightMargin = TPageParams::FromDouble(MarginValue(seRightMargin->text()));
    setOption(pghFitGridToPageWidth, cbFitWidthToPage->isChecked());
    c.PrintFontName = ePrintFont->text();
    setOption(pghRowAutoStretch, cbAutoStretch->isChecked());
    setOption(pghColored, cbColored->isChecked());
    setOption(pghFitingByColWidths, rbColumnWidths->isChecked());
    setOption(pghOptimalColWidths, cbOptimalColWidths->isChecked());
}

// Fill runs on every call, so edits left in a cancelled dialog never carry over. On rejection the
// component is not touched.
bool TfPrnDBGridEhSetupDialog::Execute(TPrintDBGridEh& component) {
    Fill(component);
    if (exec() != QDialog::Accepted) return false;
    WriteBack(component);
    return true;
}

// The check runs on every show, so each run reflects whether printer names are found at that
// moment.
void TfPrnDBGridEhSetupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fPrnDBGridEHSetupDialogShow();
}

void TfPrnDBGridEhSetupDialog::fPrnDBGridEHSetupDialogShow() {
    bPrinterSetupDialog->setEnabled(!InstalledPrinterNames().isEmpty());
}

void TfPrnDBGridEhSetupDialog::cbFitWidthToPageClick() {
    rgFitingType->setEnabled(cbFitWidthToPage->isChecked());
}

// The event is always passed on, so the field loses focus normally before seMarginExit may give it
// back.
bool TfPrnDBGridEhSetupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && isVisible())
        if (auto* field = qobject_cast<QLineEdit*>(watched)) seMarginExit(field);
    return QDialog::eventFilter(watched, event);
}

// The flag stops a focus-out that happens during the error report, or during the setFocus below,
// from starting a nested check of a field.
void TfPrnDBGridEhSetupDialog::seMarginExit(QLineEdit* field) {
    if (checkingMargin_) return;
    checkingMargin_ = true;
    try {
        MarginValue(field->text());
    } catch (const EConvertError& e) {
        ShowPrintWindowError(e);
        // The field keeps its text and the focus, so the user can put it right.
        field->setFocus(Qt::OtherFocusReason);
    }
    checkingMargin_ = false;
}

void TfPrnDBGridEhSetupDialog::bPrintFontClick() {
    bool ok = false;
    // On systems other than Windows, Qt's own font dialog is used instead of the platform's. Only
    // the family is kept, so any size or style chosen there is dropped.
    const QFont chosen = QFontDialog::getFont(&ok, QFont(ePrintFont->text()), this, QString(),
#ifndef Q_OS_WIN
                                              QFontDialog::DontUseNativeDialog
#else
                                              QFontDialog::FontDialogOptions()
#endif
    );
    if (ok) ePrintFont->setText(chosen.family());
}

void TfPrnDBGridEhSetupDialog::bPrinterSetupDialogClick() {
    // CurrentPrinterChanged is called only when the page setup is accepted.
    QPageSetupDialog dialog(&CurrentPrinter(), this);
    if (dialog.exec() == QDialog::Accepted) CurrentPrinterChanged();
}
