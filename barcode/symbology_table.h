#pragma once
// The numbering of the symbologies, shared by the designer, the engine, BARCODE.DEF
// and the printer-resident barcode query, with the text id of each type's name.

// The highest type id that can have a class.
inline constexpr int LastTypeId = 38;
// The type id of a record without one: BarID 0 is made as an EAN-13.
inline constexpr int NullTypeId = 0;

// The text id of the type's name; 0 for an id without a class.
int SymbologyNameId(int typeId);
// True for the ids 1 to 38 that have a class.
bool SymbologyHasClass(int typeId);

// The order in which the barcode dialog lists the types (ids without a class are skipped).
inline constexpr int SymbologyDisplayOrder[] = {1,  2,  34, 3,  4,  5,  36, 6,  33, 38, 19, 11, 7,
                                                8,  9,  26, 29, 30, 10, 12, 13, 14, 15, 16, 17, 18,
                                                20, 21, 35, 32, 37, 22, 23, 24, 25, 27, 28, 31};
