#pragma once
// The blocks and stream parts that the linear symbologies share. Their stream parts
// hold, after the version and the symbology's own leading fields, the bar height, the
// module width and the ratio index; record layouts before version 7 also stored the
// pattern and the text layout between them.
#include "TBarcodeData.h"
#include "engine_results.h"
#include "symbology_block.h"

#include "controls/TIO.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Record layouts before this version also stored the pattern and the layout.
inline constexpr uint32_t FirstCompactRecordVersion = 7;

#pragma pack(push, 1)
// The fields from the bar height on that the blocks of the linear symbologies share:
// the bar height, the module width, the first bytes of the pattern, the ratio index,
// the text positions and the device layout.
template <size_t PatternBytes, size_t Positions>
struct TLinearFields {
    int32_t BarHeight;  // 0.01 mm
    int16_t ModuleWidth;
    int16_t ModuleCount;
    uint8_t Pattern[PatternBytes];  // the first bytes of a longer pattern
    int16_t RatioIndex;
    int16_t TextCount;
    int16_t TextX[Positions];
    int16_t Width;
    int16_t Height;
    int16_t TextOriginX;
    int16_t TextOriginY;
    int16_t TextLineY;
    int16_t BarHeightDevice;
    int16_t BarHeightDeviceSet;
};

// The block of Interleaved 2 of 5 and of the symbologies that keep its fields (MSI,
// Codabar), each with its own pattern room.
template <size_t PatternBytes>
struct TLinearBlock {
    int16_t Version;
    int16_t IncludeCD;
    int16_t AutoCD;
    int16_t CDInText;
    TLinearFields<PatternBytes, 52> Linear;
};
#pragma pack(pop)

// The bar height, the module width and the ratio index.
template <class Block>
void WriteLinearStreamFields(TIO& io, const Block& block) {
    io.Write(Long32(block.BarHeight));
    io.Write(short(block.ModuleWidth));
    io.Write(short(block.RatioIndex));
}

// Reads the bar height and the module width.
template <class Block>
void ReadBarFields(TIO& io, Block& block) {
    short value = 0;
    Long32 height;
    io.Read(height);
    block.BarHeight = height;
    io.Read(value);
    block.ModuleWidth = value;
}

// Reads the bar height, the module width and the ratio index of a stream whose layouts
// never stored more.
template <class Block>
void ReadLinearStreamFields(TIO& io, Block& block) {
    ReadBarFields(io, block);
    short value = 0;
    io.Read(value);
    block.RatioIndex = value;
}

// Reads the fields from the bar height on. Record layouts before version 7 also
// stored the module count and `patternBytes` from the block's Pattern on, and after the
// ratio index the text count, `positionBytes` from TextX on and the seven layout values
// from Width on.
template <class Block>
void ReadLinearStreamFields(TIO& io, const TBarcodeData& data, Block& block, int patternBytes, int positionBytes) {
    static_assert(offsetof(Block, BarHeightDeviceSet) == offsetof(Block, Width) + 6 * sizeof(int16_t),
                  "the seven layout values lie one after the other");
    auto* raw = reinterpret_cast<uint8_t*>(&block);
    ReadBarFields(io, block);
    short value = 0;
    const bool older = data.Version < FirstCompactRecordVersion;
    if (older) {
        io.Read(value);
        block.ModuleCount = value;
        io.Read(raw + offsetof(Block, Pattern), patternBytes);
    }
    io.Read(value);
    block.RatioIndex = value;
    if (older) {
        io.Read(value);
        block.TextCount = value;
        io.Read(raw + offsetof(Block, TextX), positionBytes);
        for (size_t i = 0; i < 7; ++i) {
            io.Read(value);
            std::memcpy(raw + offsetof(Block, Width) + i * sizeof value, &value, sizeof value);
        }
    }
}

// The same for the shared fields, whose older layouts kept their pattern bytes and the
// first half of their text positions.
template <size_t PatternBytes, size_t Positions>
void ReadLinearStreamFields(TIO& io, const TBarcodeData& data, TLinearFields<PatternBytes, Positions>& fields) {
    ReadLinearStreamFields(io, data, fields, int(PatternBytes), int(Positions));
}

// The check-digit flags of a block as the stream holds them.
template <class Block>
void WriteCheckDigitFlags(TIO& io, const Block& block) {
    io.Write(short(block.IncludeCD));
    io.Write(short(block.AutoCD));
    io.Write(short(block.CDInText));
}

template <class Block>
void ReadCheckDigitFlags(TIO& io, Block& block) {
    short value = 0;
    for (int16_t* flag : {&block.IncludeCD, &block.AutoCD, &block.CDInText}) {
        io.Read(value);
        *flag = value;
    }
}

// The stream part of a TLinearBlock: the version, the check-digit flags and the
// fields from the bar height on. BS_ENCODING_FAILED when the record has no block.
template <size_t PatternBytes>
int SaveLinearBlock(TIO& io, const TBarcodeData& data, int16_t version) {
    TLinearBlock<PatternBytes> block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(version));
    WriteCheckDigitFlags(io, block);
    WriteLinearStreamFields(io, block.Linear);
    return BS_OK;
}

template <size_t PatternBytes>
int LoadLinearBlock(TIO& io, TBarcodeData& data, int16_t version) {
    TLinearBlock<PatternBytes> block{};
    short value = 0;
    io.Read(value);  // the stream's version, not used
    block.Version = version;
    ReadCheckDigitFlags(io, block);
    ReadLinearStreamFields(io, data, block.Linear);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
