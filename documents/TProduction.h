#pragma once
// One print run of one label: it gives the label's variables and functions their
// values label by label, decides how many labels go on each sheet and how many
// identical copies the printer may make of a sheet, puts the values of each label
// position into the label objects, and at the end puts everything back. It draws
// nothing: the print-out (or a preview) asks it to prepare a sheet, then asks it to
// prepare each position before drawing the label there.
//
// Order of calls: construction, BeginRun, PreparePage(true), then per sheet
// PrepareLabel for each position and PreparePage(false) for the next sheet,
// EndRun, destruction. The label's current-run pointer names the run from
// construction until EndRun or destruction, whichever comes first, and then the run it
// named before (a print session's run, while one of its prints makes its labels).
//
// A print session shares the work out: each of its prints is a run that makes its
// labels' values as a print of its own makes them, puts each label into the objects so
// that they accept or refuse it at that print, and draws nothing (MakeValuesOnly); the
// session's own run puts those labels into the objects again sheet by sheet, giving no
// value itself (TakeLabelsFrom).
#include "TLabelValues.h"
#include "label/TLabel.h"
#include "platform/TOutwardText.h"
#include "printing/own_driver_records.h"

#include "variables/TProductionInfo.h"
#include "variables/TVar.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QWidget;
class TObject;
class TOperator;
class TProduction;
class TSessionLabels;
class TVordPrinter;
struct TPrintRequest;

// What on-label prompting needs of the label's window; the label view implements it
// beside TLabelView. A window without it cannot take values on the label. The run
// waits for events until the result is set, so with nobody at the screen the view
// answers at once (the values as they stand).
class TLabelPrompting {
public:
    // PromptResult values.
    static constexpr int Prompting = 0, EndedByEscape = 1, EndedByCtrlEnd = 2, AllConfirmed = 3;

    virtual ~TLabelPrompting() = default;
    // Lets the operator type the values of the run's prompted variables on the label.
    virtual void BeginLabelPrompting(TProduction& run) = 0;
    virtual int GetPromptResult() const = 0;
};

class TProduction : public TProductionInfo {
public:
    // Run modes.
    static constexpr int ModePrintDialog = 0, ModeCommand = 1, ModePreview = 2, ModeSimulation = 3;
    // Results of PreparePage besides 0 (ready) and n > 0 (cancelled after n labels of the sheet).
    static constexpr int PageFatal = -1, PageStop = -2, PageFunctionFailed = -3, PageCancelled = -10;
    // Message ids.
    static constexpr int ErrorObjectCannotPrint = 1051, ErrorValueRefused = 1053, ErrorNoMoreValues = 1142,
                         ErrorCancelled = 102, ErrorPromptingImpossible = 2;

    // Registers the run as the label's current run. `countRecord` is the owner's
    // record for the own driver (sub-code 6098); the run writes the sheet's counts there.
    TProduction(QWidget* parent, TVordPrinter& printer, TLabel& label, int mode, TPrintRequest& request,
                TCountRecord& countRecord);
    // Ends a run that was begun and not ended, then clears the label's current-run pointer.
    ~TProduction() override;
    TProduction(const TProduction&) = delete;
    TProduction& operator=(const TProduction&) = delete;

    // Start and end of the run. Errors are shown and abort the job through the printer.
    void BeginRun();
    void EndRun();
    // Every variable forgets a value kept for a reprint (a preview calls it before the first page).
    void ResetVariables();

    // A print of a session: the run makes the values of its labels, which PrepareLabel
    // puts into the objects as a print's run does, and GetLabelValues gives. The objects
    // come back at its end unless the session's run keeps them already.
    void MakeValuesOnly() { ValuesOnly = true; }
    // The run of a print session: its sheets take the labels the session's prints made,
    // in order, one label a position and no copies.
    void TakeLabelsFrom(TSessionLabels& labels) { SessionLabels = &labels; }

