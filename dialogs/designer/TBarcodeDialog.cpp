/*
 * Runs the pages that edit one barcode, on working copies: `working_` holds the definition and
 * `eanData_` the entries of an EAN/UCC symbol. CanClose first proves name, source and contents and
 * only then changes the barcode, the label's variables and its functions. For the types IsEanType
 * accepts, Next on the general page opens the EAN wizard and a TEan128Operator composes the value.
 * SetupWindow loads an existing function into the entries, and closing rewrites it, makes a new
 * one or, for another symbology, offers the old one for removal.
 */
#include "dialogs/designer/TBarcodeDialog.h"

#include "dialogs/TVordEdit.h"
#include "dialogs/designer/TAppIDData.h"
#include "dialogs/designer/TEanWizData.h"
#include "dialogs/designer/TEanWizzard.h"
#include "dialogs/designer/contents_filter.h"
#include "dialogs/designer/object_defaults.h"

#include "services/TDeskTop.h"
#include "services/messages.h"
#include "controls/TAxisData.h"
#include "printing/TBSModule.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TLabelView.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "label/text_layout.h"
#include "variables/TAppID.h"
#include "variables/TEan128Operator.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"
#include "variables/TValidator.h"
#include "variables/TVars.h"
#include "variables/function_support.h"

#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TRadioButton.h"
#include "platform/message_service.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

// The currency conversion of the prompt page and its captions: the text dialog's only.
constexpr int CurrencyControlIds[] = {337, 338, 339, 340, 8013, 8014};

std::string Numbered(const char* pattern, int n) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

}  // namespace

TBarcodeDialog::TBarcodeDialog(TWindow* parent, TLabel& label, TBarcode& barcode, bool withVariable,
                               bool openDefinition, const TDialogPages& pages, const TModule* bitmapModule,
                               const TModule* module)
    : TVarSourcePages(parent, label, barcode, withVariable, pages, bitmapModule, module), barcode_(barcode),
      working_(barcode.BarcodeData), eanData_(std::make_unique<TEanWizData>(&label)), openDefinition_(openDefinition) {
    format_ = working_.FormatId != 0 ? label.FindFormat(working_.FormatId) : nullptr;
    // `wasEan_` keeps the type the dialog opened with, while `eanMode_` follows each new
    // definition; CanClose compares the two.
    eanMode_ = wasEan_ = IsEanType(working_.BarID);
    contents_ = new TVordEdit(this, ContentsId, ContentsLimit);
    symbology_ = new TEdit(this, SymbologyId, NameLimit);
    new TButton(this, DefinitionId);
    name_ = new TEdit(this, NameId, NameLimit + 1);
    notPrinted_ = new TCheckBox(this, NotPrintedId);
    // SetupWindow fills these controls by hand and CanClose reads them by hand, so all but
    // HeaderId are taken out of the transfer.
    for (TControl* control : Controls())
        if (control->GetId() != HeaderId) control->DisableTransfer();
    OnCommand(DefinitionId, [this] { EditDefinition(); });
}

TBarcodeDialog::~TBarcodeDialog() = default;

std::string TBarcodeDialog::GetContents() const { return contents_->GetText(); }

TVordEdit* TBarcodeDialog::GetContentsEdit() const { return contents_; }

// ---------------------------------------------------------------- set-up

int TBarcodeDialog::Execute() {
    if (!openDefinition_) return TVarSourcePages::Execute();
    Create();
    // Asked for the definition first, the person sees no page at all when it is cancelled or when
    // the barcode passes CanClose at once; the pages appear only when CanClose refuses.
    if (EditDefinition() != 0) return platform::IDCANCEL;
    // Refused, it is an ordinary dialog from now on and shows its pages.
    openDefinition_ = false;
    if (CanClose()) return platform::IDOK;
    return TVarSourcePages::Execute();
}

