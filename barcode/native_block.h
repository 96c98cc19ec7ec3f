#pragma once
// The native-printing block: what a symbology hands the suite's own printer drivers
// (the record's NativeBlock) so that the printer draws the barcode itself. Its header
// follows the cached driver's version: 14 bytes up to version 3, 20 for versions 4
// and 5, 30 from 6 on. The data begins one byte before the offset the header size
// states and the block ends with one spare zero byte.
#include "platform/global_memory.h"

#include <string>

struct TNativeFields {
    int HeaderSize = 14;
    int PrinterType = 0;
    int BarHeight = 0;  // device units
    int Narrow = 1;     // element widths in modules
    int Wide = 2;
    int ModuleWidth = 0;
    int Orientation = 0;
    int HumanPos = 0;
    int Descender = 0;  // the word after the text position (20- and 30-byte headers)
    int VerMirror = 0;
    int HorMirror = 0;
    int Marks = 0;      // light-margin marks (30-byte header)
    int Setting = 0;    // the 30-byte header's word at 21: the Code 39 gap, the pharmacode track mode
    // Only the header size, the type, the data length and the data (a pre-encoded
    // EAN/UPC content in the 30-byte form).
    bool DataOnly = false;
};

// The header size for a driver version (1 without a driver).
int NativeHeaderSize(int driverVersion);

// A zero-filled movable block of header size + length bytes with the first `length`
// bytes of the data (zeros beyond the text); 0 when memory runs out.
HGLOBAL MakeNativeBlock(const TNativeFields& fields, const std::string& data, int length);
