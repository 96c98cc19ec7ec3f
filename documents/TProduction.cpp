/*
 * Drives one print run of a label, from first preparation to the restoring of everything it
 * changed. BeginRun plans the counters the printer steps, begins the functions and orders them by
 * level. PreparePage then fills a sheet in steps of labels that can go out together, saving the
 * variables' values for each position. PrepareLabel later brings one position's values back and
 * puts them into the label's objects. The run and its label share the variables and objects, so
 * EndRun or the destructor must follow to give back the kept states. A run fed by a session takes
 * ready label values instead.
 */
#include "TProduction.h"

#include "TSessionLabels.h"
#include "controls/message_ids.h"
#include "printing/TBSModule.h"
#include "printing/TVordPrinter.h"
#include "printing/print_plan.h"

#include "services/TDeskTop.h"
#include "TPrintRequest.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "label/TLabel.h"
#include "label/TLabelView.h"
#include "label/TObject.h"
#include "label/label_modes.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/numbers.h"
#include "platform/stop_request.h"
#include "platform/window_enabling.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"
#include "variables/textnumbers.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A group that nothing limits in an unlimited run.
constexpr int kUnlimitedGroup = 9999;
// "Outside the label area", the reason of an object that leaves the label.
constexpr int TextOutsideLabel = 7575;
// "The barcode overlaps the object %s." and "The object overlaps the barcode %s."
constexpr int TextOverlapsObject = 15035, TextOverlapsBarcode = 15036;

// Values of these kinds come from functions, so BeginVariables and AskPrompts pass over them:
// asking for them would compete with the evaluation.
bool IsFunctionResult(const TVar& var) {
    return var.InputType == TVar::FunctionResult || var.InputType == TVar::DatabaseField ||
           var.InputType == TVar::FunctionOnly;
}

// Increment types 0 and 3 do not cut a step short in GetCounterRun; a variable of another type
// counts and may.
bool IsCounter(const TVar& var) { return var.IncrementType != 0 && var.IncrementType != 3; }

// A prompted variable (kind 1); null for every other.
TPromptVar* AsPrompted(TVar* var) {
    return var->InputType == TVar::Prompted ? dynamic_cast<TPromptVar*>(var) : nullptr;
}

bool IsLookup(const TOperator& function) { return function.OperatorKind == TOperator::DatabaseLookup; }

// Functions whose values change by their lifetime rather than by their inputs.
bool IsLifetimeDriven(const TOperator& function) {
    // A lookup whose result does not depend on its inputs belongs here too, since comparing its
    // inputs would not tell when the next record is due.
    return function.Inputs.empty() || (IsLookup(function) && !function.DependsOnInputs());
}

// The label, its variables and functions as the own-driver planning reads them.
class TPlanBuilder {
public:
    // The plan refers to variables by index instead of by pointer. Its lists are filled in the
    // order of the label's own lists, and the Take...Back methods rely on that: entry i of the
    // plan is element i of the label.
    explicit TPlanBuilder(TLabel& label) : label_(label) {
        TVars& vars = label.GetVariables();
        plan_.LabelsAcross = label.Settings.WEBX;
        plan_.LabelsDown = label.Settings.WEBY;
        for (TVar* var : vars) {
            // Taken before the entry is appended, so the list's present size is the index the
            // entry is about to get.
            index_[var] = int(plan_.Variables.size());
            TPlanVariable entry;
            entry.InputType = var->InputType;
            entry.IncrementType = var->IncrementType;
            entry.StepKind = var->Step.StepKind;
            entry.StepInt = var->Step.StepInt;
            entry.RepeatCount = var->Count;
            entry.FormatId = var->GetFormat() ? var->FormatID : 0;
            entry.Length = var->GetPrintLength();
            entry.FixedLength = var->FixedLength;
            entry.Justification = var->Justification;
            entry.Prefix = var->Prefix;
            entry.Suffix = var->Suffix;
            plan_.Variables.push_back(std::move(entry));
            // The first variable marked as quantity wins, the same choice SetQuantityValues makes.
            if (var->VarQuantity && plan_.QuantityVariable < 0) plan_.QuantityVariable = index_[var];
        }
        for (TObject* object : label.GetObjects()) {
            TPlanObject entry;
            entry.Variable = IndexOf(object->Var);
            // An object without a known variable has index -1 and does not count as a printer
            // element, whatever it says of itself.
            entry.PrinterElement = entry.Variable >= 0 && object->IsPrinterElement();
            plan_.Objects.push_back(entry);
        }
        for (TOperator* function : label.GetFunctions()) {
            TPlanFunction entry;
            entry.BasedOnQuantity = function->BasedOnQuantity;
            for (TVar* input : function->Inputs) entry.Inputs.push_back(IndexOf(input));
            for (TVar* output : function->Outputs) entry.Outputs.push_back(IndexOf(output));
            plan_.Functions.push_back(std::move(entry));
        }
    }

    TPrintPlan& Plan() { return plan_; }

    // The use counts and the counters the printer steps go back to the variables; the
    // objects' printer-counter marks are cleared.
    void TakeUseBack() {
        // Works by position, so the label's variables must not be added to, removed or reordered
        // between building the plan and this call.
        TVars& vars = label_.GetVariables();
        for (size_t i = 0; i < plan_.Variables.size(); ++i) {
            vars[i]->UseCount = plan_.Variables[i].UseCount;
            vars[i]->SetPrinterStepping(plan_.Variables[i].PrinterCounter);
        }
        for (TObject* object : label_.GetObjects()) {
            object->PrintFlag = false;
            std::fill(std::begin(object->PrintWords), std::end(object->PrintWords), 0);
        }
    }

    // Which functions are used, once the variables' use counts are known.
    void MarkUsedFunctions() {
        TOperators& functions = label_.GetFunctions();
        // The answer comes from the label's functions, not from the plan, so an earlier
        // TakeUseBack must already have written the use counts to the variables.
        for (size_t i = 0; i < plan_.Functions.size(); ++i) plan_.Functions[i].Used = functions[i]->IsUsed(false);
    }

    void TakeLevelsBack() {
        TVars& vars = label_.GetVariables();
        for (size_t i = 0; i < plan_.Variables.size(); ++i) vars[i]->SetLevel(plan_.Variables[i].Level);
        TOperators& functions = label_.GetFunctions();
        for (size_t i = 0; i < plan_.Functions.size(); ++i) functions[i]->Level = plan_.Functions[i].Level;
    }

private:
    // Gives -1 for a null pointer and for a variable that is not in the label's list; the planning
    // sees both as no variable.
    int IndexOf(const TVar* var) const {
        const auto found = index_.find(var);
        return found == index_.end() ? -1 : found->second;
    }

