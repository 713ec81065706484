#pragma once
// The main window "Importar imagenes documentos": company connection fields, import
// parameters, the three command buttons, the status panel and the two result lists. It wires
// controls to commands; the work itself lives in the command classes.
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TDataSetProvider.h"
#include "TDataSource.h"
#include "TRecordingProvider.h"
#include "TSaveSelectionCommand.h"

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
    Tfdm& fdm_; // first: the providers below read through its queries

  public:
    // `fdm` is the data module, created before the window and freed after it.
    explicit Tflumaroc(Tfdm& fdm, QWidget* parent = nullptr);
    ~Tflumaroc() override;

    // Controls, named as the components they are.
    QWidget* Panel2;
    QLabel* Label5;
    QGroupBox* GroupBox1;
    QComboBox* Servidor;
    QLineEdit* Tusua;
    QLineEdit* TClave;
    QLineEdit* Cia;
    QWidget* Panel1;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton2;
    QGroupBox* GroupBox2;
    QToolButton* SpeedButton1;
    QLineEdit* Dir;
    QComboBox* LDoc;
    QLabel* Panel5;
    QGroupBox* GrEncontrados;
    QGroupBox* GroupBox3;
    TDBGridEhWidget* DBGridEh1;
    TDBNavigator* DBNavigator1;
    TDBGridEhWidget* DBGridEh2;
    TDBNavigator* DBNavigator2;
    QMenu* PopupMenu1;
    QAction* ppmCopy;
    QAction* ppmSelectAll;
    QAction* ppmPreview;
    QAction* ppmSaveSelection;
    std::unique_ptr<TFolderDialog> FolderDialog1;
    // "&Guardar selección" with its save dialog's state (SaveDialog1).
    TSaveSelectionCommand SaveSelection;

    // Record sets and providers of the window; the providers read through the data module's
    // queries.
    TComponentOwner Components;
    TClientDataSet CEncontrados{&Components, "CEncontrados"};
    TDataSource DRepcliente{"DRepcliente"};
    TClientDataSet CArticulo{&Components, "CArticulo"};
    TDataSetProvider PArticulo;
    TClientDataSet CNotadoc{&Components, "CNotadoc"};
    TRecordingProvider PNotadoc;
    TClientDataSet CRepcliente{&Components, "CRepcliente"};
    TDataSetProvider PRepcliente;
    TDataSource DFaltantes{"DFaltantes"};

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

    // The grid that has the keyboard focus (its cell editor counts), or null: the popup menu's
    // commands act on it.
    TDBGridEh* activeGrid() const;

    QString diraplicacion();
    QString ubicaciondb();

    // Sets the status panel's text, shows it and paints the window once: the commands that
    // follow keep the event loop waiting until they end.
    void showStatus(const QString& text);
    void hideStatus();

    // The commands behind F2 and F8; replaceable so other front ends reuse the window's wiring.
    void setImportCommand(std::unique_ptr<ImportCommand> command);
    ImportCommand& importCommand() { return *importCommand_; }
    void setMissingImagesCommand(std::unique_ptr<MissingImagesCommand> command);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createDataSets();
    void createControls();
    void setUpFocus();
    void alignPanels();
    void centreOnScreen();
    void previewKey(QObject* receiver, QEvent* event);
    class KeyPreview;

    KeyPreview* keyPreview_ = nullptr;
    const QEvent* lastKey_ = nullptr;
    quint64 lastKeyTime_ = 0;
    QPointer<QWidget> lastKeyTarget_;
    std::unique_ptr<ImportCommand> importCommand_;
    std::unique_ptr<MissingImagesCommand> missingImagesCommand_;
};
