#pragma once
// Puts the print windows to work: the preview window becomes the page store print jobs render
// into, the settings dialog answers the print component's EditSettings, and jobs let pending
// user input through after each cell so the preview stays usable while it fills.
#include <exception>
#include <functional>

class TPreviewFormEh;
class TfPrnDBGridEhSetupDialog;

// `showError` displays a failure that leaves a window handler (the application's error box).
void InstallPrintWindow(std::function<void(const std::exception&)> showError);

// The preview window and the settings dialog, each made on first use and kept until the
// application ends.
TPreviewFormEh& PreviewFormEh();
TfPrnDBGridEhSetupDialog& fPrnDBGridEHSetupDialog();

// Shows a failure through the installed display (a plain message box when none is installed).
void ShowPrintWindowError(const std::exception& e);
// Runs a window handler, showing what it throws.
void RunGuarded(const std::function<void()>& handler);
