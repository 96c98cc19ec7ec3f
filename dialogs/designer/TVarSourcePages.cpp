/*
 * Lets an object take its value from fixed contents or from a variable: a prompt, counter, clock,
 * database field, join or currency conversion. ChooseFirstPage reads the object's present source,
 * FillPages loads the controls and snapshots them in shownPages_, and the handlers keep dependent
 * controls in step. On OK CheckSource comes first, then ConvertConcatenationsToNames under the old
 * name, then ApplySource, which compares fresh page values with the snapshot and changes the
 * variable in place, makes a new one or removes it. Variables and functions reach the label's
 * lists only while applying.
 */
#include "dialogs/designer/TVarSourcePages.h"
#include "dialogs/TVordEdit.h"

#include "services/messages.h"
#include "controls/widgets/TBitmapButton.h"
#include "controls/widgets/TExNumEdit.h"
#include "controls/widgets/TExactComboBox.h"
#include "controls/widgets/TTrComboBox.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TLabelDialogs.h"
#include "label/TLabelView.h"
#include "label/TObject.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "database/TVordDatabase.h"
#include "documents/application_link.h"
#include "variables/TClockVar.h"
#include "variables/TConcOperator.h"
#include "variables/TDatePicture.h"
#include "variables/TEuroCurrency.h"
#include "variables/TEuroOperator.h"
#include "variables/TFormat.h"
#include "variables/TIntlSettings.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"
#include "variables/TTimePicture.h"
#include "variables/TVars.h"
#include "workspace/TDBControlBar.h"

#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TListBox.h"
#include "platform/TRadioButton.h"
#include "platform/TStatic.h"
#include "platform/message_service.h"
#include "platform/numbers.h"
#include "platform/window_styles.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int HelpPagesBase = 1000;
constexpr int SampleValues = 10;
constexpr int DefaultPromptLength = 10, DefaultCounterLength = 10, ClockLength = 10, ResultLength = 10;
constexpr int DefaultFieldLength = 32;
constexpr int DateTitle = 1426, DateSubtitle = 1427, TimeTitle = 1428, TimeSubtitle = 1429;
constexpr int DateBitmap = 1525, TimeBitmap = 1526, DatabaseBitmap = 1564;
constexpr int UpGlyph = 605, DownGlyph = 604;
constexpr char DateInputPicture[] = "DD.MM.YYYY", TimeInputPicture[] = "HH:MM:SS";
constexpr char CrLf[] = "\r\n";
constexpr const char* RoundingTexts[] = {"0.01", "0.05", "0.10", "0.25", "0.50", "1", "5", "10"};

int ReadNumber(const TEdit& edit) { return platform::ParseInt32(edit.GetText()); }

void SetNumber(TEdit& edit, int value) { edit.SetText(std::to_string(value)); }

bool Checked(const QAbstractButton& button) { return button.isChecked(); }

// The picture text of a number or money variable of `length` places, from the
// Windows number format: "99" after the decimal separator, then groups of up to
// three "9"s with the thousands separator between them.
std::string NumberPictureText(int length) {
    // Built from right to left. With "." and "," and length 10 it grows from ".99" to "999.99" to
    // "999,999.99". With length 7 one place is left after "999.99", too little for a separator and
    // a digit, so the text stays at 6.
    std::string thousands, decimal;
    int decimals = 2, leadingZero = 1;
    TIntlSettings(TIntlSettings::FromWinIni).GetNumberFormat(thousands, decimal, decimals, leadingZero);
    std::string text = decimal + "99";
    bool digitsAdded = false;
    while (int(text.size()) < length) {
        int left = length - int(text.size());
        if (digitsAdded && left > 1) text = thousands + text;
        // The separator's place counts one, whether or not it was written.
        if (digitsAdded) --left;
        const int nines = std::min(3, left);
        if (nines <= 0) break;
        text = std::string(size_t(nines), '9') + text;
        digitsAdded = true;
    }
    return text;
}

// The one length the pages show of a variable: all its lines with their breaks.
int LengthOf(const TVarDialogXfer& xfer) {
    // A break counts two characters and the last line has none: 3 lines of 20 give 3 * 22 - 2 =
    // 64.
    return xfer.Multiline ? xfer.LineCount * (xfer.LineLength + 2) - 2 : xfer.LineLength;
}

// The id of the format the record chooses; -1 when it chooses none.
int ChosenFormatId(const TVarDialogXfer& xfer) {
    const int index = xfer.Formats.SelectedValue(-1);
    return index >= 0 && size_t(index) < xfer.FormatList.size() && xfer.FormatList[size_t(index)]
               ? xfer.FormatList[size_t(index)]->ID
               : -1;
}

// One line of `length` characters, unless the variable already has that length (its lines
// with their breaks, when it has several).
void SetLength(TVar& var, int length) {
    // A variable with 3 lines of 20 is shown as 64: writing 64 back leaves its lines alone, while
    // 65 makes it one line of 65.
    if (var.Length == length) return;
    var.Multiline = false;
    var.Length = var.LineLength = length;
    var.nLines = 1;
}

// Number pictures in place of both pictures: the value is an amount of money.
void UseNumberPictures(TVar& var) {
    var.SetInputPicture(TPicture::Create(TPicture::Number));
    var.SetOutputPicture(TPicture::Create(TPicture::Number));
}

// A copy of the definition, of the variable's own class.
std::unique_ptr<TVar> CopyOf(const TVar& var) {
    // The class must survive the copy: the Take methods look for a TPromptVar by dynamic_cast, so
    // a plain TVar would miss the prompt text and the start value.
    if (dynamic_cast<const TPromptVar*>(&var)) return std::make_unique<TPromptVar>(var);
    if (dynamic_cast<const TClockVar*>(&var)) return std::make_unique<TClockVar>(var);
    return std::make_unique<TVar>(var);
}

}  // namespace

TVarSourcePages::TVarSourcePages(TWindow* parent, TLabel& label, TObject& object, bool withVariable,
                                 const TDialogPages& pages, const TModule* bitmapModule, const TModule* module)
    : TObjectWizard(parent, pages, bitmapModule, module),
      label_(label),
      object_(object),
      withVariable_(withVariable),
      bitmapModule_(bitmapModule) {
    // The controls must exist first, since the handlers connect to picture_ and parts_ and walk
    // the button arrays.
    MakeControls();
    Handlers();
}

TVarSourcePages::~TVarSourcePages() = default;

void TVarSourcePages::MakeControls() {
    fixed_ = new TRadioButton(this, FixedId);
    variable_ = new TRadioButton(this, VariableId);
    // CheckedKind and CheckKind translate the index through tables in this same order: prompt,
    // counter, date, time, database, linked. A change here needs the same change there.
    const int kindIds[6] = {PromptKindId, CounterKindId, DateKindId, TimeKindId, DatabaseKindId, LinkedKindId};
    for (int i = 0; i < 6; ++i) kinds_[i] = new TRadioButton(this, kindIds[i]);
    today_ = new TStatic(this, TodayId);
    now_ = new TStatic(this, NowId);
    const TModule* module = GetModule();
    promptText_ = new TEdit(this, PromptTextId, MaxLength + 1);
    promptLength_ = new TExNumEdit(this, PromptLengthId, 0, 1, MaxLength, 1, 0, 3, 0, module);
    // The index is the Format of the page values: 0 any text, 1 digits, 2 EAN 128, 3 currency.
    // TakePrompt and IsCurrency rely on it.
    const int formatIds[4] = {AnyFormatId, NumericFormatId, Ean128FormatId, CurrencyId};
    for (int i = 0; i < 4; ++i) formats_[i] = new TRadioButton(this, formatIds[i]);
    sourceCurrency_ = new TComboBox(this, SourceCurrencyId);
    targetCurrency_ = new TComboBox(this, TargetCurrencyId);
    rounding_ = new TComboBox(this, RoundingId);
    startValue_ = new TEdit(this, StartValueId, MaxLength + 1);
    counterLength_ = new TExNumEdit(this, CounterLengthId, 0, 1, MaxLength, 1, 0, 3, 0, module);
    askStart_ = new TCheckBox(this, AskStartId);
    counterPrompt_ = new TEdit(this, CounterPromptId, MaxLength + 1);
    increment_ = new TRadioButton(this, IncrementId);
    decrement_ = new TRadioButton(this, DecrementId);
    step_ = new TExNumEdit(this, StepId, 0, 1, 1000, 1, 0, 4, 0, module);
    repeat_ = new TExNumEdit(this, RepeatId, 0, 1, 1000, 1, 0, 4, 0, module);
    limited_ = new TCheckBox(this, LimitedId);
    endValue_ = new TEdit(this, EndValueId, MaxLength + 1);
    counterSample_ = new TEdit(this, CounterSampleId, 0);
    picture_ = new TExactComboBox(this, PictureId);
    const int offsetIds[3] = {DaysId, MonthsId, YearsId};
    for (int i = 0; i < 3; ++i) offsets_[i] = new TExNumEdit(this, offsetIds[i], 0, 0, 1000, 1, 0, 4, 0, module);
    dateSample_ = new TEdit(this, DateSampleId, 0);
    fields_ = new TComboBox(this, FieldId);
    fieldLength_ = new TExNumEdit(this, FieldLengthId, 0, 1, MaxLength, 1, 0, 3, 0, module);
    databaseButton_ = new TButton(this, DatabaseButtonId);
    parts_ = new TListBox(this, PartsId);
    linkable_ = new TTrComboBox(this, LinkableId);
    addPart_ = new TButton(this, AddPartId);
    removePart_ = new TButton(this, RemovePartId);
    partUp_ = new TBitmapButton(this, nullptr, PartUpId, UpGlyph, nullptr, const_cast<TModule*>(bitmapModule_));
    partDown_ = new TBitmapButton(this, nullptr, PartDownId, DownGlyph, nullptr, const_cast<TModule*>(bitmapModule_));
    // The index is the SeparatorKind of the page values: 0 none, 1 new line, 2 the user's own
    // text.
    const int separatorIds[3] = {NoSeparatorId, NewLineSeparatorId, OwnSeparatorId};
    for (int i = 0; i < 3; ++i) separators_[i] = new TRadioButton(this, separatorIds[i]);
    separatorText_ = new TEdit(this, SeparatorTextId, MaxSeparator + 1);
    // The pages are filled and read by hand, control by control; the header is left in the
    // transfer.
    for (TControl* control : Controls())
        if (control->GetId() != HeaderId) control->DisableTransfer();
}

