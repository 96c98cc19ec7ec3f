#include "TExactComboBox.h"

unsigned TExactComboBox::Transfer(void* buffer, TTransferDirection direction) {
    auto* data = static_cast<TComboBoxData*>(buffer);
    if (direction == tdGetData) {
        GetItemsAndText(*data);
    } else if (direction == tdSetData) {
        ClearList();
        for (int i = 0; i < data->GetCount(); ++i) SetItemData(AddString(data->GetStrings()[size_t(i)]), data->GetItemData(i));
        SetSelIndex(-1);
        SetText(data->GetSelection());
        if (data->GetSelIndex() >= 0) SetSelIndex(data->GetSelIndex());
    }
    return sizeof(TComboBoxData);
}
