#include "THtmlHelpDll.h"

#include "platform/help.h"

bool THtmlHelpDll::HtmlHelpA(TWindow* caller, const char* file, unsigned command, uintptr_t data) const {
    return HtmlHelp(caller, file ? file : "", command, data);
}
