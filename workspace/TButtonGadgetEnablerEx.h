#pragma once
// The enabler an extended button asks through its bar: each answer goes to the button
// at once.
#include "services/TCommandEnabler.h"

class TButtonGadgetEx;

class TButtonGadgetEnablerEx : public TCommandEnabler {
public:
    explicit TButtonGadgetEnablerEx(TButtonGadgetEx& gadget);

    void Enable(bool enable = true) override;
    void SetCheck(int state) override;
    void SetText(const std::string& text) override;

private:
    TButtonGadgetEx& Gadget;
};
