#pragma once
// Linear symbologies that keep the fields, sizing, text layout and painting of
// Interleaved 2 of 5 with a block of the same layout but their own pattern room and
// version (MSI, Codabar). This template holds that block and its stream part.
#include "TBarcodeData.h"
#include "TI2of5Barcode.h"
#include "symbology_block.h"

#include "controls/TIO.h"

#include <cstdint>

#pragma pack(push, 1)
template <size_t PatternBytes>
struct TLinearBlock {
    int16_t Version;
    int16_t IncludeCD;
    int16_t AutoCD;
    int16_t CDInText;
    int32_t BarHeight;  // 0.01 mm
    int16_t ModuleWidth;
    int16_t ModuleCount;
    uint8_t Pattern[PatternBytes];  // the first bytes of a longer pattern
    int16_t RatioIndex;
    int16_t TextCount;
    int16_t TextX[52];
    int16_t Width;
    int16_t Height;
    int16_t TextOriginX;
    int16_t TextOriginY;
    int16_t TextLineY;
    int16_t BarHeightDevice;
    int16_t BarHeightDeviceSet;
};
#pragma pack(pop)

// The seven layout fields of these blocks that records before version 7 also stored
// in the stream, after the text positions.
template <class Block>
void ReadOlderLayout(TIO& io, Block& block) {
    short v[7] = {};
    for (short& value : v) io.Read(value);
    block.Width = v[0];
    block.Height = v[1];
    block.TextOriginX = v[2];
    block.TextOriginY = v[3];
    block.TextLineY = v[4];
    block.BarHeightDevice = v[5];
    block.BarHeightDeviceSet = v[6];
}

// The same fields from an object's values.
template <class Block>
void FillLayout(Block& block, int width, int height, int textOriginX, int textOriginY, int textLineY,
                int barHeightDevice, int barHeightDeviceSet) {
    block.Width = static_cast<int16_t>(width);
    block.Height = static_cast<int16_t>(height);
    block.TextOriginX = static_cast<int16_t>(textOriginX);
    block.TextOriginY = static_cast<int16_t>(textOriginY);
    block.TextLineY = static_cast<int16_t>(textLineY);
    block.BarHeightDevice = static_cast<int16_t>(barHeightDevice);
    block.BarHeightDeviceSet = static_cast<int16_t>(barHeightDeviceSet);
}

template <size_t PatternBytes, int16_t BlockVersion>
class TLinearSymbology : public TI2of5Barcode {
public:
    using Block = TLinearBlock<PatternBytes>;

    using TI2of5Barcode::TI2of5Barcode;

    int WriteData(TBarcodeData& data) override {
        Block block{};
        block.Version = BlockVersion;
        block.IncludeCD = includeCD_;
        block.AutoCD = autoCD_;
        block.CDInText = cdInText_;
        block.BarHeight = barHeight_;
        block.ModuleWidth = static_cast<int16_t>(moduleWidth_);
        FillCommon<Block, PatternBytes, 52>(block, pattern_, moduleCount_, textX_, textCount_);
        block.RatioIndex = static_cast<int16_t>(ratioIndex_);
        FillLayout(block, width_, height_, textOriginX_, textOriginY_, textLineY_, barHeightDevice_,
                   barHeightDeviceSet_);
        data.FreeSymbologyBlock();
        data.SymbologyBlock = StoreBlock(block);
        data.HasCheckDigit = includeCD_;
        data.CheckDigitComputed = autoCD_;
        return data.SymbologyBlock ? 0 : -1;
    }

    void ReadData(TBarcodeData& data) override {
        Block block{};
        if (!FetchBlock(data.SymbologyBlock, block)) return;
        includeCD_ = block.IncludeCD != 0;
        autoCD_ = block.AutoCD != 0;
        cdInText_ = block.CDInText != 0;
        barHeight_ = block.BarHeight;
        moduleWidth_ = block.ModuleWidth;
        ReadCommon<Block, PatternBytes, 52>(block, pattern_, moduleCount_, textX_, textCount_);
        ratioIndex_ = block.RatioIndex;
        width_ = block.Width;
        height_ = block.Height;
        textOriginX_ = block.TextOriginX;
        textOriginY_ = block.TextOriginY;
        textLineY_ = block.TextLineY;
        barHeightDevice_ = block.BarHeightDevice;
        barHeightDeviceSet_ = block.BarHeightDeviceSet;
    }

    int Save(TIO& io, TBarcodeData& data) override {
        Block block{};
        if (!FetchBlock(data.SymbologyBlock, block)) return 25;
        io.Write(short(BlockVersion));
        io.Write(short(block.IncludeCD));
        io.Write(short(block.AutoCD));
        io.Write(short(block.CDInText));
        io.Write(Long32(block.BarHeight));
        io.Write(short(block.ModuleWidth));
        io.Write(short(block.RatioIndex));
        return 0;
    }

    int Load(TIO& io, TBarcodeData& data) override {
        // Record layouts before version 7 also stored the pattern and the layout.
        const bool older = data.Version < 7;
        Block block{};
        short value = 0;
        Long32 height;
        io.Read(value);  // the version, not used
        block.Version = BlockVersion;
        io.Read(value);
        block.IncludeCD = value;
        io.Read(value);
        block.AutoCD = value;
        io.Read(value);
        block.CDInText = value;
        io.Read(height);
        block.BarHeight = height;
        io.Read(value);
        block.ModuleWidth = value;
        if (older) {
            io.Read(value);
            block.ModuleCount = value;
            io.Read(block.Pattern, int(sizeof block.Pattern));
        }
        io.Read(value);
        block.RatioIndex = value;
        if (older) {
            io.Read(value);
            block.TextCount = value;
            io.Read(block.TextX, 52);  // the older layout kept 26 positions
            ReadOlderLayout(io, block);
        }
        HGLOBAL stored = StoreBlock(block);
        if (!stored) return -1;
        data.FreeSymbologyBlock();
        data.SymbologyBlock = stored;
        return 0;
    }
};
