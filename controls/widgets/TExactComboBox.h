#pragma once
// A combo box whose transfer out keeps every entry with its item datum and the
// current text, and whose transfer in puts back exactly that: the entries with their
// data, the text, and the selection by its index (none for -1).
#include "platform/TComboBox.h"

class TExactComboBox : public TComboBox {
    Q_OBJECT

public:
    using TComboBox::TComboBox;

    unsigned Transfer(void* buffer, TTransferDirection direction) override;
};
