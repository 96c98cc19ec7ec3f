/*
 * Shows one level of the install tree as a check list and keeps the details beside it in step with
 * the tree. ShowLevel fills the list and sets level_ and current_; clicks and keys queue
 * WMSelectionChanged, which reads the chosen item afresh and queues WMTotalsChanged for the disk
 * figures. A changed check mark goes through CheckListStateChange into the tree, and the state the
 * tree settles on returns to the row. The tree owns the nodes, and the page holds plain pointers
 * to them. Next first takes over a typed folder, then checks the destination and the requirements
 * between items.
 */
#include "TInstFormCustInst.h"

#include "MyMessage.h"
#include "TBrowseFolder.h"
#include "TInstFormInstOpt.h"
#include "TMyCheckListBox.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"
#include "script_values.h"
#include "wizard_pages.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The requirement that never blocks Next, and the item whose folder is fixed.
constexpr const char* kDatabaseEngine = "Borland Database Engine";

// A level is represented by its first item, from which levelItems reaches the others through the
// parent. An item without a parent stands for itself.
TItemNode* firstOfLevel(TItemNode* item) {
    TInstallNode* parent = item->Parent;
    if (!parent) return item;
    for (const auto& child : parent->Children)
        if (TItemNode* first = AsItem(child.get())) return first;
    return item;
}

// The items of the level, in order.
std::vector<TItemNode*> levelItems(TItemNode* level) {
    std::vector<TItemNode*> items;
    // The root has no parent and so no level to list; the result is empty rather than the root
    // alone.
    if (!level || !level->Parent) return items;
    for (const auto& child : level->Parent->Children)
        if (TItemNode* item = AsItem(child.get())) items.push_back(item);
    return items;
}

// Gives nullptr when no child is an item, so callers have to test the result before showing a
// level.
TItemNode* firstSubItem(TItemNode* item) {
    for (const auto& child : item->Children)
        if (TItemNode* sub = AsItem(child.get())) return sub;
    return nullptr;
}

QString sizeText(TItemNode* item) { return QString::fromStdString(GetItemSizeText(item)); }

// Packs a row into numbered fields: check state, name, size, a constant and the tag. SetField
// returns the changed line, so each call has to build on the one before. The tag is the item's
// position in its level, so the third item carries 2; ItemOfRow uses it to find the way back.
QString rowLine(TItemNode* item, int tag) {
    QString line;
    line = TCheckListStrings::SetField(line, 1, QString::number(GetItemCheckState(item)));
    line = TCheckListStrings::SetField(line, 2, QString::fromStdString(item->Name));
    line = TCheckListStrings::SetField(line, 3, sizeText(item));
    line = TCheckListStrings::SetField(line, 4, QStringLiteral("1"));
    return TCheckListStrings::SetField(line, 5, QString::number(tag));
}

}  // namespace

