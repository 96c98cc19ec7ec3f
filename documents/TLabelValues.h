#pragma once
// The values of one label as the print run puts them into the label's objects: for
// each object that shows a variable, in the label's order of objects, the text it
// prints and, for a counter the printer steps itself, its repeat count and step.
#include <cstdint>
#include <string>
#include <vector>

struct TLabelValues {
    struct TObjectValue {
        std::string Text;
        bool PrinterCounter = false;
        int32_t Repeat = 0;
        int32_t Step = 0;
        bool operator==(const TObjectValue&) const = default;
    };
    std::vector<TObjectValue> Objects;
    bool operator==(const TLabelValues&) const = default;
};
