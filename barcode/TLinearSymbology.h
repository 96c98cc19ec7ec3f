#pragma once
// Linear symbologies that keep the fields, sizing, text layout and painting of
// Interleaved 2 of 5 with a block of the same layout but their own pattern room and
// version (MSI, Codabar). This template holds that block and its stream part.
#include "TBarcodeData.h"
#include "TI2of5Barcode.h"
#include "linear_stream.h"

#include "controls/TIO.h"

#include <cstdint>

template <size_t PatternBytes, int16_t BlockVersion>
class TLinearSymbology : public TI2of5Barcode {
public:
    using Block = TLinearBlock<PatternBytes>;

    using TI2of5Barcode::TI2of5Barcode;

    int WriteData(TBarcodeData& data) override {
        Block block{};
        block.Version = BlockVersion;
        return WriteFlaggedBlock(data, block);
    }

    void ReadData(TBarcodeData& data) override {
        Block block{};
        ReadFlaggedBlock(data, block);
    }

    int Save(TIO& io, TBarcodeData& data) override { return SaveLinearBlock<PatternBytes>(io, data, BlockVersion); }

    int Load(TIO& io, TBarcodeData& data) override { return LoadLinearBlock<PatternBytes>(io, data, BlockVersion); }
};