void TBarcodeDialog::SetupWindow() {
    CurrentPage = ChooseFirstPage();
    // The wizard composes the value of an EAN/UCC barcode: no variable page to start on.
    if (eanMode_) CurrentPage = firstPage_ = GeneralPage;
    TVarSourcePages::SetupWindow();
    RebuildHistory();
    contents_->SetText(barcode_.Contents);
    symbology_->SetText(working_.GetBarcodeName());
    name_->SetText(barcode_.Name.substr(0, NameLimit));
    FillPages();
    // The symbol's function is the one whose output it shows, whatever its type now: a
    // symbol made EAN/UCC-128 or SSCC again finds the function it kept.
    LoadEanFunction();
    if (eanMode_) {
        fixed_->SetCheck(false);
        variable_->SetCheck(false);
        ShowEanText();
        // Finish follows the entries just loaded: a symbol that has them is finished
        // from its first page, after a new name or "Not printed".
        ChangeProperty();
        FocusControl(name_);
    }
    fixed_->setEnabled(!eanMode_);
    variable_->setEnabled(!eanMode_);
    setWindowTitle(QString::fromStdString(LoadResString(CaptionText)));
    RefreshDefinition();
    UpdateContentsEdit();
    SetContentsValidator();
    // What the definition imposes on the pages is no change of the person's.
    RememberShownPages();
    // Status 2 means "Not printed"; any other status shows unchecked and is stored as 0 on OK.
    notPrinted_->SetCheck(barcode_.Status == 2 ? BF_CHECKED : BF_UNCHECKED);
}

// Takes the label's first TEan128Operator that has the barcode's variable among its outputs and
// turns its parts into entries, at most MaxEntries. Without a variable or such a function,
// `eanFunction_` stays null and no entry is loaded.
void TBarcodeDialog::LoadEanFunction() {
    TVar* var = barcode_.Var;
    if (!var) return;
    for (TOperator* function : label_.GetFunctions())
        if (auto* ean = dynamic_cast<TEan128Operator*>(function); ean && function->HasOutput(var)) {
            eanFunction_ = ean;
            break;
        }
    if (!eanFunction_) return;
    TEanWizData& data = *eanData_;
    data.LeftSeparator = eanFunction_->LeftSeparator;
    data.RightSeparator = eanFunction_->RightSeparator;
    for (const TEan128Operator::Part& part : eanFunction_->Parts) {
        if (data.EntryCount >= TEanWizData::MaxEntries) break;
        auto* entry = new TAppIDData(&label_, &data.Vars, false);
        entry->IdentifierID = part.AppID;
        entry->Multiplier = part.Multiplier;
        entry->LabelVarID = part.VariableID;
        // The entry works on its own copy of the input, so the wizard's edits leave the label's
        // variable alone. A second copy stays in `loadedInputs_` as the state to compare with on
        // OK; an input read by two parts is kept there once.
        if (TVar* input = FindListVarById(eanFunction_->Inputs, part.VariableID)) {
            entry->TakeVar(new TPromptVar(*input));
            loadedInputs_.try_emplace(input->ID, std::make_unique<TPromptVar>(*input));
        }
        data.Entries[size_t(data.EntryCount++)] = entry;
    }
    TVar* human = eanFunction_->HumanOutput;
    if (!human) return;
    human->GetDisplayText(data.Text, true, false);
    // The first text showing the human output is the one PlaceHumanText will update; its present
    // rectangle is kept so that this area can be repainted after the text has changed.
    for (TObject* object : label_.GetObjects())
        if (object->Kind == TObject::KindText && object->Var && object->Var->ID == human->ID) {
            humanText_ = static_cast<TText*>(object);
            humanRect_ = object->GetRect();
            break;
        }
}

void TBarcodeDialog::ShowEanText() {
    if (eanFunction_ && eanFunction_->HumanOutput) contents_->SetText(eanData_->Text);
}

// ---------------------------------------------------------------- wizard slots

tagWIZTOP_CONTROL TBarcodeDialog::GetV3Controls(int page) {
    tagWIZTOP_CONTROL header = TVarSourcePages::GetV3Controls(page);
    if (page == GeneralPage) header.bitmapId = GeneralBitmap;
    return header;
}

void TBarcodeDialog::ChangeProperty() {
    TVarSourcePages::ChangeProperty();
    if (CurrentPage != PromptPage) return;
    for (int id : CurrencyControlIds)
        if (QWidget* control = GetControl(id)) control->hide();
}

