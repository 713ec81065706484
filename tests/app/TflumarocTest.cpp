// The main window on the offscreen platform: creation, keys, focus, connecting, error boxes and
// the folder picker.
#include "Tflumaroc.h"
#include "DatabaseError.h"
#include "ImportCommand.h"
#include "MissingImagesCommand.h"
#include "ModalWatcher.h"
#include "TFolderDialog.h"
#include "Tfdm.h"
#include "WindowControls.h"
#include "platform/ApplicationTitle.h"
#include "platform/InstallRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Counts how often each fake command ran; the fakes hold it by reference, so the test reads the
// counts after a key press.
struct Runs {
    int imports = 0;
    int missing = 0;
};

// Replaces the real import: it ignores every argument, touches neither disk nor database and only
// counts the call.
class CountingImport : public ImportCommand {
  public:
    explicit CountingImport(Runs& runs) : runs_(runs) {}
    Result run(const QString&, const QString&, CommandRecordSets&, const Progress&, const Outcome&,
               const StopRequested&) override {
        ++runs_.imports;
        return Result{true, 0, 0, 0};
    }

  private:
    // Refers to the caller's Runs, which must still exist whenever run is called.
    Runs& runs_;
};

class CountingMissing : public MissingImagesCommand {
  public:
    explicit CountingMissing(Runs& runs) : runs_(runs) {}
    // Counts the call and returns a fixed value without reading the data set.
    int run(TClientDataSet&) override {
        ++runs_.missing;
        return 1;
    }

  private:
    Runs& runs_;
};

// Throws a database error from the import, so the window's handling of a failing command can be
// checked.
class FailingImport : public ImportCommand {
  public:
    Result run(const QString&, const QString&, CommandRecordSets&, const Progress&, const Outcome&,
               const StopRequested&) override {
        throw EDatabaseError("CArticulo: Field 'ARTI_COD' not found");
    }
};

