/*
 * Copies the list, text and selection between the combo box and a TComboBoxData record.
 */
#include "TExactComboBox.h"

unsigned TExactComboBox::Transfer(void* buffer, TTransferDirection direction) {
    auto* data = static_cast<TComboBoxData*>(buffer);
    if (direction == tdGetData) {
        GetItemsAndText(*data);
    } else if (direction == tdSetData) {
        SetItems(*data);
        SetSelIndex(-1);
        SetText(data->GetSelection());
        // A negative index leaves the text without a selected entry.
        if (data->GetSelIndex() >= 0) SetSelIndex(data->GetSelIndex());
    }
    return sizeof(TComboBoxData);
}
