#pragma once
// The linear symbologies whose block holds only the check-digit flags and the shared
// fields, each with its own pattern room and version (Interleaved 2 of 5, MSI,
// Codabar). This template holds that block, its stream part and their encoding: the
// value checked, its check character added, the encoder's pattern kept.
#include "TBarcodeData.h"
#include "TLinearBarcode.h"
#include "engine_results.h"
#include "linear_stream.h"

#include "controls/TIO.h"

#include <cstdint>

template <size_t PatternBytes, int16_t BlockVersion>
class TLinearSymbology : public TLinearBarcode {
public:
    using Block = TLinearBlock<PatternBytes>;

    using TLinearBarcode::TLinearBarcode;

    bool TakesNamedAlgorithm() const override { return true; }

    // Pre-encoded printer data kept as it stands; otherwise BS_ENCODING_FAILED for a
    // value the symbology refuses.
    int SetData(const char* text, int length) override {
        if (KeepsPreEncoded(text, length)) return BS_OK;
        if (Validate(text, length)) return BS_ENCODING_FAILED;
        dataText_.assign(text, static_cast<size_t>(length));
        if (includeCD_ && autoCD_) dataText_ = WithCheckCharacter(dataText_, CalcCheckDigit(text, length));
        int modules = 0;
        HGLOBAL block = EncodeData(&modules);
        return TakeSymbolPattern(block, modules);
    }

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

protected:
    // The pattern block of the data text (its check character added), which the
    // symbology may first complete as its bars carry it; 0 when memory runs out.
    virtual HGLOBAL EncodeData(int* modules) = 0;
};
