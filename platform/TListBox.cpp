/*
 * Carries the list box calls over to QListWidget. Rows, item data and selection live in the Qt
 * items alone, so no second copy has to be kept in step. The window style is the shared state:
 * sorting and the choice between single and multiple selection are read from it at each call,
 * while Qt's selection mode follows it only when ApplyStyle runs. Text goes in as ANSI or Unicode
 * and comes back as ANSI through GetString, on which sorting, searching and Transfer all rely.
 */
#include "TListBox.h"

#include "codepage.h"
#include "control_windows.h"
#include "nocase.h"
#include "window_ids.h"
#include "window_styles.h"

#include <QFontMetrics>
#include <QScrollBar>

namespace {

constexpr int kItemDataRole = Qt::UserRole;

}  // namespace

// The selection mode is not set from the style here; that waits for SetupWindow.
TListBox::TListBox(TWindow* parent, int id) : QListWidget(parent), TControl(this, id) {
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
}

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style)
    : QListWidget(parent), TControl(this, id, QRect(x, y, w, h)) {
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    // Must come before ApplyStyle, which reads the style back from the window.
    platform::SetWindowStyle(this, style);
    ApplyStyle();
}

void TListBox::SetupWindow() { ApplyStyle(); }

void TListBox::ApplyStyle() { setSelectionMode(platform::ListBoxSelectionMode(platform::GetWindowStyle(this))); }

bool TListBox::IsSorted() const { return platform::GetWindowStyle(this) & platform::LBS_SORT; }

bool TListBox::IsMultipleSel() const {
    return platform::GetWindowStyle(this) & (platform::LBS_MULTIPLESEL | platform::LBS_EXTENDEDSEL);
}

QListWidgetItem* TListBox::MakeItem(const char* text) const {
    return MakeItem(platform::AnsiToUnicode(text ? text : ""));
}

// The item belongs to no list yet; insertItem hands it to the list, which then owns it.
QListWidgetItem* TListBox::MakeItem(const QString& text) const {
    auto* item = new QListWidgetItem(text);
    item->setData(kItemDataRole, 0u);
    return item;
}

// Passes over equal texts too, so a duplicate lands after those already there: "APPLE" added to
// "apple", "Pear" gets row 1.
int TListBox::SortedRow(const std::string& text) const {
    int row = 0;
    while (row < count() && platform::CompareNoCase(GetString(row), text) <= 0) ++row;
    return row;
}

int TListBox::AddString(const char* text) {
    const int row = IsSorted() ? SortedRow(text ? text : "") : count();
    insertItem(row, MakeItem(text));
    return row;
}

int TListBox::AddOutwardString(const platform::TOutwardText& text) {
    const QString shown = QString::fromStdString(text.Text());
    // Only the sort key becomes ANSI, to compare like with like against GetString; the entry keeps
    // the Unicode text.
    const int row = IsSorted() ? SortedRow(platform::UnicodeToAnsi(shown)) : count();
    insertItem(row, MakeItem(shown));
    return row;
}

int TListBox::InsertString(const char* text, int index) {
    if (index < -1 || index > count()) return LB_ERR;
    const int row = index == -1 ? count() : index;
    insertItem(row, MakeItem(text));
    return row;
}

int TListBox::DeleteString(int index) {
    if (index < 0 || index >= count()) return LB_ERR;
    // takeItem gives up the list's ownership, so the item must be deleted here.
    delete takeItem(index);
    return count();
}

void TListBox::ClearList() { clear(); }

std::string TListBox::GetString(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? platform::UnicodeToAnsi(entry->text()) : std::string();
}

uint32_t TListBox::GetItemData(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(kItemDataRole).toUInt() : 0;
}

void TListBox::SetItemData(int index, uint32_t data) {
    if (QListWidgetItem* entry = item(index)) entry->setData(kItemDataRole, data);
}

int TListBox::FindStringExact(const std::string& text) const {
    for (int row = 0; row < count(); ++row)
        if (platform::EqualNoCase(GetString(row), text)) return row;
    return LB_ERR;
}

int TListBox::GetSelIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? LB_ERR : row(selected.front());
}

void TListBox::SetSelIndex(int index) {
    // Comes before the range check, so that -1 or a bad index leaves nothing selected.
    clearSelection();
    if (index < 0 || index >= count()) return;
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> TListBox::GetSelIndexes() const {
    std::vector<int> rows;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected()) rows.push_back(row);
    return rows;
}

void TListBox::SetSel(int index, bool select) {
    if (QListWidgetItem* entry = item(index)) entry->setSelected(select);
}

int TListBox::GetTopIndex() const {
    const QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

void TListBox::SetTopIndex(int index) {
    if (QListWidgetItem* entry = item(index)) scrollToItem(entry, QAbstractItemView::PositionAtTop);
}

int TListBox::TextWidth(const std::string& text) const {
    return QFontMetrics(font()).horizontalAdvance(platform::AnsiToUnicode(text));
}

void TListBox::SetHorizontalExtent(int extent) {
    extent_ = extent;
    updateGeometries();
}

void TListBox::updateGeometries() {
    // Sets a range of its own from the entries, so it must run before the lines below. With an
    // extent of 500 and a viewport 200 wide, the bar then runs from 0 to 300.
    QListWidget::updateGeometries();
    // The view scrolls sideways over the extent, whatever the entries measure.
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, extent_ - viewport()->width()));
    bar->setPageStep(viewport()->width());
}

unsigned TListBox::Transfer(void* buffer, TTransferDirection direction) {
    auto* data = static_cast<TListBoxData*>(buffer);
    if (direction == tdGetData) {
        data->Clear();
        for (int row = 0; row < count(); ++row) data->AddStringItem(GetString(row), GetItemData(row));
        if (IsMultipleSel()) {
            for (int row : GetSelIndexes()) data->Select(row);
        } else {
            // With nothing selected this passes LB_ERR, which Select ignores as out of range.
            data->Select(GetSelIndex());
        }
    } else if (direction == tdSetData) {
        ClearList();
        for (int i = 0; i < data->GetCount(); ++i)
            SetItemData(AddString(data->GetStrings()[size_t(i)].c_str()), data->GetItemDatas()[size_t(i)]);
        for (int i : data->GetSelIndices()) {
            // The index counts the strings of the data, not the rows, and sorting may have moved
            // the entry: "pear", "apple" with 0 selected fills a sorted list as "apple", "pear",
            // and the search gives row 1.
            const int row = FindStringExact(data->GetStrings()[size_t(i)]);
            if (IsMultipleSel())
                SetSel(row, true);
            else
                SetSelIndex(row);
        }
    }
    return sizeof(TListBoxData);
}