    TLabel& label_;
    TPrintPlan plan_;
    std::unordered_map<const TVar*, int> index_;
};

}  // namespace

// Registers the run with its label for as long as it lives. Runs can nest: the one registered
// before is kept as OuterRun and put back at the end. The printer, label, request and count record
// are held by reference and must outlive the run.
TProduction::TProduction(QWidget* parent, TVordPrinter& printer, TLabel& label, int mode, TPrintRequest& request,
                         TCountRecord& countRecord)
    : Printer(printer),
      Parent(parent),
      Label(label),
      RunMode(mode),
      Request(request),
      CountRecord(countRecord),
      RunCounter(nullptr) {
    // Must be read before the next line replaces it, or the run would name itself as its outer
    // run.
    OuterRun = Label.GetProduction();
    Label.SetProduction(this);
    // A stock layout not yet resolved by a printer binding (-1) holds one label.
    LabelsPerSheet = SaturatedMul(std::max(label.Settings.WEBX, 1), std::max(label.Settings.WEBY, 1));
}

// Covers a run that was left without EndRun, for example by an exception. EndRun does nothing when
// the run was never begun or has already ended.
TProduction::~TProduction() {
    try {
        EndRun();
    } catch (const std::exception&) {
        // Ending is best effort here; the label is let go below in any case.
    }
    // Needed besides the same step in EndRun, which is not reached when the run never began or
    // when an earlier step of ending threw. The comparison keeps a run registered later in place.
    if (Label.GetProduction() == this) Label.SetProduction(OuterRun);
}

int TProduction::GetQuantityMode() const { return Request.Mode; }

// Lifetimes are multiplied by this factor, so it is held at 1 or more; a request with 0 counts as
// 1.
int TProduction::GetCopiesFactor() const { return std::max(Request.LifetimeFactor, 1); }

void TProduction::Fail(int id) {
    // A refusal names its object and what was printed where the print fails with it.
    if (Refusal.Empty()) ShowMessageById(Parent, id);
    // The first failure is kept, since later ones may merely follow from it.
    if (FailureId == 0) FailureId = id;
    Printer.AbortJob();
}

void TProduction::ReportEvaluation(int result) {
    // -1 and a cancel end the run without a message; the error stack then holds
    // nothing that the next message could read after the label is gone. A job's print
    // shows the failure too: it would otherwise end short and pass for a whole print
    // (the message service never blocks a run without an operator).
    if (result == -1 || result == ErrorCancelled) {
        ErrorStack().Clear();
        return;
    }
    // FailedFunction was set by the evaluation that returned the result. The cast gives null for a
    // function that is no table lookup, and then neither the end of records nor a position
    // applies.
    const auto* lookup = dynamic_cast<const TSeekOperator*>(FailedFunction);
    // The records used up are the normal end of a print of all records: told, not an error.
    if (lookup && lookup->AreRecordsUsedUp()) {
        ShowMessageById(Parent, result, platform::MB_OK | platform::MB_ICONASTERISK);
        return;
    }
    // Reached for real errors alone: a cancel and the normal end of the records have returned
    // above, so they do not mark the run as stopped by an error.
    StoppedByError = true;
    StopPlace = lookup ? lookup->GetPositionText() : std::string();
    if (!StopPlace.empty()) ErrorStack().PushString(StopPlace);
    ShowFailureById(Parent, result);
}

// Looks for something on the label that will stop a run without a quantity. It reads UsedFunctions
// and UsedVariables, so FindUsed must have run before.
bool TProduction::CanEndUnlimitedRun() const {
    for (const size_t i : UsedFunctions)
        if (const auto* lookup = dynamic_cast<const TSeekOperator*>(Functions[i]); lookup && lookup->CanEndUnlimitedRun())
            return true;
    // Values set from outside without a successor end the run when their lifetime is over.
    const int factor = GetCopiesFactor();
    return std::any_of(UsedVariables.begin(), UsedVariables.end(), [factor](const TVar* var) {
        return var->InputType == TVar::FromOutside && var->GetLifetimeLabels(factor) > 0;
    });
}

// Stops a run that would print forever with nobody there to end it. It applies to unattended
// prints without a count; previews and simulations are let through. It depends on the quantity
// variable and the lifetimes, so PreparePage calls it after SetQuantityValues.
bool TProduction::RefuseEndlessRun() {
    if (Request.Mode == TPrintRequest::ModeCount || RunMode == ModePreview || RunMode == ModeSimulation ||
        !platform::IsUnattended() || CanEndUnlimitedRun())
        return false;
    using platform::TOutwardText;
    const std::string& path = Label.GetDocumentPath();
    // The branches below go from the missing quantity variable to the ones that read its name and
    // value, so the variable is known to exist wherever it is used.
    TOutwardText why = "the print has no quantity";
    if (Request.Mode == TPrintRequest::ModeVariable && !QuantityVariable)
        why = "the print takes its quantity from the label's quantity variable, and the label has none,";
    else if (Request.Mode == TPrintRequest::ModeVariable && QuantityVariable->InputType == TVar::FromOutside)
        why = "the print takes its quantity from the quantity variable " +
              TOutwardText::FromModel(QuantityVariable->Name) + ", which holds \"" +
              TOutwardText::FromModel(QuantityVariable->Value) + "\", no number of labels,";
    else if (Request.Mode == TPrintRequest::ModeVariable)
        why = "the print takes its quantity from the quantity variable " +
              TOutwardText::FromModel(QuantityVariable->Name) + ", and nothing sets it from outside,";
    // Not shown here: the print that started the run fails with it.
    Refusal = (path.empty() ? TOutwardText("The label") : TOutwardText::Utf8(path)) + ": " + why +
              " and nothing in the label ends it (no table lookup that runs out of records, no value set from "
              "outside that runs out); give it a quantity.";
    return true;
}

// In an unlimited run even a lookup that depends on its inputs moves on by its lifetime, because
// running through its records is what can bring such a run to an end.
bool TProduction::WalksRecords(const TOperator& function) const {
    return IsLifetimeDriven(function) || (Request.Mode == TPrintRequest::ModeUnlimited && IsLookup(function));
}

// ---------------------------------------------------------------- begin and end

void TProduction::BeginRun() {
    // Set before anything can fail, so that EndRun also cleans up after a begin that stopped
    // halfway. Each part of the ending has its own flag and skips what was not begun.
    Running = true;
    // A session's run puts in labels that its prints made, each with its variables and
    // functions begun and checked.
    if (!SessionLabels) {
        if (!CheckPrinterObjects()) {
            Fail(ErrorObjectCannotPrint);
            return;
        }
        // The order matters: planning writes the use counts that decide which functions are begun,
        // and the levels are computed from the used functions.
        PlanPrinterCounters();
        if (const int result = BeginFunctions()) {
            Fail(result);
            return;
        }
        ComputeLevels();
        InitRunCounter();
        ClearEvaluated();
    }
    // Comes after the checks, so a refused begin leaves the objects untouched and has no states to
    // restore.
    SaveStates();
    if (TBSModule* module = GetBarcodeModule()) {
        module->StartPrinterCache(&Printer);
        CacheStarted = true;
    }
    Quantity = Request.Quantity;
}

