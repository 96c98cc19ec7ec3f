/*
 * A first-in, first-out queue in which equal neighbouring labels share one entry, while Made and
 * Waiting count each copy.
 */
#include "TSessionLabels.h"

#include <climits>
#include <utility>

void TSessionLabels::Add(TLabelValues&& label, int copies) {
    if (copies < 1) return;
    // A print of many labels alike waits as one.
    if (!Labels.empty() && Labels.back().Label == label && Labels.back().Copies <= INT_MAX - copies)
        Labels.back().Copies += copies;
    else
        Labels.push_back({std::move(label), copies});
    Made += copies;
    Waiting += copies;
}

void TSessionLabels::Append(TSessionLabels&& later) {
    for (TMade& made : later.Labels) Add(std::move(made.Label), made.Copies);
    // Moving the labels out leaves `later` its entries and counts.
    later = TSessionLabels();
}

bool TSessionLabels::Take(TLabelValues& label) {
    if (Labels.empty()) return false;
    TMade& next = Labels.front();
    --Waiting;
    // An entry of 3 copies is copied out twice, then moved out and removed by the third call.
    if (--next.Copies > 0) {
        label = next.Label;
        return true;
    }
    label = std::move(next.Label);
    Labels.pop_front();
    return true;
}
