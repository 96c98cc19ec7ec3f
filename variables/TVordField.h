#pragma once
// One field of a database lookup: the column it reads, its place in a text table's
// layout and the variable that receives its value.
#include <cstdint>
#include <string>

class TVar;

struct TVordField {
    int Number = -1;
    std::string Name;
    int Width = 10;
    int Offset = -1;
    bool Selected = false;
    TVar* Var = nullptr;
    int VarID = -1;
    std::string Text;  // the variable's name while the lookup travels through the clipboard
    int16_t Type = 0;
};