bool TBarcodeDialog::HasNextPage() {
    // Next must be there even when the base class has no further page, because here it opens the
    // EAN wizard.
    if (CurrentPage == GeneralPage && eanMode_) return true;
    return TVarSourcePages::HasNextPage();
}

bool TBarcodeDialog::CanFinish() { return !eanMode_ || eanData_->EntryCount > 0; }

void TBarcodeDialog::NextClicked() {
    if (CurrentPage == GeneralPage && eanMode_) {
        RunEanWizard();
        return;
    }
    TVarSourcePages::NextClicked();
}

int TBarcodeDialog::RunEanWizard() {
    eanData_->Sscc = working_.BarID == SsccType;
    const std::string before = eanData_->Record();
    int answer = platform::IDCANCEL;
    {
        // The block ends the wizard before its answer is acted on, as FinishClicked and Destroy
        // may close this dialog, which is the wizard's parent.
        TEanWizzard wizard(this, &label_, eanData_.get(), bitmapModule_, GetModule());
        answer = wizard.Execute();
    }
    // A composition the wizard left as it was keeps the barcode's own contents.
    if ((answer == platform::IDOK || answer == TEanWizzard::FinishResult) && eanData_->Record() != before)
        contents_->SetText(eanData_->Text);
    ChangeProperty();
    // Finish in the wizard finishes this dialog as well, Cancel cancels it, and OK comes back to
    // the pages.
    if (answer == TEanWizzard::FinishResult) {
        if (CanFinish()) FinishClicked();
    } else if (answer == platform::IDCANCEL) {
        Destroy(platform::IDCANCEL);
    }
    return answer;
}

// ---------------------------------------------------------------- definition

int TBarcodeDialog::EditDefinition() {
    // Lets the engine edit `working_` and, when it answers 0, brings what hangs on the definition
    // up to date: length limit, format filter, EAN mode and source buttons. Any other answer goes
    // back to the caller before these are touched; -1 stands for an engine that is not there or
    // not bound.
    TBSModule* module = GetBarcodeModule();
    bool preview = DeskTop().PreviewBarcode;
    const bool previewBefore = preview;
    const bool eanBefore = IsEanType(working_.BarID);
    // An unbound engine answers 0 having defined nothing: that is no definition.
    const int answer = module && module->IsBound()
                           ? module->DefineBarcode(&label_.GetPrinterScale(), &label_.GetPrinter(), &working_, this,
                                                   label_.GetUnit(), &preview)
                           : -1;
    if (answer != 0) {
        if (!openDefinition_) ChangeProperty();
        return answer;
    }
    RefreshDefinition();
    format_ = working_.FormatId != 0 ? label_.FindFormat(working_.FormatId) : nullptr;
    if (format_ && !IsVariableChosen()) {
        std::string contents = contents_->GetText().substr(0, ContentsLimit);
        if (FilterContents(contents, *format_)) {
            contents_->SetText(contents);
            ShowMessageById(this, CharactersRemovedMessage);
        }
    }
    // The preview choice belongs to the desktop settings, not to the barcode: it is saved at once
    // when changed, and cancelling the dialog later does not undo it.
    if (preview != previewBefore) {
        DeskTop().PreviewBarcode = preview;
        DeskTop().Save(false);
    }
    eanMode_ = IsEanType(working_.BarID);
    if (eanMode_) {
        fixed_->SetCheck(false);
        variable_->SetCheck(false);
        // Only on entering an EAN type is the function's text shown; a new definition of a symbol
        // that was EAN already leaves what the wizard composed.
        if (!eanBefore) ShowEanText();
    } else if (eanBefore) {
        // Another symbology prints what the function composes: the symbol keeps showing its
        // output, so that it prints what it printed, and nothing of the function goes.
        const bool keepsOutput = eanFunction_ && barcode_.Var;
        fixed_->SetCheck(!keepsOutput);
        variable_->SetCheck(keepsOutput);
    }
    fixed_->setEnabled(!eanMode_);
    variable_->setEnabled(!eanMode_);
    UpdateContentsEdit();
    SetContentsValidator();
    if (!openDefinition_) ChangeProperty();
    return answer;
}