// QVERIFY in a void helper returns from this helper only; the failure is recorded and the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TflumarocTest : public QObject {
    Q_OBJECT

  private:
    // One temporary tree for the whole run, holding the installation folder, the registry file and
    // the lock folder; it is deleted when the test object is destroyed.
    QTemporaryDir root_;
    QString registry_;
    QString installation_;
    // A single data module shared by every test; a connection left open by one test is still open
    // in the next.
    Tfdm fdm_;
    // Bound to fdm_'s connection, which works because fdm_ is declared, and so constructed, first.
    TSQLConnection& velarix_ = fdm_.Velarix;

    // Shows and activates a new window; an inactive window only warns, so tests that need no focus
    // still run.
    std::unique_ptr<Tflumaroc> shownWindow() {
        auto window = std::make_unique<Tflumaroc>(fdm_);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) qWarning("window not active");
        return window;
    }
    // The window reads the installation folder through VELARIX_REGISTRO, so pointing it at this
    // file controls what a new window loads.
    void useRegistry(const QByteArray& contents) {
        writeFile(registry_, contents);
        qputenv("VELARIX_REGISTRO", QFile::encodeName(registry_));
    }

  private slots:
    // The installation folder has a non-ASCII name to exercise path encoding, and the server list
    // uses CRLF endings that must be stripped; the lock variable is set only when the environment
    // does not already give one.
    void initTestCase() {
        QVERIFY(root_.isValid());
        installation_ = root_.filePath(QStringLiteral("instalación"));
        QVERIFY(QDir().mkpath(installation_));
        registry_ = root_.filePath(QStringLiteral("Velarix2021.conf"));
        writeFile(installation_ + "/SERVIDORES.cfg", "/srv/uno\r\n/srv/dos\r\n");
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            QVERIFY(QDir().mkpath(root_.filePath("lock")));
            qputenv("FIREBIRD_LOCK", QFile::encodeName(root_.filePath("lock")));
        }
    }

    // Runs before every test and restores the normal registry, undoing tests that point
    // VELARIX_REGISTRO at a missing file.
    void init() { useRegistry("[General]\nDirectorio=" + installation_.toUtf8() + "\n"); }

    void creationFillsServerListAndInitialState() {
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        // A normal start shows no message box at all.
        QCOMPARE(watcher.boxes.size(), 0);
        // Both CRLF-ended lines of SERVIDORES.cfg become entries, and the first is selected.
        QCOMPARE(w->servidores, QStringList({"/srv/uno", "/srv/dos"}));
        QCOMPARE(c.Servidor->count(), 2);
        QCOMPARE(c.Servidor->currentText(), QStringLiteral("/srv/uno"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Importar imagenes documentos"));
        QCOMPARE(w->size(), QSize(350, 304));
        QVERIFY(!c.SpeedButton3->isEnabled());
        QVERIFY(!c.SpeedButton4->isEnabled());
        QVERIFY(c.SpeedButton2->isEnabled());
        QVERIFY(c.SpeedButton1->isEnabled());
        QVERIFY(!c.Panel5->isVisible());
        QVERIFY(!c.GrEncontrados->isVisible());
        QVERIFY(!c.GroupBox3->isVisible());
        QCOMPARE(QApplication::focusWidget(), c.Servidor);
        QCOMPARE(c.LDoc->currentText(), QString());
        // LDoc holds two types yet starts with no text chosen.
        QCOMPARE(c.LDoc->count(), 2);
        QCOMPARE(c.GroupBox1->geometry(), QRect(0, 57, 350, 105));
        QCOMPARE(c.GroupBox2->geometry(), QRect(0, 162, 350, 90));
        QCOMPARE(c.Panel1->geometry(), QRect(0, 252, 350, 52));
        QCOMPARE(c.Panel5->geometry(), QRect(8, 100, 337, 41));
        QCOMPARE(c.SpeedButton4->geometry(), QRect(145, 1, 65, 50));
        QCOMPARE(c.Dir->geometry(), QRect(88, 40, 233, 21));
        QCOMPARE(c.TClave->echoMode(), QLineEdit::Password);
        QStringList captions;
        for (const QAction* a : c.PopupMenu1->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, QStringList({"&Copiar", "Se&lecccionar todo", "-", "&Imprimir",
                                        "&Guardar selección"}));
        // Every label shows its whole text.
        for (const QLabel* label : w->findChildren<QLabel*>()) {
            // Wrapped labels need their height for the current width; others need their size hint
            // in both directions, and each must end inside its parent.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->sizeHint().height();
            QVERIFY2(needed <= label->height(), qPrintable(label->text()));
            if (!label->wordWrap())
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
            QVERIFY2(label->geometry().bottom() < label->parentWidget()->height(),
                     qPrintable(label->text()));
        }
    }

    void missingRegistryKeyTellsAndListsNothing() {
        // The file does not exist, so the key is missing; init restores the registry before the
        // next test.
        qputenv("VELARIX_REGISTRO", QFile::encodeName(root_.filePath("no-existe.conf")));
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        // A missing key is told with a plain box carrying the application title, and creation then
        // goes on.
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].text,
                 QStringLiteral("No se encontró la Clave "
                                "HKEY_LOCAL_MACHINE\\Software\\Kandor\\Velarix2021\\Directorio"));
        QCOMPARE(watcher.boxes[0].caption, ApplicationTitle::current());
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::NoIcon);
        // "/SERVIDORES.cfg" does not exist: the design-time item goes, nothing is selected.
        QCOMPARE(c.Servidor->count(), 0);
        QCOMPARE(c.Servidor->currentText(), QString());
    }

    // A registry value that is no string (a number, binary data): the stand-in file only holds
    // text, so a fake registry gives one.
    void wrongValueTypeIsShownAndWindowStillOpens() {
        // Every lookup, whatever the view or name, returns a value of a type other than text.
        InstallRegistry::setReader([](RegistryView, const QString&) {
            return std::optional<RegistryValue>(RegistryValue{RegistryValue::Kind::OtherType, {}});
        });
        ModalWatcher watcher;
        auto w = shownWindow();
        // Reset straight after creation, before any check can return early, so later windows read
        // the registry file again.
        InstallRegistry::setReader(nullptr);
        const WindowControls c(*w);
        QCOMPARE(watcher.boxes.size(), 1);
        // "'" sorts before ".": no period is added.
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("Invalid data type for 'Directorio'"));
        QCOMPARE(watcher.boxes[0].caption, ApplicationTitle::current());
        // Unlike the missing key, a value of the wrong type is shown as a critical error.
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(w->isVisible());
        QCOMPARE(c.Servidor->count(), 1);
        // With the value rejected, the server list holds the single entry "c:\velarix".
        QCOMPARE(c.Servidor->currentText(), QStringLiteral("c:\\velarix"));
    }

    // Any modifier on F2, F8 or Esc turns the key off, and F3 is bound to nothing; a run count is
    // the number of calls for one key press.
    void keyPreview_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("imports");
        QTest::addColumn<int>("missing");
        QTest::addColumn<bool>("closes");
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << 1 << 0 << false;
        QTest::newRow("F8") << int(Qt::Key_F8) << 0 << 0 << 1 << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 0 << 0 << true;
        QTest::newRow("Shift+F2") << int(Qt::Key_F2) << int(Qt::ShiftModifier) << 0 << 0 << false;
        QTest::newRow("Ctrl+F8") << int(Qt::Key_F8) << int(Qt::ControlModifier) << 0 << 0 << false;
        QTest::newRow("Alt+Esc") << int(Qt::Key_Escape) << int(Qt::AltModifier) << 0 << 0 << false;
        QTest::newRow("Ctrl+Shift+F2")
            << int(Qt::Key_F2) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0 << 0 << false;
        QTest::newRow("F3") << int(Qt::Key_F3) << 0 << 0 << 0 << false;
    }

    // Before any connection the buttons are disabled, yet the keys run their commands, once
    // each, whichever control has the focus.
    void keyPreview() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, imports);
        QFETCH(int, missing);
        QFETCH(bool, closes);
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        Runs runs;
        w->setImportCommand(std::make_unique<CountingImport>(runs));
        w->setMissingImagesCommand(std::make_unique<CountingMissing>(runs));
        // The same key is tried with the focus on a combo box, a line edit and the editable LDoc.
        for (QWidget* focus : {static_cast<QWidget*>(c.Servidor), static_cast<QWidget*>(c.Dir),
                               static_cast<QWidget*>(c.LDoc)}) {
            // Counts restart for each focus so that every press must run its command exactly once.
            runs = Runs{};
            // Esc hides the window, so it is shown and activated again before the next focus is
            // tried.
            w->show();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            focus->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), focus);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                            Qt::KeyboardModifiers(modifiers));
            QCOMPARE(runs.imports, imports);
            QCOMPARE(runs.missing, missing);
            // Only Esc hides the window; every other row must leave it visible.
            QCOMPARE(!w->isVisible(), closes);
        }
        // Running commands by key does not connect, so the connection-dependent button stays off.
        QVERIFY(!c.SpeedButton3->isEnabled());
        QCOMPARE(watcher.boxes.size(), 0);
    }

    void previewedKeyStillReachesFocusedControl() {
        auto w = shownWindow();
        const WindowControls c(*w);
        Runs runs;
        w->setImportCommand(std::make_unique<CountingImport>(runs));
        c.Dir->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.Dir);
        int seen = 0;
        // Counts F2 presses that reach Dir and returns false, so the event still goes on to Dir
        // itself.
        struct Spy : QObject {
            int& seen;
            explicit Spy(int& s) : seen(s) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)
                    ++seen;
                return false;
            }
        } spy(seen);
        c.Dir->installEventFilter(&spy);
        QTest::keyClick(c.Dir, Qt::Key_F2);
        // Both counts are 1: the window acts on F2 and Dir still receives it.
        QCOMPARE(runs.imports, 1);
        QCOMPARE(seen, 1);
        // Ordinary typing is untouched.
        QTest::keyClicks(c.Dir, "/fotos");
        QCOMPARE(c.Dir->text(), QStringLiteral("/fotos"));
    }

    void enterActsAsTab() {
        auto w = shownWindow();
        const WindowControls c(*w);
        // Enter moves the focus as Tab would, and leaving Dir wraps round to Servidor.
        const QList<QPair<QWidget*, QWidget*>> moves = {{c.Servidor, c.Tusua},
                                                        {c.Tusua, c.TClave},
                                                        {c.TClave, c.Cia},
                                                        {c.Cia, c.LDoc},
                                                        {c.Dir, c.Servidor}};
        for (const auto& [from, to] : moves) {
            from->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), from);
            QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), to);
        }
        // Tab follows the same order.
        c.LDoc->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.LDoc);
        QTest::keyClick(c.LDoc, Qt::Key_Tab);
        // Tab from LDoc reaches Dir, the control Enter does not move into in the list above.
        QCOMPARE(QApplication::focusWidget(), c.Dir);
        // In LDoc Enter stays where it is and does not add the typed type to the list.
        c.LDoc->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.LDoc);
        QTest::keyClicks(c.LDoc, "png");
        QTest::keyClick(c.LDoc, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c.LDoc);
        QCOMPARE(c.LDoc->currentText(), QStringLiteral("png"));
        // The typed "png" stays as the text but is not inserted, so the list keeps its two items.
        QCOMPARE(c.LDoc->count(), 2);
        // Enter with a typed text in a field does not lose the text.
        c.Tusua->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.Tusua);
        QTest::keyClicks(c.Tusua, "SYSDBA");
        // Key_Enter, the keypad key, behaves as Return does.
        QTest::keyClick(c.Tusua, Qt::Key_Enter);
        QCOMPARE(c.Tusua->text(), QStringLiteral("SYSDBA"));
        QCOMPARE(QApplication::focusWidget(), c.TClave);
    }

    void leavingCiaWithAnEmptyFieldDoesNothing_data() {
        // Each row leaves exactly one of user, password and company empty.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("company");
        QTest::newRow("sin clave") << "SYSDBA"
                                   << ""
                                   << "001";
        QTest::newRow("sin usuario") << ""
                                     << "masterkey"
                                     << "001";
        QTest::newRow("sin compañía") << "SYSDBA"
                                      << "masterkey"
                                      << "";
    }

    void leavingCiaWithAnEmptyFieldDoesNothing() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, company);
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        // Captured before the fields change, so an equal value afterwards proves leaving Cia wrote
        // no parameters.
        const auto before = velarix_.Params().lines();
        c.Tusua->setText(user);
        c.TClave->setText(password);
        c.Cia->setText(company);
        c.Cia->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.Cia);
        QTest::keyClick(c.Cia, Qt::Key_Tab);
        // Gives any queued connection attempt time to run before checking that none happened.
        QTest::qWait(50);
        QCOMPARE(velarix_.Params().lines(), before);
        QVERIFY(!c.Panel5->isVisible());
        QVERIFY(!c.SpeedButton3->isEnabled());
        QCOMPARE(watcher.boxes.size(), 0);
    }

    // The company code is joined into the database's path: one that climbs out of "datos" is
    // refused with its message before anything changes.
    void companyCodeWithPathPiecesIsRefused() {
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        const auto before = velarix_.Params().lines();
        c.Tusua->setText("SYSDBA");
        c.TClave->setText("masterkey");
        c.Cia->setText("../../otra/datos/001");
        c.Cia->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.Cia);
        QTest::keyClick(c.Cia, Qt::Key_Return);
        // Waited for, because the box appears while events are processed after the key press.
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].text,
                 QStringLiteral("El código de compañía \"../../otra/datos/001\" no es válido: no "
                                "puede contener \"/\", \"\\\" ni \"..\""));
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
        // The refusal comes before the parameters change, so nothing is left half set.
        QCOMPARE(velarix_.Params().lines(), before);
        QVERIFY(!c.Panel5->isVisible());
        QVERIFY(!c.SpeedButton3->isEnabled());
    }

    // A database that does not exist: the error is shown, the panel keeps its connecting text
    // over the fields, the buttons stay as they were and the parameters hold the new values.
    void failedConnectionLeavesPanelVisible() {
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        c.Servidor->clear();
        // The only server is a missing folder, so the connection is bound to fail.
        c.Servidor->addItem(root_.filePath("no-existe"));
        c.Tusua->setText("SYSDBA");
        c.TClave->setText("masterkey");
        c.Cia->setText("001");
        c.Cia->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.Cia);
        QTest::keyClick(c.Cia, Qt::Key_Return);
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].caption, ApplicationTitle::current());
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(!watcher.boxes[0].text.isEmpty());
        QVERIFY(c.Panel5->isVisible());
        QCOMPARE(c.Panel5->text(), QStringLiteral("Conectando a la base de datos 001 ..."));
        QVERIFY(!c.SpeedButton3->isEnabled());
        QVERIFY(!c.SpeedButton4->isEnabled());
        QVERIFY(!velarix_.connected());
        // The database path is built as server + "/datos/" + company + "/velarix.fdb", here
        // <root>/no-existe/datos/001/velarix.fdb.
        QCOMPARE(QString::fromStdString(velarix_.param("Database")),
                 root_.filePath("no-existe") + "/datos/001/velarix.fdb");
        QCOMPARE(velarix_.param("User_Name"), std::string("SYSDBA"));
        QCOMPARE(velarix_.param("Password"), std::string("masterkey"));
        // The focus still moves on to LDoc after the failure.
        QCOMPARE(w->focusWidget(), c.LDoc);
        QVERIFY(!QGuiApplication::overrideCursor()); // the hourglass went with the failure
    }

    // A real company database, created embedded: leaving Cia connects, hides the panel and
    // enables the buttons; leaving it again reconnects.
    void connectingEnablesButtons() {
        // The test needs the command-line SQL tool to create an empty company database; without it
        // the test fails with the message below.
        const QString isql = QStandardPaths::findExecutable("isql-fb");
        QVERIFY2(!isql.isEmpty(), "isql-fb not installed (scripts/setup.sh installs it)");
        // The folder follows the path rule: server "srv" plus datos/001 holds velarix.fdb.
        const QString company = root_.filePath("srv/datos/001");
        QVERIFY(QDir().mkpath(company));
        QProcess create;
        create.start(isql, {"-q"});
        // The create statement is fed through standard input and the channel closed, so the tool
        // ends once the script has run.
        create.write("create database '" + QFile::encodeName(company) +
                     "/velarix.fdb' user 'SYSDBA';\n");
        create.closeWriteChannel();
        QVERIFY(create.waitForFinished(30000));
        // A missing file fails the test with the tool's error output as its message.
        QVERIFY2(QFile::exists(company + "/velarix.fdb"), create.readAllStandardError());

        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        c.Servidor->clear();
        c.Servidor->addItem(root_.filePath("srv"));
        c.Tusua->setText("SYSDBA");
        c.TClave->setText("masterkey");
        c.Cia->setText("001");
        // The second pass leaves Cia while already connected, checking that reconnecting keeps the
        // same state.
        for (int attempt = 0; attempt < 2; ++attempt) {
            c.Cia->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), c.Cia);
            QTest::keyClick(c.Cia, Qt::Key_Tab);
            QTRY_VERIFY(velarix_.connected());
            QCOMPARE(watcher.boxes.size(), 0);
            QVERIFY(!c.Panel5->isVisible());
            QVERIFY(c.SpeedButton3->isEnabled());
            QVERIFY(c.SpeedButton4->isEnabled());
            QVERIFY(c.SpeedButton1->isEnabled());
        }
        // Closed because fdm_ is shared, so later tests start disconnected.
        velarix_.close();
    }

    void handlerErrorIsShownAndProgramGoesOn() {
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        w->setImportCommand(std::make_unique<FailingImport>());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(watcher.boxes.size(), 1);
        // The exception text gets its closing period, since it ends in 'd'.
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("CArticulo: Field 'ARTI_COD' not found."));
        QCOMPARE(watcher.boxes[0].caption, ApplicationTitle::current());
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(w->isVisible());
        QVERIFY(c.Panel5->isVisible()); // as the handler left it
        // The message box took activation, so the window is activated again before the second key.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // The error did not stop key handling: a second F2 runs the import again and shows a
        // second box.
        QCOMPARE(watcher.boxes.size(), 2);
    }

    void folderPickerStartFolderAndChoice() {
        QTemporaryDir start, chosen;
        QVERIFY(start.isValid() && chosen.isValid());
        const QString previous = QDir::currentPath();
        // The window reads the current directory while it is created, so it is changed only around
        // creation.
        QDir::setCurrent(start.path());
        ModalWatcher watcher;
        auto w = shownWindow();
        const WindowControls c(*w);
        QDir::setCurrent(previous);

        QStringList openedAt;
        QString caption;
        QWidget* parent = nullptr;
        // Records where the picker opened, its caption and parent, then chooses the other folder
        // and accepts.
        watcher.onFileDialog = [&](QFileDialog& d) {
            openedAt << QDir::cleanPath(d.directory().absolutePath());
            caption = d.windowTitle();
            parent = d.parentWidget();
            d.setDirectory(chosen.path());
            static_cast<QDialog&>(d).accept();
        };
        c.Dir->setText("/otra/carpeta");
        QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);
        QCOMPARE(watcher.fileDialogs, 1);
        // The picker opens at the directory that was current at creation, not at Dir's text nor
        // the restored directory.
        QCOMPARE(openedAt.value(0), QDir::cleanPath(start.path()));
        QCOMPARE(caption,
                 QStringLiteral("Seleccione la ruta donde se encuentran los archivos a cargar"));
        QCOMPARE(parent, w.get());
        // The choice is written back into Dir with native separators.
        QCOMPARE(c.Dir->text(), QDir::toNativeSeparators(chosen.path()));

        // The next opening preselects the last choice, not what Dir holds.
        c.Dir->setText(start.path());
        watcher.onFileDialog = [&](QFileDialog& d) {
            openedAt << QDir::cleanPath(d.directory().absolutePath());
            // Cancelling leaves Dir as it is.
            d.reject();
        };
        QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);
        QCOMPARE(openedAt.value(1), QDir::cleanPath(chosen.path()));
        QCOMPARE(c.Dir->text(), start.path()); // cancel keeps the text

        // The last choice deleted: back to the current directory.
        const QString gone = chosen.path();
        // Deleting the last choice makes the next opening fall back to the current directory.
        chosen.remove();
        QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);
        QCOMPARE(openedAt.value(2), QDir::cleanPath(QDir::currentPath()));
        // The picker keeps the fallback as its folder: the old choice made again is not where
        // it opens next.
        QVERIFY(QDir().mkpath(gone));
        QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);
        // Deleted again once the picker has opened, so the temporary folder leaves nothing behind.
        QDir(gone).removeRecursively();
        QCOMPARE(openedAt.value(3), QDir::cleanPath(QDir::currentPath()));
        // Each of the four clicks opened exactly one picker.
        QCOMPARE(watcher.fileDialogs, 4);
    }
};

QTEST_MAIN(TflumarocTest)
#include "TflumarocTest.moc"
