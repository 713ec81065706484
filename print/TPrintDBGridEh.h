#pragma once
// The print component: every setting of the printed listing of a grid, and the print job that
// renders the grid's rows page by page into a page sink (RenderTo) or into the preview's page
// store (RunPreview).
#include "TEnumSet.h"
#include "TPageColontitle.h"
#include "TPageParams.h"
#include "TRichEditStrings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDBGridEh;
class TVirtualPrinter;

enum TPrintDBGridEhOption {
    pghFitGridToPageWidth, // bit 1
    pghColored,            // bit 2
    pghRowAutoStretch,     // bit 4
    pghFitingByColWidths,  // bit 8
    pghOptimalColWidths,   // bit 16
};
using TPrintDBGridEhOptions = TEnumSet<TPrintDBGridEhOption, 5>;

class TPrintDBGridEh {
  public:
    TPrintDBGridEh();
    ~TPrintDBGridEh();
    TPrintDBGridEh(const TPrintDBGridEh&) = delete;
    TPrintDBGridEh& operator=(const TPrintDBGridEh&) = delete;

    std::string Name = "PrintDBGridEh1";

    // ---- Published properties
    TRichEditStrings& AfterGridText() { return *afterGridText_; }
    TRichEditStrings& BeforeGridText() { return *beforeGridText_; }
    void SetAfterGridText(const TRichEditStrings& text);  // copied through its RTF form
    void SetBeforeGridText(const TRichEditStrings& text); // copied through its RTF form
    TDBGridEh* DBGridEh = nullptr;
    TPrintDBGridEhOptions Options;
    TPageParams Page;
    TPageColontitle PageFooter;
    TPageColontitle PageHeader;
    QString PrintFontName;
    QStringList Title;
    TMeasureUnits Units() const { return units_; }
    void SetUnits(TMeasureUnits units); // converts the margins unless Loading
    std::function<void()> OnAfterPrint;
    std::function<void()> OnBeforePrint;
    std::function<void()> OnPrinterSetupDialog;

    // While true (the component is being loaded from its description) Units only stores.
    bool Loading = false;

    // ---- Substitutes for the rich texts: (key, value) pairs
    void DefineSubstitutes(const QStringList& pairs);
    bool HasSubstitutes() const { return substitutes_ != nullptr; }
    const QStringList& SubstituteNames() const;
    const QStringList& SubstituteValues() const;

    // ---- Print jobs
    // Renders the listing into the sink. A failure other than a cancellation propagates after
    // the grid, the rich texts and the sink were put back in order.
    void RenderTo(TVirtualPrinter& printer);
    // Renders into the preview store (PreviewStore()), handing it the printer-setup action and
    // this component to adopt when the job ends.
    void RunPreview();
    // Shows the settings dialog through EditSettingsHandler; true when the user confirmed and the
    // values were applied. Without a handler nothing changes and the answer is false.
    bool EditSettings();
    // The preview's default printer-setup action: edit the settings, and when confirmed render
    // the listing again into the preview.
    void EditSettingsAndPreview();

    // ---- Hooks filled by the application
    // The settings dialog (the window layer installs it).
    static inline std::function<bool(TPrintDBGridEh&)> EditSettingsHandler;
    // Lets pending user input through after each drawn cell (the application installs
    // QCoreApplication::processEvents); unset, nothing is processed.
    static inline std::function<void()> ProcessPendingInput;

    // The text of this system's jobs.
    static constexpr const char* JobTitleText = "Information tabular";

  private:
    struct Substitutes {
        QStringList names;
        QStringList values;
    };
    std::unique_ptr<TRichEditStrings> afterGridText_;
    std::unique_ptr<TRichEditStrings> beforeGridText_;
    std::unique_ptr<Substitutes> substitutes_;
    TMeasureUnits units_ = TMeasureUnits::MM;
};

// Configures a print component as the main window's PrintDBGridEh1: options, header, footer,
// report title, print font and the two stored rich texts.
void ConfigurePrintDBGridEh1(TPrintDBGridEh& component);
