#pragma once
// A system printer's settings as a DEVMODE: page size, orientation, resolution and copies.
#include "devmode.h"

class QPrinter;

namespace platform {

// A system printer takes or gives all four at once.
void ApplyDevMode(const DEVMODE& dm, QPrinter& printer);
void ReadDevMode(const QPrinter& printer, DEVMODE& dm);

}  // namespace platform