    // Prepares the next sheet: 0 ready; PageFatal, PageStop, PageFunctionFailed,
    // PageCancelled (the operator cancelled before any label of the sheet); n > 0: the
    // operator cancelled after n labels of this sheet, which are printed, then the run ends.
    int PreparePage(bool first);
    // Puts the values of sheet position `position` (0-based, in print order) into the
    // objects: 0, 1053 (an object refused the value) or the variable's own error id.
    int PrepareLabel(int position);
    // The values the last PrepareLabel of a run that gives values put into the objects.
    const TLabelValues& GetLabelValues() const { return LabelValues; }

    // "Easy production" is on and every prompted value is shown by a text: the values
    // are typed on the label rather than in the print dialog.
    static bool TakesValuesOnLabel(TLabel& label);
    // Whether the prompted variable's value is to be entered now: at the start of a run
    // whose values are typed on the label, every value not given yet; later, the values
    // whose lifetime has just run out.
    bool IsDueForEntry(const TVar& var) const;

    // The steps of PreparePage.
    int AskPrompts(int groupSize);
    void SetQuantityValues(bool first);
    int EvaluateFunctions();
    // With the values just typed on the label: every used function evaluated once
    // (its evaluated-once marks cleared first), level by level in list order; the
    // first failure's id, its detail on the error stack.
    int EvaluateTypedValues();
    int GetIdenticalCount();
    int GetCounterRun(int labels);
    void StepCounters(int labels);

    // What variables and functions read of the run.
    int GetLabelsPerPage() const override { return LabelsPerSheet; }
    int GetRunMode() const override { return RunMode; }
    int GetQuantityMode() const override;
    int GetCopiesFactor() const override;

    TLabel& GetLabel() const { return Label; }
    TPrintRequest& GetRequest() const { return Request; }
    int GetQuantity() const { return Quantity; }
    // A print session raises the quantity between its print commands.
    void SetQuantity(int quantity) { Quantity = quantity; }
    // The run was refused at its first sheet, before it made a label: nothing would end it.
    bool IsRefused() const { return !Refusal.Empty(); }
    int GetPrinted() const { return Printed; }
    int GetSheetLabels() const { return SheetLabels; }
    int GetPageCopies() const { return PageCopies; }
    int GetFunctionLevels() const { return FunctionLevels; }
    // The end of the run copied a value into a variable's DefaultValue (counters went on).
    bool AreDefaultsChanged() const { return DefaultsChanged; }
    // The run keeps the objects' values and puts them back at its end.
    bool KeepsObjects() const { return ObjectsKept; }
    // The label's quantity variable, found at the first page; null when there is none.
    TVar* GetQuantityVariable() const { return QuantityVariable; }
    // Shows the failure `id` (its detail on the error stack) and ends the job through
    // the printer: the run ends on it, not by the operator's abort.
    void Fail(int id);
    // The message id of the failure that ended the job, already shown; 0 when none did.
    int GetFailureId() const { return FailureId; }
    // Why a check of the run refused it before its first page, nobody having been told
    // yet (a run that nothing ends, with nobody at the screen); empty when none did.
    const platform::TOutwardText& GetRefusal() const { return Refusal; }
    // The run stopped on a failed evaluation rather than at the end of its values;
    // where the failing function stood (a lookup's record, a model text), empty when unknown.
    bool IsStoppedByError() const { return StoppedByError; }
    const std::string& GetStopPlace() const { return StopPlace; }
    // Each object that a value of the run laid out where it cannot print as designed
    // (a symbol that outgrows its place, an object that leaves the label or covers more of
    // another than the design does), named with its reasons once a run; outward texts.
    const std::vector<platform::TOutwardText>& GetMisplacedObjects() const { return Misplaced; }

private:
    // Steps of BeginRun.
    bool CheckPrinterObjects();
    void PlanPrinterCounters();
    int BeginFunctions();
    void ComputeLevels();
    void InitRunCounter();
    void ClearEvaluated();
    void SaveStates();
    // Steps of EndRun.
    void RestoreStates();
    void EndFunctions();
    void KeepPromptDefaults();

