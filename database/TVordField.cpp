/*
 * Builds and copies the description of one table field, with its link to a variable. Copying makes
 * no new TVar, and a member added to the class needs a place in both copy routines.
 */
#include "database/TVordField.h"

#include <utility>

TVordField::TVordField(int number, std::string name, int width, int offset, bool selected, TVar* var, int varId,
                       int16_t type)
    : Number(number), Name(std::move(name)), Width(width), Offset(offset), Selected(selected), Var(var), VarID(varId),
      Type(type) {}

TVordField::TVordField(const TVordField& other)
    : Number(other.Number), Name(other.Name), Width(other.Width), Offset(other.Offset), Selected(other.Selected),
      Var(other.Var), VarID(other.VarID), KeptVarName(other.KeptVarName), Type(other.Type) {}

TVordField& TVordField::operator=(const TVordField& other) {
    if (this == &other) return *this;
    Number = other.Number;
    Name = other.Name;
    Width = other.Width;
    Offset = other.Offset;
    Selected = other.Selected;
    Var = other.Var;
    VarID = other.VarID;
    KeptVarName = other.KeptVarName;
    Type = other.Type;
    // Run state is reset, not copied, so the target keeps neither its own nor the source's.
    RunFlag = 0;
    RunNumber = 0;
    return *this;
}
