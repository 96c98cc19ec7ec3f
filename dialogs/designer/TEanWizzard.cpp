/*
 * Runs a paged dialog that builds a barcode's data from application identifiers, each with a fixed
 * or prompted value. On the list page Current points at a stored entry. While Adding or Editing is
 * set it is a separate object owned by the wizard, which NextClicked commits once the pages lead
 * back to the list. LoadEntry fills the controls from Current and StoreEntry reads them back,
 * while ComposeData rebuilds the sample and the readable text after a change. Rows of the entry
 * list and slots of data_->Entries share one index, so both have to be changed together.
 */
#include "dialogs/designer/TEanWizzard.h"

#include "dialogs/designer/TAppIDData.h"
#include "dialogs/designer/TEanWizData.h"

#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/widgets/TBitmapButton.h"
#include "controls/widgets/TExNumEdit.h"
#include "controls/widgets/TIDListBox.h"
#include "label/TLabel.h"
#include "variables/TAppID.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"

#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TFilterValidator.h"
#include "platform/TRadioButton.h"
#include "platform/TStatic.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/window_styles.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextOption>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

tagCATEGORYDEF kPages[TEanWizzard::PageCount] = {
    {0, "IDSEC_EANW_GENERAL", 7541, 0, 0, 0, 0},  {1, "IDSEC_EANW_APPIDS", 7544, 0, 0, 0, 0},
    {2, "IDSEC_EANW_CALCCD", 7542, 0, 0, 0, 0},   {3, "IDSEC_EANW_VARIABLE", 7543, 0, 0, 0, 0},
    {4, "IDSEC_EANW_VALUE", 7850, 0, 0, 0, 0},    {5, "IDSEC_EANW_PROMPT", 7544, 0, 0, 0, 0},
    {6, "IDSEC_EANW_MULTIPLIER", 7544, 0, 0, 0, 0}};
tagV3WIZSECTION kSections[TEanWizzard::PageCount] = {{1450, 1451, 0}, {1452, 1453, 0}, {1454, 1455, 0},
                                                     {1456, 1457, 0}, {1458, 1459, 0}, {1460, 1461, 0},
                                                     {1462, 1463, 0}};
// One picture per page, and the last for the length choice on the multiplier page.
int kBitmaps[TEanWizzard::PageCount + 1] = {1532, 1535, 1567, 1565, 1533, 1534, 1566, 1568};
// Takes the place of the multiplier page's usual header when the identifier has its length chosen
// there.
constexpr tagWIZTOP_CONTROL kLengthHeader = {1464, 1465, 1568, false};

constexpr int kCaptionText = 1212, kLengthText = 1208, kUpToText = 1209, kGroupText = 7515, kLengthCaption = 7585,
              kMultiplierCaption = 7874, kDigitsText = 7834, kCharactersText = 7835, kFormatText = 7836,
              kFormatNames = 7598;
constexpr int kMaxFormatName = 7;
constexpr int kAppIdTabStop = 20;  // dialog units
constexpr const char* kInternalError = "Internal error!";
// The row index is what gets stored as Multiplier, and it equals the number of decimal places: row
// 2 is x 0.01. ComposeData writes that index behind the AppID, so the order must not change.
constexpr const char* kMultipliers[] = {"x 1",          "x 0.1",          "x 0.01",          "x 0.001",
                                        "x 0.000 1",    "x 0.000 01",     "x 0.000 001",     "x 0.000 000 1",
                                        "x 0.000 000 01", "x 0.000 000 001"};
// Row i stands for 2 * i + 1 characters, the formula DataLength uses, so the two must stay in
// step. There are as many rows as in kMultipliers, which lets FillMultiplierList keep the selected
// index.
constexpr const char* kLengths[] = {"1", "3", "5", "7", "9", "11", "13", "15", "17", "19"};

// The identifier list's lines: AppID, a tab stop, the description.
class TabStopDelegate : public QStyledItemDelegate {
public:
    // The tab stop is in pixels; FillAppIdList converts it from dialog units.
    TabStopDelegate(QObject* parent, qreal tabStop) : QStyledItemDelegate(parent), tabStop_(tabStop) {}

    // The style draws the item with its text removed, which leaves the background and selection.
    // The text is then painted separately, because only that call gets the layout with the tab
    // stop.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
        QTextOption layout;
        layout.setTabStopDistance(tabStop_);
        layout.setWrapMode(QTextOption::NoWrap);
        painter->save();
        // The text no longer goes through the style, so the colour for a selected row has to be
        // picked here.
        painter->setPen(item.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
        painter->drawText(QRectF(option.rect).adjusted(2, 0, 0, 0), text, layout);
        painter->restore();
    }

private:
    qreal tabStop_;
};

// The value edit's filter: the characters of a format, without line breaks.
class FormatFilter : public platform::TFilterValidator {
public:
    // Starts from an empty filter and takes over the format's answer for codes 1 to 255. The line
    // breaks come last so that they stay barred even if the format allows them.
    explicit FormatFilter(const TFormat& format) : TFilterValidator("") {
        for (int c = 1; c < 256; ++c) Allow(static_cast<unsigned char>(c), format.IsAllowed(static_cast<unsigned char>(c)));
        Allow('\r', false);
        Allow('\n', false);
    }
};