void TBarcodeDialog::RefreshDefinition() {
    symbology_->SetText(working_.GetBarcodeName());
    // A length below 1 means none is set, and MaxLength applies. The edit's limit counts the
    // terminating zero, so a data length of 12 gives 13.
    const int length = working_.nDataLen < 1 ? MaxLength : working_.nDataLen;
    contents_->SetTextLimit(length + 1);
    // Setting the text to itself cuts it to the new limit.
    contents_->SetText(contents_->GetText());
    LimitToDataLength(length, working_.IsFixedLenght != 0, working_.FormatId == TFormat::DigitsId);
}

void TBarcodeDialog::UpdateContentsEdit() { contents_->setEnabled(fixed_->isChecked() && !eanMode_); }

void TBarcodeDialog::SetContentsValidator() {
    if (!IsVariableChosen() && format_)
        contents_->SetValidator(format_->MakeFilterValidator(true, working_.IsMultiline != 0));
    else
        contents_->SetValidator(nullptr);
}

// ---------------------------------------------------------------- checks

bool TBarcodeDialog::Encodes(const std::string& text, bool placeholder) {
    // Runs the engine on the working definition and keeps only its verdict; axes and extent are
    // scratch. With no bound engine no text counts as encodable.
    TBSModule* module = GetBarcodeModule();
    if (!module || !module->IsBound()) return false;
    TAxisData x(true), y(false);
    int extent[2] = {0, 0};
    // The definition's variable mark decides how the engine takes the text; it comes from
    // the stored defaults, so it is set here for what the text is.
    const uint8_t stored = working_.IsVariable;
    working_.IsVariable = placeholder ? 1 : 0;
    const int result = module->ProcessBarcode(&label_.GetPrinterScale(), &label_.GetPrinter(), &working_, text.c_str(),
                                              int(text.size()), &x, &y, extent, 0);
    // Put back because CanClose copies `working_` into the barcode.
    working_.IsVariable = stored;
    return result == BS_OK;
}

bool TBarcodeDialog::CheckStartValue() {
    if (Encodes(GetStartValue())) return true;
    ShowMessageById(this, NotEncodableMessage);
    return false;
}

// Composes the coded value from the wizard's entries with a temporary function, so that it can be
// proved before the label's own function is changed. Entries without a variable add no part.
std::string TBarcodeDialog::ComposeEanContents() const {
    TVars outputs(&label_);
    std::string coded;
    {
        // The outputs join `outputs` and not the label. The block ends the function before the
        // loop below deletes them; the inputs stay owned by their entries.
        TEan128Operator function(&label_, 0, outputs, true);
        function.LeftSeparator = eanData_->LeftSeparator;
        function.RightSeparator = eanData_->RightSeparator;
        for (int i = 0; i < eanData_->EntryCount; ++i) {
            const TAppIDData& entry = *eanData_->Entries[size_t(i)];
            if (!entry.Var) continue;
            function.Parts.push_back({entry.Var->ID, entry.IdentifierID, entry.Multiplier});
            function.Inputs.push_back(entry.Var);
        }
        function.GetOutputSample(function.CodedOutput->ID, coded);
    }
    for (TVar* output : outputs) delete output;
    return coded;
}

// An EAN symbol is proved by the value its entries compose. A variable is tried in two steps:
// CheckForPrint must take it on a copy of the barcode, then its display text must encode. Without
// a trial variable there is nothing more to prove.
bool TBarcodeDialog::ProveFinalContents() {
    if (eanMode_) {
        if (Encodes(ComposeEanContents())) return true;
        ShowMessageById(this, NotEncodableMessage);
        return false;
    }
    // Fixed contents were encoded before.
    const std::unique_ptr<TVar> trial = MakeTrialVariable();
    if (!trial) return true;
    std::unique_ptr<TObject> copy(barcode_.Clone());
    auto& probe = static_cast<TBarcode&>(*copy);
    probe.BarcodeData = working_;
    if (!probe.CheckForPrint(trial.get(), false)) {
        ShowMessageById(this, RefusedVariableMessage);
        return false;
    }
    // The object shows the designer text of a value not known yet as a variable's.
    std::string text;
    trial->GetDisplayText(text, false, false);
    if (Encodes(text, true)) return true;
    ShowMessageById(this, NotEncodableMessage);
    return false;
}

// ---------------------------------------------------------------- applying

