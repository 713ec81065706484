/*
 * Implements the print component: its setting accessors, the key and value substitutes for its two
 * rich texts, and its print jobs. RenderTo needs a grid with an active dataset; it starts the
 * sink's job, may rewrite the rich texts with the substitutes, pauses the dataset's controls and
 * runs a TGridPrintJob from the first record. Afterwards it always runs the after hook, puts back
 * the texts, the grid position, the controls and the sink, and only then rethrows a stored
 * failure. RunPreview sends a job into the preview store together with a setup action and this
 * component, which the store adopts at FinishJob.
 */
#include "TPrintDBGridEh.h"

#include "StoredRichTexts.h"
#include "TGridPrintJob.h"
#include "TPrinterPreview.h"

#include "TClientDataSet.h"
#include "TDBGridEh.h"

#include <exception>

TPrintDBGridEh::TPrintDBGridEh()
    : afterGridText_(std::make_unique<TRichEditStrings>()),
      beforeGridText_(std::make_unique<TRichEditStrings>()) {}

TPrintDBGridEh::~TPrintDBGridEh() = default;

void TPrintDBGridEh::SetAfterGridText(const TRichEditStrings& text) {
    afterGridText_->Assign(text);
}

void TPrintDBGridEh::SetBeforeGridText(const TRichEditStrings& text) {
    beforeGridText_->Assign(text);
}

void TPrintDBGridEh::SetUnits(TMeasureUnits units) {
    if (units == units_) return;
    // While Loading the margins are taken to be in the new units already, so only the unit
    // changes.
    if (!Loading) {
        // Switching to inches multiplies each margin by 0.3937, any other switch by 2.54; a margin
        // of 10 becomes about 3.94 in inches.
        const double factor = units == TMeasureUnits::Inches ? 0.3937 : 2.54;
        // Each margin goes through the TPageParams double form and back.
        for (std::int64_t* m :
             {&Page.BottomMargin, &Page.LeftMargin, &Page.RightMargin, &Page.TopMargin})
            *m = TPageParams::FromDouble(TPageParams::ToDouble(*m) * factor);
    }
    units_ = units;
}

// Earlier pairs are dropped. With an odd count the last entry is ignored, so 5 entries give 2
// pairs. An empty list still allocates the set, which makes HasSubstitutes true.
void TPrintDBGridEh::DefineSubstitutes(const QStringList& pairs) {
    if (!substitutes_) substitutes_ = std::make_unique<Substitutes>();
    substitutes_->names.clear();
    substitutes_->values.clear();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        substitutes_->names << pairs[i];
        substitutes_->values << pairs[i + 1];
    }
}

const QStringList& TPrintDBGridEh::SubstituteNames() const {
    // A static empty list keeps the returned reference valid when no substitutes were defined.
    static const QStringList none;
    return substitutes_ ? substitutes_->names : none;
}

const QStringList& TPrintDBGridEh::SubstituteValues() const {
    static const QStringList none;
    return substitutes_ ? substitutes_->values : none;
}

