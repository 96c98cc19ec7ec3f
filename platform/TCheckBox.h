#pragma once
// The framework's check box object; its transfer moves the state as a 16-bit word
// (BF_UNCHECKED 0, BF_CHECKED 1, BF_GRAYED 2).
#include "TControl.h"
#include "TWindow.h"

#include <QCheckBox>

#include <cstdint>

inline constexpr uint16_t BF_UNCHECKED = 0, BF_CHECKED = 1, BF_GRAYED = 2;

class TCheckBox : public QCheckBox, public TControl {
    Q_OBJECT

public:
    TCheckBox(TWindow* parent, int id);

    uint16_t GetCheck() const;
    void SetCheck(uint16_t state);
    unsigned Transfer(void* buffer, TTransferDirection direction) override;
};
