// F2 (import) and F8 (missing-images list) through the main window against a real embedded
// demo company database.
#include "DemoDatabase.h"
#include "ImportCommand.h"
#include "ModalWatcher.h"
#include "PrintWindow.h"
#include "TDBGridEhWidget.h"
#include "TPageRecording.h"
#include "TPreviewBox.h"
#include "TPreviewFormEh.h"
#include "TPrinterPreview.h"
#include "TSQLQuery.h"
#include "Tfdm.h"
#include "Tflumaroc.h"
#include "WindowControls.h"
#include "platform/ApplicationTitle.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The QVERIFY2 macro returns from this helper on failure. The written bytes are flushed when the
// QFile closes as it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// Codes and marks of the found list, in its order.
QList<QPair<QString, QString>> foundRows(TClientDataSet& found) {
    // An inactive data set yields an empty list rather than an error. ReadingScope positions the
    // set on row k only for that iteration's field reads.
    QList<QPair<QString, QString>> rows;
    if (!found.active()) return rows;
    for (int k = 0; k < found.recordCount(); ++k) {
        TClientDataSet::ReadingScope row(found, k);
        rows.append({QString::fromStdString(found.fieldByName("NUMERO").asString()),
                     QString::fromStdString(found.fieldByName("ENCONTRADO").asString())});
    }
    return rows;
}

} // namespace

