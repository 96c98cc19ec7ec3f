#pragma once
// One field (column) of a database table as a label uses it: the column it reads, its
// place in a text table's layout, whether the operator chose it and the variable that
// receives its value. The value text and the two run-time members carry a value during
// a run and are never stored nor copied.
#include <cstdint>
#include <string>

class TVar;

class TVordField {
public:
    TVordField() = default;
    TVordField(int number, std::string name, int width, int offset, bool selected = false, TVar* var = nullptr,
               int varId = -1, int16_t type = 0);
    TVordField(const TVordField& other);
    // Assigns what the copy takes, zeroes the run-time flag and number, keeps the value text.
    TVordField& operator=(const TVordField& other);
    // Fields are the same column when their names are equal.
    bool operator==(const TVordField& other) const { return Name == other.Name; }

    int Number = -1;  // from 1 in its table
    std::string Name;
    int Width = 10;
    int Offset = -1;  // -1: right after the field before it
    bool Selected = false;
    TVar* Var = nullptr;
    int VarID = -1;
    // The variable's name while the lookup travels through the clipboard; copied, never stored.
    std::string KeptVarName;
    std::string Value;
    uint8_t RunFlag = 0;
    int32_t RunNumber = 0;
    int16_t Type = 0;
};