void TVarSourcePages::Handlers() {
    for (int id : {CounterKindId, PromptKindId, DateKindId, TimeKindId, LinkedKindId, DatabaseKindId})
        OnCommand(id, [this, id] {
            // The whole group is set from the clicked id, so exactly one kind is checked when
            // KindChanged asks for it.
            for (TRadioButton* kind : kinds_) kind->setChecked(kind->GetId() == id);
            KindChanged();
        });
    for (int id : {VariableId, FixedId})
        OnCommand(id, [this, id] {
            variable_->setChecked(id == VariableId);
            fixed_->setChecked(id == FixedId);
            TVordEdit* contents = GetContentsEdit();
            // An object that shows only its variable has no contents of its own: the
            // variable's design text it shows is not offered as fixed contents.
            if (contents && id == FixedId && object_.Var && object_.ContentsLeftOut &&
                contents->GetText() == shownContents_)
                contents->SetText("");
            // The contents can be edited only while they are the source; with a variable chosen
            // they are shown but locked.
            if (contents) contents->setEnabled(!Checked(*variable_));
            ChangeProperty();
        });
    // CounterLengthChanged also enables or locks the counter's prompt, which depends on this box,
    // and redraws the sample.
    OnCommand(AskStartId, [this] { CounterLengthChanged(); });
    OnNotify(StartValueId, platform::EN_KILLFOCUS, [this] { CounterLengthChanged(); });
    OnNotify(CounterLengthId, platform::EN_KILLFOCUS, [this] { CounterLengthChanged(); });
    OnNotify(CounterLengthId, TExNumEdit::StepNotification, [this] { CounterLengthChanged(); });
    for (int id : {StepId, RepeatId}) {
        OnNotify(id, platform::EN_KILLFOCUS, [this] { UpdateCounterSample(); });
        OnNotify(id, TExNumEdit::StepNotification, [this] { UpdateCounterSample(); });
    }
    for (int id : {IncrementId, DecrementId})
        OnCommand(id, [this, id] {
            increment_->setChecked(id == IncrementId);
            decrement_->setChecked(id == DecrementId);
            UpdateCounterSample();
        });
    OnNotify(CounterSampleId, platform::EN_SETFOCUS, [this] { UpdateCounterSample(); });
    OnNotify(EndValueId, platform::EN_KILLFOCUS, [this] { UpdateCounterSample(); });
    OnCommand(LimitedId, [this] {
        // Without a limit the end value is locked and emptied, so that an old entry neither
        // reaches the sample nor counts as a changed page value.
        endValue_->setEnabled(limited_->GetCheck() == BF_CHECKED);
        if (!endValue_->isEnabled()) endValue_->SetText("");
        UpdateCounterSample();
    });
    OnNotify(PictureId, platform::CBN_SELCHANGE, [this] { UpdateDateSamples(); });
    // The typed picture is taken as it is typed; the framework tells no focus loss of a combo box.
    connect(picture_, &QComboBox::editTextChanged, this, [this] { UpdateDateSamples(); });
    for (TExNumEdit* offset : offsets_) {
        OnNotify(offset->GetId(), platform::EN_KILLFOCUS, [this] { UpdateDateSamples(); });
        OnNotify(offset->GetId(), TExNumEdit::StepNotification, [this] { UpdateDateSamples(); });
    }
    // Entering the sample refreshes it, because the clock has moved on since it was last written.
    OnNotify(DateSampleId, platform::EN_SETFOCUS, [this] { UpdateDateSamples(); });
    for (TRadioButton* format : formats_)
        OnCommand(format->GetId(), [this, format] {
            for (TRadioButton* other : formats_) other->setChecked(other == format);
            UpdateCurrencyControls();
        });
    OnCommand(DatabaseButtonId, [this] { EditDatabase(); });
    OnNotify(FieldId, platform::CBN_SELCHANGE, [this] { FieldChosen(); });
    OnNotify(FieldLengthId, platform::EN_KILLFOCUS, [this] { FieldLengthChanged(); });
    OnNotify(FieldLengthId, TExNumEdit::StepNotification, [this] { FieldLengthChanged(); });
    OnCommand(PartUpId, [this] { MovePart(-1); });
    OnCommand(PartDownId, [this] { MovePart(1); });
    OnCommand(AddPartId, [this] { AddPart(); });
    OnCommand(RemovePartId, [this] { RemovePart(); });
    for (TRadioButton* separator : separators_)
        OnCommand(separator->GetId(), [this, separator] {
            for (TRadioButton* other : separators_) other->setChecked(other == separator);
            UpdateOwnSeparator();
        });
    // A click on the entry that is already current changes the selection without a
    // notification: the buttons follow the selection itself.
    connect(parts_, &QListWidget::itemSelectionChanged, this, [this] { UpdatePartButtons(); });
    OnNotify(LinkableId, platform::CBN_SELCHANGE, [this] { UpdateAddButton(); });
}

// ---------------------------------------------------------------- wizard slots

int TVarSourcePages::GetNextPage(int page) {
    // Returning the page itself means there is no next one: with fixed contents the general page
    // is the last, and each source page ends the path.
    if (page == GeneralPage) return Checked(*variable_) ? KindPage : GeneralPage;
    if (page != KindPage) return page;
    // Date and time share a page, so both take the default branch, as does a state with no kind
    // checked.
    switch (CheckedKind()) {
    case Kind::Counter: return CounterPage;
    case Kind::Prompt: return PromptPage;
    case Kind::Linked: return LinkedPage;
    case Kind::Database: return DatabasePage;
    default: return DateTimePage;
    }
}

bool TVarSourcePages::HasNextPage() {
    if (CurrentPage == GeneralPage) return Checked(*variable_);
    // The kind page leads on to some source page whatever is checked there; the source pages are
    // last.
    return CurrentPage == KindPage;
}

tagWIZTOP_CONTROL TVarSourcePages::GetV3Controls(int page) {
    tagWIZTOP_CONTROL header = TWizzard::GetV3Controls(page);
    // One page serves two kinds, so title, subtitle and picture are chosen at the moment the
    // header is asked for.
    if (page == DateTimePage) {
        const bool time = CheckedKind() == Kind::Time;
        header.titleId = time ? TimeTitle : DateTitle;
        header.subtitleId = time ? TimeSubtitle : DateSubtitle;
        header.bitmapId = time ? TimeBitmap : DateBitmap;
    } else if (page == DatabasePage) {
        header.bitmapId = DatabaseBitmap;
    }
    return header;
}

void TVarSourcePages::ChangeProperty() {
    TWizzard::ChangeProperty();
    if (CurrentPage == DateTimePage) {
        // Days, months and years mean nothing to a time. The edits and their captions are hidden
        // and shown together as the shared page changes its kind.
        const bool show = CheckedKind() != Kind::Time;
        for (TExNumEdit* offset : offsets_) offset->setVisible(show);
        for (int id : OffsetCaptionIds)
            if (QWidget* caption = GetControl(id)) caption->setVisible(show);
    }
    // The kind or the source may have changed on the way to this page, and the samples depend on
    // both.
    UpdateDateSamples();
}

int TVarSourcePages::GetHelpTopic() {
    // Topics are numbered by dialog and page: help id 44 and page 3 give 44003. A time gets the
    // topic after the date's, and the database page's topic is one above its page number too.
    int topic = HelpId * HelpPagesBase + CurrentPage;
    if (CurrentPage == DateTimePage && CheckedKind() == Kind::Time) ++topic;
    if (CurrentPage == DatabasePage) ++topic;
    return topic;
}

// ---------------------------------------------------------------- kinds

TVarSourcePages::Kind TVarSourcePages::CheckedKind() const {
    const Kind byIndex[6] = {Kind::Prompt, Kind::Counter, Kind::Date, Kind::Time, Kind::Database, Kind::Linked};
    // The first checked button in array order decides; with none checked the answer is None.
    for (int i = 0; i < 6; ++i)
        if (Checked(*kinds_[i])) return byIndex[i];
    return Kind::None;
}

void TVarSourcePages::CheckKind(Kind kind) {
    const Kind byIndex[6] = {Kind::Prompt, Kind::Counter, Kind::Date, Kind::Time, Kind::Database, Kind::Linked};
    // None is not in the table, so CheckKind(Kind::None) unchecks the six buttons.
    for (int i = 0; i < 6; ++i) kinds_[i]->setChecked(byIndex[i] == kind);
}

bool TVarSourcePages::IsVariableChosen() const { return Checked(*variable_); }

// ---------------------------------------------------------------- first page

int TVarSourcePages::ChooseFirstPage() {
    TVar* var = object_.Var;
    // The dialog's pointers to the object's own functions are found anew below, so leftovers of an
    // earlier set-up must go first.
    conc_ = nullptr;
    euro_ = nullptr;
    euroInput_ = nullptr;
    computedElsewhere_ = false;
    if (var) {
        switch (var->InputType) {
        // A counter is a prompted variable with an increment; without one the same input type is a
        // plain prompt.
        case TVar::Prompted: return firstPage_ = var->IncrementType != 0 ? CounterPage : PromptPage;
        case TVar::ComputerClock: return firstPage_ = DateTimePage;
        case TVar::DatabaseField: return firstPage_ = DatabasePage;
        case TVar::FunctionResult: {
            TOperator* source = var->GetSourceFunction();
            // Only a currency conversion is read as one; a number picture alone does not make it one.
            if (IsTextDialog() && source && source->OperatorKind == TOperator::Currency) {
                const int type = var->GetInputPicture()->GetType();
                // A conversion with another input picture is not read as one here and falls
                // through to the checks below.
                if (type == TPicture::Number || type == TPicture::Money) {
                    euro_ = static_cast<TEuroOperator*>(source);
                    // The amount the user types lives in the conversion's input. When it has none
                    // this stays null, and the methods below use the result variable instead.
                    euroInput_ = euro_->Inputs.empty() ? nullptr : euro_->Inputs.front();
                    return firstPage_ = PromptPage;
                }
            }
            if (source && source->OperatorKind == TOperator::Concatenation) {
                conc_ = static_cast<TConcOperator*>(source);
                return firstPage_ = LinkedPage;
            }
            // A function the pages cannot edit: a text then opens with its source locked, and
            // ApplySource leaves that source alone.
            computedElsewhere_ = IsTextDialog();
            return firstPage_ = GeneralPage;
        }
        default: return firstPage_ = GeneralPage;
        }
    }
    if (withVariable_) {
        // A new object with a variable opens on the page of the kind chosen beforehand; 3 and 4,
        // date and time, share one. Other values let the user choose on the kind page.
        switch (NewObjectVariableKind) {
        case 1: return firstPage_ = PromptPage;
        case 2: return firstPage_ = CounterPage;
        case 3:
        case 4: return firstPage_ = DateTimePage;
        case 5: return firstPage_ = DatabasePage;
        case 6: return firstPage_ = LinkedPage;
        default: return firstPage_ = KindPage;
        }
    }
    return firstPage_ = GeneralPage;
}