TInstFormCustInst::TInstFormCustInst(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormCustInst");
    SetHeader(QStringLiteral("Custom Setup"), QStringLiteral("Select program features you want installed."));
    auto* components = new QLabel(QStringLiteral("Components"), Panel1);
    components->setGeometry(12, 2, 200, 16);
    CheckList = new TMyCheckListBox(Panel1);
    CheckList->setObjectName("CheckList");
    CheckList->setGeometry(12, 20, 250, 150);
    const TDestinationField destination = AddDestinationField(*this, Panel1, 12, 178);
    LabelDest = destination.Label;
    Edit1 = destination.Edit;
    ButtonDest = destination.Button;
    BF = destination.Browser;

    GroupBox2 = new QGroupBox(QStringLiteral(" Description:"), Panel1);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(272, 14, 196, 156);
    LabelDescription = new QLabel(GroupBox2);
    LabelDescription->setObjectName("LabelDescription");
    LabelDescription->setGeometry(8, 18, 180, 64);
    LabelDescription->setWordWrap(true);
    LabelDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* selected = new QLabel(QStringLiteral("Selected :"), GroupBox2);
    selected->setGeometry(8, 88, 80, 16);
    LabelSelected = new QLabel(GroupBox2);
    LabelSelected->setObjectName("LabelSelected");
    LabelSelected->setGeometry(90, 88, 96, 16);
    ButtonDetails = new QPushButton(QStringLiteral("&Details"), GroupBox2);
    ButtonDetails->setObjectName("ButtonDetails");
    ButtonDetails->setGeometry(8, 120, 84, 25);
    ButtonBack = new QPushButton(QStringLiteral("&Back"), GroupBox2);
    ButtonBack->setObjectName("ButtonBack");
    ButtonBack->setGeometry(100, 120, 84, 25);
    // Otherwise Enter could press Details or Back while one of them has the focus, instead of the
    // dialog's default button.
    for (QPushButton* b : {ButtonDetails, ButtonBack}) b->setAutoDefault(false);

    auto caption = [this](const QString& text, int left, int top) {
        auto* label = new QLabel(text, Panel1);
        label->setGeometry(left, top, 70, 16);
        return label;
    };
    auto value = [this](const char* name, int left, int top) {
        auto* label = new QLabel(Panel1);
        label->setObjectName(name);
        label->setGeometry(left, top, 90, 16);
        return label;
    };
    caption(QStringLiteral("Required:"), 12, 226);
    LabelReq = value("LabelReq", 84, 226);
    caption(QStringLiteral("Available:"), 200, 226);
    LabelAvail = value("LabelAvail", 272, 226);
    caption(QStringLiteral("to install:"), 12, 244)->hide();
    LabelCInst = value("LabelCInst", 84, 244);
    caption(QStringLiteral("to remove:"), 200, 244)->hide();
    LabelCRem = value("LabelCRem", 272, 244);
    caption(QStringLiteral("Disk:"), 360, 244)->hide();
    LabelDisk = value("LabelDisk", 400, 244);
    // These three stay hidden, yet WMTotalsChanged goes on filling them, so they must exist.
    for (QLabel* hidden : {LabelCInst, LabelCRem, LabelDisk}) hidden->hide();

    // A TCheckState cannot be bound to an int reference, so the state passes through a local int.
    // Copying it back is what lets the handler overrule the state the user asked for.
    CheckList->OnStateChange = [this](TMyCheckListBox&, int row, TCheckState& state) {
        int changed = state;
        CheckListStateChange(row, changed);
        state = static_cast<TCheckState>(changed);
    };
    connect(CheckList, &TMyCheckListBox::DoubleClicked, this, [this] { PostSelection(); });
    // Qt delivers mouse events to the viewport and key events to the list itself, so the filter
    // has to sit on both.
    CheckList->viewport()->installEventFilter(this);
    CheckList->installEventFilter(this);
    connect(ButtonDetails, &QPushButton::clicked, this, [this] { Handle([this] { ButtonDetailsClick(); }); });
    connect(ButtonBack, &QPushButton::clicked, this, [this] { Handle([this] { ButtonBackClick(); }); });
    connect(ButtonDest, &QPushButton::clicked, this, [this] { Handle([this] { ButtonDestClick(); }); });
    // editingFinished comes on Enter as well as on loss of focus, and only the loss is handled
    // here. The result can be dropped: a folder that SetItemDestination refuses stays in the
    // field, and bNextClick tries it again and keeps the page open.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (!Edit1->hasFocus()) Handle([this] { static_cast<void>(TakeTypedFolder()); });
    });
    new TTranslator(this);
}

bool TInstFormCustInst::eventFilter(QObject* watched, QEvent* event) {
    // A click or a key on the list may have moved its selection.
    if ((watched == CheckList->viewport() || watched == CheckList) &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease))
        PostSelection();
    // The event is passed on, not swallowed. As PostSelection only queues its work, the list has
    // dealt with the click or key by the time the selection is read.
    return TInstForm::eventFilter(watched, event);
}

void TInstFormCustInst::UpdateButtons() {
    TInstForm::UpdateButtons();
    CheckList->setFocus();
}

void TInstFormCustInst::FormShow() {
    TInstForm::FormShow();
    // A workstation installation offers no choice of folder. The list takes over the freed room:
    // it now runs from 16 to 196 instead of 20 to 170, across the line at 178 where the folder
    // field was placed.
    if (Engine().InstallKind == INSTALLKIND_WORKSTATION) {
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(LabelDest),
                           static_cast<QWidget*>(ButtonDest)})
            w->hide();
        CheckList->setGeometry(CheckList->x(), 16, CheckList->width(), 180);
    }
    TItemNode* root = GetInstallTree();
    if (!root) return;
    SetItemDestination(root, GetDestinationDir(), false, false);
    // The root itself is never a row here; the page opens on the level below it, with the first
    // item selected.
    if (TItemNode* first = firstSubItem(root)) ShowLevel(first);
    PostTotals();
}