    int BeginVariables();
    // The values the print dialog left to the label, typed before the first evaluation.
    int EnterFirstValues();
    // Lets the operator type the due values on the label when that applies: 0, or the
    // id that ends the run (102 Ctrl+End, 2 Escape or no label view).
    int PromptOnLabel();
    void AdvanceFunctions(int labels);
    void FindUsed();
    bool IsDue(size_t function) const;
    void MarkEvaluated(size_t function);
    int GroupSize();
    // A run by the quantity variable on a label that uses no other variable.
    bool IsQuantityAlone() const;
    // Fills the sheet from `position` on; PreparePage's result.
    int FillSheet(int position);
    // A session's run: fills the sheet from `position` on with the labels its prints made.
    int FillSessionSheet(int position);
    // The values PrepareLabel puts into the objects at sheet position `position`: 0,
    // 1053 (an object cannot print its variable's value) or the variable's own error id.
    int TakeLabel(int position, TLabelValues& values);
    // Puts `values` into the objects of the label at sheet position `position`.
    int PutLabel(const TLabelValues& values, int position);
    // An object laid out for its value is checked against the label and the objects around
    // it, a symbol against its place too: 0, or 1051 when it cannot print as designed and
    // invalid elements are not printed.
    int CheckPlacement(TObject& object);
    void SetSheetCopies(bool counterAtBoundary);
    // The own driver counts sheets itself (the counter flag of its limits record).
    bool DriverCounts() const;
    // A failed evaluation: the end of a table's records is shown as the notice it is,
    // any other failure as an error that stops the run.
    void ReportEvaluation(int result);
    // Whether a run without a count (unlimited, or by the quantity variable) has
    // something that ends it; with nobody at the screen to cancel it, a run that nothing
    // ends is refused before it prints.
    bool CanEndUnlimitedRun() const;
    bool RefuseEndlessRun();
    // Lookups that filter by their inputs walk their matches label by label in a run
    // without a quantity, as lookups without a filter walk their tables.
    bool WalksRecords(const TOperator& function) const;
    static int ReadNumber(TVar& var);

    TVordPrinter& Printer;
    QWidget* Parent;
    TLabel& Label;
    int RunMode;
    TPrintRequest& Request;
    TCountRecord& CountRecord;
    // The run the label named before this one, named again when this one ends.
    TProductionInfo* OuterRun = nullptr;
    bool ValuesOnly = false;
    TSessionLabels* SessionLabels = nullptr;
    // A session's run: the labels of the sheet's positions. Any run: the label being prepared.
    std::vector<TLabelValues> SheetValues;
    TLabelValues LabelValues;
    bool DefaultsChanged = false;
    int Quantity = 0;
    int Printed = 0;
    int SheetLabels = 0;
    int LabelsPerSheet = 1;
    int GroupLabels = 0;
    int BlockRemaining = 0;
    int StepLabels = 0;
    int FunctionLevels = 0;
    TVar RunCounter;
    TVar* QuantityVariable = nullptr;
    int PageCopies = 0;
    bool StoppedByError = false;
    std::string StopPlace;
    int FailureId = 0;
    platform::TOutwardText Refusal;
    std::vector<platform::TOutwardText> Misplaced;
    const TOperator* FailedFunction = nullptr;

    // What the run has begun and must undo at its end.
    bool Running = false;
    bool CacheStarted = false;
    bool StatesSaved = false;
    bool ObjectsKept = false;
    bool FunctionsBegun = false;
    bool PagePrepared = false;
    bool FirstBlockPending = false;
    bool FirstEntry = false;
    std::vector<std::pair<TObject*, int32_t>> KeptSelectStates;
    // The status of each object that shows a variable: its values' checks hold for the run.
    struct TKeptStatus {
        TObject* Object;
        int32_t Status;
        std::string Text;
    };
    std::vector<TKeptStatus> KeptStatuses;
    std::vector<TObject*> KeptValues;
    std::vector<TOperator*> BegunFunctions;

    // The label's functions; per function the input values it last saw and whether it
    // has been evaluated in this run.
    std::vector<TOperator*> Functions;
    std::vector<std::vector<std::string>> SeenInputs;
    std::vector<bool> EverEvaluated;
    // The used variables (with whether each is unreferenced) and the used functions
    // (indexes into Functions) of the current sheet.
    std::vector<TVar*> UsedVariables;
    std::vector<bool> Unreferenced;
    std::vector<size_t> UsedFunctions;
    // Variables given a value by a function in the current step.
    std::vector<const TVar*> Evaluated;
};