void TVarSourcePages::RebuildHistory() {
    if (firstPage_ == GeneralPage) return;
    // The wizard opens past its first page, so the pages before it are entered in the history by
    // hand. A text made with a counter gets general, kind, counter; an existing one opened without
    // withVariable_ gets general, counter.
    HistoryCount = 0;
    History[HistoryCount++] = GeneralPage;
    if (IsTextDialog() == withVariable_) History[HistoryCount++] = KindPage;
    if (firstPage_ > KindPage) History[HistoryCount++] = firstPage_;
}

// ---------------------------------------------------------------- filling

void TVarSourcePages::ResetPages() {
    // Puts the controls and the dialog's own notes back to their starting values. The filling
    // afterwards sets just what the variable has, so what it leaves out must already hold a usable
    // default.
    variable_->setChecked(withVariable_);
    fixed_->setChecked(!withVariable_);
    promptText_->SetText("");
    SetNumber(*promptLength_, DefaultPromptLength);
    CheckKind(Kind::None);
    for (TRadioButton* format : formats_) format->setChecked(false);
    parts_->ClearList();
    separators_[0]->setChecked(true);
    separators_[1]->setChecked(false);
    separators_[2]->setChecked(false);
    separatorText_->SetText("");
    SetNumber(*counterLength_, DefaultCounterLength);
    startValue_->SetText("");
    counterPrompt_->SetText("");
    endValue_->SetText("");
    askStart_->SetCheck(BF_UNCHECKED);
    increment_->setChecked(false);
    decrement_->setChecked(false);
    SetNumber(*step_, 1);
    step_->setEnabled(true);
    SetNumber(*repeat_, 1);
    limited_->SetCheck(BF_UNCHECKED);
    picture_->ClearList();
    picture_->SetText("");
    // No picture list is shown yet, so KindChanged has neither a kind to compare with nor a
    // picture to keep.
    pictureKind_ = Kind::None;
    keptPictures_.clear();
    for (TExNumEdit* offset : offsets_) SetNumber(*offset, 0);
    SetNumber(*fieldLength_, DefaultFieldLength);
    sourceCurrency_->ClearList();
    targetCurrency_->ClearList();
    for (const TEuroCurrency& currency : Currencies()) {
        sourceCurrency_->AddString(currency.Name);
        targetCurrency_->AddString(currency.Name);
    }
    sourceCurrency_->SetSelIndex(sourceCurrency_->GetCount() ? 0 : -1);
    targetCurrency_->SetSelIndex(targetCurrency_->GetCount() ? 0 : -1);
    rounding_->ClearList();
    // The item data carries the rounding's number; TakeCurrency reads it from there and not from
    // the text.
    for (uint32_t i = 0; i < std::size(RoundingTexts); ++i) rounding_->SetItemData(rounding_->AddString(RoundingTexts[i]), i);
    rounding_->SetSelIndex(0);
    // This frees the fixed-value variables offered before, so the lists that hold their ids must
    // be refilled afterwards.
    pendingFixedVars_.clear();
    pendingWidths_.clear();
    chosenField_.clear();
    shown_ = {};
    shownKind_ = Kind::None;
    shownCurrency_ = false;
    // The first database lookup among the label's functions supplies the fields; without one seek_
    // stays null and the database methods do nothing.
    seek_ = nullptr;
    for (TOperator* function : label_.GetFunctions())
        if (function->OperatorKind == TOperator::DatabaseLookup) {
            seek_ = static_cast<TSeekOperator*>(function);
            break;
        }
}

// Finds a variable by id in the label or among the pending ones, because a join's part may be a
// fixed-value variable that has not joined the label yet.
TVar* TVarSourcePages::FindPageVar(int id) const {
    if (TVar* var = FindVarById(label_.GetVariables(), id)) return var;
    for (const PendingFixedVar& pending : pendingFixedVars_)
        if (pending.Var->ID == id) return pending.Var.get();
    return nullptr;
}

// Ids held by pending variables and by made_ are unknown to the label's list, so they are stepped
// over here. If the label offers 8 while 8 is pending and 9 is in made_, the answer is 10.
int TVarSourcePages::NextVarId() const {
    const auto taken = [&](int id) { return FindPageVar(id) || (made_ && made_->ID == id); };
    int id = NextFreeVarId(label_.GetVariables(), 0);
    while (taken(id)) ++id;
    return id;
}

int TVarSourcePages::NextFunctionId() const { return NextFreeOperatorId(label_.GetFunctions()); }

void TVarSourcePages::FillLinkableList() {
    linkable_->ClearList();
    for (TObject* other : label_.GetObjects()) {
        if (other == &object_) continue;
        // What an object prints comes from its variable or, with fixed contents, from its
        // fixed-value variable; either can be a part of a join.
        TVar* var = other->Var ? other->Var : other->AuxVar;
        if (!var && (other->Kind == TObject::KindText || other->Kind == TObject::KindBarcode)) {
            // The fixed-value variable this object would get; it joins the label on OK only.
            auto fixedVar = std::make_unique<TPromptVar>(&label_, NextVarId());
            fixedVar->InputType = TVar::Prompted;
            fixedVar->Name = "FixedV" + std::to_string(fixedVar->ID);
            fixedVar->Description = other->Name;
            fixedVar->PromptType = 0;
            const std::string contents = other->GetContents() ? *other->GetContents() : std::string();
            fixedVar->DefaultValue = contents;
            fixedVar->DefaultType = TPromptVar::FixedDefault;
            fixedVar->Length = int(contents.size());
            fixedVar->HasMinValue = fixedVar->HasMaxValue = false;
            // Taken before the move into the pending list. The variable is on the heap, so the
            // pointer still holds when that list grows.
            var = fixedVar.get();
            pendingFixedVars_.push_back({other, std::move(fixedVar)});
        }
        if (!var) continue;
        // A variable that depends on this object's own would make the join feed on itself, so its
        // object is not offered.
        if ((object_.Var && var->DependsOn(object_.Var)) || (object_.AuxVar && var->DependsOn(object_.AuxVar)))
            continue;
        // The entry shows the object's name but carries the variable's id, which is what the join
        // is built from.
        linkable_->SetItemData(linkable_->AddString(other->Name), uint32_t(var->ID));
    }
    linkable_->SetSelIndex(linkable_->GetCount() ? 0 : -1);
}

// Loads the controls in layers: defaults, linkable objects, then the variable or the choice made
// for a new object. The rules run on the result, and the snapshot that later tells changes from
// untouched values comes last.
void TVarSourcePages::FillPages() {
    ResetPages();
    FillLinkableList();
    QWidget* contents = GetContentsEdit();
    if (!object_.Var || computedElsewhere_) {
        // Without a variable the pages start as a rising counter for any text, ready in case the
        // user turns to a variable.
        CheckKind(Kind::Counter);
        formats_[0]->setChecked(true);
        increment_->setChecked(true);
        if (contents) contents->setEnabled(true);
        // The dialog opens directly on a source page here, so the kind must match that page.
        if (firstPage_ > KindPage) {
            const Kind byTool[7] = {Kind::None, Kind::Prompt, Kind::Counter, Kind::Date, Kind::Time, Kind::Database,
                                    Kind::Linked};
            if (NewObjectVariableKind >= 1 && NewObjectVariableKind <= 6) CheckKind(byTool[NewObjectVariableKind]);
            // KindChanged fills the list on a click; here the kind was set without one.
            if (CheckedKind() == Kind::Date || CheckedKind() == Kind::Time)
                FillPictureList(CheckedKind() == Kind::Date ? TPicture::Date : TPicture::Time);
        }
        if (firstPage_ == GeneralPage && contents) FocusControl(contents);
    } else {
        FillFromVariable();
    }
    // With neither button checked or enabled the source cannot be changed, and the variable
    // handlers find nothing chosen.
    if (computedElsewhere_) {
        if (contents) contents->setEnabled(false);
        variable_->SetCheck(false);
        fixed_->SetCheck(false);
        variable_->setEnabled(false);
        fixed_->setEnabled(false);
    }
    // Before the snapshot: the rules cut texts, clear locked edits and choose a field, which would
    // otherwise look like the user's changes.
    RunPageRules();
    shownContents_ = object_.GetContents() ? *object_.GetContents() : std::string();
    // Remembers that a variable was there, because giving it up counts as a change of the fixed
    // value in UpdateFixedValueVar.
    shownWithVariable_ = object_.Var != nullptr;
    RememberShownPages();
}

void TVarSourcePages::RememberShownPages() { shownPages_ = ReadPageValues(); }

// Reads the pages into one comparable value. Two readings that are equal mean that the source was
// not touched, and the Take methods compare them member by member.
TVarSourcePages::PageValues TVarSourcePages::ReadPageValues() const {
    // Only what the chosen kind takes: a value typed for another kind on the way is no change.
    PageValues pages;
    pages.SourceKind = CheckedKind();
    pages.Variable = Checked(*variable_);
    switch (pages.SourceKind) {
        case Kind::Prompt:
            for (int i = 0; i < 4; ++i)
                if (Checked(*formats_[i])) pages.Format = i;
            pages.PromptText = promptText_->GetText();
            pages.PromptLength = ReadNumber(*promptLength_);
            pages.SourceCurrency = sourceCurrency_->GetText();
            pages.TargetCurrency = targetCurrency_->GetText();
            pages.Rounding = rounding_->GetSelIndex();
            break;
        case Kind::Counter:
            pages.StartValue = startValue_->GetText();
            pages.CounterLength = ReadNumber(*counterLength_);
            pages.AskStart = askStart_->GetCheck() == BF_CHECKED;
            pages.CounterPrompt = counterPrompt_->GetText();
            pages.Down = Checked(*decrement_);
            pages.Step = ReadNumber(*step_);
            pages.Repeat = ReadNumber(*repeat_);
            pages.Limited = limited_->GetCheck() == BF_CHECKED;
            pages.EndValue = endValue_->GetText();
            break;
        case Kind::Date:
            for (int i = 0; i < 3; ++i) pages.Offsets[i] = ReadNumber(*offsets_[i]);
            pages.Picture = PictureText();
            break;
        case Kind::Time: pages.Picture = PictureText(); break;
        case Kind::Database:
            // No selection reads as an empty name instead of asking the list for entry -1.
            pages.Field = fields_->GetSelIndex() < 0 ? std::string() : fields_->GetString(fields_->GetSelIndex());
            pages.FieldLength = ReadNumber(*fieldLength_);
            break;
        case Kind::Linked:
            // The ids are kept in list order, so moving a part is a change even when the set of
            // parts is the same.
            for (int i = 0; i < parts_->GetCount(); ++i) pages.Parts.push_back(parts_->GetItemData(i));
            pages.SeparatorKind = Checked(*separators_[1]) ? 1 : Checked(*separators_[2]) ? 2 : 0;
            pages.Separator = separatorText_->GetText();
            break;
        case Kind::None: break;
    }
    return pages;
}