bool IsDigitsOnly(const TAppID& identifier) { return identifier.Attributes & TAppID::DigitsOnly; }

// An identifier with UseLength counts as fixed too, since the chosen row sets one exact length.
bool IsFixedLength(const TAppID& identifier) {
    return (identifier.Attributes & TAppID::FixedLength) || identifier.UseLength;
}

// Heads are told from ordinary identifiers by their ID range alone.
bool IsGroupHead(const TAppID& identifier) { return identifier.ID >= TAppID::GroupHeadOffset; }

// The data length of the identifier before a computed check digit is taken off.
int DataLength(const TAppID& identifier, int multiplier) {
    // Multiplier 3 gives 7 characters when UseLength is set; otherwise the multiplier has no
    // effect on the length.
    return identifier.UseLength ? 2 * multiplier + 1 : identifier.MaxLen;
}

// An ID that is not in the table still yields a line, so the list keeps one row per entry.
std::string LineText(const TAppIDData& entry) {
    const TAppID* identifier = FindAppIdById(entry.IdentifierID);
    return identifier ? identifier->Description : kInternalError;
}

// The parameter is an unsigned char because tolower is undefined for negative values, which plain
// char can give for codes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The variable's name: the description's first 12 characters with the id written to end at the
// twelfth; a shorter description is the name alone.
std::string VariableName(const std::string& description, int id) {
    // With a limit of twelve, ID 42 leaves room for 10 characters: a longer description is cut to
    // 10 and gets 42 appended, one of 9 stays as it is. The min keeps the unsigned subtraction
    // from wrapping.
    const std::string number = std::to_string(id);
    const size_t room = TVar::MaxNameLength - std::min(number.size(), TVar::MaxNameLength);
    if (description.size() < room) return description;
    return description.substr(0, room) + number;
}

}  // namespace

TEanWizzard::TEanWizzard(TWindow* parent, TLabel* label, TEanWizData* data, const TModule* bitmapModule,
                         const TModule* module)
    : TWizzard(parent, kPages, kSections, PageCount, kBitmaps, bitmapModule, FrameTemplate, module), Label(label),
      data_(data) {
    HelpId = WizardHelpId;
    entries_ = new TIDListBox(this, EntryListId);
    leftSeparator_ = new TEdit(this, LeftSeparatorId, 2);
    rightSeparator_ = new TEdit(this, RightSeparatorId, 2);
    result_ = new TEdit(this, ResultId, 255);
    appIds_ = new TListBox(this, AppIdListId);
    calcCheckDigit_ = new TRadioButton(this, CalcCheckDigitId);
    enterCheckDigit_ = new TRadioButton(this, EnterCheckDigitId);
    fixedValue_ = new TRadioButton(this, FixedValueId);
    prompted_ = new TRadioButton(this, PromptedId);
    value_ = new TEdit(this, ValueId, 255);
    prompt_ = new TEdit(this, PromptTextId, 255);
    digitsFormat_ = new TRadioButton(this, DigitsFormatId);
    charactersFormat_ = new TRadioButton(this, CharactersFormatId);
    noCounting_ = new TRadioButton(this, NoCountingId);
    countUp_ = new TRadioButton(this, CountUpId);
    countDown_ = new TRadioButton(this, CountDownId);
    step_ = new TExNumEdit(this, StepId, 0, 1, 1000, 1, 0, 5, 0);
    repeat_ = new TExNumEdit(this, RepeatId, 0, 1, 1000, 1, 0, 5, 0);
    multipliers_ = new TListBox(this, MultiplierListId);
    lengthHint_ = new TStatic(this, LengthHintId, 255);
    formatHint_ = new TStatic(this, FormatHintId, 255);
    multiplierCaption_ = new TStatic(this, MultiplierCaptionId, 255);
    up_ = new TBitmapButton(this, nullptr, UpId, UpGlyph, nullptr, bitmapModule);
    down_ = new TBitmapButton(this, nullptr, DownId, DownGlyph, nullptr, bitmapModule);
    // Apart from the header, the controls take no part in the automatic transfer; the methods
    // below set and read them directly.
    for (TControl* control : Controls())
        if (control->GetId() != HeaderId) control->DisableTransfer();

    if (data_->EntryCount > 0) {
        CurrentPage = ListPage;
    } else {
        // With nothing to list, the wizard opens on the identifier choice with an entry already
        // pending, the state AddEntry would otherwise set up.
        CurrentPage = AppIdPage;
        Adding = true;
        Current = new TAppIDData(Label, &data_->Vars, true);
    }

    OnCommand(AddId, [this] { AddEntry(); });
    OnNotify(EntryListId, TIDListBox::InsertCode, [this] { AddEntry(); });
    OnCommand(EditId, [this] { EditEntry(); });
    OnNotify(EntryListId, platform::LBN_DBLCLK, [this] { EditEntry(); });
    OnCommand(DeleteId, [this] { DeleteEntry(); });
    OnNotify(EntryListId, TIDListBox::DeleteCode, [this] { DeleteEntry(); });
    // The list's selection-change notification comes before a click has moved the
    // selection; these handlers read the new one.
    connect(entries_, &QListWidget::itemSelectionChanged, this, [this] { EntrySelected(); });
    connect(appIds_, &QListWidget::itemSelectionChanged, this, [this] { AppIdSelected(); });
    OnNotify(AppIdListId, platform::LBN_DBLCLK, [this] { NextClicked(); });
    for (int id : {CalcCheckDigitId, EnterCheckDigitId}) OnCommand(id, [this] { UpdateHints(); });
    // The separators are taken over when an edit loses the focus, not at each keystroke.
    for (int id : {LeftSeparatorId, RightSeparatorId})
        OnNotify(id, platform::EN_KILLFOCUS, [this] { SeparatorChanged(); });
    OnCommand(UpId, [this] { MoveUp(); });
    OnCommand(DownId, [this] { MoveDown(); });
    for (int id : {NoCountingId, CountUpId, CountDownId}) OnCommand(id, [this] { CountingChanged(); });
    connect(multipliers_, &QListWidget::itemSelectionChanged, this, [this] { MultiplierChanged(); });
    OnCommand(platform::IDCANCEL, [this] { CancelEntry(); });
}