// Stops at the first object whose variable cannot be printed and leaves that variable as the
// subject of the error, for the message that Fail shows. Objects without a variable are not
// checked.
bool TProduction::CheckPrinterObjects() {
    for (TObject* object : Label.GetObjects()) {
        if (!object->Var || object->CheckForPrint(object->Var, false)) continue;
        ErrorStack().SetSubject(object->Var);
        return false;
    }
    return true;
}

// The visor decides in the plan which counters the printer steps itself. The builder carries the
// decision back to the variables, where GetCounterRun, StepCounters and TakeLabel read it.
void TProduction::PlanPrinterCounters() {
    TPlanBuilder builder(Label);
    Label.GetVisor().PlanPrinterPrompts(builder.Plan());
    builder.TakeUseBack();
}

// Functions, SeenInputs and EverEvaluated run in parallel: index i means the same function in all
// three, and UsedFunctions holds such indexes. They must be sized together.
int TProduction::BeginFunctions() {
    FunctionsBegun = true;
    Functions.assign(Label.GetFunctions().begin(), Label.GetFunctions().end());
    SeenInputs.assign(Functions.size(), {});
    EverEvaluated.assign(Functions.size(), false);
    for (TOperator* function : Functions) {
        if (!function->IsUsed(false)) continue;
        // Listed before it is begun, so that a function whose begin fails is ended as well.
        BegunFunctions.push_back(function);
        if (const int result = function->BeginRun(GetCopiesFactor())) return result;
    }
    return 0;
}

// A function gets a level that lets it run after those whose results it reads. EvaluateFunctions
// goes through levels 1 to FunctionLevels, so a function with a level outside that range is not
// evaluated there.
void TProduction::ComputeLevels() {
    TPlanBuilder builder(Label);
    builder.MarkUsedFunctions();
    FunctionLevels = TSVisor::ComputeFunctionLevels(builder.Plan());
    builder.TakeLevelsBack();
}

// The run counter follows the driver's own count in labels. With a SheetCount of 5 and 4 labels on
// a sheet it repeats after 20 labels. Without the driver's counter flag it is left alone and
// DriverCounts keeps it out of the planning.
void TProduction::InitRunCounter() {
    const TDriverLimits limits = Label.GetVisor().GetDriverLimits();
    if (limits.CounterFlag) {
        RunCounter.SetRepeatCount(SaturatedMul(limits.SheetCount, LabelsPerSheet));
        RunCounter.SetLabelCounter(0);
    }
    PageCopies = 0;
}

void TProduction::ClearEvaluated() { Evaluated.clear(); }

void TProduction::SaveStates() {
    StatesSaved = true;
    // A label never laid out for its printer takes the layout it begins with.
    if (!Label.AreDesignedOverlapsKept()) Label.KeepDesignedOverlaps();
    // The objects are kept by the run that puts values into them. Once the session's run
    // keeps them, from its first sheet to its end, its prints leave them to it: they are
    // put into again before each label the session draws.
    const auto* outer = dynamic_cast<const TProduction*>(OuterRun);
    // False just for a values-only run inside an outer run that keeps the objects itself; such a
    // run must not save or restore them a second time.
    ObjectsKept = !(ValuesOnly && outer && outer->KeepsObjects());
    if (ObjectsKept)
        for (TObject* object : Label.GetObjects()) {
            // The pairs remember the object together with its state, so restoring does not depend
            // on the order of the label's object list.
            KeptSelectStates.emplace_back(object, object->SelectState);
            object->SelectState = 0;
            if (object->Var) {
                object->SaveValue();
                KeptValues.push_back(object);
                // Kept apart from the saved value because CheckPlacement overwrites the status and
                // its text while labels are drawn.
                KeptStatuses.push_back({object, object->Status, object->StatusText});
            }
        }
    if (!SessionLabels)
        for (TVar* var : Label.GetVariables()) var->KeepLength();
}

// Undoes BeginRun. Running is cleared first, so a repeated call, or the destructor after an
// exception in here, does not undo things twice.
void TProduction::EndRun() {
    if (!Running) return;
    Running = false;
    if (CacheStarted) {
        if (TBSModule* module = GetBarcodeModule()) module->EndPrinterCache(&Printer);
        CacheStarted = false;
    }
    RestoreStates();
    EndFunctions();
    if (!SessionLabels && RunMode != ModePreview && RunMode != ModeSimulation) KeepPromptDefaults();
    // Done only if this run is still the registered one, so that a run which took its place is not
    // pushed out.
    if (Label.GetProduction() == this) Label.SetProduction(OuterRun);
}

void TProduction::RestoreStates() {
    if (!StatesSaved) return;
    StatesSaved = false;
    ObjectsKept = false;
    // Select states come back for all objects, values and statuses just for those that have a
    // variable, as SaveStates kept them.
    for (const auto& [object, state] : KeptSelectStates) object->SelectState = state;
    KeptSelectStates.clear();
    for (TObject* object : KeptValues) object->RestoreValue();
    KeptValues.clear();
    // The status follows the value, so whatever putting the old value back does to the status does
    // not remain.
    for (const TKeptStatus& kept : KeptStatuses) {
        kept.Object->Status = kept.Status;
        kept.Object->StatusText = kept.Text;
    }
    KeptStatuses.clear();
    if (!SessionLabels)
        for (TVar* var : Label.GetVariables()) var->RestoreLength();
}

void TProduction::EndFunctions() {
    if (!FunctionsBegun) return;
    FunctionsBegun = false;
    // Walks the functions that were begun, not the ones used now, so that each begin has its
    // matching end even if the use has changed since.
    for (TOperator* function : BegunFunctions) function->EndRun();
    BegunFunctions.clear();
}

void TProduction::KeepPromptDefaults() {
    // A run that prepared nothing changes no stored value. The print-out leaves each
    // variable at the last label it drew; the next run must start after the last label
    // prepared, so the state after it comes back first.
    if (!PagePrepared) return;
    // Slot LabelsPerSheet lies one past the last position; FillSheet saves there the state after
    // each step. On a sheet of 4, slots 0 to 3 are the labels and slot 4 is the state the next
    // label starts from.
    for (TVar* var : Label.GetVariables()) var->RestoreValue(LabelsPerSheet);
    for (TVar* var : Label.GetVariables()) {
        TPromptVar* prompted = AsPrompted(var);
        // Prompts without a default, and those not marked as dynamic, keep the default they had.
        if (!prompted || prompted->DefaultType == TPromptVar::NoDefault || !prompted->DynamicValue) continue;
        prompted->DefaultValue = prompted->Value;
        DefaultsChanged = true;
    }
}

