#include "TRadioButton.h"

#include <QButtonGroup>

#include <cstring>

TRadioButton::TRadioButton(TWindow* parent, int id) : QRadioButton(parent), TControl(this, id) {
    setAutoExclusive(false);
}

unsigned TRadioButton::Transfer(void* buffer, TTransferDirection direction) {
    uint16_t state = 0;
    if (direction == tdGetData) {
        state = isChecked() ? 1 : 0;
        std::memcpy(buffer, &state, sizeof state);
    } else if (direction == tdSetData) {
        std::memcpy(&state, buffer, sizeof state);
        SetCheck(state == 1);
    }
    return sizeof state;
}

void TRadioButton::SetCheck(bool checked) {
    QButtonGroup* exclusiveGroup = group() && group()->exclusive() ? group() : nullptr;
    if (exclusiveGroup) exclusiveGroup->setExclusive(false);
    setChecked(checked);
    if (exclusiveGroup) exclusiveGroup->setExclusive(true);
}