TEanWizzard::~TEanWizzard() {
    // Without a pending entry Current is null or points into data_, which deletes its own entries.
    if (Adding || Editing) delete Current;
}

// Null both without a current entry and for an ID the table lacks, so callers have to test the
// result.
const TAppID* TEanWizzard::CurrentIdentifier() const {
    return Current ? FindAppIdById(Current->IdentifierID) : nullptr;
}

// Reads the radio button and not Current->CalcCheckDigit, which StoreEntry sets only on commit. A
// length of 14 becomes 13 when the check digit is to be calculated.
int TEanWizzard::RequiredLength(const TAppID& identifier) const {
    const int length = DataLength(identifier, Current ? Current->Multiplier : 0);
    return identifier.CheckDigit && calcCheckDigit_->isChecked() ? length - 1 : length;
}

std::string TEanWizzard::LengthText(const TAppID& identifier, int n) const {
    const std::string upTo = IsFixedLength(identifier) ? std::string() : LoadResString(kUpToText);
    std::string text = FormatText(LoadResString(kLengthText),
                                  {upTo, n, LoadResString(IsDigitsOnly(identifier) ? kDigitsText : kCharactersText)});
    // An empty upTo can leave blanks in front. For a text of blanks alone the search returns npos,
    // and the min turns that into erasing everything.
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    return text;
}

// Selects without running the itemSelectionChanged handlers. A caller that needs their effect
// calls EntrySelected or AppIdSelected itself afterwards.
void TEanWizzard::SetListSelection(TListBox* list, int index) {
    const QSignalBlocker quiet(list);
    list->SetSelIndex(index);
}

void TEanWizzard::SetupWindow() {
    TWizzard::SetupWindow();
    // SeparatorChanged ignores the edits until this is set.
    Tracking = true;
    Caption = LoadResString(kCaptionText);
    FillAppIdList();
    FillMultiplierList(nullptr);
    // Adds the rows in slot order, which sets up the shared index between list and Entries.
    for (int i = 0; i < data_->EntryCount; ++i) entries_->AddString(LineText(*data_->Entries[size_t(i)]).c_str());
    step_->SetText("1");
    repeat_->SetText("1");
    leftSeparator_->SetText(data_->LeftSeparator ? std::string(1, data_->LeftSeparator) : std::string());
    rightSeparator_->SetText(data_->RightSeparator ? std::string(1, data_->RightSeparator) : std::string());
    result_->setReadOnly(true);
    calcCheckDigit_->setChecked(true);
    fixedValue_->setChecked(true);
    digitsFormat_->setChecked(true);
    noCounting_->setChecked(true);
    ChangeProperty();
    EntrySelected();
    ComposeData();
    CountingChanged();
    // A new SSCC composition skips the identifier choice: the matching group head is looked up by
    // the ID in its row and confirmed as if the user had picked it. AppIdSelected must run before
    // NextClicked, as it gives Current the identifier that decides the next page.
    if (Adding && CurrentPage == AppIdPage && data_->Sscc) {
        const TAppID* sscc = FindAppIdById(1 + TAppID::GroupHeadOffset);
        for (int line = 0; sscc && line < appIds_->GetCount(); ++line) {
            if (int(appIds_->GetItemData(line)) != sscc->ID) continue;
            SetListSelection(appIds_, line);
            AppIdSelected();
            NextClicked();
            break;
        }
    }
}

