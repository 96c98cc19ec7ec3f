#pragma once
// A rename record: gives the table's field at FieldIndex (from 1) the name NewName and,
// when NewSize is not 0, that size; an empty NewName hides the field under its own name.
#include <cstdint>
#include <string>
#include <utility>

class TDataSet;

class TBvRenameField {
public:
    TBvRenameField(TDataSet& dataSet, int32_t fieldIndex, std::string newName, int32_t newSize)
        : DataSet(&dataSet), FieldIndex(fieldIndex), NewName(std::move(newName)), NewSize(newSize) {}

    TDataSet* DataSet;
    int32_t FieldIndex;
    std::string NewName;
    int32_t NewSize;
};