// init and cleanup run around every test slot. This one object, and so one temporary folder, lives
// across all of them, which is why init empties the folder each time.
class ImportAndMissingListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<Tfdm> fdm_;
    std::unique_ptr<Tflumaroc> window_;
    QTemporaryDir folder_;

    // Picture rows of an article: item and bytes.
    std::map<int, std::string> pictures(const std::string& code) {
        // The map is keyed by FTAR_ITEM, so "one picture row with item 1" reads as stored.at(1).
        TSQLQuery q("Q", &fdm_->Velarix,
                    "select FTAR_ITEM, FTAR_IMAGEN from FOTOS_ARTICULO where ARTI_COD = :COD");
        q.Params.paramByName("COD").setAsString(code);
        q.open();
        std::map<int, std::string> rows;
        while (q.next())
            rows[q.integer(0)] = q.blob(1).bytes();
        q.close();
        return rows;
    }
    // The login fields are filled with the demo server and credentials, and company "001". CiaExit
    // is then called directly, as leaving the company field would, to open the connection.
    void connect() {
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        c.Servidor->clear();
        c.Servidor->addItem(QString::fromStdString(demo_->servidorRoot()));
        c.Tusua->setText("SYSDBA");
        c.TClave->setText("masterkey");
        c.Cia->setText("001");
        w.CiaExit();
    }

  private slots:
    void init() {
        DemoDatabase::ensureLockDirectory();
        demo_ = std::make_unique<DemoDatabase>(200, 0);
        // The registry path must be in the environment before Tfdm is built, since this points the
        // data module at the demo database's registry file.
        qputenv("VELARIX_REGISTRO",
                QFile::encodeName(QString::fromStdString(demo_->registro().string())));
        fdm_ = std::make_unique<Tfdm>();
        window_ = std::make_unique<Tflumaroc>(*fdm_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(folder_.isValid());
        // Anything left from an earlier slot is deleted, directories recursively, so each test
        // scans only the files it writes.
        for (const QString& name :
             QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            QFileInfo(folder_.filePath(name)).isDir()
                ? (void)QDir(folder_.filePath(name)).removeRecursively()
                : (void)QFile::remove(folder_.filePath(name));
    }
    void cleanup() {
        // The window is destroyed first, because it was built over *fdm_, and the demo database
        // last, once nothing uses it.
        window_.reset();
        fdm_.reset();
        demo_.reset();
    }

    // The file-name rules: exact extension, stem up to the first dot, at most 15 characters,
    // folders skipped, unknown codes skipped; a second picture row with item 1 is refused and
    // marked "N" instead of vanishing.
    void importMatchesNamesAndMarksRefusals() {
        writeFile(folder_.filePath("123.jpg"), "uno");
        writeFile(folder_.filePath("123.JPG"), "mayúsculas");
        writeFile(folder_.filePath("123.foto.jpg"), "dos");
        writeFile(folder_.filePath("ABCDEFGHIJKLMNOP.jpg"), "largo");
        writeFile(folder_.filePath("NOEXISTE01.jpg"), "nada");
        writeFile(folder_.filePath("123.bmp"), "otro tipo");
        QVERIFY(QDir(folder_.path()).mkdir("carpeta.jpg"));
        ModalWatcher watcher;
        connect();
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        c.Dir->setText(folder_.path());
        c.LDoc->setEditText("jpg");
        QTest::mouseClick(c.SpeedButton3, Qt::LeftButton);
        QCOMPARE(watcher.boxes.size(), 0);
        // A scan stores the folder back with a closing separator appended.
        QCOMPARE(c.Dir->text(), folder_.path() + "/");
        const auto rows = foundRows(w.recordSets().CEncontrados);
        // Only "123.jpg" and "123.foto.jpg" match an article: both stems end at the first dot,
        // giving "123". Their order in the folder is not fixed, so the test accepts either file's
        // bytes as the one stored as item 1.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].first, QStringLiteral("123"));
        QCOMPARE(rows[1].first, QStringLiteral("123"));
        // Each row goes in at the current row, so the later file's row stands first.
        QCOMPARE(rows[0].second + rows[1].second, QStringLiteral("NS"));
        const auto stored = pictures("123");
        QCOMPARE(stored.size(), size_t(1));
        QVERIFY(stored.at(1) == "uno" || stored.at(1) == "dos");
        QVERIFY(c.GrEncontrados->isVisible());
        QVERIFY(!c.Panel5->isVisible());

        // Running again starts from an empty list; every insert is refused now.
        w.SpeedButton3Click();
        const auto again = foundRows(w.recordSets().CEncontrados);
        QCOMPARE(again.size(), 2);
        // Item 1 of "123" already exists, so both inserts are refused and the stored picture count
        // stays at one.
        QCOMPARE(again[0].second + again[1].second, QStringLiteral("NN"));
        QCOMPARE(pictures("123").size(), size_t(1));
    }

    void missingFolderKeepsPanelAndEmptiesList_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no existe") << "/no/existe/fotos"
                                   << "/no/existe/fotos/";
        // An empty folder is shown as empty, with no separator added, unlike a non-empty path.
        QTest::newRow("vacía") << ""
                               << "";
    }

    void missingFolderKeepsPanelAndEmptiesList() {
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        writeFile(folder_.filePath("123.jpg"), "uno");
        ModalWatcher watcher;
        connect();
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        c.LDoc->setEditText("jpg");
        c.Dir->setText(folder_.path());
        w.SpeedButton3Click();
        // The first run with a valid folder fills the list and shows its grid, so the later failed
        // run can be seen to empty the list without hiding the grid.
        QCOMPARE(foundRows(w.recordSets().CEncontrados).size(), 1);
        c.Dir->setText(folder);
        w.SpeedButton3Click();
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].caption, QStringLiteral("Error"));
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(watcher.boxes[0].text, "No existe el directorio:\n\n" + shown);
        QCOMPARE(c.Dir->text(), shown);
        QVERIFY(c.Panel5->isVisible());
        QCOMPARE(c.Panel5->text(), QStringLiteral("Recorriendo carpeta. Espere un momento..."));
        QCOMPARE(foundRows(w.recordSets().CEncontrados).size(), 0);
        QVERIFY(c.GrEncontrados->isVisible()); // shown by the first run, never hidden
    }

    void emptyTypeImportsNothing() {
        writeFile(folder_.filePath("123.jpg"), "uno");
        // A file ending in a bare dot does not match an empty type either; with no type, the scan
        // finds nothing and raises no message.
        writeFile(folder_.filePath("123."), "sin extensión");
        ModalWatcher watcher;
        connect();
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        c.Dir->setText(folder_.path());
        c.LDoc->setEditText("");
        w.SpeedButton3Click();
        QCOMPARE(watcher.boxes.size(), 0);
        QCOMPARE(foundRows(w.recordSets().CEncontrados).size(), 0);
        QVERIFY(c.GrEncontrados->isVisible());
        QVERIFY(pictures("123").empty());
    }

    // A matching file that cannot be read ends the scan with its message; the list keeps what
    // was found before it and is not shown by this run.
    void unreadableFileEndsScan() {
        const QString code = QString::fromStdString(DemoBuilder::articleCode(1));
        // The link points at a name that does not exist, so listing finds it but opening it fails.
        // That failure ends the whole scan, unlike the skips in oddFilesAndStopHook.
        QVERIFY(QFile::link(folder_.filePath("no-hay-nada"), folder_.filePath(code + ".jpg")));
        ModalWatcher watcher;
        connect();
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        c.Dir->setText(folder_.path());
        c.LDoc->setEditText("jpg");
        QTest::mouseClick(c.SpeedButton3, Qt::LeftButton);
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].caption, ApplicationTitle::current());
        QCOMPARE(watcher.boxes[0].text,
                 QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                     .arg(folder_.filePath(code + ".jpg")));
        QVERIFY(c.Panel5->isVisible());
        // This run never reached the point of showing the found grid, and the fresh window of this
        // slot had not shown it before.
        QVERIFY(!c.GrEncontrados->isVisible());
        QVERIFY(pictures(DemoBuilder::articleCode(1)).empty());
    }

    // One folder with what a folder may hold besides pictures: a FIFO named like a picture is
    // skipped without blocking, an empty file and a Windows-1252 name are stored, and a file
    // removed after the folder was listed is skipped with its reason while the scan goes on.
    // Then the stop hook ends a scan before its second file, keeping what was done.
    void oddFilesAndStopHook() {
        const QString one = QString::fromStdString(DemoBuilder::articleCode(1));
        const QString empty = QString::fromStdString(DemoBuilder::articleCode(2));
        const QString gone = QString::fromStdString(DemoBuilder::articleCode(4));
        const QString fifo = QString::fromStdString(DemoBuilder::articleCode(5));
        const std::string renamed = DemoBuilder::articleCode(6);
        connect();
        // Article 6 is given a Windows-1252 code, so a file whose name holds the same raw byte
        // must match it.
        TSQLQuery("Q", &fdm_->Velarix,
                  "update ARTICULO set ARTI_COD = 'ZZ\xD1O' where ARTI_COD = '" + renamed + "'")
            .execSQL();
        writeFile(folder_.filePath(one + ".jpg"), "uno");
        writeFile(folder_.filePath(empty + ".jpg"), "");
        writeFile(folder_.filePath(gone + ".jpg"), "tres");
        QCOMPARE(::mkfifo(QFile::encodeName(folder_.filePath(fifo + ".jpg")).constData(), 0644), 0);
        const std::string windows1252 =
            QFile::encodeName(folder_.path()).toStdString() + "/ZZ\xD1O.jpg"; // not valid UTF-8
        {
            // The file is created by raw open so its non-UTF-8 name is kept. QFile adopts the
            // descriptor with AutoCloseHandle and closes it at the end of the block.
            QFile f;
            const int fd = ::open(windows1252.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QVERIFY(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            f.write("e\xF1"
                    "e");
        }
        CommandRecordSets& sets = window_->recordSets();
        const QString folder = ImportCommand::withClosingSeparator(folder_.path());
        ImportCommand import;
        QMap<QString, ImportCommand::FileOutcome> outcomes;
        // The progress callback deletes the "gone" file once the first file is done, so it is
        // listed but has vanished before its turn. This assumes it is not the first file
        // processed, which the Skipped check below confirms.
        ImportCommand::Result r = import.run(
            folder, "jpg", sets,
            [&](int done, int) {
                if (done == 1) QFile::remove(folder_.filePath(gone + ".jpg"));
            },
            [&](const ImportCommand::FileOutcome& f) { outcomes.insert(f.fileName, f); });
        // Five files are listed: one, empty, gone, fifo and the Windows-1252 name. Of these, three
        // are stored and two skipped, and none are refused, because these articles had no picture
        // yet.
        QCOMPARE(r.filesListed, 5);
        QCOMPARE(r.filesDone, 5);
        QCOMPARE(r.stored, 3);
        QCOMPARE(r.skipped, 2);
        QVERIFY(!r.stopped);
        QCOMPARE(outcomes.size(), 5);
        for (const QString& stored : {one, empty, QStringLiteral("ZZÑO")})
            QVERIFY2(outcomes.value(stored + ".jpg").kind == ImportCommand::Kind::Stored,
                     qPrintable(stored));
        QVERIFY(outcomes.value(gone + ".jpg").kind == ImportCommand::Kind::Skipped);
        QCOMPARE(outcomes.value(gone + ".jpg").reason, std::string("ya no existe"));
        QVERIFY(outcomes.value(fifo + ".jpg").kind == ImportCommand::Kind::Skipped);
        QCOMPARE(outcomes.value(fifo + ".jpg").reason,
                 std::string("no es un archivo regular (tuber\xED"
                             "a con nombre)"));
        QCOMPARE(outcomes.value(QStringLiteral("ZZÑO.jpg")).code, std::string("ZZ\xD1O"));
        // Only stored and refused files add rows to the found list; skipped ones leave no row.
        QCOMPARE(foundRows(sets.CEncontrados).size(), 3);
        QCOMPARE(pictures("ZZ\xD1O").at(1), std::string("e\xF1"
                                                        "e"));
        QCOMPARE(pictures(empty.toStdString()).at(1), std::string());
        QVERIFY(pictures(gone.toStdString()).empty());
        QVERIFY(pictures(fifo.toStdString()).empty());

        int asked = 0;
        // The gone file was removed, so four are listed. The stop hook answers false on its first
        // call and true on its second, so exactly one file is handled before the run stops.
        r = import.run(folder, "jpg", sets, nullptr, nullptr, [&] { return ++asked > 1; });
        QVERIFY(r.stopped);
        QCOMPARE(r.filesListed, 4);
        QCOMPARE(r.filesDone, 1);
        QCOMPARE(r.stored + r.refused + r.skipped, 1);
        QCOMPARE(foundRows(sets.CEncontrados).size(), r.stored + r.refused);
        ::unlink(windows1252.c_str()); // Qt's clean-up does not see this name
    }

    // The popup menu acts on the focused grid: nothing without one; select all, then save
    // writes the titles and every row; copy puts the same text on the clipboard.
    void popupMenuCommandsOnFocusedGrid() {
        ModalWatcher watcher;
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        demo_->configure(fdm_->Velarix);
        // This opens the missing-images list; configure supplied the connection parameters without
        // the login fields being filled.
        w.SpeedButton4Click();
        QVERIFY(c.GroupBox3->isVisible());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        c.Dir->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.Dir);
        // With focus on a line edit there is no active grid, so the menu's save command does
        // nothing and no file dialog opens.
        QVERIFY(!w.activeGrid());
        c.ppmSaveSelection->trigger();
        QCOMPARE(watcher.fileDialogs, 0);

        QWidget* grid = c.DBGridEh2;
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QVERIFY(w.activeGrid());
        c.ppmSelectAll->trigger();
        const QString file = folder_.filePath("lista");
        QString shownName;
        // The dialog hook records the suggested name and types a name without an extension. It
        // then picks the CSV filter, which leads to ".csv" being appended to the saved file.
        watcher.onFileDialog = [&](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>("fileNameEdit");
            shownName = name ? name->text() : QString();
            if (name) name->setText(file);
            d.selectNameFilter("Valores separados por comas (*.csv)");
            static_cast<QDialog&>(d).accept();
        };
        c.ppmSaveSelection->trigger();
        QCOMPARE(watcher.fileDialogs, 1);
        QCOMPARE(shownName, QStringLiteral("Articulossinfoto"));
        QFile saved(file + ".csv");
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("\"C\xF3"
                                 "digo\";\"Descripci\xF3n\"\r\n"));
        // The title line and the 180 article rows make 181 lines joined by 180 line ends.
        QCOMPARE(bytes.count("\r\n"), 180);
        QCOMPARE(watcher.boxes.size(), 0);

        // Ctrl+C in the grid copies the same selection.
        QApplication::clipboard()->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QVERIFY(copied->text().startsWith(QStringLiteral("Código\tDescripción\r\n")));
        QCOMPARE(copied->text().count(QStringLiteral("\r\n")), 180);
        QCOMPARE(watcher.boxes.size(), 0);
    }

    void missingImagesListBeforeAndAfterImport() {
        ModalWatcher watcher;
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        // Before any connection F8 opens it with the parameters it holds.
        demo_->configure(fdm_->Velarix);
        QVERIFY(!fdm_->Velarix.connected());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!c.SpeedButton4->isEnabled());
        // F8 works even though the button is disabled before connecting; it connects with the
        // configured parameters.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(watcher.boxes.size(), 0);
        QVERIFY(fdm_->Velarix.connected());
        QCOMPARE(w.recordSets().CRepcliente.recordCount(),
                 180); // every tenth article has its picture
        QVERIFY(c.GroupBox3->isVisible());
        QCOMPARE(QString::fromLatin1(
                     w.recordSets().CRepcliente.fieldByName("ARTI_COD").DisplayLabel.c_str()),
                 QStringLiteral("C\xF3"
                                "digo"));

        // Pictures stored by the import do not take an article off the list.
        writeFile(folder_.filePath("123.jpg"), "uno");
        c.Dir->setText(folder_.path());
        c.LDoc->setEditText("jpg");
        w.SpeedButton3Click();
        QCOMPARE(pictures("123").size(), size_t(1));
        w.SpeedButton4Click();
        // The count stays at 180 after the import stored a picture for "123".
        QCOMPARE(w.recordSets().CRepcliente.recordCount(), 180);

        // Every article pictured: the message, the group box stays as it was.
        TSQLQuery update("U", &fdm_->Velarix, "update ARTICULO set ARTI_FOTO = 'x'");
        update.execSQL();
        w.SpeedButton4Click();
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("No hay artículos sin imagen."));
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(w.recordSets().CRepcliente.recordCount(), 0);
        QVERIFY(c.GroupBox3->isVisible());

        // Closing the window closes the list.
        w.close();
        QVERIFY(!w.recordSets().CRepcliente.active());
    }

    // "&Imprimir" on the missing list opens the preview window with the listing's pages, and a
    // second one replaces them in the same window.
    void imprimirOpensThePreview() {
        ModalWatcher watcher;
        Tflumaroc& w = *window_;
        const WindowControls c(w);
        demo_->configure(fdm_->Velarix);
        w.SpeedButton4Click();
        QVERIFY(c.GroupBox3->isVisible());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        c.DBGridEh2->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.DBGridEh2);
        // The action is found by its object name, since WindowControls does not expose it.
        QAction* imprimir = windowControl<QAction>(w, "ppmPreview");
        imprimir->trigger();
        TPreviewFormEh& preview = PreviewFormEh();
        QVERIFY(preview.isVisible());
        TPrinterPreview& store = preview.Store();
        const int pages = store.PageCount();
        QVERIFY(pages >= 2);
        QCOMPARE(preview.stbMain->currentMessage(), QStringLiteral("Página 1 de %1").arg(pages));
        QCOMPARE(preview.windowTitle(), QStringLiteral("Vista previa - Information tabular"));
        const QString first = store.Page(1).Texts().join(QLatin1Char('\n'));
        QVERIFY(first.contains(QStringLiteral("Page. 1")));
        QVERIFY(first.contains(
            QString::fromStdString(w.recordSets().CRepcliente.fieldByName("ARTI_COD").asString())));
        QVERIFY(preview.tbtPrinterSetupDialog->isEnabled());
        // Moving to page 2 first shows that a second print replaces the pages and returns the view
        // to page 1, in the same preview object.
        preview.PreviewEh1->SetPageIndex(2);
        imprimir->trigger();
        QCOMPARE(&PreviewFormEh(), &preview);
        QCOMPARE(store.PageCount(), pages);
        QCOMPARE(preview.PreviewEh1->PageIndex(), 1);
        QCOMPARE(watcher.boxes.size(), 0);
        preview.close();
    }
};

// The test needs a full application object for its windows, focus and clipboard; the generated
// .moc supplies the meta-object code for the slots.
QTEST_MAIN(ImportAndMissingListTest)
#include "ImportAndMissingListTest.moc"
