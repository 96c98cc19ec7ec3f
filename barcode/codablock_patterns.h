#pragma once
// Codablock F (AIM ISS-X-24): 2 to 44 stacked Code 128 rows, each with start A, a
// code-set selector, a row indicator, 4 to 62 data columns and a row check; the last
// row ends its data with the symbol check characters K1 and K2.
#include "platform/global_memory.h"

#include <cstdint>
#include <vector>

inline constexpr int CodablockMinColumns = 4;
inline constexpr int CodablockMaxColumns = 62;
inline constexpr int CodablockMinRows = 2;
inline constexpr int CodablockMaxRows = 44;

// Failures of the row encoder and the layout choice.
inline constexpr int CodablockColumnsTooFew = -1;
inline constexpr int CodablockColumnsTooMany = -2;
inline constexpr int CodablockRowsTooFew = -3;
inline constexpr int CodablockRowsTooMany = -4;
inline constexpr int CodablockDataDoesNotFit = -5;

// Symbol values of one row: start, selector, row indicator, the columns, row check.
inline int CodablockValuesPerRow(int columns) {
    return columns + 4;
}
// Modules of one row: its values and the Code 128 stop character.
inline int CodablockModulesPerRow(int columns) {
    return 11 * columns + 57;
}

// K1 and K2: every data byte weighed by its own value at its position p (from 0),
// K1 with p + 1 and K2 with p, each modulo 86.
void CodablockSymbolChecks(const char* data, int length, int* k1, int* k2);

// Encodes the data into exactly `rows` rows of `columns` data columns; `values` gets
// rows x (columns + 4) values. 0, or one of the failures above.
int EncodeCodablockRows(const char* data, int length, int columns, int rows, std::vector<uint8_t>& values);

// Chooses the layout and encodes. Both set: that layout. One set: the other from its
// least value up, the first that holds the data. Both automatic (0): the rows from the
// length as plain Code 128 at the first column count at least twice the rows, then the
// columns from there up. On return *columns and *rows hold the layout tried last; 0
// when it succeeded, else the failure of the last attempt.
int LayoutCodablock(const char* data, int length, int* columns, int* rows, std::vector<uint8_t>& values);

// The rows one after the other, each drawn with its stop character into its own
// (modules + 7) / 8 bytes; *modules = the modules per row. 0 when memory runs out.
HGLOBAL MakeCodablockPattern(const uint8_t* values, int columns, int rows, int* modules);
