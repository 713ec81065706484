#include "Tflumaroc.h"

#include "AppMessages.h"
#include "ButtonPictures.h"
#include "CompanyConnection.h"
#include "CopyGridToClipboard.h"
#include "ErrorDisplay.h"
#include "GridErrors.h"
#include "GridFactory.h"
#include "ImportCommand.h"
#include "InstallationSettings.h"
#include "MissingImagesCommand.h"
#include "PrintListingCommand.h"
#include "PrintWindow.h"
#include "SaveListingDialog.h"
#include "TDBGridEhWidget.h"
#include "TDBNavigator.h"
#include "TFolderDialog.h"
#include "Tfdm.h"
#include "platform/BusyCursor.h"
#include "platform/Cp1252.h"
#include "platform/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Client area of the 366 x 343 window.
constexpr int clientWidth = 350;
constexpr int clientHeight = 304;
constexpr int panel2Height = 57;
constexpr int groupBox1Height = 105;
constexpr int panel1Height = 52;
constexpr int controlHeight = 21;

// The password field shows "*" for every character, whatever the style's own choice.
class AsteriskPasswordStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLabel* labelAt(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLineEdit* editAt(QWidget* parent, const QString& name, int x, int y, int width, bool border) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, controlHeight);
    edit->setFrame(border);
    return edit;
}

QToolButton* commandButton(QWidget* parent, const QString& name, const QString& caption,
                           const QIcon& picture, int x) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(picture);
    button->setIconSize(QSize(46, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    button->setFont(QFont(QStringLiteral("Arial Narrow"), 8));
    button->setGeometry(x, 1, 65, 50);
    return button;
}

// A list fills its group box: the grid above, the navigator along the bottom edge.
void fillGroupBox(QGroupBox* box, QWidget* grid, QWidget* navigator) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(grid, 1);
    layout->addWidget(navigator);
}

bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// Watches the whole application, since a filter on the window itself would only see the keys
// its controls leave unhandled.
class Tflumaroc::KeyPreview : public QObject {
  public:
    explicit KeyPreview(Tflumaroc& window) : QObject(&window), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        window_.previewKey(watched, event);
        return false; // the focused control still gets the key
    }

  private:
    Tflumaroc& window_;
};

Tflumaroc::Tflumaroc(Tfdm& fdm, QWidget* parent) : QWidget(parent), fdm_(fdm), records_(fdm) {
    setObjectName(QStringLiteral("flumaroc"));
    InstallGridFontSubstitutions();
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowTitle(AppMessages::windowCaption);

    importCommand_ = std::make_unique<ImportCommand>();
    missingImagesCommand_ = std::make_unique<MissingImagesCommand>();
    fdm_.Velarix.onBusy = BusyCursor::setBusy;
    // Failures inside the grids and navigators show as every other error of the window.
    griderrors::SetHandler([](const std::exception& e) { ErrorDisplay::show(e); });
    fdm_.onErrorMessage = [](const std::string& text) {
        MessageBoxes::error(Cp1252::toQString(text));
    };

    ConfigurePrintDBGridEh1(PrintDBGridEh1);
    // Print jobs render into the preview window, which stays usable while a listing renders
    // (pending input is let through during the job); its failures show as the window's do.
    InstallPrintWindow([](const std::exception& e) { ErrorDisplay::show(e); });

    createDataSources();
    createControls();
    resize(clientWidth, clientHeight);
    alignPanels();
    setUpFocus();
    centreOnScreen();

    // Key preview: the window sees every key before the focused control does.
    keyPreview_ = new KeyPreview(*this);
    qApp->installEventFilter(keyPreview_);

    ErrorDisplay::guarded([this] { FormCreate(); });
}

Tflumaroc::~Tflumaroc() {
    delete keyPreview_; // before the controls it looks at go
    fdm_.Velarix.onBusy = nullptr;
    fdm_.onErrorMessage = nullptr;
    griderrors::SetHandler(nullptr);
}

void Tflumaroc::createDataSources() {
    DRepcliente.setDataSet(&records_.CEncontrados);
    DFaltantes.setDataSet(&records_.CRepcliente);
}