// Shows the object's variable. FillDialog puts it into shown_, which stays for KindChanged to
// bring back the variable's own picture list; a conversion, a join and the plain input types then
// fill their own page.
void TVarSourcePages::FillFromVariable() {
    TVar& var = *object_.Var;
    var.FillDialog(shown_);
    if (QWidget* contents = GetContentsEdit()) contents->setEnabled(false);
    variable_->setChecked(true);
    fixed_->setChecked(false);
    // Both pages get the length, so that changing between prompt and counter starts from the
    // variable's own.
    SetNumber(*promptLength_, LengthOf(shown_));
    SetNumber(*counterLength_, LengthOf(shown_));
    if (euro_) {
        // The prompt belongs to the amount the user types, not to the converted result, so the
        // page is filled from the input.
        TVar& input = euroInput_ ? *euroInput_ : var;
        TVarDialogXfer amount;
        input.FillDialog(amount);
        shownCurrency_ = true;
        FillFromPrompt(amount, false);
    } else if (conc_) {
        CheckKind(Kind::Linked);
        FillLinkedList();
    } else {
        switch (var.InputType) {
            case TVar::Prompted:
                FillFromPrompt(shown_, var.IncrementType != 0);
                // A counter that steps days or hours keeps its step: the page's step is a number's.
                step_->setEnabled(var.Step.StepKind == TVarStep::NumberOrText);
                break;
            case TVar::ComputerClock: FillFromClock(shown_); break;
            case TVar::DatabaseField:
                CheckKind(Kind::Database);
                SetNumber(*fieldLength_, LengthOf(shown_));
                // The page names a field, the object knows a variable: the field whose variable
                // has the same id gives the name.
                if (seek_)
                    for (const TVordField& field : seek_->Fields)
                        if (field.Var && field.Var->ID == var.ID) chosenField_ = field.Name;
                break;
            default: break;
        }
    }
    // The kind as found. KeepsKind compares with it to decide between a change in place and a new
    // variable.
    shownKind_ = CheckedKind();
}

// Fills the prompt or the counter page from a prompted variable. The prompt text goes to both, so
// that it is still there when the user changes from one kind to the other.
void TVarSourcePages::FillFromPrompt(const TVarDialogXfer& xfer, bool counter) {
    CheckKind(counter ? Kind::Counter : Kind::Prompt);
    promptText_->SetText(xfer.Prompt);
    counterPrompt_->SetText(xfer.Prompt);
    if (counter) {
        startValue_->SetText(xfer.DefaultValue);
        // A fixed default means the start is used without asking; every other default type is one
        // the user is asked about.
        askStart_->SetCheck(xfer.DefaultType != TPromptVar::FixedDefault ? BF_CHECKED : BF_UNCHECKED);
        decrement_->setChecked(xfer.NumberDirection == 2);
        increment_->setChecked(xfer.NumberDirection != 2);
        SetNumber(*step_, xfer.NumberStep);
        SetNumber(*repeat_, xfer.NumberCount);
        limited_->SetCheck(xfer.RollOver ? BF_CHECKED : BF_UNCHECKED);
        // The end lies in the direction of counting. A counter from 100 down to 1 has minimum 1
        // and maximum 100, and its end is the minimum.
        endValue_->SetText(xfer.NumberDirection == 2 ? xfer.MinValue : xfer.MaxValue);
    } else {
        // These belong to the counter page and merely prepare it in case the user changes to a
        // counter.
        askStart_->SetCheck(BF_CHECKED);
        increment_->setChecked(true);
    }
    if (euro_) {
        formats_[3]->setChecked(true);
        // The combo boxes are set by currency name, since the operator stores names.
        sourceCurrency_->SetSelIndex(sourceCurrency_->findText(QString::fromStdString(euro_->InCurrency)));
        if (!euro_->Targets.empty())
            targetCurrency_->SetSelIndex(targetCurrency_->findText(QString::fromStdString(euro_->Targets[0].Currency)));
        // A stored rounding outside the list falls back to the first entry.
        rounding_->SetSelIndex(euro_->Rounding >= 0 && euro_->Rounding < rounding_->GetCount() ? euro_->Rounding : 0);
    } else {
        const int id = ChosenFormatId(xfer);
        // Digits and EAN 128 have buttons of their own; a variable with another format is shown as
        // any text. TakePrompt leaves that format alone unless the button changes.
        const int format = id == TFormat::DigitsId ? 1 : id == TFormat::Ean128CharsId ? 2 : 0;
        formats_[format]->setChecked(true);
    }
}

void TVarSourcePages::FillFromClock(const TVarDialogXfer& xfer) {
    // Whatever is not in the date format is shown as a time.
    const bool date = ChosenFormatId(xfer) == TFormat::DateId;
    CheckKind(date ? Kind::Date : Kind::Time);
    // Direction 3 is a distance from today. With another direction the three edits keep the zeros
    // they were reset to.
    if (date && xfer.DateDirection == 3) {
        SetNumber(*offsets_[0], xfer.Days);
        SetNumber(*offsets_[1], xfer.Months);
        SetNumber(*offsets_[2], xfer.Years);
    }
    ShowPictureList(xfer, date ? Kind::Date : Kind::Time);
    increment_->setChecked(true);
}

void TVarSourcePages::ShowPictureList(const TVarDialogXfer& xfer, Kind kind) {
    picture_->ClearList();
    for (const std::string& text : xfer.OutputPictures.Items) picture_->AddString(text);
    ChoosePicture(xfer.OutputPictures.Text);
    // Notes which kind the list belongs to, so that KindChanged knows when it must be replaced.
    pictureKind_ = kind;
}

void TVarSourcePages::ChoosePicture(const std::string& text) {
    // A picture that is not in the list gives index -1 and is put in as typed text; PictureText
    // reads both forms back.
    picture_->SetSelIndex(picture_->findText(QString::fromStdString(text), Qt::MatchExactly));
    if (picture_->GetSelIndex() < 0) picture_->SetText(text);
}

void TVarSourcePages::FillLinkedList() {
    // One entry a part, so that OK keeps the parts as they are: the object that shows it,
    // or the variable's own name when no object shows it.
    parts_->ClearList();
    for (int id : conc_->Parts) {
        TVar* var = FindVarById(label_.GetVariables(), id);
        // An id without a variable gets no entry, so it would be missing if the join were rebuilt
        // from the list.
        if (!var) continue;
        const std::optional<std::string> shownBy = label_.NameOfObjectShowing(id);
        parts_->SetItemData(parts_->AddString(shownBy.value_or(var->Name).c_str()), uint32_t(id));
    }
    const std::string& separator = conc_->GetSeparator();
    // The stored text decides the button: empty is none, a line break is new line, anything else
    // is shown as the user's own.
    const int index = separator.empty() ? 0 : separator == CrLf ? 1 : 2;
    for (int i = 0; i < 3; ++i) separators_[i]->setChecked(i == index);
    if (index == 2) separatorText_->SetText(separator);
    // Both forms are kept: the stored separator and what the edit gives back for it.
    // ChosenSeparator compares with the second and returns the first, so an untouched separator is
    // stored unaltered.
    keptSeparator_ = separator;
    shownSeparator_ = separatorText_->GetText();
}

void TVarSourcePages::FillPictureList(int type) {
    // A new clock variable's own list, as the variable dialog offers it.
    TClockVar clock(&label_);
    // The variable lives for this call alone and is not added to the label; FillDialog fills in
    // the pictures it offers.
    clock.InputType = TVar::ComputerClock;
    clock.SetFormat(label_.FindFormat(type == TPicture::Date ? TFormat::DateId : TFormat::TimeId));
    clock.SetInputPicture(TPicture::Create(type));
    clock.SetOutputPicture(TPicture::Create(type));
    TVarDialogXfer xfer;
    clock.FillDialog(xfer);
    ShowPictureList(xfer, type == TPicture::Date ? Kind::Date : Kind::Time);
}

// Filling sets the controls without the user's clicks, so the rules that follow such clicks are
// run by hand once.
void TVarSourcePages::RunPageRules() {
    CounterLengthChanged();
    UpdateCurrencyControls();
    UpdatePartButtons();
    UpdateAddButton();
    UpdateOwnSeparator();
    endValue_->setEnabled(limited_->GetCheck() == BF_CHECKED);
    UpdateDateSamples();
    FillFieldList();
    ChangeProperty();
}

// ---------------------------------------------------------------- page rules

void TVarSourcePages::KindChanged() {
    const Kind kind = CheckedKind();
    // The list is replaced only when it belongs to the other clock kind or is empty; a repeated
    // click keeps the picture chosen.
    if ((kind == Kind::Date || kind == Kind::Time) && (pictureKind_ != kind || picture_->GetCount() == 0)) {
        // The picture chosen for the other clock kind waits for it; the variable's own
        // list comes back with its kind.
        if (pictureKind_ == Kind::Date || pictureKind_ == Kind::Time) keptPictures_[pictureKind_] = PictureText();
        // For the kind the object came with, its own list returns, with a picture of its own if it
        // has one.
        if (kind == shownKind_)
            ShowPictureList(shown_, kind);
        else
            FillPictureList(kind == Kind::Date ? TPicture::Date : TPicture::Time);
        // Last, because refilling the list chooses a picture itself. From date to time and back,
        // the date picture picked before is chosen again.
        if (const auto kept = keptPictures_.find(kind); kept != keptPictures_.end()) ChoosePicture(kept->second);
    }
    ChangeProperty();
    UpdateCounterSample();
}

void TVarSourcePages::CounterLengthChanged() {
    const int length = ReadNumber(*counterLength_);
    // A length beyond the maximum is left for the user to correct; the texts are not touched.
    if (length > MaxLength) return;
    if (length > 0) {
        for (TEdit* edit : {startValue_, endValue_}) {
            // The limit stops further typing, while text already there is cut by hand: with length
            // 4, "123456" becomes "1234".
            edit->setMaxLength(length);
            const std::string text = edit->GetText();
            if (int(text.size()) > length) edit->SetText(text.substr(0, size_t(length)));
        }
    }
    counterPrompt_->setEnabled(askStart_->GetCheck() == BF_CHECKED);
    UpdateCounterSample();
}

