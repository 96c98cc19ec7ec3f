/*
 * Records the answers for one command; a new text alone leaves it unhandled.
 */
#include "TCommandEnabler.h"

void TCommandEnabler::Enable(bool enable) {
    Enabled = enable;
    Handled = true;
}

void TCommandEnabler::SetCheck(int state) {
    Check = state;
    CheckSet = true;
    Handled = true;
}

void TCommandEnabler::SetText(const std::string& text) { Text = text; }
