#include "TCheckBox.h"

#include <cstring>

TCheckBox::TCheckBox(TWindow* parent, int id) : QCheckBox(parent), TControl(this, id) {}

uint16_t TCheckBox::GetCheck() const {
    switch (checkState()) {
        case Qt::Checked: return BF_CHECKED;
        case Qt::PartiallyChecked: return BF_GRAYED;
        default: return BF_UNCHECKED;
    }
}

void TCheckBox::SetCheck(uint16_t state) {
    if (state == BF_GRAYED) setTristate(true);
    setCheckState(state == BF_CHECKED ? Qt::Checked : state == BF_GRAYED ? Qt::PartiallyChecked : Qt::Unchecked);
}

unsigned TCheckBox::Transfer(void* buffer, TTransferDirection direction) {
    uint16_t state = 0;
    if (direction == tdGetData) {
        state = GetCheck();
        std::memcpy(buffer, &state, sizeof state);
    } else if (direction == tdSetData) {
        std::memcpy(&state, buffer, sizeof state);
        SetCheck(state);
    }
    return sizeof state;
}
