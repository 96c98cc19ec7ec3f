#include "variables/TVarDialogXfer.h"

void TComboData::SelectValue(int value) {
    Selected = -1;
    for (size_t i = 0; i < Values.size(); ++i) {
        if (Values[i] == value) {
            Selected = static_cast<int>(i);
            return;
        }
    }
}

int TComboData::SelectedValue(int fallback) const {
    if (Selected < 0 || static_cast<size_t>(Selected) >= Values.size()) return fallback;
    return Values[Selected];
}
