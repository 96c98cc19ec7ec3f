#pragma once
// Small rules of the sheet layout that the printer binding and the dimension drags
// share.
#include "platform/geometry.h"

#include <climits>
#include <cstdint>
#include <vector>

class TVordPrinter;

// How many labels of `size` with `gap` between them fit on `sheet` after `offset`
// (all label units): (sheet - size - offset) / (gap + size) + 1, at least 1.
int32_t LabelsThatFit(int64_t sheet, int64_t size, int64_t offset, int64_t gap);

// Writes a sheet of `width` by `length` label units (as the sheet lies when printed)
// into a copy of the printer's DEVMODE, which becomes its own: the record keeps the
// sheet in portrait in tenths of a millimetre, so a landscape sheet is turned.
void WritePaperSize(TVordPrinter& printer, int64_t width, int64_t length);

// The place (column, row) of the label at `index` on a sheet of `across` by `down`
// labels in print order `order`: bit 0 runs down the columns first, bit 1 runs from
// right to left, bit 2 from the bottom up; an order outside 0 to 7 counts as 0.
TPoint PrintOrderPosition(int index, int order, int across, int down);

// The first `limit` places of a sheet in print order.
std::vector<TPoint> PrintOrderWalk(int order, int across, int down, int limit = INT_MAX);