void TEanWizzard::FillAppIdList() {
    // A horizontal dialog unit is a quarter of the base width: at a width of 8 pixels, 20 units
    // make 40 pixels.
    appIds_->setItemDelegate(new TabStopDelegate(appIds_, kAppIdTabStop * BaseUnits().width() / 4.0));
    appIds_->ClearList();
    const std::string group = LoadResString(kGroupText);
    for (const auto& identifier : AppIDList()) {
        // Members are reached through their head, which brings them in one after another.
        if (identifier->GroupMember) continue;
        const std::string line = identifier->AppID + "\t" +
                                 (IsGroupHead(*identifier) ? group + " - " : std::string()) + identifier->Description;
        // Rows do not match IDs because members are left out, so each row carries its identifier's
        // ID.
        appIds_->SetItemData(appIds_->AddString(line.c_str()), uint32_t(identifier->ID));
    }
}

void TEanWizzard::FillMultiplierList(const TAppID* identifier) {
    // Clearing the list would otherwise reach MultiplierChanged, which would set the current
    // entry's Multiplier to 0.
    const QSignalBlocker quiet(multipliers_);
    // No selection counts as the first row, so the refilled list has one selected.
    const int selected = std::max(0, multipliers_->GetSelIndex());
    const bool lengths = identifier && identifier->UseLength;
    multipliers_->ClearList();
    for (const char* text : lengths ? kLengths : kMultipliers) multipliers_->AddString(text);
    multipliers_->SetSelIndex(selected);
    multiplierCaption_->SetText(LoadResString(lengths ? kLengthCaption : kMultiplierCaption) + ":");
}

tagWIZTOP_CONTROL TEanWizzard::GetV3Controls(int page) {
    const TAppID* identifier = CurrentIdentifier();
    if (page == MultiplierPage && identifier && identifier->UseLength) return kLengthHeader;
    return TWizzard::GetV3Controls(page);
}

void TEanWizzard::ChangeProperty() {
    TWizzard::ChangeProperty();
    const TAppID* identifier = CurrentIdentifier();
    // The same list shows lengths or decimal factors depending on the identifier, so it is
    // refilled on entering the page.
    if (CurrentPage == MultiplierPage) FillMultiplierList(identifier);
    std::string caption = Caption;
    if (CurrentPage > ListPage && identifier)
        caption += "    [AI " + identifier->AppID + ": " + identifier->Description + "]";
    setWindowTitle(platform::AnsiToUnicode(caption));
}

// Chooses the route through the pages: identifier, multiplier or length if used, check digit if
// there is one, source, then value or prompt, and back to the list. The list page leads on only
// while an entry is pending.
int TEanWizzard::GetNextPage(int page) {
    const TAppID* identifier = CurrentIdentifier();
    // Dereferences identifier, so each use below tests it for null first.
    auto afterIdentifier = [identifier] { return identifier->CheckDigit ? CheckDigitPage : SourcePage; };
    switch (page) {
    case ListPage:
        if (Adding) return AppIdPage;
        // A group member keeps its identifier when edited, so the page for choosing one is passed
        // over.
        if (Editing) return identifier && identifier->GroupMember ? afterIdentifier() : AppIdPage;
        return ListPage;
    case AppIdPage:
        if (!identifier) return AppIdPage;
        return identifier->UseMultiplier ? MultiplierPage : afterIdentifier();
    case CheckDigitPage: return SourcePage;
    case SourcePage: return fixedValue_->isChecked() ? ValuePage : PromptPage;
    case ValuePage:
    case PromptPage: return ListPage;
    case MultiplierPage: return identifier ? afterIdentifier() : AppIdPage;
    default: return page;
    }
}

bool TEanWizzard::HasNextPage() {
    if (CurrentPage == ListPage) return Adding || Editing;
    if (CurrentPage == AppIdPage) return appIds_->GetSelIndex() >= 0;
    return true;
}

// Without entries the list page would have nothing to show, so there is no way back to it.
bool TEanWizzard::HasPrevPage() { return !(CurrentPage == AppIdPage && data_->EntryCount == 0); }

bool TEanWizzard::CanFinish() { return data_->EntryCount > 0; }

// Checks the input of the page being left, lets the base class turn the page, and commits the
// pending entry if that led to the list page. On bad input AutoAdvance is cleared, which ends the
// loop in CanClose.
void TEanWizzard::NextClicked() {
    const TAppID* identifier = CurrentIdentifier();
    if (CurrentPage == ValuePage && identifier) {
        const int n = RequiredLength(*identifier);
        const size_t length = value_->GetText().size();
        // With n = 13, a fixed-length identifier takes exactly 13 characters and any other takes 1
        // to 13.
        if (length == 0 || int(length) > n || (IsFixedLength(*identifier) && int(length) != n)) {
            ErrorStack().PushString(LengthText(*identifier, n));
            ShowMessageById(this, WrongLengthMessage);
            AutoAdvance = false;
            return;
        }
    }
    if (CurrentPage == PromptPage && prompt_->GetText().empty()) {
        ShowMessageById(this, EmptyPromptMessage);
        AutoAdvance = false;
        return;
    }
    TWizzard::NextClicked();
    if (CurrentPage != ListPage) return;
    if (Adding) {
        // The controls must be read into Current before the entry joins the list, since LineText
        // and ComposeData work from the stored fields.
        StoreEntry();
        // Ownership passes to data_ here; Adding has to be cleared below, or the destructor would
        // delete the entry a second time.
        data_->Entries[size_t(data_->EntryCount++)] = Current;
        const int line = entries_->AddString(LineText(*Current).c_str());
        SetListSelection(entries_, line);
        Adding = false;
        ComposeData();
        ChangeProperty();
        // GroupHead is still set while members may remain, so committing one starts the next.
        if (GroupHead) AddNextGroupMember();
    } else if (Editing) {
        Editing = false;
        StoreEntry();
        const int line = entries_->GetSelIndex();
        // The slot keeps its own object: the edited copy is assigned over it and then freed, so
        // pointers to the stored entry stay valid.
        TAppIDData* edited = data_->Entries[size_t(line)];
        *edited = *Current;
        delete Current;
        Current = edited;
        entries_->DeleteString(line);
        entries_->InsertString(LineText(*edited).c_str(), line);
        SetListSelection(entries_, line);
        ComposeData();
        ChangeProperty();
    }
}