void TProduction::ResetVariables() {
    for (TVar* var : Label.GetVariables()) var->ResetSaved();
}

// ---------------------------------------------------------------- sheets

void TProduction::FindUsed() {
    // Rebuilt for each sheet. Unreferenced runs parallel to UsedVariables, and GetCounterRun reads
    // both by the same index, so the two must be filled together.
    UsedVariables.clear();
    Unreferenced.clear();
    for (TVar* var : Label.GetVariables()) {
        if (!var->IsUsed(false)) continue;
        UsedVariables.push_back(var);
        Unreferenced.push_back(var->IsUnreferenced());
    }
    UsedFunctions.clear();
    for (size_t i = 0; i < Functions.size(); ++i)
        if (Functions[i]->IsUsed(false)) UsedFunctions.push_back(i);
}

// Prepares one sheet; the first call also starts the variables, takes the first values and settles
// the quantities. It returns 0 for a sheet filled as planned, a label count where the run ended
// partway through a sheet, or one of the Page codes.
int TProduction::PreparePage(bool first) {
    int position = 0;
    if (first) {
        // A start position outside the sheet counts as 0. With 8 labels on a sheet and a start at
        // 3, the first sheet takes positions 3 to 7, five labels.
        position = Request.StartPosition >= 0 && Request.StartPosition < LabelsPerSheet ? Request.StartPosition : 0;
        Printed = 0;
        try {
            if (SessionLabels)
                SheetValues.resize(size_t(LabelsPerSheet));
            else
                for (TVar* var : Label.GetVariables()) var->AllocHistory(LabelsPerSheet);
            // The objects' values by position are the session run's once it keeps them; its
            // prints share them, which only spares putting in a value an object holds.
            if (ObjectsKept)
                for (TObject* object : Label.GetObjects()) object->AllocRecordValues(LabelsPerSheet);
        } catch (const std::bad_alloc&) {
            throw TXOwl(TextOutOfMemory, "no memory for the values of a sheet");
        }
        // Set after the histories are allocated, because KeepPromptDefaults takes this flag as
        // leave to restore from them.
        PagePrepared = true;
        if (SessionLabels) return FillSessionSheet(position);
        FindUsed();
        if (BeginVariables() != 0) return PageFatal;
        if (const int entered = EnterFirstValues()) return entered;
        if (const int result = EvaluateFunctions()) {
            ReportEvaluation(result);
            return result == -1 ? PageFatal : PageFunctionFailed;
        }
        // Has to follow the evaluation, since the quantity variable may get its value from a
        // function.
        SetQuantityValues(true);
        if (RefuseEndlessRun()) return PageFatal;
        BlockRemaining = 0;
        // The first values are entered and evaluated by now; the flag keeps FillSheet from moving
        // every variable on before the first label.
        FirstBlockPending = true;
    } else {
        // The start position holds for the first sheet alone; later sheets begin at position 0.
        Request.RunStartPosition = Request.StartPosition;
        Request.StartPosition = 0;
        if (SessionLabels) return FillSessionSheet(0);
        // Drawing the sheet before left the variables at its last label. The state after the last
        // prepared label must come back before counting goes on, or values would repeat.
        for (TVar* var : Label.GetVariables()) var->RestoreValue(LabelsPerSheet);
        FindUsed();
    }
    return FillSheet(position);
}

// Starts the used variables that no function fills. A positive result is the id of a message to
// show, a negative one ends the beginning without a message, and either stops at that variable.
int TProduction::BeginVariables() {
    for (TVar* var : UsedVariables) {
        if (IsFunctionResult(*var)) continue;
        const int result = var->BeginRun(RunMode);
        if (result > 0) {
            ShowMessageById(Parent, result);
            if (FailureId == 0) FailureId = result;
        }
        if (result != 0) return result;
        TPromptVar* prompted = AsPrompted(var);
        if (!prompted) continue;
        // A fixed value was never asked: it starts where the test run started it.
        if (Request.SimulationState == TPrintRequest::SimulationPrint &&
            prompted->DefaultType != TPromptVar::FixedDefault) {
            // A print that follows a test run takes the value entered there and marks it as given,
            // so it is not asked for again.
            prompted->Value = prompted->SavedValue;
            prompted->SetValueGiven(true);
        }
        // A value asked once per run lasts the whole run.
        if (prompted->Lifetime == -2) prompted->Lifetime = -1;
    }
    return 0;
}

// Fills the sheet in nested units. A block is a group of labels for which no new value is needed;
// it is divided into steps, within which no counter has to change. A step may be longer than the
// sheet, and then stands for copies of it.
int TProduction::FillSheet(int position) {
    // Read before any step moves the run counter; SetSheetCopies needs to know whether the sheet
    // began on a boundary.
    const bool counterAtBoundary = DriverCounts() && RunCounter.IsLabelCounterZero();
    const int L = LabelsPerSheet;
    SheetLabels = 0;
    // Without a count the sheet is filled to its last position, and the end comes from the prompts
    // or functions. With a count it also stops once Quantity labels are prepared.
    while (position < L && (Printed < Quantity || Request.Mode != TPrintRequest::ModeCount)) {
        bool evaluated = false;
        if (BlockRemaining == 0) {
            if (FirstBlockPending) {
                FirstBlockPending = false;
            } else {
                const int asked = AskPrompts(GroupLabels);
                if (asked == ErrorCancelled || asked == ErrorNoMoreValues) {
                    // The run ends here without a message: nothing of it may stay behind.
                    ErrorStack().Clear();
                    // Labels already on this sheet are still to be printed, so their number is
                    // returned; a cancel is reported just for an empty sheet.
                    return SheetLabels == 0 ? PageCancelled : SheetLabels;
                }
                if (asked != 0) return PageStop;
                if (const int result = EvaluateFunctions()) {
                    ReportEvaluation(result);
                    return SheetLabels == 0 ? PageFunctionFailed : SheetLabels;
                }
                // The quantity variable may have taken a new value, which changes the lifetimes
                // that follow it, so this must come before GroupSize reads them.
                if (Request.Mode == TPrintRequest::ModeVariable) SetQuantityValues(false);
            }
            evaluated = true;
            GroupLabels = GroupSize();
            BlockRemaining = GroupLabels;
        }

        const int run = GetCounterRun(BlockRemaining);
        // A negative run means that no counter limits the step, so it takes the rest of the block.
        StepLabels = run < 0 ? BlockRemaining : std::min(run, BlockRemaining);
        // From the start of a sheet a long step is cut to whole sheets, so that it can print as
        // copies. With 4 labels on a sheet, 10 become 8 and the other 2 go to a step of their own.
        if (L > 1 && position == 0 && StepLabels > L) StepLabels -= StepLabels % L;
        if (!Label.Settings.OptimizeCopies && !Printer.IsOwnDriver() && StepLabels > L) StepLabels = L;
        // On a sheet already begun the step ends with the sheet: at position 3 of 4 it holds one
        // label.
        if (L > 1 && position > 0) StepLabels = std::min(StepLabels, L - position);
        // A step always holds a label, so that the sheet fills whatever the counts say.
        StepLabels = std::max(StepLabels, 1);
        CountRecord.Labels = StepLabels;

        // At the start of a block the functions were evaluated with the new values; the later
        // steps do it here, because counters or lifetimes may have moved on since.
        if (!evaluated)
            if (const int result = EvaluateFunctions()) {
                ReportEvaluation(result);
                return SheetLabels == 0 ? PageFunctionFailed : SheetLabels;
            }

        AdvanceFunctions(StepLabels);
        // The list of values set belongs to one step. If it stayed, IsDue would hold back
        // functions writing to the same variables in the next one.
        ClearEvaluated();
        // Each position on this sheet gets the step's values. Labels of the step beyond the sheet
        // are copies of it and need no slot.
        for (int i = 0; i < StepLabels && position + i < L; ++i)
            for (TVar* var : Label.GetVariables()) var->SaveValue(position + i);

        // Counts after the values are saved, so that the saved labels show the value before the
        // step and the next step starts with the one after it.
        StepCounters(StepLabels);
        Printed += StepLabels;
        BlockRemaining -= StepLabels;
        SheetLabels += StepLabels;
        // The state to go on from, read by the next PreparePage and by KeepPromptDefaults.
        for (TVar* var : Label.GetVariables()) var->SaveValue(L);
        position += StepLabels;
    }
    SetSheetCopies(counterAtBoundary);
    return 0;
}

