#pragma once
// BARCODE.DEF: a profile file with sections "0" to "46" (the type id); "Defined"
// marks a slot, and only then are "MinX", "MinY", "MaxX", "MaxY" read.
#include "TBarcodeLimits.h"

#include <string>

// The file in the folder: "<folder>/BARCODE.DEF", else "<folder>/resources/BARCODE.DEF".
std::string BarcodeDefPath(const std::string& folder);

// Fills every slot from the file; a missing file leaves every slot undefined.
void ReadBarcodeDef(const std::string& path, TBarcodeLimits (&limits)[BarcodeSlotCount]);
