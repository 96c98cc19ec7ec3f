/*
 * Records each answer in the base class and hands it to the button while the handler still runs,
 * so nobody need read the enabler afterwards.
 */
#include "TButtonGadgetEnablerEx.h"

#include "TButtonGadgetEx.h"

TButtonGadgetEnablerEx::TButtonGadgetEnablerEx(TButtonGadgetEx& gadget)
    : TCommandEnabler(gadget.GetId()), Gadget(gadget) {}

void TButtonGadgetEnablerEx::Enable(bool enable) {
    TCommandEnabler::Enable(enable);
    Gadget.setEnabled(enable);
}

void TButtonGadgetEnablerEx::SetCheck(int state) {
    TCommandEnabler::SetCheck(state);
    Gadget.SetCheck(state);
}

// A button keeps its own text.
void TButtonGadgetEnablerEx::SetText(const std::string&) {}
