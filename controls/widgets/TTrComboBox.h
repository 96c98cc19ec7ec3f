#pragma once
// A combo box whose transfer out keeps every entry with its item datum and the
// current text: the chosen entry's, else what was typed. Putting data back is the
// framework's: the selection is found by its text.
#include "platform/TComboBox.h"

class TTrComboBox : public TComboBox {
    Q_OBJECT

public:
    using TComboBox::TComboBox;

    unsigned Transfer(void* buffer, TTransferDirection direction) override;
};
