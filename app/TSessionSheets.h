#pragma once
// The sheet arithmetic of a print session: the labels its prints make wait until they
// fill a sheet, so that only whole sheets print until SESSIONEND prints the rest. The
// first SESSIONPRINT may leave positions of the first sheet empty.
#include <cstdint>

class TSessionSheets {
public:
    // A new session: the next SESSIONPRINT is its first.
    void Start();
    // SESSIONPRINT: the first of the session leaves `startPosition` positions of the
    // first sheet empty (none when that is not below `perSheet`); a later one changes nothing.
    void Print(int32_t startPosition, int32_t perSheet);
    // How many of the `made` labels of the session print while it goes on: those that
    // fill whole sheets.
    int32_t Ready(int64_t made, int32_t perSheet) const;
    // At SESSIONEND: all of them.
    static int32_t AtEnd(int64_t made);

    bool SessionFirstPrint = false;
    int32_t SessionStartOffset = 0;  // the empty positions of the first sheet
};
