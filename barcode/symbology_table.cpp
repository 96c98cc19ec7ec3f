#include "symbology_table.h"

namespace {

// Name text id by type id; 0 marks an id without a class (12, 18, 20, 21, 23).
constexpr int NameIds[LastTypeId + 1] = {
    0,    1000, 1001, 1002, 1003, 1016, 1004, 1005, 1006, 1007,  //  0 -  9
    1008, 1009, 0,    1011, 1012, 1013, 1014, 1015, 0,    1021,  // 10 - 19
    0,    0,    1017, 0,    1018, 1019, 1020, 1022, 1023, 1024,  // 20 - 29
    1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033,        // 30 - 38
};

}  // namespace

int SymbologyNameId(int typeId) {
    return (typeId >= 1 && typeId <= LastTypeId) ? NameIds[typeId] : 0;
}

bool SymbologyHasClass(int typeId) {
    return SymbologyNameId(typeId) != 0;
}
