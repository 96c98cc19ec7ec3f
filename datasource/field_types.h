#pragma once
// The field types with the numbers the data source server answers in GetFieldData.
#include <cstdint>
#include <string>

enum class TFieldType : int16_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
};

// Data fields hold the table's values; calculated fields are filled for each record
// by the calculation step; internally calculated fields are computed by the data set
// itself (the split fields of a text table).
enum class TFieldKind : uint8_t { fkData, fkCalculated, fkInternalCalc };

struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftString;
    int32_t Size = 0;
    bool Required = false;
    bool InternalCalcField = false;
};
