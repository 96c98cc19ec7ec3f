#pragma once
// A sub-field record: its calculated field shows Len characters of SourceField (the
// table's first field when empty) from the 0-based Offset on.
#include <cstdint>
#include <string>
#include <utility>

class TBvCalcField {
public:
    TBvCalcField(std::string sourceField, int32_t offset, int32_t len)
        : SourceField(std::move(sourceField)), Offset(offset), Len(len) {}

    std::string SourceField;
    int32_t Offset;
    int32_t Len;
};
