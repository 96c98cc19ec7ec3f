#pragma once
// Finds the distribution again when an installed application is changed: its main
// script must be in the source folder (or its disk folder), else the user is asked for
// another source, which the stub file then keeps.
#include <string>

// True when the distribution was found and its APPVER (in `appVer`) is the script's;
// at once true in a first installation. False when the user declines to name a source.
bool RecoverSourcePath(std::string& appVer);