void TVarSourcePages::UpdateCounterSample() {
    const bool limited = limited_->GetCheck() == BF_CHECKED;
    // Without a start, or with a limit that has no end yet, there is no series to show.
    if (!Checked(*variable_) || CheckedKind() != Kind::Counter || startValue_->GetText().empty() ||
        (limited && endValue_->GetText().empty())) {
        counterSample_->SetText("");
        return;
    }
    // The series is counted on a variable of its own, which is not in the label, so trying values
    // leaves the object's counter alone.
    TVar scratch(&label_);
    scratch.SetFormat(label_.FindFormat(TFormat::FallbackId));
    // Length, step and repeat are raised to at least 1, because an edit may be empty or at zero
    // while the user types.
    scratch.Length = std::max(1, ReadNumber(*counterLength_));
    scratch.SetText(startValue_->GetText());
    scratch.IncrementType = Checked(*decrement_) ? 2 : 1;
    scratch.Step.StepInt = std::max(1, ReadNumber(*step_));
    scratch.SetRepeatCount(std::max(1, ReadNumber(*repeat_)));
    if (limited) {
        scratch.HasMinValue = scratch.HasMaxValue = true;
        // Counting down turns the limits round: from 10 down to 1 the end 1 is the minimum and the
        // start 10 the maximum.
        const bool down = scratch.IncrementType == 2;
        scratch.MinValue = down ? endValue_->GetText() : startValue_->GetText();
        scratch.MaxValue = down ? startValue_->GetText() : endValue_->GetText();
        scratch.RollOver = true;
    }
    std::string sample;
    for (int i = 0; i < SampleValues; ++i) {
        std::string value;
        // Printed before the step, so the first value of the ten is the start itself.
        scratch.GetPrintText(value);
        if (i) sample += ", ";
        sample += value;
        scratch.Increment(1, 1);
    }
    counterSample_->SetText(sample);
}

// The chosen entry goes before the text; with no entry chosen, the typed text is the picture.
std::string TVarSourcePages::PictureText() const {
    const int index = picture_->GetSelIndex();
    return index < 0 ? picture_->GetText() : picture_->GetString(index);
}

void TVarSourcePages::UpdateDateSamples() {
    // Prints the present moment with the default picture of a format. The kind page's two examples
    // use it and are refreshed whatever kind is chosen.
    const auto clockSample = [&](int format, int type) {
        TClockVar clock(&label_);
        clock.SetFormat(label_.FindFormat(format));
        clock.SetInputPicture(TPicture::Create(type));
        clock.SetOutputPicture(TPicture::Create(type));
        clock.RefreshClock();
        std::string out;
        clock.GetPrintText(out);
        return out;
    };
    today_->SetText(clockSample(TFormat::DateId, TPicture::Date));
    now_->SetText(clockSample(TFormat::TimeId, TPicture::Time));
    const Kind kind = CheckedKind();
    // The page's own sample needs a clock variable; for another source it is emptied.
    if (!Checked(*variable_) || (kind != Kind::Date && kind != Kind::Time)) {
        dateSample_->SetText("");
        return;
    }
    const bool date = kind == Kind::Date;
    TClockVar clock(&label_);
    clock.InputType = TVar::ComputerClock;
    clock.SetFormat(label_.FindFormat(date ? TFormat::DateId : TFormat::TimeId));
    auto input = TPicture::Create(date ? TPicture::Date : TPicture::Time);
    // The input picture is given a fixed text, as MakeDefaults does, so the sample differs from
    // today's example in the output picture and the offsets alone.
    input->SetText(date ? DateInputPicture : TimeInputPicture);
    auto output = TPicture::Create(date ? TPicture::Date : TPicture::Time);
    output->SetText(PictureText());
    clock.SetInputPicture(std::move(input));
    clock.SetOutputPicture(std::move(output));
    if (date) {
        const int days = ReadNumber(*offsets_[0]), months = ReadNumber(*offsets_[1]), years = ReadNumber(*offsets_[2]);
        // The same test as in TakeClock: with three zeros the step is left out and the date is
        // today's.
        if (days > 0 || months > 0 || years > 0) {
            clock.IncrementType = 3;
            clock.Step.Init(TVarStep::DateKind);
            clock.Step.StepDay = days;
            clock.Step.StepMon = months;
            clock.Step.StepYear = years;
        }
    }
    clock.RefreshClock();
    std::string sample;
    clock.GetPrintText(sample);
    if (!date && IsTextDialog()) {
        // A second value is printed with a step of twelve hours, so that the sample shows the
        // picture in both halves of the day.
        clock.IncrementType = 3;
        clock.Step.Init(TVarStep::TimeKind);
        clock.Step.StepHour = 12;
        clock.Step.StepMin = 0;
        clock.Step.StepSec = 0;
        std::string later;
        clock.GetPrintText(later);
        sample += ", " + later;
    }
    dateSample_->SetText(sample);
}

void TVarSourcePages::UpdateCurrencyControls() {
    const bool currency = Checked(*formats_[3]);
    // Currencies and rounding count only for a conversion, so they follow its button.
    for (TComboBox* combo : {sourceCurrency_, targetCurrency_, rounding_}) combo->setEnabled(currency);
}

void TVarSourcePages::UpdateOwnSeparator() {
    separatorText_->setEnabled(Checked(*separators_[2]));
    // Leaving the own separator drops its text, so coming back to it starts empty.
    if (!separatorText_->isEnabled()) separatorText_->SetText("");
}

// ---------------------------------------------------------------- database page

void TVarSourcePages::FillFieldList() {
    fields_->ClearList();
    if (!seek_) return;
    const TVordField* remembered = nullptr;
    for (const TVordField& field : seek_->Fields) {
        if (!field.Selected) continue;
        fields_->AddString(field.Name);
        // The remembered field wins whenever it is met. Before a choice was made, the first
        // selected field is taken and kept by the test for remembered.
        if (field.Name == chosenField_ || (!remembered && chosenField_.empty())) remembered = &field;
    }
    if (!remembered)
        for (const TVordField& field : seek_->Fields)
            if (field.Selected) {
                remembered = &field;
                break;
            }
    if (remembered && chosenField_.empty()) chosenField_ = remembered->Name;
    fields_->SetSelIndex(fields_->findText(QString::fromStdString(chosenField_), Qt::MatchExactly));
    if (remembered) {
        const auto pending = pendingWidths_.find(remembered->Name);
        // A width typed in this dialog goes before the stored one, which it has not replaced yet.
        const int width = pending != pendingWidths_.end() ? pending->second : remembered->Width;
        // A field in use shows its variable's length. A new one gets its width but at most 32:
        // width 80 starts at 32, width 12 at 12.
        SetNumber(*fieldLength_, remembered->Var ? remembered->Var->Length : std::min(DefaultFieldLength, width));
    }
}

void TVarSourcePages::FieldChosen() {
    if (!seek_) return;
    const int index = fields_->GetSelIndex();
    if (index < 0) return;
    chosenField_ = fields_->GetString(index);
    const int field = seek_->FindField(chosenField_);
    // The name may be missing from the lookup; the length then stays as it is.
    if (field < 0) return;
    // A field that has its variable shows that variable's length: picking it changes nothing.
    const TVordField& chosen = seek_->Fields[size_t(field)];
    const auto pending = pendingWidths_.find(chosenField_);
    const int width = pending != pendingWidths_.end() ? pending->second : chosen.Width;
    SetNumber(*fieldLength_, chosen.Var ? chosen.Var->Length : std::min(DefaultFieldLength, width));
}

void TVarSourcePages::FieldLengthChanged() {
    if (!seek_) return;
    const TVordDatabase& database = seek_->GetDatabase();
    // A fixed-width text table keeps the widths of its definition.
    if (database.DriverType == "TEXT" && !database.Delimited) return;
    if (seek_->FindField(chosenField_) < 0) return;
    const int length = ReadNumber(*fieldLength_);
    // The width waits here under the field's name and reaches the lookup on OK, so Cancel leaves
    // the lookup's widths alone.
    if (length >= 1 && length <= MaxLength) pendingWidths_[chosenField_] = length;
}

void TVarSourcePages::EditDatabase() {
    // The frame's own database bar, asked of the shell by its type: a search of the
    // frame's children by class would take the first widget for a bar.
    TApplicationLink* shell = GetApplicationLink();
    auto* bar = shell ? dynamic_cast<TDBControlBar*>(shell->GetDatabaseBar()) : nullptr;
    if (!bar) return;
    bar->EditDatabase(this);
    // The edit may have replaced, added or removed the label's lookup, so the old pointer is
    // dropped before the search and stays null when none is found.
    seek_ = nullptr;
    for (TOperator* function : label_.GetFunctions())
        if (function->OperatorKind == TOperator::DatabaseLookup) {
            seek_ = static_cast<TSeekOperator*>(function);
            break;
        }
    FillFieldList();
}

// ---------------------------------------------------------------- linked page

void TVarSourcePages::UpdatePartButtons() {
    const int selected = parts_->GetSelIndex();
    // With nothing selected the index is -1 and the three buttons are off; the first part cannot
    // go up nor the last one down.
    partUp_->setEnabled(selected > 0);
    partDown_->setEnabled(selected >= 0 && selected < parts_->GetCount() - 1);
    removePart_->setEnabled(selected >= 0);
}

void TVarSourcePages::UpdateAddButton() {
    const int chosen = linkable_->GetSelIndex();
    // The parts list is searched by name, so an object already in the join is not offered for
    // adding again.
    addPart_->setEnabled(chosen >= 0 && parts_->FindStringExact(linkable_->GetString(chosen)) < 0);
}

void TVarSourcePages::AddPart() {
    const int chosen = linkable_->GetSelIndex();
    if (chosen < 0) return;
    const std::string name = linkable_->GetString(chosen);
    // Tested again although the button follows the same rule; the id moves along as item data,
    // which TakeParts reads.
    if (parts_->FindStringExact(name) < 0) parts_->SetItemData(parts_->AddString(name.c_str()), linkable_->GetItemData(chosen));
    UpdateAddButton();
}

void TVarSourcePages::RemovePart() {
    const int selected = parts_->GetSelIndex();
    if (selected >= 0) parts_->DeleteString(selected);
    UpdatePartButtons();
    UpdateAddButton();
}

