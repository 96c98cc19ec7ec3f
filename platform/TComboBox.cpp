#include "TComboBox.h"

#include "codepage.h"
#include "nocase.h"
#include "window_ids.h"
#include "window_styles.h"

namespace {

constexpr int kItemDataRole = Qt::UserRole;

}  // namespace

TComboBox::TComboBox(TWindow* parent, int id) : QComboBox(parent), TControl(this, id) {
    setInsertPolicy(QComboBox::NoInsert);
}

TComboBox::TComboBox(TWindow* parent, int id, const QRect& rect) : QComboBox(parent), TControl(this, id, rect) {
    setInsertPolicy(QComboBox::NoInsert);
}

void TComboBox::SetupWindow() {
    if (FromTemplate())
        setEditable((platform::GetWindowStyle(this) & platform::CBS_TYPEMASK) != platform::CBS_DROPDOWNLIST);
}

int TComboBox::AddString(const std::string& text) {
    addItem(platform::AnsiToUnicode(text), 0u);
    return count() - 1;
}

void TComboBox::ClearList() {
    clear();
    if (isEditable()) clearEditText();
}

std::string TComboBox::GetString(int index) const {
    return index >= 0 && index < count() ? platform::UnicodeToAnsi(itemText(index)) : std::string();
}

uint32_t TComboBox::GetItemData(int index) const { return itemData(index, kItemDataRole).toUInt(); }

void TComboBox::SetItemData(int index, uint32_t data) {
    if (index >= 0 && index < count()) setItemData(index, data, kItemDataRole);
}

int TComboBox::GetSelIndex() const {
    const int index = currentIndex();
    if (index < 0 || (isEditable() && currentText() != itemText(index))) return CB_ERR;
    return index;
}

void TComboBox::SetSelIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

int TComboBox::SetSelString(const std::string& text) {
    for (int index = 0; index < count(); ++index)
        if (platform::StartsWithNoCase(GetString(index), text)) {
            setCurrentIndex(index);
            return index;
        }
    return CB_ERR;
}

std::string TComboBox::GetText() const { return platform::UnicodeToAnsi(currentText()); }

void TComboBox::SetText(const std::string& text) {
    if (isEditable()) setEditText(platform::AnsiToUnicode(text));
}

void TComboBox::GetItemsAndText(TComboBoxData& data) const {
    data.Clear();
    for (int index = 0; index < count(); ++index) data.AddStringItem(GetString(index), GetItemData(index));
    const int selected = GetSelIndex();
    if (selected >= 0)
        data.Select(selected);
    else
        data.SetSelection(GetText());
}

void TComboBox::SetItems(const TComboBoxData& data) {
    ClearList();
    for (int i = 0; i < data.GetCount(); ++i) SetItemData(AddString(data.GetStrings()[size_t(i)]), data.GetItemData(i));
}

unsigned TComboBox::Transfer(void* buffer, TTransferDirection direction) {
    auto* data = static_cast<TComboBoxData*>(buffer);
    if (direction == tdGetData) {
        data->Clear();
        for (int index = 0; index < count(); ++index) data->AddString(GetString(index));
        data->Select(GetSelIndex());
    } else if (direction == tdSetData) {
        SetItems(*data);
        setCurrentIndex(-1);
        if (data->GetSelection().empty() || SetSelString(data->GetSelection()) == CB_ERR) SetText(data->GetSelection());
    }
    return sizeof(TComboBoxData);
}
