/*
 * Shows a set's algorithms in a list whose row number is also the algorithm's id, and passes that
 * number straight to the set's calls. New, Edit and Delete therefore change the set first and then
 * the same row of the list, which keeps the two in step. SelectionChanged sets the buttons from
 * the highlighted row and is called by hand wherever the list's signals are blocked.
 */
#include "TAlgosDialog.h"

#include "checkdigit/TAlgo.h"

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/window_styles.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <cstdio>

TAlgosDialog::TAlgosDialog(TWindow* parent, TAlgo* set, int* selected, TResId templateId, const TModule* module)
    : THelpDialog(parent, std::move(templateId), module), set_(set), selected_(selected),
      initialSelection_(selected ? *selected : 0) {
    OnNotify(IDC_LIST, platform::LBN_SELCHANGE, [this] { SelectionChanged(); });
    OnNotify(IDC_LIST, platform::LBN_DBLCLK, [this] { EditClicked(); });
    OnCommand(IDC_NEW, [this] { NewClicked(); });
    OnCommand(IDC_EDIT, [this] { EditClicked(); });
    OnCommand(IDC_DELETE, [this] { DeleteClicked(); });
}

QListWidget* TAlgosDialog::List() const { return qobject_cast<QListWidget*>(GetControl(IDC_LIST)); }

int TAlgosDialog::SelectedIndex() const {
    const QListWidget* list = List();
    // The highlighted line, not the caret's: Ctrl+click leaves the caret on a line it deselects.
    const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

bool TAlgosDialog::DefFileWritable() const {
    std::FILE* file = std::fopen(platform::NativePath(defFilePath_).c_str(), "r+");
    if (!file) return false;
    std::fclose(file);
    return true;
}

void TAlgosDialog::SetupWindow() {
    THelpDialog::SetupWindow();
    // Without write access to the definition file the three buttons are hidden, and the list still
    // fills for choosing.
    if (!DefFileWritable())
        for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE})
            if (QWidget* button = GetControl(id)) button->hide();
    QListWidget* list = List();
    if (!list) return;
    // A selection that goes without moving the caret notifies no change of line.
    connect(list, &QListWidget::itemSelectionChanged, this, &TAlgosDialog::SelectionChanged, Qt::UniqueConnection);
    // Clearing and filling would otherwise emit selection signals for half-built contents; the
    // call at the end updates the buttons once.
    const QSignalBlocker quiet(list);
    list->clear();
    std::string name;
    for (int id = 0; id < set_->GetCount(); ++id) {
        set_->GetName(id, name);
        list->addItem(platform::AnsiToUnicode(name));
    }
    // A start value of -1 selects row 0; in an empty list nothing is selected and both buttons end
    // up disabled.
    list->setCurrentRow(std::max(initialSelection_, 0));
    SelectionChanged();
}

void TAlgosDialog::SelectionChanged() {
    const int index = SelectedIndex();
    const bool own = index >= 0 && !set_->IsPredefined(index);
    for (int id : {IDC_EDIT, IDC_DELETE})
        if (QWidget* button = GetControl(id)) button->setEnabled(own);
}

void TAlgosDialog::NewClicked() {
    // With no line selected the new algorithm is asked for at position 0.
    const int position = std::max(SelectedIndex(), 0);
    const int added = set_->New(this, position);
    if (added < 0) return;
    std::string name;
    set_->GetName(added, name);
    const QSignalBlocker quiet(List());
    List()->insertItem(added, platform::AnsiToUnicode(name));
}

void TAlgosDialog::EditClicked() {
    const int index = SelectedIndex();
    // A double-click arrives here whatever the state of the Edit button, so the test is repeated.
    if (index < 0 || set_->IsPredefined(index)) return;
    set_->Edit(this, index);
    // The name is read again because the edit may have changed it; the row is then replaced at the
    // same index.
    std::string name;
    set_->GetName(index, name);
    RemoveLine(index);
    const QSignalBlocker quiet(List());
    List()->insertItem(index, platform::AnsiToUnicode(name));
}

void TAlgosDialog::DeleteClicked() {
    const int index = SelectedIndex();
    if (index < 0) return;
    set_->Delete(index);
    RemoveLine(index);
}

void TAlgosDialog::RemoveLine(int index) {
    QListWidget* list = List();
    const QSignalBlocker quiet(list);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list->takeItem(index);
    // As a list box does, removing the selected line leaves no selection, and no notification.
    list->setCurrentRow(-1);
    SelectionChanged();
}

bool TAlgosDialog::CanClose() {
    if (selected_) *selected_ = SelectedIndex();
    return true;
}
