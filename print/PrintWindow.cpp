#include "PrintWindow.h"

#include "TPreviewBox.h"
#include "TPreviewFormEh.h"
#include "TPrintDBGridEh.h"
#include "TPrinterPreview.h"
#include "TfPrnDBGridEhSetupDialog.h"

#include "GridText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

namespace {
std::function<void(const std::exception&)>& ErrorHandler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}

// Both windows belong to the application: made on first use, freed when it ends.
QPointer<TPreviewFormEh>& Form() {
    static QPointer<TPreviewFormEh> form;
    return form;
}
QPointer<TfPrnDBGridEhSetupDialog>& Dialog() {
    static QPointer<TfPrnDBGridEhSetupDialog> dialog;
    return dialog;
}
void FreeWindows() {
    delete Dialog().data();
    delete Form().data();
}
void FreeAtExit() {
    static bool registered = false;
    if (!registered) qAddPostRoutine(FreeWindows);
    registered = true;
}
} // namespace

TPreviewFormEh& PreviewFormEh() {
    if (!Form()) {
        FreeAtExit();
        Form() = new TPreviewFormEh;
    }
    return *Form();
}

TfPrnDBGridEhSetupDialog& fPrnDBGridEHSetupDialog() {
    if (!Dialog()) {
        FreeAtExit();
        Dialog() = new TfPrnDBGridEhSetupDialog;
    }
    return *Dialog();
}

void InstallPrintWindow(std::function<void(const std::exception&)> showError) {
    ErrorHandler() = std::move(showError);
    SetPreviewStoreProvider([]() -> TPrinterPreview& { return PreviewFormEh().Store(); });
    TPrintDBGridEh::EditSettingsHandler = [](TPrintDBGridEh& component) {
        return fPrnDBGridEHSetupDialog().Execute(component);
    };
    // Asked after every drawn cell; the window's input is looked at every 10 ms, quick enough for
    // "Parar", page turns and repaints, and without the cost of a look per cell (a long listing
    // draws some 200,000 cells).
    TPrintDBGridEh::ProcessPendingInput = [] {
        static QElapsedTimer since;
        if (since.isValid() && since.elapsed() < 10) return;
        QCoreApplication::processEvents();
        since.start();
    };
}

void ShowPrintWindowError(const std::exception& e) {
    if (ErrorHandler()) {
        ErrorHandler()(e);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    gridtext::ToQString(e.what()), QMessageBox::Ok);
    box.exec();
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowPrintWindowError(e);
    } catch (...) {
        ShowPrintWindowError(std::runtime_error("Error desconocido"));
    }
}