void Tflumaroc::createControls() {
    GroupBox1 = new QGroupBox(QStringLiteral("Origen:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    labelAt(GroupBox1, QStringLiteral("Servidor : "), 16, 16);
    labelAt(GroupBox1, QStringLiteral("Usuario : "), 16, 40);
    labelAt(GroupBox1, QStringLiteral("Clave : "), 17, 64);
    labelAt(GroupBox1, QStringLiteral("Compañía:"), 17, 88);
    Servidor = new QComboBox(GroupBox1);
    Servidor->setObjectName(QStringLiteral("Servidor"));
    Servidor->setGeometry(76, 8, 120, controlHeight);
    Servidor->addItem(QStringLiteral("c:\\velarix"));
    Tusua = editAt(GroupBox1, QStringLiteral("Tusua"), 76, 32, 97, false);
    TClave = editAt(GroupBox1, QStringLiteral("TClave"), 76, 56, 97, true);
    TClave->setEchoMode(QLineEdit::Password);
    auto* asterisks = new AsteriskPasswordStyle;
    asterisks->setParent(TClave);
    TClave->setStyle(asterisks);
    Cia = editAt(GroupBox1, QStringLiteral("Cia"), 76, 80, 45, true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SpeedButton3 = commandButton(Panel1, QStringLiteral("SpeedButton3"),
                                 QStringLiteral("F2: Asignar"), ButtonPictures::assign(), 40);
    SpeedButton4 = commandButton(Panel1, QStringLiteral("SpeedButton4"),
                                 QStringLiteral("F8: Faltantes"), ButtonPictures::missing(), 145);
    SpeedButton2 = commandButton(Panel1, QStringLiteral("SpeedButton2"),
                                 QStringLiteral("Esc: Cancelar"), ButtonPictures::cancel(), 250);
    SpeedButton3->setEnabled(false);
    SpeedButton4->setEnabled(false);

    GroupBox2 = new QGroupBox(QStringLiteral("Parámetros "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    labelAt(GroupBox2, QStringLiteral("Tpo Archivo:"), 22, 23);
    labelAt(GroupBox2, QStringLiteral("Directorio:"), 22, 47);
    SpeedButton1 = new QToolButton(GroupBox2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setGeometry(325, 40, 20, 20);
    Dir = editAt(GroupBox2, QStringLiteral("Dir"), 88, 40, 233, false);
    LDoc = new QComboBox(GroupBox2);
    LDoc->setObjectName(QStringLiteral("LDoc"));
    LDoc->setGeometry(88, 16, 100, controlHeight);
    LDoc->setEditable(true);
    // Typing a type and pressing Enter must not grow the list.
    LDoc->setInsertPolicy(QComboBox::NoInsert);
    LDoc->addItems({QStringLiteral("jpg"), QStringLiteral("bmp")});
    LDoc->setCurrentIndex(-1);
    LDoc->clearEditText();

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Label5 = new QLabel(AppMessages::description, Panel2);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // 333 x 49 at 16,6 holds the text in three lines of MS Sans Serif; a wider substitute may
    // need a fourth: the label then grows down to the panel's edge, and up if it must.
    const int descriptionHeight = std::max(49, Label5->heightForWidth(333));
    Label5->setGeometry(16, std::min(6, panel2Height - descriptionHeight), 333, descriptionHeight);

    Panel5 = new QLabel(AppMessages::statusInitial, this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(8, 100, 337, 41);
    Panel5->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel5->setAlignment(Qt::AlignCenter);
    Panel5->setAutoFillBackground(true);
    QFont statusFont = font();
    statusFont.setPointSize(10);
    Panel5->setFont(statusFont);
    QPalette statusPalette = Panel5->palette();
    statusPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Panel5->setPalette(statusPalette);
    Panel5->hide();

    // "Documentos encontrados": the found list of the last import.
    GrEncontrados = new QGroupBox(QStringLiteral("Documentos encontrados"), this);
    GrEncontrados->setObjectName(QStringLiteral("GrEncontrados"));
    GrEncontrados->setGeometry(136, 24, 169, 241);
    GrEncontrados->setAutoFillBackground(true);
    DBGridEh1 = CreateDBGridEh1(&DRepcliente, GrEncontrados);
    DBNavigator1 = CreateDBNavigator("DBNavigator1", &DRepcliente, GrEncontrados);
    fillGroupBox(GrEncontrados, DBGridEh1, DBNavigator1);
    GrEncontrados->hide();

    // "Artículos sin imagen": the F8 list, whose grid carries PopupMenu1.
    GroupBox3 = new QGroupBox(QStringLiteral("Artículos sin imagen"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(16, 24, 321, 241);
    GroupBox3->setAutoFillBackground(true);
    DBGridEh2 = CreateDBGridEh2(&DFaltantes, GroupBox3);
    DBNavigator2 = CreateDBNavigator("DBNavigator2", &DFaltantes, GroupBox3);
    fillGroupBox(GroupBox3, DBGridEh2, DBNavigator2);
    // Ctrl+C and Ctrl+Insert copy where the grid allows it (only the missing-images list).
    for (TDBGridEhWidget* grid : {DBGridEh1, DBGridEh2})
        InstallGridCopyKeys(grid->Grid(), [](const std::exception& e) { ErrorDisplay::show(e); });
    GroupBox3->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ppmCopy = PopupMenu1->addAction(QStringLiteral("&Copiar"));
    ppmSelectAll = PopupMenu1->addAction(QStringLiteral("Se&lecccionar todo"));
    PopupMenu1->addSeparator();
    ppmPreview = PopupMenu1->addAction(QStringLiteral("&Imprimir"));
    ppmSaveSelection = PopupMenu1->addAction(QStringLiteral("&Guardar selección"));
    ppmCopy->setObjectName(QStringLiteral("ppmCopy"));
    ppmSelectAll->setObjectName(QStringLiteral("ppmSelectAll"));
    ppmPreview->setObjectName(QStringLiteral("ppmPreview"));
    ppmSaveSelection->setObjectName(QStringLiteral("ppmSaveSelection"));

    // The right-click has focused the grid by the time the menu opens: the commands act on the
    // focused grid.
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh2, &QWidget::customContextMenuRequested, this, [this] {
        DBGridEh2->setFocus(Qt::MouseFocusReason);
        PopupMenu1->popup(QCursor::pos());
    });

    FolderDialog1 = std::make_unique<TFolderDialog>(this);
    FolderDialog1->Caption = AppMessages::folderPickerCaption;
    FolderDialog1->Options = {fdoBrowseForComputer, fdoNewDialogStyle, fdoNoNewFolderButton};

    const auto guard = [this](void (Tflumaroc::*handler)()) {
        return [this, handler] { ErrorDisplay::guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(SpeedButton1, &QToolButton::clicked, this, guard(&Tflumaroc::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(&Tflumaroc::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this, guard(&Tflumaroc::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(&Tflumaroc::SpeedButton4Click));
    connect(ppmCopy, &QAction::triggered, this, guard(&Tflumaroc::ppmCopyClick));
    connect(ppmSelectAll, &QAction::triggered, this, guard(&Tflumaroc::ppmSelectAllClick));
    connect(ppmPreview, &QAction::triggered, this, guard(&Tflumaroc::ppmPreviewClick));
    connect(ppmSaveSelection, &QAction::triggered, this, guard(&Tflumaroc::ppmSaveSelectionClick));

    for (QWidget* w :
         {static_cast<QWidget*>(Servidor), static_cast<QWidget*>(Tusua),
          static_cast<QWidget*>(TClave), static_cast<QWidget*>(Cia), static_cast<QWidget*>(Dir)})
        w->installEventFilter(this);
}

void Tflumaroc::setUpFocus() {
    // Group boxes are visited in their tab order (GroupBox1, then GroupBox2), the list group
    // boxes after them when visible; inside each, the controls in theirs.
    setTabOrder(Servidor, Tusua);
    setTabOrder(Tusua, TClave);
    setTabOrder(TClave, Cia);
    setTabOrder(Cia, LDoc);
    setTabOrder(LDoc, Dir);
    setTabOrder(Dir, DBGridEh1);
    setTabOrder(DBGridEh1, DBGridEh2);
    Servidor->setFocus();
}

void Tflumaroc::alignPanels() {
    const int w = width();
    const int h = height();
    Panel2->setGeometry(0, 0, w, panel2Height);
    GroupBox1->setGeometry(0, panel2Height, w, groupBox1Height);
    Panel1->setGeometry(0, h - panel1Height, w, panel1Height);
    const int fillTop = panel2Height + groupBox1Height;
    GroupBox2->setGeometry(0, fillTop, w, std::max(0, h - panel1Height - fillTop));
}

void Tflumaroc::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        move(desktop.x() + (desktop.width() - width()) / 2,
             desktop.y() + (desktop.height() - height()) / 2);
    }
}

void Tflumaroc::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    alignPanels();
}

void Tflumaroc::previewKey(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return;
    auto* target = static_cast<QWidget*>(receiver);
    if (target->window() != this) return;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key the focused control leaves unhandled travels up to its parents and passes this
    // filter at every step: only its first delivery counts. The focus alone cannot tell, since
    // a command's message box may have moved it away meanwhile.
    if (event == lastKey_ && key->timestamp() == lastKeyTime_ && lastKeyTarget_ &&
        target != lastKeyTarget_ && target->isAncestorOf(lastKeyTarget_))
        return;
    const QWidget* focused = QApplication::focusWidget();
    if (focused ? target != focused : target != this) return;
    lastKey_ = event;
    lastKeyTime_ = key->timestamp();
    lastKeyTarget_ = target;
    ErrorDisplay::guarded([&] { FormKeyDown(key->key(), key->modifiers()); });
}

bool Tflumaroc::eventFilter(QObject* watched, QEvent* event) {
    const bool enterAsTab = watched == Servidor || watched == Tusua || watched == TClave ||
                            watched == Cia || watched == Dir;
    if (enterAsTab && event->type() == QEvent::KeyPress &&
        isEnter(static_cast<QKeyEvent*>(event))) {
        focusNextChild();
        return true;
    }
    if (watched == Cia && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window leaves the field; the window losing
        // activation or a popup opening does not. The connection runs once the focus has
        // settled, so that its boxes do not open in the middle of a focus change.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(
                this, [this] { ErrorDisplay::guarded([this] { CiaExit(); }); },
                Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void Tflumaroc::closeEvent(QCloseEvent* event) {
    ErrorDisplay::guarded([this] { FormClose(); });
    event->accept();
}

void Tflumaroc::FormCreate() {
    servidores.clear();
    // The registry's wrong-type error leaves from here: the combo keeps its own item.
    servidores = InstallationSettings::loadServerList(diraplicacion());
    Servidor->clear();
    Servidor->addItems(servidores);
    Servidor->setCurrentIndex(servidores.isEmpty() ? -1 : 0);
}

void Tflumaroc::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
    if (key == Qt::Key_F8) SpeedButton4Click();
    if (key == Qt::Key_F2) SpeedButton3Click();
    if (key == Qt::Key_Escape) close();
}

void Tflumaroc::CiaExit() {
    if (Cia->text().isEmpty() || Tusua->text().isEmpty() || TClave->text().isEmpty()) return;
    // A code that reaches outside the data folder is refused before anything changes.
    CompanyConnection::checkCompanyCode(Cia->text());
    showStatus(AppMessages::connectingTo + Cia->text() + QStringLiteral(" ..."));
    CompanyConnection::connect(fdm_.Velarix, Servidor->currentText(), Cia->text(), Tusua->text(),
                               TClave->text());
    hideStatus();
    SpeedButton4->setEnabled(true);
    SpeedButton3->setEnabled(true);
    SpeedButton1->setEnabled(true);
}

void Tflumaroc::SpeedButton1Click() {
    if (FolderDialog1->ShowPicker()) Dir->setText(FolderDialog1->Directory);
}

void Tflumaroc::SpeedButton2Click() {
    close();
}

void Tflumaroc::SpeedButton3Click() {
    showStatus(AppMessages::scanningFolder);
    // The folder gets its closing separator in the field itself.
    const QString folder = ImportCommand::withClosingSeparator(Dir->text());
    if (folder != Dir->text()) Dir->setText(folder);
    sinceProgressPaint_.invalidate();
    const ImportCommand::Result result = importCommand_->run(
        folder, LDoc->currentText(), records_,
        [this](int done, int total) { paintProgress(done, total); }, nullptr);
    if (!result.folderExists) {
        MessageBoxes::error(AppMessages::folderMissing + QStringLiteral("\r\r") + folder);
        return;
    }
    GrEncontrados->show();
    hideStatus();
    repaint();
}

void Tflumaroc::paintProgress(int done, int total) {
    Panel5->setText(ImportCommand::progressText(done, total));
    // The count is painted now and then without letting any other input in.
    if (sinceProgressPaint_.isValid() && sinceProgressPaint_.elapsed() < 100) return;
    Panel5->repaint();
    sinceProgressPaint_.start();
}

void Tflumaroc::SpeedButton4Click() {
    if (missingImagesCommand_->run(records_.CRepcliente) <= 0)
        MessageBoxes::information(AppMessages::noMissingImages);
    else
        GroupBox3->show();
    hideStatus();
    repaint();
}

void Tflumaroc::FormClose() {
    records_.CRepcliente.close();
}

TDBGridEh* Tflumaroc::activeGrid() const {
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (auto* grid = qobject_cast<TDBGridEhWidget*>(w)) return &grid->Grid();
    return nullptr;
}

void Tflumaroc::ppmCopyClick() {
    CopySelectionCommand(activeGrid());
}

void Tflumaroc::ppmSelectAllClick() {
    TDBGridEh* grid = activeGrid();
    if (!grid || !grid->MaySelectAll() || !grid->EditActions.contains(geaSelectAllEh)) return;
    grid->Selection().SelectAll();
}

void Tflumaroc::ppmPreviewClick() {
    PrintPreviewCommand(PrintDBGridEh1, activeGrid());
}

void Tflumaroc::ppmSaveSelectionClick() {
    SaveSelection.Execute(activeGrid(), [this](TSaveDialogState& state) {
        return SaveListingDialog::run(this, state);
    });
}

QString Tflumaroc::diraplicacion() {
    return InstallationSettings::installationDirectory();
}

QString Tflumaroc::ubicaciondb() {
    return InstallationSettings::connectionLocation();
}

void Tflumaroc::showStatus(const QString& text) {
    Panel5->setText(text);
    Panel5->show();
    repaint();
}

void Tflumaroc::hideStatus() {
    Panel5->hide();
}

void Tflumaroc::setImportCommand(std::unique_ptr<ImportCommand> command) {
    importCommand_ = std::move(command);
}

void Tflumaroc::setMissingImagesCommand(std::unique_ptr<MissingImagesCommand> command) {
    missingImagesCommand_ = std::move(command);
}