// Puts the next member of the chosen group through the pages without a choice by the user. With
// three members, the first comes from AppIdSelected, two calls here add the others, and the third
// call finds none left and clears GroupHead.
void TEanWizzard::AddNextGroupMember() {
    const TAppID* member =
        GroupMember < GroupHead->Members.size() ? FindAppIdById(GroupHead->Members[GroupMember]) : nullptr;
    if (!member || RefuseNewEntry()) {
        GroupHead = nullptr;
        return;
    }
    Current = new TAppIDData(Label, &data_->Vars, true);
    Adding = true;
    LoadEntry();
    // Goes from the list page to the identifier page; the second call below leaves that page
    // again.
    NextClicked();
    // Set between the two steps because GetNextPage picks the page after the identifier page from
    // this ID.
    Current->IdentifierID = member->ID;
    ++GroupMember;
    UpdateHints();
    NextClicked();
}

// True means that the entry was refused and the user has been told.
bool TEanWizzard::RefuseNewEntry() {
    if (data_->EntryCount < TEanWizData::MaxEntries) return false;
    ShowMessageById(this, TooManyEntriesMessage);
    return true;
}

// On the list page, going back closes the dialog with IDOK. Going back from an entry's first page
// to the list discards that entry.
void TEanWizzard::PrevClicked() {
    if (CurrentPage == ListPage) {
        CloseWindow(platform::IDOK);
        return;
    }
    TWizzard::PrevClicked();
    if (CurrentPage == ListPage) DropPendingEntry();
}

void TEanWizzard::DropPendingEntry() {
    if (!Adding && !Editing) return;
    // Current is the wizard's own object here, so no stored entry is lost.
    delete Current;
    Current = nullptr;
    if (Adding) SetListSelection(entries_, -1);
    // Both flags must be cleared before EntrySelected, which does nothing while an entry is
    // pending.
    Adding = Editing = false;
    EntrySelected();
    ChangeProperty();
}

void TEanWizzard::FinishClicked() { CloseWindow(FinishResult); }

// While the list has entries, cancelling gives up only the pending one and walks back to the list
// page. Otherwise it ends the dialog.
void TEanWizzard::CancelEntry() {
    if ((Adding || Editing) && entries_->GetCount() > 0) {
        while (Adding || Editing) {
            // PrevClicked would close the dialog from this page, so the entry is dropped directly.
            if (CurrentPage == ListPage) {
                DropPendingEntry();
                break;
            }
            PrevClicked();
        }
        return;
    }
    Destroy(platform::IDCANCEL);
}

// Closing first tries to commit a pending entry, then checks the whole composition. Returning
// false keeps the dialog open.
bool TEanWizzard::CanClose() {
    if (Adding || Editing) {
        // A group with members still to come cannot be completed by stepping on, so the user has
        // to finish or cancel it.
        if (Adding && GroupHead) {
            ShowMessageById(this, GroupPendingMessage);
            return false;
        }
        // Next until the entry is committed; a page that cannot be left ends it too.
        AutoAdvance = true;
        while ((Adding || Editing) && AutoAdvance) {
            const int page = CurrentPage;
            NextClicked();
            // An unchanged page with the entry still pending means no progress, and the loop would
            // otherwise not end.
            if (CurrentPage == page && (Adding || Editing)) AutoAdvance = false;
        }
        if (Adding || Editing) return false;
    }
    if (!TWizzard::CanClose()) return false;
    // A separator confirmed with Enter closes the wizard before its edit loses the focus.
    SeparatorChanged();
    // Here true means that closing may go on, the reverse of RefuseNewEntry.
    if (!RefuseEntryWithoutVariable()) return false;
    if (data_->Sscc) {
        bool found = false;
        for (int i = 0; i < data_->EntryCount && !found; ++i) {
            const TAppID* identifier = FindAppIdById(data_->Entries[size_t(i)]->IdentifierID);
            if (!identifier) break;
            found = identifier->AppID == "00";
        }
        if (!found) {
            ShowMessageById(this, NoSsccMessage);
            return false;
        }
    }
    // From now on a separator edit losing the focus no longer changes data_.
    Tracking = false;
    return true;
}

