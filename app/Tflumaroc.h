#pragma once
// The main window "Importar imagenes documentos": company connection fields, import
// parameters, the three command buttons, the status panel and the two result lists. It wires
// controls to commands; the work itself lives in the command classes.
#include "CommandRecordSets.h"
#include "TDataSource.h"
#include "TPrintDBGridEh.h"
#include "TSaveSelectionCommand.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class ImportCommand;
class MissingImagesCommand;
class TDBGridEh;
class TDBGridEhWidget;
class TDBNavigator;
class TFolderDialog;
class TSQLConnection;
class Tfdm;

class Tflumaroc : public QWidget {
    Q_OBJECT
    Tfdm& fdm_; // first: the record sets below read through its queries

  public:
    // `fdm` is the data module, created before the window and freed after it.
    explicit Tflumaroc(Tfdm& fdm, QWidget* parent = nullptr);
    ~Tflumaroc() override;

    // The record sets and providers of the window's lists (CEncontrados, CArticulo, CNotadoc,
    // CRepcliente).
    CommandRecordSets& recordSets() { return records_; }

    // The server roots read at creation.
    QStringList servidores;

    Tfdm& fdm() { return fdm_; }

    // Handlers. They may throw; the wiring runs each inside ErrorDisplay::guarded.
    void FormCreate();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void CiaExit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void FormClose();
    void ppmCopyClick();
    void ppmSelectAllClick();
    void ppmPreviewClick();
    void ppmSaveSelectionClick();

    // The print component "&Imprimir" prints with (PrintDBGridEh1).
    TPrintDBGridEh PrintDBGridEh1;

    // The grid that has the keyboard focus (its cell editor counts), or null: the popup menu's
    // commands act on it.
    TDBGridEh* activeGrid() const;

    QString diraplicacion();
    QString ubicaciondb();

    // Sets the status panel's text, shows it and paints the window once: the commands that
    // follow keep the event loop waiting until they end.
    void showStatus(const QString& text);
    void hideStatus();

    // The commands behind F2 and F8; replaceable so tests can see when the keys run them.
    void setImportCommand(std::unique_ptr<ImportCommand> command);
    void setMissingImagesCommand(std::unique_ptr<MissingImagesCommand> command);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createDataSources();
    void createControls();
    void setUpFocus();
    void alignPanels();
    void centreOnScreen();
    void previewKey(QObject* receiver, QEvent* event);
    void paintProgress(int done, int total);
    class KeyPreview;

    // Controls, named as the components they are; each carries that name as its object name,
    // by which tests find it.
    QWidget* Panel2;            // top strip holding the description
    QLabel* Label5;             // the description of what the program does
    QGroupBox* GroupBox1;       // "Origen:": server, user, password, company
    QComboBox* Servidor;        // server root, picked from SERVIDORES.cfg
    QLineEdit* Tusua;           // user name
    QLineEdit* TClave;          // password
    QLineEdit* Cia;             // company code; leaving it connects
    QWidget* Panel1;            // bottom strip of the three command buttons
    QToolButton* SpeedButton3;  // "F2: Asignar", the import
    QToolButton* SpeedButton4;  // "F8: Faltantes", the missing-images list
    QToolButton* SpeedButton2;  // "Esc: Cancelar", closes the window
    QGroupBox* GroupBox2;       // "Parámetros ": file type and folder
    QToolButton* SpeedButton1;  // "...", the folder picker
    QLineEdit* Dir;             // folder to scan
    QComboBox* LDoc;            // file type: "jpg", "bmp" or typed
    QLabel* Panel5;             // status panel, the single progress display
    QGroupBox* GrEncontrados;   // "Documentos encontrados": the found list
    QGroupBox* GroupBox3;       // "Artículos sin imagen": the F8 list
    TDBGridEhWidget* DBGridEh1; // found list
    TDBNavigator* DBNavigator1;
    TDBGridEhWidget* DBGridEh2; // missing-images list, with PopupMenu1
    TDBNavigator* DBNavigator2;
    QMenu* PopupMenu1;
    QAction* ppmCopy;
    QAction* ppmSelectAll;
    QAction* ppmPreview;
    QAction* ppmSaveSelection;
    std::unique_ptr<TFolderDialog> FolderDialog1;
    // "&Guardar selección" with its save dialog's state (SaveDialog1).
    TSaveSelectionCommand SaveSelection;

    CommandRecordSets records_;
    TDataSource DRepcliente{"DRepcliente"}; // CEncontrados to DBGridEh1 and DBNavigator1
    TDataSource DFaltantes{"DFaltantes"};   // CRepcliente to DBGridEh2 and DBNavigator2

    KeyPreview* keyPreview_ = nullptr;
    const QEvent* lastKey_ = nullptr;
    quint64 lastKeyTime_ = 0;
    QPointer<QWidget> lastKeyTarget_;
    QElapsedTimer sinceProgressPaint_;
    std::unique_ptr<ImportCommand> importCommand_;
    std::unique_ptr<MissingImagesCommand> missingImagesCommand_;
};