void TInstFormCustInst::ShowLevel(TItemNode* item) {
    CheckList->Items().Clear();
    level_ = firstOfLevel(item);
    current_ = item;
    TCheckListStrings rows;
    // Remains -1, meaning no selection, if the item is not on the level. Otherwise it is the
    // item's tag, which equals its row number because the rows are added in tag order.
    int noted = -1;
    int tag = 0;
    for (TItemNode* levelItem : levelItems(level_)) {
        if (levelItem == item) noted = tag;
        rows.Add(rowLine(levelItem, tag++));
    }
    CheckList->SetItems(rows);
    CheckList->SetSelected(noted);
    PostSelection();
}

void TInstFormCustInst::PostSelection() {
    // Queued, so the list finishes its current event before its selection is read, and callers
    // must not expect current_ or the fields to be up to date on return.
    QMetaObject::invokeMethod(
        this, [this] { WMSelectionChanged(); }, Qt::QueuedConnection);
}

void TInstFormCustInst::PostTotals() {
    QMetaObject::invokeMethod(
        this, [this] { WMTotalsChanged(); }, Qt::QueuedConnection);
}

TItemNode* TInstFormCustInst::ItemOfRow(int row) const {
    if (row < 0 || row >= CheckList->Items().Count()) return nullptr;
    const std::vector<TItemNode*> items = levelItems(level_);
    // The tag, not the row number, leads to the item: on a level of A, B and C a row with tag 2
    // means C. This relies on levelItems giving the same order as when ShowLevel numbered the
    // rows. A tag outside the level gives nullptr.
    const int tag = CheckList->Items().Tag(row);
    return tag >= 0 && static_cast<size_t>(tag) < items.size() ? items[static_cast<size_t>(tag)] : nullptr;
}

void TInstFormCustInst::WMSelectionChanged() {
    // Keeps a second call from running while the first is still filling the fields. The destructor
    // of TClearBusy releases the flag on every way out, including the early return for a row
    // without an item and an exception.
    if (busy_) return;
    busy_ = true;
    struct TClearBusy {
        bool& flag;
        ~TClearBusy() { flag = false; }
    } clear{busy_};
    // Everything is emptied and disabled first, so a row without an item leaves a blank page. The
    // button handlers test current_ and then do nothing.
    current_ = nullptr;
    for (QPushButton* b : {ButtonDetails, ButtonBack, ButtonDest}) b->setEnabled(false);
    LabelDescription->clear();
    Edit1->clear();
    LabelSelected->clear();
    const int row = CheckList->Selected();
    TItemNode* item = ItemOfRow(row);
    if (!item) return;
    // State and size are read from the tree again, since changes made on another level may have
    // altered this item after its row was built.
    CheckList->Items().SetState(row, static_cast<TCheckState>(GetItemCheckState(item)));
    CheckList->Items().SetDescription(row, sizeText(item));
    current_ = item;
    LabelDescription->setText(QString::fromStdString(GetItemDescription(item)));
    ButtonDetails->setEnabled(HasItemChildren(item));
    ButtonBack->setEnabled(IsNested(item));
    // A folder is typed where one can be chosen: an item without a folder of its own
    // takes its parent's.
    const bool choosable =
        item->OwnDestination && Engine().InstallKind != INSTALLKIND_WORKSTATION && item->Name != kDatabaseEngine;
    ButtonDest->setEnabled(choosable);
    Edit1->setText(QString::fromStdString(GetItemDestPath(item)));
    // The read-only state is more than looks: TakeTypedFolder takes it as the sign that there is
    // no folder to accept.
    Edit1->setReadOnly(!choosable);
    RefreshSelected();
    PostTotals();
}

void TInstFormCustInst::RefreshSelected() {
    if (!current_) return;
    LabelSelected->setText(QString::fromStdString(GetItemSelectedText(current_)));
}

void TInstFormCustInst::WMTotalsChanged() {
    // With no item current the totals wait for the next selection.
    if (!current_) return;
    const TDiskSummary summary = GetDiskSummary(current_);
    LabelCInst->setText(QString::number(summary.ItemsToInstall));
    LabelCRem->setText(QString::number(summary.ItemsToRemove));
    LabelReq->setText(QString::fromStdString(FormatSize(summary.BytesNeeded)));
    LabelAvail->setText(QString::fromStdString(FormatSize(summary.FreeBytes)));
    LabelDisk->setText(QString::fromStdString(summary.Root));
}