void TVarSourcePages::MovePart(int by) {
    const int selected = parts_->GetSelIndex();
    const int target = selected + by;
    // The selection is tested by itself: without one, moving down would give target 0, which looks
    // valid.
    if (selected < 0 || target < 0 || target >= parts_->GetCount()) return;
    const std::string name = parts_->GetString(selected);
    const uint32_t data = parts_->GetItemData(selected);
    // The position holds in both directions because the part is taken out first: moving A down in
    // A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    parts_->DeleteString(selected);
    parts_->InsertString(name.c_str(), target);
    // The new entry comes with text alone, so the variable's id is attached again; without it the
    // part would be lost on OK.
    parts_->SetItemData(target, data);
    parts_->SetSelIndex(target);
    UpdatePartButtons();
}

// ---------------------------------------------------------------- checks

bool TVarSourcePages::Refuse(QWidget* control, int message) {
    // The page is found from the control: a control of a hidden page cannot take the focus first.
    const int page = control ? FindCategoryOf(control, Pages, PageCount) : -1;
    if (page >= 0) {
        CurrentPage = page;
        PageManager.ShowPage(Pages[page].pageId);
        ChangeProperty();
    }
    if (control) FocusControl(control);
    ShowMessageById(this, message);
    return false;
}

bool TVarSourcePages::CheckName(const std::string& name) {
    if (name.empty()) {
        ShowMessageById(this, NoNameMessage);
        return false;
    }
    // The object itself does not count, nor does one with the same id. The comparison is exact, so
    // names that differ in case are different names.
    for (TObject* object : label_.GetObjects())
        if (object != &object_ && object->ID != object_.ID && object->Name == name) {
            ShowMessageById(this, NameUsedMessage);
            return false;
        }
    return true;
}

bool TVarSourcePages::CheckSource() {
    // Tested before the other rules, so an empty join is refused while its page is up, whatever
    // else is set.
    if (CurrentPage == LinkedPage && parts_->GetCount() == 0) return Refuse(nullptr, NoPartsMessage);
    if (computedElsewhere_) return true;
    // Fixed contents may not be empty. With neither button checked, both this test and the next
    // let the dialog pass on.
    if (Checked(*fixed_) && GetContents().empty()) return Refuse(GetContentsEdit(), NoContentsMessage);
    if (!Checked(*variable_)) return true;
    // A variable the pages leave as it was is not checked again: a job file set it up.
    const PageValues now = ReadPageValues();
    if (KeepsKind(now) && now == shownPages_) return true;
    switch (CheckedKind()) {
    case Kind::Prompt:
        if (promptText_->GetText().empty()) return Refuse(promptText_, NoPromptMessage);
        break;
    case Kind::Counter:
        if (startValue_->GetText().empty()) return Refuse(startValue_, NoStartMessage);
        // The order decides which message comes first: start, end, then the start's own check, and
        // the prompt last, which is needed only when the start is asked for.
        if (limited_->GetCheck() == BF_CHECKED && endValue_->GetText().empty()) return Refuse(endValue_, NoEndMessage);
        if (!CheckStartValue()) return false;
        if (askStart_->GetCheck() == BF_CHECKED && counterPrompt_->GetText().empty())
            return Refuse(counterPrompt_, NoPromptMessage);
        break;
    case Kind::Date:
    case Kind::Time:
        // An empty picture would print nothing, so a date or time needs one, chosen or typed.
        if (PictureText().empty()) return Refuse(picture_, NoPictureMessage);
        break;
    case Kind::Database:
        if (fields_->GetSelIndex() < 0) return Refuse(fields_, NoFieldMessage);
        break;
    default: break;
    }
    return true;
}

// ---------------------------------------------------------------- applying

void TVarSourcePages::ConvertConcatenationsToNames(const std::string& newName) {
    // An object that keeps its name and the variables it shows leaves the joins as they are:
    // a fixed text stays fixed with its fixed-value variable, only its value may change.
    const PageValues now = ReadPageValues();
    // The variables stay when the source is computed elsewhere, is the dialog's own, keeps its
    // kind, or was fixed and remains so.
    const bool keepsVariables =
        computedElsewhere_ || KeepsOwnSource() || KeepsKind(now) || (!object_.Var && !now.Variable);
    if (newName == object_.Name && !(object_.Var && object_.AuxVar) && keepsVariables) return;
    // Joins that read this object change its variables for its name here. ApplySource turns the
    // names back into inputs once the new variables exist, so the two calls belong together, this
    // one before the name changes.
    for (TOperator* function : label_.GetFunctions()) {
        if (function->OperatorKind != TOperator::Concatenation) continue;
        if ((object_.Var && function->HasInput(object_.Var)) || (object_.AuxVar && function->HasInput(object_.AuxVar)))
            static_cast<TConcOperator*>(function)->InputsToObjectNames(object_.Var, object_.AuxVar, object_.Name);
    }
}

void TVarSourcePages::RemoveOldVariable() {
    TVar* var = object_.Var;
    if (!var) return;
    // The object lets go of the variable first, so that the questions below about further use are
    // asked without it.
    object_.Var = nullptr;
    object_.VarID = 0;
    --var->UseCount;
    // At most one of the two is set, by ChooseFirstPage or by the method that made the function;
    // both are null for a variable without one.
    TOperator* source = euro_ ? static_cast<TOperator*>(euro_) : conc_;
    if (source && label_.IsFunctionUsed(*source)) {
        // The function's result stays with what still refers to it.
        euro_ = nullptr;
        euroInput_ = nullptr;
        conc_ = nullptr;
        return;
    }
    if (euro_) {
        // The links are cut from both sides before the function leaves the label, so that no
        // variable keeps a reader that is gone.
        euro_->Inputs.clear();
        euro_->Outputs.clear();
        euro_->Targets.clear();
        if (euroInput_) euroInput_->GetFunctions().Remove(euro_);
        label_.GetFunctions().Remove(euro_);
        // The function is handed over for undo instead of being deleted here.
        label_.KeepForUndo(euro_);
        euro_ = nullptr;
        // After the function is out of its reader list, the amount's variable goes too unless
        // something else uses it.
        label_.RemoveVariableIfUnused(euroInput_);
        euroInput_ = nullptr;
    } else if (conc_) {
        // Each input must forget the join before the list is cleared, since the list is the way to
        // find them.
        for (TVar* input : conc_->Inputs) input->GetFunctions().Remove(conc_);
        conc_->Inputs.clear();
        conc_->Outputs.clear();
        label_.GetFunctions().Remove(conc_);
        label_.KeepForUndo(conc_);
        conc_ = nullptr;
    }
    // A database field stays with its lookup, any other with what still refers to it.
    label_.RemoveVariableIfUnused(var);
}

// Makes a variable with the settings the pages do not show: type, name, formats and input picture.
// The caller owns it and TakePages adds the page values. A field, a join and no kind give null.
std::unique_ptr<TVar> TVarSourcePages::MakeDefaults(Kind kind) const {
    std::unique_ptr<TVar> made;
    if (kind == Kind::Prompt || kind == Kind::Counter) {
        auto var = std::make_unique<TPromptVar>(&label_, NextVarId());
        var->InputType = TVar::Prompted;
        var->ValueRequired = true;
        var->PromptType = 0;
        // The name is built from the id, so variable 12 becomes "PromptV12".
        var->Name = "PromptV" + std::to_string(var->ID);
        made = std::move(var);
    } else if (kind == Kind::Date || kind == Kind::Time) {
        const bool date = kind == Kind::Date;
        const int type = date ? TPicture::Date : TPicture::Time;
        auto var = std::make_unique<TClockVar>(&label_);
        var->ID = NextVarId();
        var->InputType = TVar::ComputerClock;
        var->Name = "ClockV" + std::to_string(var->ID);
        var->Length = ClockLength;
        var->SetFormat(label_.FindFormat(date ? TFormat::DateId : TFormat::TimeId));
        var->Step.StepKind = date ? TVarStep::DateKind : TVarStep::TimeKind;
        auto input = TPicture::Create(type);
        // The input picture is fixed, while the output picture gets the user's text later in
        // TakeClock.
        input->SetText(date ? DateInputPicture : TimeInputPicture);
        var->SetInputPicture(std::move(input));
        var->SetOutputPicture(TPicture::Create(type));
        made = std::move(var);
    } else {
        return nullptr;
    }
    // One line of its length.
    made->LineLength = made->Length;
    made->nLines = 1;
    return made;
}

std::unique_ptr<TVar> TVarSourcePages::MakeVariable(const PageValues& now) {
    const Kind kind = now.SourceKind;
    // A join needs just a result variable here; its parts and its operator come later, once the
    // old source is gone.
    if (kind == Kind::Linked) return MakeResult(ResultLength, "ConcV", -1, false);
    std::unique_ptr<TVar> var = MakeDefaults(kind);
    if (!var) return nullptr;
    // The amount a conversion takes; its picture text follows the length.
    if (IsCurrency(now)) UseNumberPictures(*var);
    // No earlier values are given, so the page values are taken whole and not by difference.
    TakePages(*var, now, nullptr);
    return var;
}

bool TVarSourcePages::IsCurrency(const PageValues& pages) const {
    // Currency is the fourth prompt format and exists in the text dialog alone; elsewhere the same
    // page values stay a plain prompt.
    return IsTextDialog() && pages.SourceKind == Kind::Prompt && pages.Format == 3;
}

TVar* TVarSourcePages::ChosenFieldVar() const {
    if (!seek_) return nullptr;
    const int index = seek_->FindField(fields_->GetString(fields_->GetSelIndex()));
    // A field without a variable, or a name the lookup does not know, gives null.
    return index < 0 ? nullptr : seek_->Fields[size_t(index)].Var;
}

TVar* TVarSourcePages::TakeDatabaseField() {
    TVar* var = ChosenFieldVar();
    if (!var) return nullptr;
    SetLength(*var, ReadNumber(*fieldLength_));
    // The variable belongs to the lookup and may be shown by several objects, so its count goes up
    // by one, and the length set above applies to those objects too.
    ++var->UseCount;
    return var;
}

std::unique_ptr<TVar> TVarSourcePages::MakeResult(int length, const char* name, int number, bool money) const {
    auto output = std::make_unique<TVar>(&label_, NextVarId());
    output->InputType = TVar::FunctionResult;
    // A number below zero takes the variable's own id. A conversion passes the amount's: with
    // amount 8 the result may have id 9 and still be called "EuroV8".
    output->Name = name + std::to_string(number < 0 ? output->ID : number);
    output->Length = output->LineLength = length;
    output->nLines = 1;
    if (money) UseNumberPictures(*output);
    return output;
}