bool TBarcodeDialog::CanClose() {
    if (!TVarSourcePages::CanClose()) return false;
    const std::string name = name_->GetText();
    if (!CheckName(name) || !CheckSource()) return false;
    if (eanMode_ && eanData_->EntryCount == 0) {
        ShowMessageById(this, NotEncodableMessage);
        return false;
    }
    if (!eanMode_ && !IsVariableChosen() && !Encodes(contents_->GetText())) {
        ShowMessageById(this, NotEncodableMessage);
        return false;
    }
    // Everything that can refuse has been asked on working copies: from here the object changes.
    if (!ProveFinalContents()) return false;
    // A symbol that becomes EAN here loses its rotation, in the object and in the definition
    // alike; one that opened as EAN keeps it. `working_` must be changed before it is copied
    // below.
    if (!wasEan_ && eanMode_) {
        barcode_.Rotation = 0;
        working_.Orientation = 0;
    }
    const std::string oldName = barcode_.Name;
    ConvertConcatenationsToNames(name);
    if (!eanMode_ && !IsVariableChosen()) barcode_.Contents = contents_->GetText();
    barcode_.Name = name;
    barcode_.BarcodeData = working_;
    // A function that is kept is rewritten only for a real change, so closing without one leaves
    // its inputs and the human-readable text as they are.
    if (KeepsOwnSource() && EanDataChanged()) ComposeEanFunction(*eanFunction_);
    // Taken out of `eanFunction_` before ApplySource, but offered for removal only after it, when
    // the variable the barcode shows is settled.
    TEan128Operator* givenUp = !eanMode_ ? std::exchange(eanFunction_, nullptr) : nullptr;
    ApplySource(oldName);
    // The function goes once nothing but itself refers to its outputs (a text or a join may
    // show its text), and what it no longer reads once nothing else refers to it; while the
    // symbol shows its code it stays.
    if (givenUp && !(barcode_.Var && givenUp->HasOutput(barcode_.Var))) label_.RemoveFunctionIfUnused(*givenUp, true);
    for (TVar* var : retired_) label_.RemoveVariableIfUnused(var);
    retired_.clear();
    WriteDefaults();
    barcode_.Status = notPrinted_->GetCheck() == BF_CHECKED ? 2 : 0;
    return true;
}

// Each variable is listed once: CanClose may have it removed at the first mention, and a second
// would point to a deleted variable.
void TBarcodeDialog::Retire(TVar* var) {
    if (std::find(retired_.begin(), retired_.end(), var) == retired_.end()) retired_.push_back(var);
}

bool TBarcodeDialog::KeepsOwnSource() const { return eanMode_ && eanFunction_; }

// Compares the entry with its state when loaded and writes only the differing properties to
// `input`, so whatever else the label's variable holds survives. Returns the number of
// differences, for example 2 for a new prompt and a new length; with a null `input` it only
// counts.
int TBarcodeDialog::TakeEntryChanges(TVar* input, const TPromptVar& entry, const TPromptVar& loaded) {
    int changes = 0;
    const auto take = [&](bool changed, const std::function<void(TVar&)>& write) {
        if (!changed) return;
        ++changes;
        if (input) write(*input);
    };
    auto* prompt = dynamic_cast<TPromptVar*>(input);
    const auto fixed = [](const TPromptVar& var) { return var.DefaultType == TPromptVar::FixedDefault; };
    // The wizard knows a fixed value or a prompted one: a prompted input keeps its kind of default.
    take(fixed(entry) != fixed(loaded), [&](TVar&) {
        if (prompt) prompt->DefaultType = entry.DefaultType;
    });
    take(entry.DefaultValue != loaded.DefaultValue, [&](TVar&) {
        if (prompt) prompt->DefaultValue = entry.DefaultValue;
    });
    take(entry.Prompt != loaded.Prompt, [&](TVar&) {
        if (prompt) prompt->Prompt = entry.Prompt;
    });
    take(entry.IncrementType != loaded.IncrementType, [&](TVar& var) { var.IncrementType = entry.IncrementType; });
    take(entry.Step.StepInt != loaded.Step.StepInt, [&](TVar& var) { var.Step.StepInt = entry.Step.StepInt; });
    take(entry.GetRepeatCount(1) != loaded.GetRepeatCount(1),
         [&](TVar& var) { var.SetRepeatCount(entry.GetRepeatCount(1)); });
    take(entry.FixedLength != loaded.FixedLength, [&](TVar& var) { var.FixedLength = entry.FixedLength; });
    take(entry.Length != loaded.Length, [&](TVar& var) { var.Length = entry.Length; });
    take(entry.GetFormat() != loaded.GetFormat(), [&](TVar& var) { var.SetFormat(entry.GetFormat()); });
    return changes;
}