void TInstFormCustInst::CheckListStateChange(int row, int& state) {
    TItemNode* item = ItemOfRow(row);
    if (!item) return;
    // Any state other than unchecked counts as a wish to select. CheckItem answers with the state
    // the item really gets, and the messages below go by that answer, not by the click.
    state = CheckItem(item, state != csUnchecked);
    current_ = item;
    RefreshSelected();
    PostTotals();
    if (state == csChecked) {
        std::vector<std::string> patterns;
        ParseParam(item->Required, patterns);
        // Only the first unmet requirement is reported: with A, B and C required and just A
        // selected, the message names B. The check mark stays, as this is a notice; bNextClick is
        // where a missing part can hold the user back.
        for (const std::string& pattern : patterns) {
            if (IsPatternSelected(pattern)) continue;
            ShowInfo(TextGroupRequires, {item->Name, ItemNamesForPattern(pattern)});
            break;
        }
    } else if (state == csUnchecked) {
        std::string name, other;
        // The opposite case: an item that was just deselected may be needed by another one that is
        // still selected.
        if (!CheckRequiredBy(item, name, other)) ShowInfo(TextGroupRequires, {name, other});
    }
}

void TInstFormCustInst::ButtonDetailsClick() {
    if (!current_ || !HasItemChildren(current_)) return;
    if (TItemNode* sub = firstSubItem(current_)) ShowLevel(sub);
}

void TInstFormCustInst::ButtonBackClick() {
    if (!current_ || !IsNested(current_)) return;
    // Returns to the parent's level with the parent itself selected, so Details leads straight
    // back down.
    if (TItemNode* parent = AsItem(current_->Parent)) ShowLevel(parent);
}

void TInstFormCustInst::ButtonDestClick() {
    if (!current_) return;
    if (HasExistingLocation(current_) && AskQuestion(TextItemAlreadyInstalled) != MyMessage::mrYes) return;
    BF->Directory = Edit1->text();
    if (!BF->Execute(this)) return;
    SetItemDestination(current_, BF->SelectedPath().toStdString(), true, false);
    // The field is not set here but filled again from the tree, so it shows the folder the item
    // really has.
    PostSelection();
}

bool TInstFormCustInst::TakeTypedFolder() {
    if (!current_ || Edit1->isReadOnly()) return true;
    const std::string typed = Edit1->text().toStdString();
    const std::string folder = GetItemDestPath(current_);
    // An unchanged folder is accepted without a question. This matters because the method runs
    // each time the field loses the focus and again on Next.
    if (typed == folder) return true;
    if (HasExistingLocation(current_) && AskQuestion(TextItemAlreadyInstalled) != MyMessage::mrYes) {
        Edit1->setText(QString::fromStdString(folder));
        return false;
    }
    // Here the typed text stays in the field so that it can be corrected, whereas a declined
    // question above puts the old folder back.
    if (!SetItemDestination(current_, typed, true, false)) return false;
    PostSelection();
    return true;
}

void TInstFormCustInst::bNextClick() {
    TInstForm::bNextClick();
    // Comes before the checks so that they see a folder typed just before the click. Setting the
    // modal result to 0 cancels the closing that the base handler began.
    if (!TakeTypedFolder()) {
        SetModalResult(0);
        return;
    }
    if (!IsValidDestination(GetDestinationDir())) {
        ShowError(TextInvalidPath, {GetDestinationDir()});
        SetModalResult(0);
        return;
    }
    std::string name, missing;
    if (CheckRequiredItems(name, missing) || missing == kDatabaseEngine) {
        // Reached only when the page is really left, so the sizes are brought up to date once for
        // the final choice.
        RecalcSizesWaiting();
        return;
    }
    ShowError(TextGroupRequires, {name, missing});
    SetModalResult(0);
}

void TInstFormCustInst::bPrevClick() {
    TInstForm::bPrevClick();
    // Set after the base handler so that this choice of page is the one that stands.
    if (GetSetupMode() == SETUPMODE_ADDREMOVE) SetNextPage(PAGE_TYPE);
}