bool TEanWizzard::RefuseEntryWithoutVariable() {
    // Such an entry comes from a stored function whose input the label lacks: the
    // function cannot be made again without it, and dropping it would change the value.
    for (int i = 0; i < data_->EntryCount; ++i) {
        const TAppIDData& entry = *data_->Entries[size_t(i)];
        if (entry.Var) continue;
        // Points the user to the entry the message is about.
        SetListSelection(entries_, i);
        EntrySelected();
        ErrorStack().PushString(LineText(entry));
        ShowMessageById(this, VariableMissingMessage);
        return false;
    }
    return true;
}

void TEanWizzard::EntrySelected() {
    // While an entry is pending, Current is the only pointer to it; replacing it here would leak
    // the object and lose the input.
    if (CurrentPage != ListPage || Adding || Editing) return;
    const int line = entries_->GetSelIndex();
    Current = line >= 0 && line < data_->EntryCount ? data_->Entries[size_t(line)] : nullptr;
    for (int id : {EditId, DeleteId})
        if (QWidget* button = GetControl(id)) button->setEnabled(Current != nullptr);
}

void TEanWizzard::AddEntry() {
    if (Adding || Editing || RefuseNewEntry()) return;
    // Must precede NextClicked, since GetNextPage stays on the list page unless an entry is
    // pending.
    Adding = true;
    Current = new TAppIDData(Label, &data_->Vars, true);
    LoadEntry();
    NextClicked();
    // LoadEntry selected a row silently, so its identifier is taken over by hand, including the
    // case of a group head.
    AppIdSelected();
}

// Works on a separate object, so the slot's own entry is not assigned to until NextClicked
// commits. The row must stay selected until then, because the commit finds the slot through it.
void TEanWizzard::EditEntry() {
    const int line = entries_->GetSelIndex();
    if (Adding || Editing || line < 0 || line >= data_->EntryCount) return;
    Editing = true;
    Current = new TAppIDData(Label, &data_->Vars, true);
    *Current = *data_->Entries[size_t(line)];
    // An entry of a stored function whose input the label lacks gets its value anew.
    if (!Current->Var) Current->MakeVar();
    // Reads through Current->Var, so the variable has to exist by now.
    LoadEntry();
    NextClicked();
}

void TEanWizzard::RemoveEntry(int index) {
    auto& entries = data_->Entries;
    delete entries[size_t(index)];
    // With four entries and index 1, slots 2 and 3 move to 1 and 2. Moving raw pointers only
    // copies them, so slot 3 still holds the old value and is nulled next; otherwise the entry
    // would be deleted twice.
    std::move(entries.begin() + index + 1, entries.begin() + data_->EntryCount, entries.begin() + index);
    entries[size_t(--data_->EntryCount)] = nullptr;
    entries_->DeleteString(index);
}