int TProduction::FillSessionSheet(int position) {
    SheetLabels = 0;
    // The order of the tests matters: a label is taken from the session only when there is a
    // position for it and the quantity is not reached.
    while (position < LabelsPerSheet && Printed < Quantity && SessionLabels->Take(SheetValues[size_t(position)])) {
        ++position;
        ++Printed;
        ++SheetLabels;
    }
    // Every label is drawn on its own: no sheet is printed in copies.
    CountRecord.Labels = 1;
    CountRecord.IdenticalSheets = 0;
    CountRecord.SheetCopies = 0;
    return 0;
}

// Says how many labels can follow before a variable or function needs a new value. With a count of
// 100 left and 30 identical labels the group is 30; when nothing limits it, GetIdenticalCount
// gives -1 and the group is all 100.
int TProduction::GroupSize() {
    const int left = Quantity - Printed;
    const int identical = GetIdenticalCount();
    int group = 0;
    if (Request.Mode == TPrintRequest::ModeCount) {
        group = std::min(identical, left);
        if (group < 0) group = left;
    } else if (IsQuantityAlone()) {
        // By the quantity variable, with nothing else on the label to vary: as many
        // identical labels as it says, less those of its value printed already.
        group = ReadNumber(*QuantityVariable) - QuantityVariable->GetLifetimeCounter();
    } else {
        // Without end, and by the quantity variable: that variable is itself used in
        // this mode, and its lifetime (the quantity) limits the identical labels.
        group = identical < 0 ? kUnlimitedGroup : identical;
    }
    // The printer's largest number of copies, times the labels of a sheet, limits a group: 99
    // copies of 4 labels make at most 396. A printer that states less than 1 counts as 1.
    const int maxCopies = std::max(int32_t{Label.GetVisor().GetCopiesInfo().MaxCopies}, 1);
    group = std::min(group, SaturatedMul(maxCopies, LabelsPerSheet));
    // At least one label, so that FillSheet's loop moves on even when a lifetime or quantity
    // leaves nothing.
    return std::max(group, 1);
}

// Also true when no variable is used at all, as long as the label has a quantity variable.
bool TProduction::IsQuantityAlone() const {
    return Request.Mode == TPrintRequest::ModeVariable && QuantityVariable &&
           std::all_of(UsedVariables.begin(), UsedVariables.end(),
                       [this](const TVar* var) { return var == QuantityVariable; });
}

// Tells the driver how many copies the sheet stands for. Both values stay 0 when the driver does
// not count, or when the sheet neither ends on a boundary of the run counter nor runs past one
// from its start.
void TProduction::SetSheetCopies(bool counterAtBoundary) {
    CountRecord.IdenticalSheets = 0;
    CountRecord.SheetCopies = 0;
    if (!DriverCounts()) return;
    const TDriverLimits limits = Label.GetVisor().GetDriverLimits();
    if (RunCounter.IsLabelCounterZero()) {
        // With 4 labels on a sheet and a repeat of 20, a sheet that stands for 8 labels and ends
        // on the boundary goes out in 2 copies. One that stands for 20 or more takes the driver's
        // SheetCount.
        PageCopies = SheetLabels < RunCounter.Count ? std::max(SheetLabels / LabelsPerSheet, 1) : limits.SheetCount;
        CountRecord.IdenticalSheets = 1;
        CountRecord.SheetCopies = int16_t(std::clamp(PageCopies, 0, int(INT16_MAX)));
    } else if (counterAtBoundary && RunCounter.Count < SheetLabels) {
        // The sheet began on a boundary and ran past the next one, as 24 labels do with a repeat
        // of 20, so it holds at least one full count.
        CountRecord.IdenticalSheets = 1;
        CountRecord.SheetCopies = limits.SheetCount;
    }
}

// The test for a positive count also protects GetCounterRun and StepCounters, which divide by it.
bool TProduction::DriverCounts() const {
    return Label.GetVisor().GetDriverLimits().CounterFlag != 0 && RunCounter.Count > 0;
}

// ---------------------------------------------------------------- the steps of a sheet

int TProduction::AskPrompts(int groupSize) {
    // A new block begins, so the functions' marks from the previous one no longer hold.
    for (const size_t i : UsedFunctions) Functions[i]->Evaluated = false;
    for (TVar* var : UsedVariables) {
        if (IsFunctionResult(*var)) continue;
        const int result = var->NextLifetime(groupSize, 1);
        if (result == 0) continue;
        // Running out of values is the normal end of a print without a count, so it goes back
        // without a message; in a counted print it is shown.
        if (result == ErrorNoMoreValues && Request.Mode != TPrintRequest::ModeCount) return result;
        if (result > 0) ShowMessageById(Parent, result);
        return result;
    }

    return PromptOnLabel();
}

