#pragma once
// The two-dimensional symbologies made by outside encoders (QR Code, Aztec Code, Data
// Matrix, PDF417, MaxiCode). Each keeps its encoder's parameter record, module matrix
// included, as its state and as the definition record's SymbologyBlock; the stream
// part holds the version and the record's settings. This template holds the record and
// what the symbologies do alike with it; each symbology gives its record's own parts.
#include "TBarcodeBase.h"
#include "TBarcodeData.h"
#include "device_units.h"
#include "linum3.h"
#include "matrix_common.h"
#include "symbology_block.h"

#include "controls/TIO.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

template <class Record, int StreamVersion>
class TMatrixSymbology : public TBarcodeBase {
public:
    int Load(TIO& io, TBarcodeData& data) override {
        auto record = EmptyRecord();
        int version = 0;
        io.Read(version);  // not used
        LoadSettings(io, data, *record);
        return ReplaceSymbologyBlock(data, StoreBlock(*record));
    }

    int Save(TIO& io, TBarcodeData& data) override {
        auto record = EmptyRecord();
        if (!FetchBlock(data.SymbologyBlock, *record)) return BS_ENCODING_FAILED;
        io.Write(StreamVersion);
        SaveSettings(io, *record);
        return BS_OK;
    }

    int WriteData(TBarcodeData& data) override { return WriteSymbologyBlock(data, *record_); }

    void ReadData(TBarcodeData& data) override {
        if (!FetchBlock(data.SymbologyBlock, *record_)) return;
        record_->Orientation = data.Orientation;
        SizeFromMatrix();
    }

    int SetSampleData() override {
        const std::string sample = SampleText();
        const int result = SetData(sample.data(), static_cast<int>(sample.size()));
        MakeHumanText(sample.data(), static_cast<int>(sample.size()));
        return result;
    }

    int SetRawData(const char* text, int length) override {
        const std::string placeholder = PlaceholderText(length);
        const int result = SetData(placeholder.data(), static_cast<int>(placeholder.size()));
        MakeHumanText(text, length);
        return result;
    }

    // These symbols carry no human-readable text.
    int MakeHumanText(const char*, int) override {
        humanText_.clear();
        return 0;
    }

    int GetFormatId() override { return 0; }

    const Record& GetRecord() const { return *record_; }
    Record& GetRecord() { return *record_; }

protected:
    explicit TMatrixSymbology(std::unique_ptr<Record> record) : record_(std::move(record)) {}
    TMatrixSymbology(const TBarcodeData& data, std::unique_ptr<Record> record)
        : TBarcodeBase(data), record_(std::move(record)) {}
    TMatrixSymbology(const BarDialogXfer& xfer, std::unique_ptr<Record> record)
        : TBarcodeBase(xfer), record_(std::move(record)) {}

    // A zero-filled record.
    static std::unique_ptr<Record> EmptyRecord() {
        auto record = std::make_unique<Record>();
        std::memset(record.get(), 0, sizeof(Record));
        return record;
    }

    // A setting of the stream part, for a field of the packed record: taken through a
    // copy, never through a reference to a field that need not be aligned.
    static int32_t ReadSetting(TIO& io) {
        int value = 0;
        io.Read(value);
        return value;
    }

    // `modules` modules of `size` device units. A damaged record may hold any sizes: the
    // length stops at the int range instead of overflowing it.
    static int ModuleLength(int modules, int size) {
        return int(std::clamp<int64_t>(int64_t(modules) * size, INT_MIN, INT_MAX));
    }

    // The symbol's size in device units from the matrix in the record.
    virtual void SizeFromMatrix() = 0;
    // No symbol in the record.
    virtual void ClearMatrix() = 0;
    // The text into a record's data fields as it stands: 0, or the refusal.
    virtual int PutData(Record& record, const char* text, int length) const = 0;
    // The stream's items after the version.
    virtual void SaveSettings(TIO& io, const Record& record) = 0;
    virtual void LoadSettings(TIO& io, const TBarcodeData& data, Record& record) = 0;
    // The sample value, and the value that stands for a variable's of that length.
    virtual std::string SampleText() const { return CarrierSample; }
    virtual std::string PlaceholderText(int) const { return SampleText(); }

    // Pre-encoded printer data, kept for a printer that draws the symbol itself: no
    // symbol of an earlier value may stay to be drawn.
    int KeepPrinterData(const char* text, int length) {
        ClearMatrix();
        if (!prnDoIt_ || graphicsForced_) return BS_BAD_DATA;
        return PutData(*record_, text, length);
    }

    // A copy of the record drawn upright, for the encoders' check and encode calls.
    std::unique_ptr<Record> UprightCopy() const {
        auto copy = std::make_unique<Record>(*record_);
        copy->Orientation = 0;
        return copy;
    }

    // An encode call's result code and its result block's bytes (the block freed).
    struct TEncoded {
        int result = 0;
        bool made = false;  // the encoder handed out a block
        std::vector<uint8_t> bytes;
    };
    template <class Encoder>
    static TEncoded Encode(Encoder encoder, Record& copy) {
        TEncoded encoded;
        HGLOBAL block = 0;
        encoded.result = encoder(&copy, &block);
        encoded.made = block != 0;
        if (block) encoded.bytes = TakeResultBlock(block);
        return encoded;
    }

    // The square modules of QR Code and Aztec Code: Width by Height modules of
    // ModuleSize device units, at least minimum.
    void SizeFromSquareModules() {
        width_ = ModuleLength(record_->Width, record_->ModuleSize);
        height_ = ModuleLength(record_->Height, record_->ModuleSize);
    }
    int ScaleSquareModules(TDeviceScale& device, const TSize& size, int minimum) {
        record_->ModuleSize = std::max(minimum, MulDiv(size.cx, record_->ModuleSize, width_));
        SetDevice(device);
        return 0;
    }
    void SquareModuleChoices(TAxisData& x, TAxisData& y, TPrinterDriver* driver, int minimum) {
        const std::vector<int> steps = driver ? DriverModuleSteps(*driver, false)
                                              : ModuleSteps(minimum, 12, 15);
        SetAxis(x, steps, record_->Width);
        SetAxis(y, steps, record_->Height);
    }

    std::unique_ptr<Record> record_;
};
