/*
 * Reading out fills the caller's TComboBoxData; any other direction goes to the base class.
 */
#include "TTrComboBox.h"

unsigned TTrComboBox::Transfer(void* buffer, TTransferDirection direction) {
    if (direction != tdGetData) return TComboBox::Transfer(buffer, direction);
    GetItemsAndText(*static_cast<TComboBoxData*>(buffer));
    return sizeof(TComboBoxData);
}
