#pragma once
// The framework's radio button object; its transfer moves the state as a 16-bit word
// (1 checked), as the check box's does. The group's exclusion is the dialog's
// (radios from one WS_GROUP control to the next), not Qt's by parent.
#include "TControl.h"
#include "TWindow.h"

#include <QRadioButton>

#include <cstdint>

class TRadioButton : public QRadioButton, public TControl {
    Q_OBJECT

public:
    TRadioButton(TWindow* parent, int id);

    unsigned Transfer(void* buffer, TTransferDirection direction) override;
    // Checks or clears the button; cleared even in an exclusive group, which keeps one
    // of its buttons checked otherwise.
    void SetCheck(bool checked);
};