bool TProduction::TakesValuesOnLabel(TLabel& label) { return DeskTop().EasyProduction && label.AllPromptVarsOnLabel(); }

// At the first entry a variable is due if it has no value yet. Later it is due when its lifetime
// counter is back at 0, which means a new lifetime starts; a lifetime of -1 lasts the whole run
// and is not asked for again.
bool TProduction::IsDueForEntry(const TVar& var) const {
    if (FirstEntry) return !var.IsValueGiven();
    return var.GetLifetimeCounter() == 0 && var.Lifetime != -1;
}

int TProduction::EnterFirstValues() {
    if (!Request.ValuesOnLabel) return 0;
    // Switches IsDueForEntry to its rule for the first entry, for the duration of this one call.
    FirstEntry = true;
    const int asked = PromptOnLabel();
    FirstEntry = false;
    if (asked == ErrorCancelled) {
        ErrorStack().Clear();
        return PageCancelled;
    }
    if (asked != 0) return PageStop;
    // As the dialog's answers, the typed values are what a print after a test run restores.
    for (TVar* var : UsedVariables)
        if (TPromptVar* prompted = AsPrompted(var)) prompted->SavedValue = prompted->Value;
    return 0;
}

// Lets the operator type the due values directly into the label window and waits until that ends.
// It returns 0 at once when nothing is due, and an error when the label's window does not support
// it.
int TProduction::PromptOnLabel() {
    int toEnter = 0;
    for (TVar* var : UsedVariables) {
        const TPromptVar* prompted = AsPrompted(var);
        if (prompted && IsDueForEntry(*prompted) && prompted->DefaultType != TPromptVar::FixedDefault) ++toEnter;
    }
    if (toEnter == 0 || !TakesValuesOnLabel(Label) || (RunMode != ModePrintDialog && RunMode != ModePreview)) return 0;

    auto* view = dynamic_cast<TLabelPrompting*>(Label.GetWindow());
    if (!view) return ErrorPromptingImpossible;
    const bool printing = RunMode != ModePreview && RunMode != ModeSimulation;
    // The operator must reach the label window, so the abort window goes and the parent is
    // enabled. Both are reversed below, also after a standard exception, which is why the error is
    // caught here and turned into a result.
    if (printing) {
        Printer.HideAbortWindow();
        platform::EnableWindow(Parent, true);
    }
    int result = ErrorPromptingImpossible;
    try {
        view->BeginLabelPrompting(*this);
        // Runs the event loop in place, so the caller goes on only when the typing has ended.
        // Waiting for events keeps the loop from using the processor while the operator thinks.
        while (view->GetPromptResult() == TLabelPrompting::Prompting && !platform::StopRequested())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        switch (view->GetPromptResult()) {
        case TLabelPrompting::EndedByCtrlEnd: result = ErrorCancelled; break;
        case TLabelPrompting::AllConfirmed: result = 0; break;
        case TLabelPrompting::EndedByEscape:
            // Marks the end by Escape on the label, which the result alone does not tell from
            // other failures.
            Label.OnLabelPrompting = TLabel::PromptCancelled;
            result = ErrorPromptingImpossible;
            break;
        default: result = ErrorPromptingImpossible; break;
        }
        // A stop asked for from outside ends the typing as Ctrl+End does.
        if (platform::StopRequested()) result = ErrorCancelled;
    } catch (const std::exception&) {
        result = ErrorPromptingImpossible;
    }
    if (printing) {
        platform::EnableWindow(Parent, false);
        Printer.ShowAbortWindow();
    }
    return result;
}

// Reads the number from the text as it would print, not from the raw value.
int TProduction::ReadNumber(TVar& var) {
    std::string text;
    var.GetPrintText(text);
    return platform::ParseInt32(text);
}

// Turns the quantity into lifetimes: for the quantity variable, for variables that follow it and
// for functions based on it. The first call also looks up the quantity variable; later calls keep
// the one found.
void TProduction::SetQuantityValues(bool first) {
    if (first) {
        QuantityVariable = nullptr;
        for (TVar* var : Label.GetVariables())
            if (var->VarQuantity) {
                QuantityVariable = var;
                break;
            }
    }
    const int factor = GetCopiesFactor();
    const int mode = Request.Mode;
    // -1 stands for no limit and remains so in an unlimited run, or when the quantity variable is
    // missing.
    int q = -1;
    if (mode == TPrintRequest::ModeCount) q = Request.Quantity;
    if (mode != TPrintRequest::ModeVariable) {
        if (QuantityVariable) QuantityVariable->Lifetime = q;
    } else if (QuantityVariable) {
        TVar& quantity = *QuantityVariable;
        TPromptVar* prompted = AsPrompted(&quantity);
        const bool fixed = prompted && prompted->DefaultType == TPromptVar::FixedDefault;
        q = ReadNumber(quantity);
        // A default that is not asked for cannot be corrected by the operator, so it counts as at
        // least one label.
        if (fixed) q = std::max(q, 1);
        // A quantity whose lifetime is already limited simply takes the new number. Otherwise it
        // gets one only if no prompt and no function follows the quantity, since those then limit
        // the labels themselves.
        if (quantity.GetLifetimeLabels(factor) >= 0) {
            quantity.Lifetime = q;
        } else {
            const bool promptFollows = std::any_of(UsedVariables.begin(), UsedVariables.end(), [](TVar* var) {
                const TPromptVar* p = AsPrompted(var);
                return p && p->DefaultType != TPromptVar::FixedDefault && var->IsLifetimeFollowingQuantity();
            });
            const bool functionFollows = std::any_of(Functions.begin(), Functions.end(),
                                                     [](const TOperator* f) { return f->BasedOnQuantity; });
            if (!promptFollows && !functionFollows) {
                quantity.Lifetime = q;
                if (fixed && Label.IsPromptFree()) prompted->DefaultType = TPromptVar::OfferedDefault;
            }
        }
    }
    for (TVar* var : UsedVariables)
        if (var->IsLifetimeFollowingQuantity()) var->Lifetime = mode == TPrintRequest::ModeUnlimited ? -1 : q;
    for (const size_t i : UsedFunctions) {
        TOperator& function = *Functions[i];
        if (!function.BasedOnQuantity) continue;
        // Without a limit a lookup takes a new record for each label, a lifetime of 1, while other
        // functions keep their value for the whole run.
        if (mode == TPrintRequest::ModeUnlimited)
            function.Lifetime = IsLookup(function) ? 1 : -1;
        else
            function.Lifetime = q;
    }
}