void TPrintDBGridEh::RenderTo(TVirtualPrinter& printer) {
    TDBGridEh* grid = DBGridEh;
    // Without a grid, data source, dataset or an active dataset nothing happens: no job starts and
    // the sink is untouched.
    if (!grid || !grid->DataSource() || !grid->DataSet() || !grid->DataSet()->active()) return;
    // A second command while a job still renders into the same sink (the window stays usable
    // during a job) is ignored: the running job keeps its pages.
    if (printer.JobRunning()) return;
    TClientDataSet& ds = *grid->DataSet();

    TGridPrintJob job(*this, *grid, printer); // macro values and print columns
    printer.StartJob();
    // Paired with RestoreViewPosition in the cleanup below, which runs whatever the job did.
    grid->SaveViewPosition();

    // These locals record what the job has changed, so the cleanup undoes only that.
    std::exception_ptr failure;
    bool textsCopied = false;
    QByteArray beforeSaved, afterSaved;
    bool controlsDisabled = false;
    try {
        if (OnBeforePrint) OnBeforePrint();
        if (substitutes_) {
            // ReplaceAll rewrites the texts in place, so their RTF is saved first. An empty text
            // is not saved, and with nothing saved it is not reloaded.
            if (!beforeGridText_->IsEmpty()) beforeSaved = beforeGridText_->ToRtf();
            if (!afterGridText_->IsEmpty()) afterSaved = afterGridText_->ToRtf();
            textsCopied = true;
            // Pairs apply in order, so a later key can match text that an earlier value inserted.
            for (qsizetype i = 0; i < substitutes_->names.size(); ++i) {
                beforeGridText_->ReplaceAll(substitutes_->names[i], substitutes_->values[i]);
                afterGridText_->ReplaceAll(substitutes_->names[i], substitutes_->values[i]);
            }
        }
        ds.disableControls();
        controlsDisabled = true;
        // The listing always starts from the first record.
        ds.first();
        printer.SetJobTitle(QString::fromLatin1(JobTitleText));
        job.Run();
    } catch (const TPrintCancelled&) {
        // Stopped from the preview: the pages so far stay, nothing is reported.
    } catch (...) {
        failure = std::current_exception();
    }

    // Whatever happened: the hook, the texts with their keys, the grid on its record, the sink.
    try {
        // The after hook runs even after a cancellation or failure. An exception it throws is kept
        // only when no earlier failure was stored.
        if (OnAfterPrint) OnAfterPrint();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (textsCopied) {
        if (!beforeSaved.isEmpty()) beforeGridText_->LoadFromRtf(beforeSaved);
        if (!afterSaved.isEmpty()) afterGridText_->LoadFromRtf(afterSaved);
    }
    grid->RestoreViewPosition();
    if (controlsDisabled) ds.enableControls();
    // FinishJob is always reached, so the sink leaves its running state and, for the preview
    // store, adopts the pending hand-over even after a failure.
    printer.FinishJob();
    if (failure) std::rethrow_exception(failure);
}

void TPrintDBGridEh::RunPreview() {
    TPrinterPreview& store = PreviewStore();
    // While a job runs, the pending hand-over fields are left alone so that the running job keeps
    // its own.
    if (store.JobRunning()) return;
    // A custom OnPrinterSetupDialog takes precedence over the default of editing the settings and
    // previewing again; both it and PendingPrintComponent refer to this component after the job.
    if (OnPrinterSetupDialog)
        store.PendingSetupAction = OnPrinterSetupDialog;
    else
        store.PendingSetupAction = [this] { EditSettingsAndPreview(); };
    store.PendingPrintComponent = this;
    RenderTo(store);
}

bool TPrintDBGridEh::EditSettings() {
    return EditSettingsHandler ? EditSettingsHandler(*this) : false;
}

void TPrintDBGridEh::EditSettingsAndPreview() {
    if (EditSettings()) RunPreview();
}

void ConfigurePrintDBGridEh1(TPrintDBGridEh& c) {
    c.Name = "PrintDBGridEh1";
    c.Options = {pghFitGridToPageWidth, pghColored, pghRowAutoStretch};
    c.PageFooter = TPageColontitle{};
    c.PageHeader = TPageColontitle{};
    c.PageHeader.CenterText = QStringList{QStringLiteral("Page. &[Page]")};
    c.PageHeader.LineType = pcltDoubleLine;
    c.PrintFontName = QStringLiteral("Arial");
    c.Title = QStringList{QStringLiteral("Title")};
    // Loading brackets SetUnits so the margins set above are not converted.
    c.Loading = true;
    c.SetUnits(TMeasureUnits::MM);
    c.Loading = false;
    // LoadFromRtf throws if a stored text is not RTF.
    c.BeforeGridText().LoadFromRtf(StoredRichTexts::BeforeGridText);
    c.AfterGridText().LoadFromRtf(StoredRichTexts::AfterGridText);
}