void TVarSourcePages::TakeParts(TConcOperator& conc) {
    // The old inputs must drop the join as a reader before the lists are rebuilt from the page.
    for (TVar* input : conc.Inputs) input->GetFunctions().Remove(&conc);
    conc.Inputs.clear();
    conc.Parts.clear();
    for (int i = 0; i < parts_->GetCount(); ++i) {
        // The id may belong to a pending fixed-value variable. Adding the join to its functions is
        // also the mark by which ApplyPendingFixedVars later lets it into the label.
        TVar* part = FindPageVar(int(parts_->GetItemData(i)));
        if (!part) continue;
        conc.Parts.push_back(part->ID);
        part->GetFunctions().Add(&conc);
        conc.Inputs.push_back(part);
    }
    conc.SetSeparator(ChosenSeparator());
    // Comes last, because the outputs depend on the parts and on the separator.
    conc.UpdateOutputs();
}

std::string TVarSourcePages::ChosenSeparator() const {
    if (Checked(*separators_[1])) return CrLf;
    if (!Checked(*separators_[2])) return {};
    const std::string typed = separatorText_->GetText();
    // Text the user left alone returns the stored separator; new text is cut to the permitted
    // length.
    return typed == shownSeparator_ && !typed.empty() ? keptSeparator_ : typed.substr(0, MaxSeparator);
}

// Adds an operator with its output and no parts yet; TakeJoin fills them in. The result is handed
// back unowned, and ShowNewVariable puts it into the label.
TVar* TVarSourcePages::MakeConcatenation(std::unique_ptr<TVar> output) {
    auto* conc = new TConcOperator(&label_, NextFunctionId(), label_.GetVariables(), false);
    conc->SetName("Conc " + std::to_string(conc->ID));
    conc->Outputs.push_back(output.get());
    label_.GetFunctions().Add(conc);
    conc_ = conc;
    return output.release();
}

TVar* TVarSourcePages::MakeCurrencyConversion(TVar* prompt, std::unique_ptr<TVar> result) {
    // The amount's variable joins the label here, the result later in ShowNewVariable.
    label_.GetVariables().Add(prompt);
    auto* euro = new TEuroOperator(&label_, NextFunctionId());
    euro->SetName("Euro " + std::to_string(euro->ID));
    TEuroVar target;
    target.Var = result.get();
    target.VarID = result->ID;
    euro->Outputs.push_back(result.get());
    euro->Inputs.push_back(prompt);
    // The link goes both ways: the operator knows its input, and the input lists the operator as a
    // reader.
    prompt->GetFunctions().Add(euro);
    euro->Targets.push_back(target);
    label_.GetFunctions().Add(euro);
    // Set at once, because TakeCurrency runs next and writes through these two members.
    euro_ = euro;
    euroInput_ = prompt;
    return result.release();
}

// Builds a variable as OK would make it, without touching the label or the object, so that a
// caller can test a value first. The caller owns it, and fixed contents give null.
std::unique_ptr<TVar> TVarSourcePages::MakeTrialVariable() {
    const PageValues now = ReadPageValues();
    if (!now.Variable) return nullptr;
    if (KeepsKind(now)) {
        std::unique_ptr<TVar> trial = CopyOf(*object_.Var);
        // With the snapshot given, only what the user changed is written, so the copy keeps what
        // the pages do not show.
        TakePages(*trial, now, &shownPages_);
        return trial;
    }
    if (now.SourceKind != Kind::Database) return MakeVariable(now);
    TVar* field = ChosenFieldVar();
    if (!field) return nullptr;
    // The field's variable is shared, so the trial length is set on a copy.
    std::unique_ptr<TVar> trial = CopyOf(*field);
    SetLength(*trial, now.FieldLength);
    return trial;
}

std::string TVarSourcePages::GetStartValue() const { return startValue_->GetText(); }

void TVarSourcePages::LimitToDataLength(int dataLength, bool fixedLength, bool digitsOnly) {
    startValue_->setMaxLength(dataLength);
    const std::string start = startValue_->GetText();
    // The limit holds for new typing; a start already too long is cut here.
    if (int(start.size()) > dataLength) startValue_->SetText(start.substr(0, size_t(dataLength)));
    // A fixed length locks both length edits: with 12 fixed places they show 12 and cannot be
    // changed. A length equal to the maximum sets no such bound.
    const bool lock = fixedLength && dataLength != MaxLength;
    if (lock) {
        SetNumber(*promptLength_, dataLength);
        SetNumber(*counterLength_, dataLength);
    }
    promptLength_->setEnabled(!lock);
    counterLength_->setEnabled(!lock);
    if (digitsOnly) {
        // Digits become the chosen format and the two wider formats are locked; the currency
        // button is left as it is.
        formats_[0]->setChecked(false);
        formats_[1]->setChecked(true);
        formats_[2]->setChecked(false);
    }
    formats_[0]->setEnabled(!digitsOnly);
    formats_[2]->setEnabled(!digitsOnly);
    UpdateCounterSample();
}

void TVarSourcePages::ShowNewVariable(TVar* var, bool concatenationMade) {
    // A field's variable is already in the label and TakeDatabaseField has counted this use. A new
    // variable is added here with this object as its first user.
    if (var->InputType != TVar::DatabaseField) {
        label_.GetVariables().Add(var);
        var->UseCount = 1;
    }
    object_.Var = var;
    object_.VarID = var->ID;
    // In the data preview a new join needs its value before the object is drawn. It runs after the
    // variable is in the label and set in the object.
    if (concatenationMade && label_.IsInDataPreview()) label_.UpdateVariableValues(conc_, true, true);
    ShowVariable(var);
}

void TVarSourcePages::ShowVariable(TVar* var) {
    // Shown as a paste shows its objects: one with contents of its own keeps them as its
    // sample, one without shows the variable's design text, which a save leaves out.
    std::vector<TObject*> showing{&object_};
    // Objects are matched by variable id, so others that show the same variable are refreshed with
    // this one.
    for (TObject* other : label_.GetObjects())
        if (other != &object_ && other->Var && other->Var->ID == var->ID) showing.push_back(other);
    TLabelView* view = label_.GetWindow();
    // Marked before and after, because new values can change an object's size: the first pass
    // covers the old area, the second the new one.
    if (view)
        for (TObject* object : showing) view->InvalidateObject(object);
    label_.ShowValuesIn(showing);
    if (view)
        for (TObject* object : showing) view->InvalidateObject(object);
}

void TVarSourcePages::UpdateFixedValueVar(const std::string& oldName) {
    if (object_.Var && object_.AuxVar) {
        TVar* fixedVar = object_.AuxVar;
        // With a variable the fixed value has no more use. The object lets go of it first, and it
        // stays in the label if something else still needs it.
        object_.AuxVar = nullptr;
        label_.RemoveVariableIfUnused(fixedVar);
        return;
    }
    const std::string contents = GetContents();
    // Contents, a name or a variable given up are changes; an object written without a
    // fixed-value variable gets one only with a change.
    const bool changed = contents != shownContents_ || object_.Name != oldName || shownWithVariable_;
    if (!changed) return;
    if (!object_.Var && !object_.AuxVar) {
        auto* fixedVar = new TPromptVar(&label_, NextVarId());
        fixedVar->InputType = TVar::Prompted;
        // Made like the pending ones in FillLinkableList: named by its id and with a default that
        // is used without asking.
        fixedVar->Name = "FixedV" + std::to_string(fixedVar->ID);
        fixedVar->PromptType = 0;
        fixedVar->DefaultType = TPromptVar::FixedDefault;
        fixedVar->HasMinValue = fixedVar->HasMaxValue = false;
        label_.GetVariables().Add(fixedVar);
        object_.AuxVar = fixedVar;
    }
    // Null when the object shows a variable and had no fixed-value variable, and then nothing is
    // written.
    if (auto* fixedVar = dynamic_cast<TPromptVar*>(object_.AuxVar)) {
        fixedVar->DefaultValue = contents;
        fixedVar->Length = int(contents.size());
        fixedVar->Description = object_.Name;
    }
}

void TVarSourcePages::ApplyPendingFixedVars() {
    // Only the objects that became parts of a join get theirs.
    for (PendingFixedVar& pending : pendingFixedVars_) {
        // A pending variable without a reader was offered but not joined; it is freed when the
        // list is cleared.
        if (pending.Object->Var || pending.Object->AuxVar || pending.Var->GetFunctions().empty()) continue;
        // The plain pointer is stored before release hands the variable over to the label.
        pending.Object->AuxVar = pending.Var.get();
        label_.GetVariables().Add(pending.Var.release());
    }
    pendingFixedVars_.clear();
}

void TVarSourcePages::ApplyPendingWidths() {
    if (!seek_) return;
    for (const auto& [name, width] : pendingWidths_) {
        // The database may have been edited since the width was typed; a field that is gone is
        // passed over.
        const int index = seek_->FindField(name);
        if (index >= 0) seek_->Fields[size_t(index)].Width = width;
    }
    pendingWidths_.clear();
}

void TVarSourcePages::ReevaluateFunctions() {
    if (!label_.IsInDataPreview()) return;
    for (TVar* var : {object_.Var, object_.AuxVar}) {
        if (!var) continue;
        // The readers are copied, so the loop does not depend on the variable's list staying
        // unchanged during the updates.
        const std::vector<TOperator*> readers(var->GetFunctions().begin(), var->GetFunctions().end());
        for (TOperator* function : readers) label_.UpdateVariableValues(function, true, true);
    }
}

bool TVarSourcePages::KeepsKind(const PageValues& now) const {
    if (!object_.Var || computedElsewhere_ || !now.Variable || now.SourceKind != shownKind_) return false;
    // A plain prompt and a conversion share a kind and a page but are built differently, so
    // changing between them needs a new source.
    const bool currency = IsTextDialog() && now.SourceKind == Kind::Prompt && now.Format == 3;
    return currency == shownCurrency_;
}

// Writes the page values into a variable. With `was` null every value of the kind is taken;
// otherwise only those that differ, so settings the pages cannot show survive. Fields and joins
// are handled by the callers.
void TVarSourcePages::TakePages(TVar& var, const PageValues& now, const PageValues* was) {
    switch (now.SourceKind) {
        case Kind::Prompt: TakePrompt(var, now, was); break;
        case Kind::Counter: TakeCounter(var, now, was); break;
        case Kind::Date:
        case Kind::Time: TakeClock(var, now, was); break;
        default: break;
    }
}