const TPromptVar* TBarcodeDialog::LoadedInput(int id) const {
    const auto found = loadedInputs_.find(id);
    return found == loadedInputs_.end() ? nullptr : found->second.get();
}

// Needs `eanFunction_` to be set, which CanClose tests through KeepsOwnSource. Parts are compared
// in order, so two different entries exchanged count as a change, and the equal counts tested
// first keep the index within the entries.
bool TBarcodeDialog::EanDataChanged() const {
    const TEanWizData& data = *eanData_;
    const TEan128Operator& function = *eanFunction_;
    if (data.LeftSeparator != function.LeftSeparator || data.RightSeparator != function.RightSeparator ||
        size_t(data.EntryCount) != function.Parts.size())
        return true;
    for (size_t i = 0; i < function.Parts.size(); ++i) {
        const TAppIDData& entry = *data.Entries[i];
        const TEan128Operator::Part& part = function.Parts[i];
        if (entry.LabelVarID != part.VariableID || entry.IdentifierID != part.AppID ||
            entry.Multiplier != part.Multiplier)
            return true;
        const TPromptVar* loaded = LoadedInput(entry.LabelVarID);
        if (bool(entry.Var) != bool(loaded) || (loaded && TakeEntryChanges(nullptr, *entry.Var, *loaded) > 0))
            return true;
    }
    return false;
}

void TBarcodeDialog::ApplyOwnSource() {
    if (eanMode_) MakeEanFunction();
}

// Adds a new function to the label, with its outputs among the label's variables, and binds the
// barcode to the coded one before the entries are written into it. Function 3 is named "Ean 3", or
// "SSCC 3" for that type.
void TBarcodeDialog::MakeEanFunction() {
    TVars& vars = label_.GetVariables();
    auto* function = new TEan128Operator(&label_, NextFreeOperatorId(label_.GetFunctions()), vars, true);
    function->SetName(Numbered(eanData_->Sscc ? "SSCC %d" : "Ean %d", function->ID));
    label_.GetFunctions().Add(function);
    TVar* coded = function->CodedOutput;
    barcode_.Var = coded;
    barcode_.VarID = coded->ID;
    coded->UseCount = 1;
    ComposeEanFunction(*function);
}

