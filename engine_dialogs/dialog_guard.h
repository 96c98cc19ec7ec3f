#pragma once
// The engine's and the check digits' dialogs are opened from calls that must not
// throw: a dialog that cannot be made shows the library's message and counts as not made.
#include <functional>

// The dialog's end code, or -1 when it could not be made.
int RunGuarded(const std::function<int()>& run);
