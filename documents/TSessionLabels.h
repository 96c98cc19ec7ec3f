#pragma once
// The labels of a print session that wait for their sheet. Each SESSIONPRINT makes its
// labels when it is given, with the values of that moment, as a PRINT of the same line
// makes them, and they join the session's when the print holds; the session's own run
// takes them from here and draws them as their sheets fill, so that the labels of
// several prints share sheets and one job.
#include "TLabelValues.h"

#include <cstdint>
#include <deque>

class TSessionLabels {
public:
    // A label a print made, standing for `copies` labels alike (a sheet the print's run
    // would have printed in copies). A label like the last one made adds to its copies.
    void Add(TLabelValues&& label, int copies);
    // The labels of `later` wait after these, in their order.
    void Append(TSessionLabels&& later);
    // Takes the next label waiting; false when none waits.
    bool Take(TLabelValues& label);
    // The labels the session's prints made, and those still waiting, each copy counted.
    int64_t GetMade() const { return Made; }
    int64_t GetWaiting() const { return Waiting; }

private:
    struct TMade {
        TLabelValues Label;
        int Copies;
    };
    std::deque<TMade> Labels;
    int64_t Made = 0;
    int64_t Waiting = 0;
};
