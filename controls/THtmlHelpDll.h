#pragma once
// The HTML Help binding of the library: the platform's opener of help pages,
// reached as the call "HtmlHelpA" of the HTML Help control library was.
#include "platform/TWindow.h"

#include <cstdint>

class THtmlHelpDll {
public:
    // True when the help window opened (the call's window handle was not null).
    bool HtmlHelpA(TWindow* caller, const char* file, unsigned command, uintptr_t data) const;
};
