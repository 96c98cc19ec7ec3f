#include "TSessionLabels.h"

#include <utility>

void TSessionLabels::Add(TLabelValues&& label, int copies) {
    if (copies < 1) return;
    Labels.push_back({std::move(label), copies});
    Made += copies;
    Waiting += copies;
}

bool TSessionLabels::Take(TLabelValues& label) {
    if (Labels.empty()) return false;
    TMade& next = Labels.front();
    --Waiting;
    if (--next.Copies > 0) {
        label = next.Label;
        return true;
    }
    label = std::move(next.Label);
    Labels.pop_front();
    return true;
}
