#pragma once
// The sheet arithmetic of a print session: SESSIONPRINT collects label positions and
// prints only whole sheets, SESSIONEND prints what is left. The quantity is the
// session's cumulative target; the print run prints up to it on the open job.
#include <cstdint>

class TSessionSheets {
public:
    // What the session request and the print run are given for one step.
    struct TStep {
        bool Print = false;          // print the sheets that are ready now
        int32_t Mode = 0;            // 0 a count, 1 unlimited, 2 the label's quantity variable
        int32_t Quantity = 0;        // the session's cumulative quantity
        int32_t StartPosition = 0;   // empty positions on the first sheet
    };

    // A new session: the next SESSIONPRINT is its first.
    void Start();
    // SESSIONPRINT with `quantity` (a count, -1 unlimited, -2 variable) on sheets of
    // `perSheet` labels; the start position counts only on the first call. `request`
    // holds the session request's mode, quantity and start position, and comes back
    // as they are for this step.
    TStep Print(int32_t quantity, int32_t startPosition, int32_t perSheet, const TStep& request);
    // SESSIONEND: the pending labels, when there are any.
    TStep End(const TStep& request) const;
    // The lifetime of a variable's last queued value after SESSIONPRINT `quantity`:
    // a count adds to a lifetime that is not unlimited, else becomes it; 0 and the
    // other quantities make the value unlimited (-1).
    static int32_t QueuedLifetime(int32_t lifetime, int32_t quantity);

    bool SessionFirstPrint = false;
    int32_t SessionPending = 0;      // positions collected that do not fill a sheet yet
    int32_t SessionStartOffset = 0;  // the first call's start position, until the first sheet printed
};
