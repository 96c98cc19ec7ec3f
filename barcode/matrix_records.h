#pragma once
// The parameter records of the two-dimensional encoders. Each symbology class owns
// one, hands a copy to its encoder's check and encode calls, and keeps the whole
// record, module matrix included, as the definition record's SymbologyBlock; so the
// layouts are fixed byte for byte (packed, little-endian).
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// QR Code. Matrix rows are 23 bytes whatever the symbol size, lowest bit first.
struct sQRData {
    int32_t Model;       // 1 or 2
    int32_t Level;       // 'L', 'M', 'Q' or 'H'
    int32_t Option;      // 0 to 9 (meaning: matrix_encoders.h)
    uint8_t Data[3809];  // not terminated
    int32_t DataLength;
    uint8_t Matrix[4110];
    int32_t Orientation;
    int32_t ModuleSize;  // device units, square modules
    int32_t Width;       // modules
    int32_t Height;
};
static_assert(sizeof(sQRData) == 7951);
static_assert(offsetof(sQRData, DataLength) == 3821 && offsetof(sQRData, Matrix) == 3825);
static_assert(offsetof(sQRData, Orientation) == 7935 && offsetof(sQRData, Height) == 7947);

inline constexpr int QRRowBytes = 23;

// Aztec Code. Matrix rows are (width + 7) / 8 bytes, highest bit first.
struct sAztecData {
    uint8_t Data[3000];  // not terminated
    int32_t DataLength;
    int32_t FlagA;
    // 0 automatic; 1 to 99 error-correction percentage; 101 to 104 compact with
    // (code - 100) layers; 201 to 232 full range with (code - 200) layers; 300 rune.
    int32_t SizeCode;
    int32_t FlagB;
    int32_t SymbolCount;    // 1 to 26
    char Identifier[25];    // terminated only when shorter
    int32_t Reserved;
    uint8_t Matrix[2900];
    int32_t Orientation;
    int32_t ModuleSize;
    int32_t Width;
    int32_t Height;
};
static_assert(sizeof(sAztecData) == 5965);
static_assert(offsetof(sAztecData, Identifier) == 3020 && offsetof(sAztecData, Matrix) == 3049);
static_assert(offsetof(sAztecData, Orientation) == 5949);

// Data Matrix. The encoder's result block (int16 rows, int16 columns, the rows of
// (columns + 7) / 8 bytes, highest bit first) is kept whole from Rows on.
struct sDataMatrixData {
    int32_t Format;       // 1 to 6 or 11 to 16
    int32_t RequestedRows;
    int32_t RequestedColumns;
    int32_t Ecc;          // 0 to 12: ECC 000 to 140; 26: ECC 200
    int32_t Option;       // 1 to 15
    uint8_t Flag;
    uint8_t Spare[2];
    int32_t ModuleHeight;
    int32_t ModuleWidth;
    int32_t Orientation;
    int32_t DataLength;
    uint8_t Data[2001];   // terminated by a zero byte after encoding
    int16_t Rows;
    int16_t Columns;
    uint8_t Matrix[20996];
    int32_t DeviceWidth;  // as last sized
    int32_t DeviceHeight;
};
static_assert(sizeof(sDataMatrixData) == 23048);
static_assert(offsetof(sDataMatrixData, ModuleHeight) == 23 && offsetof(sDataMatrixData, Data) == 39);
static_assert(offsetof(sDataMatrixData, Rows) == 2040 && offsetof(sDataMatrixData, DeviceWidth) == 23040);

// PDF417. The result block (int16 width, int16 rows, rows of (width + 7) / 8 bytes,
// highest bit first) is kept whole from Width on.
struct sPDF417Data {
    int32_t ModuleWidth;
    int32_t RowHeight;
    int32_t SecurityLevel;
    int32_t RequestedColumns;
    int32_t RequestedRows;
    int32_t Orientation;
    int32_t Setting24;    // kept and streamed; the encoder does not read it
    int32_t DataLength;
    int32_t Setting32;    // likewise
    int32_t Setting36;    // likewise
    uint8_t Data[3072];   // not terminated
    int16_t Width;
    int16_t Rows;
    uint8_t Matrix[8348];
    int16_t DeviceWidth;  // as last sized
    int16_t DeviceHeight;
};
static_assert(sizeof(sPDF417Data) == 11468);
static_assert(offsetof(sPDF417Data, Data) == 40 && offsetof(sPDF417Data, Width) == 3112);
static_assert(offsetof(sPDF417Data, DeviceWidth) == 11464);

// MaxiCode. The encoders return the finished symbol as a one-bit bitmap (int16
// width, int16 height, rows of (width + 7) / 8 bytes, highest bit first), kept whole
// from BitmapWidth on.
struct sMaxiCodeData {
    int32_t Structured;       // 1: structured carrier message
    char PostalCode[10];      // zero-terminated
    int32_t PostalExtension;  // 4 digits, country code 840 only
    int32_t ServiceClass;
    int32_t CountryCode;
    char Message[138];        // secondary message, or the whole text when unstructured
    int32_t Orientation;
    int16_t BitmapWidth;      // pixels
    int16_t BitmapHeight;
    uint8_t Bitmap[11496];
    int32_t DeviceWidth;      // as last sized
    int32_t DeviceHeight;
};
static_assert(sizeof(sMaxiCodeData) == 11676);
static_assert(offsetof(sMaxiCodeData, Message) == 26 && offsetof(sMaxiCodeData, Orientation) == 164);
static_assert(offsetof(sMaxiCodeData, BitmapWidth) == 168 && offsetof(sMaxiCodeData, DeviceWidth) == 11668);

#pragma pack(pop)