// Decides whether a function must run in this step: by its lifetime, because it has not run yet,
// or because an input has changed since it last did.
bool TProduction::IsDue(size_t index) const {
    const TOperator& function = *Functions[index];
    // A lookup that filters by its inputs is not held back by values set in this step.
    const bool filteredLookup = IsLookup(function) && function.DependsOnInputs();
    // Where several functions write the same variable, the first one due in a step sets it and the
    // others are held back, so they do not overwrite its value.
    if (!filteredLookup)
        for (const TVar* output : function.Outputs)
            if (std::find(Evaluated.begin(), Evaluated.end(), output) != Evaluated.end()) return false;
    if (IsLifetimeDriven(function)) return function.IsLifetimeOver(GetCopiesFactor());
    if (!EverEvaluated[index]) return true;
    if (WalksRecords(function) && function.IsLifetimeOver(GetCopiesFactor())) return true;
    // A function is due if one input differs from the value it last saw, or if there are more
    // inputs than were recorded.
    const std::vector<std::string>& seen = SeenInputs[index];
    for (size_t i = 0; i < function.Inputs.size(); ++i)
        if (i >= seen.size() || function.Inputs[i]->Value != seen[i]) return true;
    return false;
}

// Records the inputs after the evaluation, also after a failed one, and adds the outputs to the
// list that IsDue checks for the rest of the step.
void TProduction::MarkEvaluated(size_t index) {
    const TOperator& function = *Functions[index];
    EverEvaluated[index] = true;
    std::vector<std::string>& seen = SeenInputs[index];
    seen.resize(function.Inputs.size());
    for (size_t i = 0; i < function.Inputs.size(); ++i) seen[i] = function.Inputs[i]->Value;
    Evaluated.insert(Evaluated.end(), function.Outputs.begin(), function.Outputs.end());
}

int TProduction::EvaluateFunctions() {
    // Goes level by level, so that a function reads inputs already renewed in this step. Stops at
    // the first failure, and later levels then keep their old values.
    for (int level = 1; level <= FunctionLevels; ++level)
        for (const size_t i : UsedFunctions) {
            TOperator& function = *Functions[i];
            if (function.Level != level || !IsDue(i)) continue;
            // A new value starts a new lifetime; AdvanceFunctions counts the labels from here.
            function.LabelCounter = 0;
            const int result = function.Evaluate();
            MarkEvaluated(i);
            if (result) {
                FailedFunction = &function;
                return result;
            }
        }
    return 0;
}

// Brings the functions up to date while values are being typed. It does not touch SeenInputs or
// the list of evaluated variables, so the sheet's own evaluation still decides for itself what is
// due.
int TProduction::EvaluateTypedValues() {
    std::vector<TOperator*> used;
    std::copy_if(Functions.begin(), Functions.end(), std::back_inserter(used),
                 [](const TOperator* function) { return function->IsUsed(false); });
    for (TOperator* function : used) function->Evaluated = false;
    for (int level = 1; level <= FunctionLevels; ++level)
        for (TOperator* function : used) {
            if (function->Level != level) continue;
            if (const int result = function->EvaluateOnce()) {
                FailedFunction = function;
                return result;
            }
        }
    return 0;
}

void TProduction::AdvanceFunctions(int labels) {
    for (TOperator* function : Functions) function->AdvanceLabels(labels);
}

// The smallest number of labels left in any limiting lifetime. A variable with a lifetime of 10
// that has printed 4 leaves 6, a function with 8 and 5 leaves 3, and the result is 3.
int TProduction::GetIdenticalCount() {
    const int factor = GetCopiesFactor();
    // A separate flag, because a remainder can itself be 0 or less and could not be told from no
    // limit by its value.
    bool limited = false;
    int smallest = 0;
    const auto consider = [&](int labels) {
        smallest = limited ? std::min(smallest, labels) : labels;
        limited = true;
    };
    for (TVar* var : UsedVariables) {
        if (var->InputType != TVar::Prompted && var->InputType != TVar::FromOutside) continue;
        const int lifetime = var->GetLifetimeLabels(factor);
        if (lifetime != -1) consider(lifetime - var->GetLifetimeCounter());
    }
    for (const size_t i : UsedFunctions) {
        const TOperator& function = *Functions[i];
        const int lifetime = function.GetScaledLifetime(factor);
        if (WalksRecords(function) && lifetime > 0) consider(lifetime - function.LabelCounter);
    }
    return limited ? smallest : -1;
}

// Tells how many labels may go into one step before a counter changes or the driver's count
// reaches a boundary; -1 means no limit. FillSheet still limits the answer to the block.
int TProduction::GetCounterRun(int labels) {
    // A preview or simulation shows each label by itself, so its counters step label by label.
    if (RunMode == ModePreview || RunMode == ModeSimulation) return 1;
    const int factor = GetCopiesFactor();
    int r = -1;
    for (size_t i = 0; i < UsedVariables.size(); ++i) {
        const TVar& var = *UsedVariables[i];
        if (!IsCounter(var)) continue;
        // A counter the printer steps itself, or one that nothing refers to, does not break up the
        // step, provided it stands at the start of its repeat.
        if (var.IsLabelCounterZero() && (var.IsPrinterStepping() || Unreferenced[i])) continue;
        // A counter steps after at least one label, whatever its count says.
        const int left = std::max(var.GetRepeatCount(factor) - var.GetLabelCounter(), 1);
        r = r < 0 ? left : std::min(r, left);
    }
    if (!DriverCounts()) return r;
    const int C = RunCounter.Count;
    const int c = RunCounter.GetLabelCounter();
    // A count of exactly one sheet puts no further limit on the step.
    if (C == LabelsPerSheet) return r;
    const bool option = Label.GetVisor().GetDriverLimits().Options != 0;
    if (r == -1) {
        if (option) {
            if (labels < C - c) return labels;
            // Whole counts only: 50 labels with a repeat of 20 make a step of 40. The line above
            // has already returned when there is less than one full count, so this is not 0.
            if (c == 0) return (labels / C) * C;
        } else if (c == 0) {
            return -1;
        }
        return C - c;
    }
    // The step can reach the boundary and ends right on it: with a repeat of 20, 5 counted, 30
    // labels left and counters good for 18, it is 15.
    if (labels >= C - c && r >= C - c) return C - c;
    // Where the boundary cannot be reached, the step stays short of it. With a repeat of 20, 5
    // counted, 10 labels and counters good for 18, the answer is 14, and the block then cuts it to
    // 10.
    if (option) return C == c + 1 ? 1 : std::min(C - c - 1, r);
    return c == 0 ? r : std::min(C - c, r);
}