void TEanWizzard::DeleteEntry() {
    const int line = entries_->GetSelIndex();
    if (Adding || Editing || line < 0 || line >= data_->EntryCount) return;
    if (ShowMessageById(this, DeleteQuestion, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    const TAppID* identifier = FindAppIdById(data_->Entries[size_t(line)]->IdentifierID);
    // Deleting one member takes the whole group along, wherever its other members stand in the
    // list.
    const std::string group = identifier && identifier->GroupMember ? identifier->Group : std::string();
    RemoveEntry(line);
    if (!group.empty())
        for (int i = data_->EntryCount - 1; i >= 0; --i) {
            // Going from the end, a removal shifts only entries that have been looked at already.
            const TAppID* other = FindAppIdById(data_->Entries[size_t(i)]->IdentifierID);
            if (other && other->GroupMember && other->Group == group) RemoveEntry(i);
        }
    SetListSelection(entries_, -1);
    // Current may still point at a deleted entry; with the selection cleared this sets it to null.
    EntrySelected();
    ComposeData();
    ChangeProperty();
}

// An ordinary entry matches nothing, not even itself, so GroupSpan returns it alone.
bool TEanWizzard::SameGroup(int a, int b) const {
    const TAppID* first = FindAppIdById(data_->Entries[size_t(a)]->IdentifierID);
    const TAppID* second = FindAppIdById(data_->Entries[size_t(b)]->IdentifierID);
    return first && second && first->GroupMember && second->GroupMember && first->Group == second->Group;
}

// The unbroken run of same-group entries around index, both ends included. For an ordinary entry,
// two members and another ordinary one, index 2 gives {1, 2}.
std::pair<int, int> TEanWizzard::GroupSpan(int index) const {
    int first = index, last = index;
    while (first > 0 && SameGroup(first - 1, index)) --first;
    while (last + 1 < data_->EntryCount && SameGroup(last + 1, index)) ++last;
    return {first, last};
}

// Moves one entry and its row so that it ends up at index to, while those between close up. Moving
// 1 to 3 turns A B C D into A C D B; moving 3 to 1 gives A D B C.
void TEanWizzard::MoveEntry(int from, int to) {
    auto& entries = data_->Entries;
    if (from < to)
        std::rotate(entries.begin() + from, entries.begin() + from + 1, entries.begin() + to + 1);
    else
        std::rotate(entries.begin() + to, entries.begin() + from, entries.begin() + from + 1);
    const std::string text = entries_->GetString(from);
    entries_->DeleteString(from);
    entries_->InsertString(text.c_str(), to);
}

// Moves the whole group of the selected entry above the whole block before it, so no group is
// split.
void TEanWizzard::MoveUp() {
    const int line = entries_->GetSelIndex();
    if (Adding || Editing || line < 1 || line >= data_->EntryCount) return;
    const auto [first, last] = GroupSpan(line);
    if (first == 0) return;
    const int target = GroupSpan(first - 1).first;
    // Ascending order keeps the indexes of the remaining members right. With X A B and the group A
    // B, moving 1 to 0 gives A X B, then 2 to 1 gives A B X.
    for (int i = first; i <= last; ++i) MoveEntry(i, target + (i - first));
    SetListSelection(entries_, target + (line - first));
    EntrySelected();
    ComposeData();
}

void TEanWizzard::MoveDown() {
    const int line = entries_->GetSelIndex();
    if (Adding || Editing || line < 0 || line >= data_->EntryCount - 1) return;
    const auto [first, last] = GroupSpan(line);
    if (last + 1 >= data_->EntryCount) return;
    // The last index of the block below, where the group's last member will land.
    const int target = GroupSpan(last + 1).second;
    // Descending here: with A B X, moving 1 to 2 gives A X B, then 0 to 1 gives X A B.
    for (int i = last; i >= first; --i) MoveEntry(i, target - (last - i));
    SetListSelection(entries_, target - (last - line));
    EntrySelected();
    ComposeData();
}

void TEanWizzard::AppIdSelected() {
    if (!Current) return;
    const int line = appIds_->GetSelIndex();
    const TAppID* identifier = line >= 0 ? FindAppIdById(int(appIds_->GetItemData(line))) : nullptr;
    if (!identifier) return;
    // A head is not stored itself. Its first member goes into the entry, and GroupMember = 1 marks
    // the one AddNextGroupMember takes next.
    if (IsGroupHead(*identifier)) {
        const TAppID* member = identifier->Members.empty() ? nullptr : FindAppIdById(identifier->Members.front());
        if (!member) return;
        GroupHead = identifier;
        GroupMember = 1;
        identifier = member;
    } else {
        // Choosing an ordinary identifier after a head must drop the group, or its members would
        // follow the commit.
        GroupHead = nullptr;
    }
    Current->IdentifierID = identifier->ID;
    UpdateHints();
    Next->setEnabled(HasNextPage());
}

void TEanWizzard::LoadEntry() {
    // Group members have no row, so the first one is selected instead. HasNextPage and StoreEntry
    // both need a selected row, and since the selection is silent the entry's identifier stays.
    int line = 0;
    for (int i = 0; i < appIds_->GetCount(); ++i)
        if (int(appIds_->GetItemData(i)) == Current->IdentifierID) {
            line = i;
            break;
        }
    SetListSelection(appIds_, line);
    calcCheckDigit_->setChecked(Current->CalcCheckDigit);
    enterCheckDigit_->setChecked(!Current->CalcCheckDigit);
    {
        const QSignalBlocker quiet(multipliers_);
        multipliers_->SetSelIndex(Current->Multiplier);
    }
    const TPromptVar& var = *Current->Var;
    const bool fixed = var.DefaultType == TPromptVar::FixedDefault;
    fixedValue_->setChecked(fixed);
    prompted_->setChecked(!fixed);
    value_->SetText(fixed ? var.DefaultValue : std::string());
    prompt_->SetText(fixed ? std::string() : var.Prompt);
    // 0 is no counting, 1 up and anything else down. A fixed value does not count, so step and
    // repeat show 1.
    const int counting = fixed ? 0 : var.IncrementType;
    noCounting_->setChecked(counting == 0);
    countUp_->setChecked(counting == 1);
    countDown_->setChecked(counting != 0 && counting != 1);
    step_->SetText(std::to_string(fixed ? 1 : var.Step.StepInt));
    repeat_->SetText(std::to_string(fixed ? 1 : var.Count));
    digitsFormat_->setChecked(var.FormatID == TFormat::DigitsId);
    charactersFormat_->setChecked(var.FormatID != TFormat::DigitsId);
    UpdateHints();
    CountingChanged();
}

void TEanWizzard::StoreEntry() {
    const TAppID* identifier = CurrentIdentifier();
    if (!Current || !identifier || appIds_->GetSelIndex() < 0) return;
    // The radio button may be checked for an identifier without a check digit, so both conditions
    // are needed.
    Current->CalcCheckDigit = identifier->CheckDigit && calcCheckDigit_->isChecked();
    Current->Multiplier = identifier->UseMultiplier ? std::max(0, multipliers_->GetSelIndex()) : 0;
    // The variable holds the data without the calculated digit: 18 characters become 17.
    int length = DataLength(*identifier, Current->Multiplier) - (Current->CalcCheckDigit ? 1 : 0);
    TPromptVar& var = *Current->Var;
    var.Name = VariableName(identifier->Description, var.ID);
    const bool digits = IsDigitsOnly(*identifier);
    int format = TFormat::DigitsId;
    if (fixedValue_->isChecked()) {
        var.DefaultType = TPromptVar::FixedDefault;
        var.DefaultValue = value_->GetText();
        var.FixedLength = IsFixedLength(*identifier);
        // The text itself sets the length of a fixed-length value; other values keep the maximum.
        if (var.FixedLength) length = int(var.DefaultValue.size());
        format = digits ? TFormat::DigitsId : TFormat::Ean128CharsId;
    } else {
        var.DefaultType = TPromptVar::NoDefault;
        var.Prompt = prompt_->GetText();
        var.IncrementType = noCounting_->isChecked() ? 0 : countUp_->isChecked() ? 1 : 2;
        var.Step.StepInt = std::atoi(step_->GetText().c_str());
        var.SetRepeatCount(std::atoi(repeat_->GetText().c_str()));
        var.FixedLength = IsFixedLength(*identifier);
        // A digits-only identifier gets the digits format whatever the buttons say.
        format = !digits && charactersFormat_->isChecked() ? TFormat::Ean128CharsId : TFormat::DigitsId;
    }
    var.Length = length;
    var.SetFormat(FindFormatById(Label->GetFormats(), format));
}

// Fits the value edit and the hints to the current identifier and its check digit choice:
// permitted characters, greatest length and the texts that describe them.
void TEanWizzard::UpdateHints() {
    const TAppID* identifier = CurrentIdentifier();
    if (!identifier) return;
    const int n = RequiredLength(*identifier);
    const bool digits = IsDigitsOnly(*identifier);
    if (digits) {
        digitsFormat_->setChecked(true);
        charactersFormat_->setChecked(false);
    }
    charactersFormat_->setEnabled(!digits);
    const int formatId = digits ? TFormat::DigitsId : TFormat::Ean128CharsId;
    const TFormat* format = FindFormatById(Label->GetFormats(), formatId);
    value_->SetValidator(format ? new FormatFilter(*format) : nullptr);
    std::string name = "unknown";
    // Formats 1 to 7 have their names in the resources, so ID 3 is read from 7601; others use
    // their own name.
    if (format) name = format->ID >= 1 && format->ID <= kMaxFormatName ? LoadResString(kFormatNames + format->ID)
                                                                        : format->Name;
    lengthHint_->SetText(LengthText(*identifier, n));
    formatHint_->SetText(FormatText(LoadResString(kFormatText), {Lower(name)}));
    value_->setMaxLength(n);
}

// Rebuilds everything from the entries, so it has to run after each change to them, their order or
// the separators. An unknown identifier ends the composition at that point.
void TEanWizzard::ComposeData() {
    TEanWizData& d = *data_;
    d.SampleData.clear();
    std::string text;
    const TAppID* previous = nullptr;
    for (int i = 0; i < d.EntryCount; ++i) {
        const TAppIDData& entry = *d.Entries[size_t(i)];
        const TAppID* identifier = FindAppIdById(entry.IdentifierID);
        if (!identifier) break;
        // Members of one group that follow each other share one identifier part.
        const bool sharesPart = previous && previous->GroupMember && identifier->GroupMember &&
                                previous->Group == identifier->Group;
        if (!sharesPart) {
            if (d.LeftSeparator) text += d.LeftSeparator;
            text += identifier->AppID;
            // AppID 310 with multiplier 2 and the separators ( and ) gives (3102).
            if (identifier->UseMultiplier) text += std::to_string(entry.Multiplier);
            if (d.RightSeparator) text += d.RightSeparator;
        }
        // A prompted value is not known yet, so a placeholder of the full data length stands for
        // it: six digits show as 999999.
        const std::string part =
            entry.Var && entry.Var->DefaultType == TPromptVar::FixedDefault
                ? entry.Var->DefaultValue
                : std::string(size_t(DataLength(*identifier, entry.Multiplier)), IsDigitsOnly(*identifier) ? '9' : 'A');
        text += part;
        d.SampleData += part;
        previous = identifier;
    }
    d.Text = text;
    result_->SetText(text);
    UpdateHints();
}

void TEanWizzard::SeparatorChanged() {
    if (!Tracking) return;
    const std::string left = leftSeparator_->GetText(), right = rightSeparator_->GetText();
    // Only the first character counts, and an empty edit stores 0, which ComposeData leaves out.
    data_->LeftSeparator = left.empty() ? 0 : left[0];
    data_->RightSeparator = right.empty() ? 0 : right[0];
    ComposeData();
}

void TEanWizzard::MultiplierChanged() {
    if (!Current) return;
    // Stored at once because RequiredLength reads it from the entry when the hints are updated.
    Current->Multiplier = std::max(0, multipliers_->GetSelIndex());
    UpdateHints();
}

// Step and repeat can be edited only while the value counts.
void TEanWizzard::CountingChanged() {
    const bool counting = !noCounting_->isChecked();
    step_->setEnabled(counting);
    repeat_->setEnabled(counting);
}
