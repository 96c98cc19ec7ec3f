#pragma once
// Small rules of the sheet layout that the printer binding and the dimension drags
// share.
#include <cstdint>

class TVordPrinter;

// How many labels of `size` with `gap` between them fit on `sheet` after `offset`
// (all label units): (sheet - size - offset) / (gap + size) + 1, at least 1.
int32_t LabelsThatFit(int64_t sheet, int64_t size, int64_t offset, int64_t gap);

// Writes a sheet of `width` by `length` label units (as the sheet lies when printed)
// into a copy of the printer's DEVMODE, which becomes its own: the record keeps the
// sheet in portrait in tenths of a millimetre, so a landscape sheet is turned.
void WritePaperSize(TVordPrinter& printer, int64_t width, int64_t length);