void TVarSourcePages::TakePrompt(TVar& var, const PageValues& now, const PageValues* was) {
    if (!was || now.PromptText != was->PromptText)
        if (auto* prompt = dynamic_cast<TPromptVar*>(&var)) prompt->Prompt = now.PromptText;
    if (!was || now.PromptLength != was->PromptLength) SetLength(var, now.PromptLength);
    if (!was || now.Format != was->Format) {
        // The amount a conversion takes is any text of its picture.
        const int ids[3] = {TFormat::FallbackId, TFormat::DigitsId, TFormat::Ean128CharsId};
        // Currency, number 3, and no choice at all use entry 0, the fallback format.
        if (TFormat* format = label_.FindFormat(ids[now.Format >= 0 && now.Format < 3 ? now.Format : 0]))
            var.SetFormat(format);
    }
}

void TVarSourcePages::TakeCounter(TVar& var, const PageValues& now, const PageValues* was) {
    auto* prompt = dynamic_cast<TPromptVar*>(&var);
    // A new start may not fit the format. If a counter of digits gets "12A", the digits refuse it
    // and the fallback format is set.
    if (!was || now.StartValue != was->StartValue) {
        if (prompt) prompt->DefaultValue = now.StartValue;
        // Digits when they take the start, else any text; the format of a counter kept
        // stays while it takes the start.
        if (!was || !var.GetFormat() || !var.GetFormat()->IsTextAllowed(now.StartValue, nullptr)) {
            TFormat* digits = label_.FindFormat(TFormat::DigitsId);
            TFormat* chosen = digits && digits->IsTextAllowed(now.StartValue, nullptr)
                                  ? digits
                                  : label_.FindFormat(TFormat::FallbackId);
            if (chosen) var.SetFormat(chosen);
        }
    }
    if (prompt && (!was || now.AskStart != was->AskStart))
        prompt->DefaultType = now.AskStart ? TPromptVar::OfferedDefault : TPromptVar::FixedDefault;
    // The barcode dialog takes the counter's prompt only when it asks for the start.
    if (prompt && (!was || now.CounterPrompt != was->CounterPrompt) && (now.AskStart || IsTextDialog()))
        prompt->Prompt = now.CounterPrompt;
    if (!was || now.CounterLength != was->CounterLength) SetLength(var, now.CounterLength);
    if (!was || now.Down != was->Down) var.IncrementType = now.Down ? 2 : 1;
    if (!was || now.Step != was->Step) {
        // The kind is set only with a changed step; a counter stepping by days or hours would
        // otherwise turn into a number counter.
        var.Step.StepKind = TVarStep::NumberOrText;
        var.Step.StepInt = now.Step;
    }
    if (!was || now.Repeat != was->Repeat) var.SetRepeatCount(now.Repeat);
    // With a limit the start is one of the two bounds and the direction decides which, so a change
    // of either rewrites them.
    const bool limitsChanged = !was || now.Limited != was->Limited || now.EndValue != was->EndValue ||
                               (now.Limited && (now.StartValue != was->StartValue || now.Down != was->Down));
    if (limitsChanged) {
        var.RollOver = var.HasMinValue = var.HasMaxValue = now.Limited;
        // Up from 1 to 100 gives minimum 1 and maximum 100; down from 100 to 1 gives the same
        // pair, with the end as the minimum.
        var.MinValue = !now.Limited ? std::string() : now.Down ? now.EndValue : now.StartValue;
        var.MaxValue = !now.Limited ? std::string() : now.Down ? now.StartValue : now.EndValue;
    }
}

void TVarSourcePages::TakeClock(TVar& var, const PageValues& now, const PageValues* was) {
    if (!was || now.Picture != was->Picture) var.GetOutputPicture()->SetText(now.Picture);
    // A time is finished after its picture, and a date whose three offsets are unchanged keeps its
    // stored step.
    if (now.SourceKind != Kind::Date || (was && std::equal(now.Offsets, now.Offsets + 3, was->Offsets))) return;
    // Offsets from today print the next step; without one the date is today's, and the
    // offsets taken away leave the step as a new date has it.
    const bool offset = now.Offsets[0] > 0 || now.Offsets[1] > 0 || now.Offsets[2] > 0;
    const TVarStep none;
    // One offset above zero is enough: 0 days, 1 month, 0 years makes a step of one month.
    var.IncrementType = offset ? 3 : 0;
    var.Step.StepKind = TVarStep::DateKind;
    var.Step.StepDay = offset ? now.Offsets[0] : none.StepDay;
    var.Step.StepMon = offset ? now.Offsets[1] : none.StepMon;
    var.Step.StepYear = offset ? now.Offsets[2] : none.StepYear;
}

void TVarSourcePages::TakeCurrency(TVar& result, const PageValues& now, const PageValues* was) {
    // A conversion without an input has its result stand in, so both names may mean the same
    // variable.
    TVar& input = euroInput_ ? *euroInput_ : result;
    if (!was || now.PromptLength != was->PromptLength) {
        SetLength(result, now.PromptLength);
        for (TVar* var : {&input, &result}) {
            // TakePrompt has set the input's length before this call, so both pictures are built
            // for the same number of places.
            const std::string picture = NumberPictureText(var == &input ? now.PromptLength : input.Length);
            // A stored conversion may print its amount as money: that picture stays.
            for (TPicture* shown : {var->GetInputPicture(), var->GetOutputPicture()})
                if (shown->GetType() == TPicture::Number) shown->SetText(picture);
        }
    }
    if (!was || now.SourceCurrency != was->SourceCurrency) euro_->InCurrency = now.SourceCurrency;
    if ((!was || now.TargetCurrency != was->TargetCurrency) && !euro_->Targets.empty())
        euro_->Targets[0].Currency = now.TargetCurrency;
    // The page value is a row; the number stored is its item data. No row leaves the rounding
    // alone.
    if ((!was || now.Rounding != was->Rounding) && now.Rounding >= 0)
        euro_->Rounding = int(rounding_->GetItemData(now.Rounding));
}

void TVarSourcePages::TakeJoin(const PageValues& now, const PageValues* was) {
    // Three cases: changed parts rebuild the join with its separator, a changed separator alone is
    // set on the join as it is, and no change leaves it untouched.
    if (!was || now.Parts != was->Parts) {
        TakeParts(*conc_);
    } else if (now.SeparatorKind != was->SeparatorKind || now.Separator != was->Separator) {
        // The parts stay as they are, those no object shows too.
        conc_->SetSeparator(ChosenSeparator());
        conc_->UpdateOutputs();
    } else {
        return;
    }
    // A new join is updated by ShowNewVariable instead, once its result is in the label and in the
    // object.
    if (was && label_.IsInDataPreview()) label_.UpdateVariableValues(conc_, true, true);
}

void TVarSourcePages::ChangeInPlace(const PageValues& now) {
    // Equal values end here without a redraw, so an OK that changes nothing leaves the variable as
    // it was stored.
    if (now == shownPages_) return;
    TVar& var = *object_.Var;
    switch (now.SourceKind) {
        case Kind::Prompt:
            // The prompt and its length go to the amount's variable; the result follows in
            // TakeCurrency, which needs that new length.
            TakePrompt(euroInput_ ? *euroInput_ : var, now, &shownPages_);
            if (euro_) TakeCurrency(var, now, &shownPages_);
            break;
        case Kind::Counter:
        case Kind::Date:
        case Kind::Time: TakePages(var, now, &shownPages_); break;
        case Kind::Database:
            if (now.Field != shownPages_.Field) {
                // Another field of the lookup: its variable takes the place of the old one.
                if (TVar* field = TakeDatabaseField()) {
                    // The uses are moved over: TakeDatabaseField has counted the new one, so the
                    // old one is given back. The old variable is not removed, as it belongs to its
                    // lookup.
                    --var.UseCount;
                    object_.Var = field;
                    object_.VarID = field->ID;
                }
            } else if (now.FieldLength != shownPages_.FieldLength) {
                SetLength(var, now.FieldLength);
            }
            break;
        case Kind::Linked: TakeJoin(now, &shownPages_); break;
        case Kind::None: break;
    }
    // Reads the object's variable anew, since a changed field has put another in place of var.
    ShowVariable(object_.Var);
}

void TVarSourcePages::MakeSource(const PageValues& now) {
    // Made while the old variable still holds its id, so that the new one takes another.
    made_ = MakeVariable(now);
    // Made while made_ holds the amount: NextVarId steps over that id, so amount and result cannot
    // get the same one.
    std::unique_ptr<TVar> result =
        made_ && IsCurrency(now) ? MakeResult(now.PromptLength, "EuroV", made_->ID, true) : nullptr;
    // Must come before the Make methods below: it clears conc_ and euro_, which they set for the
    // new function.
    RemoveOldVariable();
    TVar* var = nullptr;
    bool concatenationMade = false;
    if (now.SourceKind == Kind::Database) {
        var = TakeDatabaseField();
    } else if (now.SourceKind == Kind::Linked && made_) {
        var = MakeConcatenation(std::move(made_));
        // The operator exists now, so the parts and the separator can be taken from the page.
        TakeJoin(now, nullptr);
        concatenationMade = true;
    } else if (result) {
        var = MakeCurrencyConversion(made_.release(), std::move(result));
        TakeCurrency(*var, now, nullptr);
    } else {
        var = made_.release();
    }
    // A field without a variable leaves null, and the object then stays without a source.
    if (var) ShowNewVariable(var, concatenationMade);
}

// Applies the source after the checks have passed and the object has its new name and contents.
// The order of the steps matters: the source first, then the fixed-value variables, then the joins
// that read this object, and the values last.
void TVarSourcePages::ApplySource(const std::string& oldName) {
    ApplyPendingWidths();
    if (!computedElsewhere_ && !KeepsOwnSource()) {
        const PageValues now = ReadPageValues();
        // The same kind changes its variable in place, so other objects and functions that refer
        // to it keep their link.
        if (KeepsKind(now))
            ChangeInPlace(now);
        else if (now.Variable)
            MakeSource(now);
        else
            RemoveOldVariable();
        // Frees what was made but not used, so that its id is no longer held back by NextVarId.
        made_.reset();
        // After the join has its parts, because those links decide which pending variables are
        // needed.
        ApplyPendingFixedVars();
        ApplyOwnSource();
        UpdateFixedValueVar(oldName);
        // Fixed contents are the object's design: no view takes them back.
        if (!object_.Var) {
            object_.KeptDesign.reset();
            object_.ContentsLeftOut = false;
        }
    }
    // The counterpart of ConvertConcatenationsToNames: the joins know the object by its old name,
    // and the object has its final variables now, so the names can become inputs again.
    for (TOperator* function : label_.GetFunctions())
        if (function->OperatorKind == TOperator::Concatenation)
            static_cast<TConcOperator*>(function)->InputsFromObjectNames(object_.Var, object_.AuxVar, oldName);
    // Runs last, when the links are complete, so that functions reading this object show its new
    // value in the preview.
    ReevaluateFunctions();
}
