#pragma once
// Web addresses a program's texts carry (a dialog's link label) open with the
// desktop's opener. Only an http or https address is opened: a text of a language
// module must not choose what program runs. Anything else is left alone with a trace line.
#include <functional>
#include <string>

namespace platform {

// True when the address was handed to the opener; false for another scheme, or
// nobody at the screen.
bool OpenWebLink(const std::string& address);

// Tests observe the addresses here: while a hook is set it gets each address that
// would be opened instead of the opener, and its answer is the result. Null restores the opener.
using WebLinkHook = std::function<bool(const std::string& address)>;
void SetWebLinkHook(WebLinkHook hook);

}  // namespace platform