void TBarcodeDialog::ComposeEanFunction(TEan128Operator& function) {
    TVars& vars = label_.GetVariables();
    function.LeftSeparator = eanData_->LeftSeparator;
    function.RightSeparator = eanData_->RightSeparator;
    // The former inputs are set aside to be found again by id, and each forgets the function;
    // those an entry still reads are joined again in the loop, the others are retired after it.
    const std::vector<TVar*> before = std::exchange(function.Inputs, {});
    for (TVar* input : before) input->GetFunctions().Remove(&function);
    function.Parts.clear();
    for (int i = 0; i < eanData_->EntryCount; ++i) {
        const TAppIDData& entry = *eanData_->Entries[size_t(i)];
        const TAppID* identifier = FindAppIdById(entry.IdentifierID);
        // An input that stays keeps its name and id and takes only what was changed.
        TVar* input = entry.LabelVarID ? FindListVarById(before, entry.LabelVarID) : nullptr;
        const TPromptVar* loaded = input ? LoadedInput(input->ID) : nullptr;
        // A loaded input takes the entry's differences. An entry's variable without such an input
        // is copied into the label. An entry with neither a variable nor a label variable's id is
        // left out; one that has only the id falls through and keeps its part.
        if (input && entry.Var && loaded) {
            TakeEntryChanges(input, *entry.Var, *loaded);
        } else if (entry.Var) {
            auto* made = new TPromptVar(*entry.Var);
            // The copied id belongs to the wizard's list, so a free one of the label replaces it
            // before the variable joins.
            made->ID = NextFreeVarId(vars, 0);
            if (identifier)
                made->Name = MakeUniqueName(vars, identifier->Description.substr(0, TVar::MaxNameLength).c_str());
            vars.Add(made);
            input = made;
        } else if (!input && !entry.LabelVarID) {
            continue;
        }
        function.Parts.push_back({input ? input->ID : entry.LabelVarID, entry.IdentifierID, entry.Multiplier});
        // Two parts may read the same variable; it is joined as an input once.
        if (input && !function.HasInput(input)) {
            input->GetFunctions().Add(&function);
            function.Inputs.push_back(input);
        }
    }
    for (TVar* var : before)
        if (!function.HasInput(var)) Retire(var);
    TVar* coded = function.CodedOutput;
    TVar* human = function.HumanOutput;
    if (coded) {
        // As long as the function writes it: identifiers, separators and check digits too.
        coded->Length = function.GetOutputLength(*coded);
        coded->Value = eanData_->SampleData;
        std::string text;
        coded->GetDisplayText(text, true, false);
        barcode_.Contents = text;
        // The text goes under the symbol where it prints: a new symbol has no layout yet
        // beyond the point it was made at.
        barcode_.UpdateForPrinter();
    }
    if (!human) return;
    human->Length = function.GetOutputLength(*human);
    human->Value = eanData_->Text;
    std::string humanText;
    human->GetDisplayText(humanText, true, false);
    PlaceHumanText(human, humanText);
}

// Shows the text in the object found at loading, or makes one under the symbol when there is none.
// Binding moves the use count: the variable shown before loses one and `human` gains one.
void TBarcodeDialog::PlaceHumanText(TVar* human, const std::string& text) {
    if (humanText_) {
        if (humanText_->Var != human) {
            if (humanText_->Var) --humanText_->Var->UseCount;
            humanText_->Var = human;
            humanText_->VarID = human->ID;
            ++human->UseCount;
        }
        humanText_->SetValue(text, -1, -1);
        if (!humanText_->IsSelected()) {
            label_.RemoveObject(humanText_, false);
            humanText_->SelectState = 1;
            label_.AddObject(humanText_, false);
        }
    } else {
        const TRect symbol = barcode_.GetPrintedExtent();
        auto* made = new TText(&label_, label_.IncLastObjectId(), symbol.left, symbol.bottom);
        made->RotateFlag = 255;
        made->SetupUnits();
        made->ApplyDefaults();
        made->LogFont = working_.Font;
        // The definition's font is in the printer's dots; text sizes are tenths of a point.
        const TDeviceScale& printer = label_.GetPrinterScale();
        const TDeviceScale& points = PointSizeScale();
        // Printer dots become label units and these the point scale. abs is needed because a
        // LOGFONT height may be negative, which gives the character height instead of the cell
        // height.
        made->PtSizeY = points.LabelToDevice(printer.DeviceToLabel(std::abs(working_.Font.lfHeight), false), false);
        made->PtSizeX = points.LabelToDevice(printer.DeviceToLabel(std::abs(working_.Font.lfWidth), true), true);
        made->UpdateContents();
        made->SetValue(text, -1, -1);
        made->Var = human;
        made->VarID = human->ID;
        ++human->UseCount;
        made->UpdateForPrinter();
        const int32_t width = made->Rect.Width();
        // A text narrower than the symbol is centred under it: 60 under 100 moves right by 20. A
        // wider one is not moved.
        if (width < symbol.Width()) made->Rect = made->Rect.OffsetBy((symbol.Width() - width) / 2, 0);
        made->SelectState = 1;
        label_.AddObject(made, false);
        humanText_ = made;
    }
    if (TLabelView* view = label_.GetWindow()) view->InvalidateObject(humanText_);
    label_.RepaintObjectArea(humanRect_);
}

void TBarcodeDialog::WriteDefaults() {
    // The rotation is this symbol's own: set to 0 for the write and put back, it stays out of the
    // defaults.
    const int32_t rotation = barcode_.Rotation;
    barcode_.Rotation = 0;
    WriteObjectDefaults(barcode_, this);
    barcode_.Rotation = rotation;
}