void TProduction::StepCounters(int labels) {
    // The sum is made in 64 bits because it could overflow an int, and wraps at the repeat: 15
    // counted and 8 more give 3 with a repeat of 20.
    if (DriverCounts()) RunCounter.SetLabelCounter(int((int64_t(RunCounter.GetLabelCounter()) + labels) % RunCounter.Count));
    const int factor = GetCopiesFactor();
    for (TVar* var : UsedVariables) {
        int result = 0;
        const int repeat = var->GetRepeatCount(factor);
        // A counter the printer steps may change several times within one step, so it is moved on
        // repeat by repeat. With a repeat of 4 and 10 labels it takes 4, 4 and then the remaining
        // 2.
        if (var->IsPrinterStepping() && var->IsLabelCounterZero() && repeat > 0 && repeat < labels) {
            for (int steps = labels / repeat; steps > 0 && result == 0; --steps) result = var->Increment(repeat, factor);
            if (result == 0) result = var->Increment(labels % repeat, factor);
        } else {
            result = var->Increment(labels, factor);
        }
        if (result == 0) continue;
        if (result > 0) ShowMessageById(Parent, result);
        return;
    }
}

// ---------------------------------------------------------------- one label position

int TProduction::PrepareLabel(int position) {
    if (SessionLabels) {
        // A position beyond the sheet's values puts nothing into the objects and is no error.
        if (position < 0 || size_t(position) >= SheetValues.size()) return 0;
        return PutLabel(SheetValues[size_t(position)], position);
    }
    if (const int result = TakeLabel(position, LabelValues)) return result;
    return PutLabel(LabelValues, position);
}

// Collects what each object with a variable shows at one position, without touching the objects'
// values. It leaves the variables at that position, which is why PreparePage restores them before
// it goes on.
int TProduction::TakeLabel(int position, TLabelValues& values) {
    for (TVar* var : Label.GetVariables()) var->RestoreValue(position);
    const int factor = GetCopiesFactor();
    const bool printerCounts = RunMode != ModePreview && RunMode != ModeSimulation;
    size_t count = 0;
    for (TObject* object : Label.GetObjects()) {
        TVar* var = object->Var;
        if (!var) continue;
        // Entries of the previous label are used again, and the list grows just when this label
        // needs more.
        if (count == values.Objects.size()) values.Objects.emplace_back();
        TLabelValues::TObjectValue& value = values.Objects[count++];
        // The printer does the counting only if the counter stands at the start of its repeat and
        // steps a number or text. Otherwise the object gets plain text for each label.
        value.PrinterCounter = printerCounts && var->IsLabelCounterZero() && var->IsPrinterStepping() &&
                               var->Step.StepKind == TVarStep::NumberOrText;
        value.Repeat = value.PrinterCounter ? var->GetRepeatCount(factor) : 0;
        // Increment type 1 counts up, any other down: a StepInt of 5 gives 5 or -5.
        value.Step = !value.PrinterCounter ? 0 : var->IncrementType == 1 ? var->Step.StepInt : -var->Step.StepInt;
        if (!object->CheckForPrint(var, true)) {
            ErrorStack().SetSubject(var);
            return ErrorValueRefused;
        }
        if (const int result = var->GetPrintText(value.Text)) {
            ErrorStack().SetSubject(var);
            return result;
        }
    }
    // Cuts off entries left over from an earlier, longer label, so that PutLabel does not read
    // them.
    values.Objects.resize(count);
    return 0;
}

// Puts collected values into the objects, then checks their places. It must walk the objects in
// the same order as TakeLabel and skip those without a variable in the same way, as values are
// matched by order alone.
int TProduction::PutLabel(const TLabelValues& values, int position) {
    size_t next = 0;
    for (TObject* object : Label.GetObjects()) {
        // Marks of the label drawn before must go first, or an object could still count in the
        // printer with an old step.
        object->PrintFlag = false;
        std::fill(std::begin(object->PrintWords), std::end(object->PrintWords), 0);
        // The values follow the objects that show a variable, in their order.
        if (!object->Var || next == values.Objects.size()) continue;
        const TLabelValues::TObjectValue& value = values.Objects[next++];
        if (value.PrinterCounter) {
            object->PrintFlag = true;
            object->PrintWords[TObject::PrintWordRepeat] = value.Repeat;
            object->PrintWords[TObject::PrintWordStep] = value.Step;
        }
        if (!object->SetValue(value.Text, Printed / LabelsPerSheet, position)) {
            ErrorStack().SetSubject(object->Var);
            return ErrorValueRefused;
        }
    }
    // Checked once every object holds the label's value: a neighbour may have grown too.
    for (TObject* object : Label.GetObjects())
        if (object->Var && object->Status != 2)
            if (const int result = CheckPlacement(*object)) return result;
    return 0;
}

// Checks whether an object can print with the value it now holds, and gathers all reasons into one
// text. The object is noted in Misplaced in any case; whether the print also stops depends on the
// settings and the run mode.
int TProduction::CheckPlacement(TObject& object) {
    const bool symbol = object.Kind == TObject::KindBarcode;
    std::vector<std::string> reasons;
    // Its own reason first: a symbol the engine cannot encode, a text that does not fit.
    if (object.IsUnsupportedByPrinter()) reasons.push_back(object.StatusText);
    if (Label.LeavesLabel(object)) reasons.push_back(LoadResString(TextOutsideLabel));
    if (const TObject* other = Label.FindOverlapped(object))
        reasons.push_back(FormatText(LoadResString(symbol ? TextOverlapsObject : TextOverlapsBarcode), {other->Name}));
    std::string why;
    for (const std::string& reason : reasons) why += (why.empty() ? "" : " ") + reason;
    // A symbol is laid out here for its value alone; any other object keeps what its value
    // gave it (a paragraph that does not fit).
    if (symbol || !why.empty()) {
        // For a symbol this also clears a status left by an earlier label whose value did not fit.
        object.Status = why.empty() ? 0 : 1;
        object.StatusText = why;
    }
    if (why.empty()) return 0;
    const std::string& path = Label.GetDocumentPath();
    const platform::TOutwardText named =
        (path.empty() ? platform::TOutwardText("The label") : platform::TOutwardText::Utf8(path)) + ": the object " +
        platform::TOutwardText::FromModel(object.Name) + " cannot print as designed with its value: " +
        platform::TOutwardText::FromModel(why);
    // Noted once, though the same object may fail with the same reason on many labels.
    if (std::find(Misplaced.begin(), Misplaced.end(), named) == Misplaced.end()) Misplaced.push_back(named);
    // Where invalid elements may print, and in a preview or simulation, the finding is noted and
    // the label goes on.
    if (DeskTop().PrintInvalidElements || RunMode == ModePreview || RunMode == ModeSimulation) return 0;
    // An aborted print writes no page, also of the labels before this one.
    Refusal = named + " Invalid elements are not printed: the print stopped at this label, and none of its labels "
                      "was printed.";
    // Refusal is set by now, so Fail shows no general message for this id.
    return ErrorObjectCannotPrint;
}
