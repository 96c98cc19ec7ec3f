#pragma once
// Pharmacode (the pharmaceutical binary code): a number as narrow and wide bars on
// one track, or as top, bottom and full bars on two tracks. Track modes 1, 2 and 4
// are one track, 3 two tracks.
#include "platform/global_memory.h"

#include <cstdint>

// The smallest value each form encodes: one track 3 (narrow, gap, narrow), two
// tracks 4 (two bottom bars); smaller values are not codes of the symbology.
int PharmacodeMinimum(int mode);

// The pattern width in modules; -1 for a text that is empty, longer than 10
// characters, not all digits or of value 0; -2 for a mode other than 1 to 4; -3 when
// the value takes fewer than 1 or more than 16 bars.
int PharmacodeWidth(const char* text, int mode, int length);
// The pattern, rows of ((*columns + 7) / 8) bytes (row 0 the top track, row 1 the
// bottom one), highest bit first, in a zero-filled movable block; 0 when the width
// fails or memory runs out.
HGLOBAL MakePharmacodePattern(const char* text, int length, int mode, int* columns, int* rows);
