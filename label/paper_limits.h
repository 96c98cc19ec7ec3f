#pragma once
// The paper limits a printer driver gives for sheets of the user's own size
// (DC_MINEXTENT, DC_MAXEXTENT). Drivers answer in two ways: two 32-bit values (x, y)
// written to the buffer, or one value packed as x | y << 16; some write nothing.
#include <cstdint>

#include "platform/geometry.h"

// The value a buffer is preset to, so that what the driver left untouched shows.
inline constexpr int32_t PaperLimitUnset = -987;
// The limits taken when a driver gives none, tenths of a millimetre: 1 mm and 1414 mm.
inline constexpr TPoint DefaultMinPaperExtent{100, 100};
inline constexpr TPoint DefaultMaxPaperExtent{14140, 14140};

// The extent in tenths of a millimetre from the driver's answer and the buffer it was
// given (preset to PaperLimitUnset): `fallback` for a negative answer or an untouched
// buffer; the packed form when only the first value was written.
TPoint PaperLimitFromAnswer(int32_t answer, const int32_t (&buffer)[2], TPoint fallback);
