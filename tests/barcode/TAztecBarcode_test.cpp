// Aztec Code through the engine: compact and full-range symbols painted at 300 dots
// per inch and read back, the size codes, the dialog, the native block and the stream.
#include "MatrixTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TAztecBarcode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace engine_test;

class AztecCode : public EngineTest {};

TEST_F(AztecCode, CompactAndFullRangeReadBack) {
    struct Case {
        std::string text;
        int sizeCode;
        int orientation;
        int modules;
    };
    const Case cases[] = {
        {"Ticket 0815 Zurich - Geneva", 0, 0, 19},      // automatic: compact, 2 layers
        {"AZTEC", 101, 1, 15},                          // compact, 1 layer
        {"Compact with four layers", 104, 2, 27},
        {"Full range, 6 layers", 206, 3, 41},
        {"Error correction 36 %", 36, 0, 19},
        {std::string(400, 'B'), 0, 1, 57},              // full range chosen by the encoder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeCode);
        TBarcodeData data = Record(27);
        data.Orientation = uint8_t(c.orientation);
        Edit<TAztecBarcode>(data, [&](TAztecBarcode& aztec) { aztec.GetRecord().SizeCode = c.sizeCode; });
        const Processed p = Process(data, c.text, Dpi(300));
        ASSERT_EQ(p.code, 0);
        EXPECT_EQ(p.x.StepUnit, c.modules);
        EXPECT_EQ(ReadOne(Render(data, c.text, 300, 40), "Aztec"), c.text);
    }
}

// Settings the encoder cannot make give 24; data too long for the size asked for, 22.
TEST_F(AztecCode, Refusals) {
    struct Case {
        int sizeCode, count;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {51, 1, "ABC", 24},  // above the encoder's highest level
        {0, 3, "ABC", 24},   // a series without the symbol's place in it
        {101, 1, "MORE THAN ONE COMPACT LAYER HOLDS", 22},
        {233, 1, "ABC", 24},
    };
    for (const Case& c : cases) {
        TBarcodeData data = Record(27);
        Edit<TAztecBarcode>(data, [&](TAztecBarcode& aztec) {
            aztec.GetRecord().SizeCode = c.sizeCode;
            aztec.GetRecord().SymbolCount = c.count;
        });
        EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code) << c.sizeCode << " " << c.count;
    }
}

TEST_F(AztecCode, DialogRoundTripKeepsTheFullRangeLayers) {
    TBarcodeData data = Record(27);
    Edit<TAztecBarcode>(data, [](TAztecBarcode& aztec) {
        aztec.GetRecord().SizeCode = 223;
        aztec.GetRecord().FlagB = 1;
        aztec.GetRecord().ModuleSize = 4;
        std::memcpy(aztec.GetRecord().Identifier, "0123456789ABCDEFGHIJKLMNO", 25);  // 25, unterminated
    });
    auto object = GetVordBarServer()->CreateFromData(data);
    BarDialogXfer xfer;
    object->ToXfer(xfer, 3, 300, 300);
    EXPECT_EQ(xfer.AztecSizeFull, 1);
    EXPECT_EQ(xfer.AztecSizeAuto, 0);
    EXPECT_EQ(xfer.AztecFullValue, 23);
    EXPECT_EQ(xfer.AztecEccValue, 50);
    EXPECT_EQ(xfer.AztecCompactValue, 2);
    EXPECT_EQ(xfer.AztecFlagB, 1);
    EXPECT_STREQ(xfer.AztecIdentifier, "0123456789ABCDEFGHIJKLMN");
    auto back = GetVordBarServer()->CreateFromXfer(xfer);
    const sAztecData& r = dynamic_cast<TAztecBarcode&>(*back).GetRecord();
    EXPECT_EQ(r.SizeCode, 223);
    EXPECT_EQ(r.FlagB, 1);
    EXPECT_EQ(int32_t(r.ModuleSize), 4);
    EXPECT_EQ(r.SymbolCount, 1);
    EXPECT_STREQ(r.Identifier, "0123456789ABCDEFGHIJKLMN");
}

TEST_F(AztecCode, NativeBlockLayout) {
    TBarcodeData data = Record(27);
    Edit<TAztecBarcode>(data, [](TAztecBarcode& aztec) {
        aztec.GetRecord().SizeCode = 102;
        std::memcpy(aztec.GetRecord().Identifier, "ID", 2);
    });
    ASSERT_EQ(Process(data, "XY", Dpi(300)).code, 0);
    auto object = GetVordBarServer()->CreateFromData(data);
    ASSERT_EQ(object->WriteExtraData(data), 0);
    std::vector<uint8_t> block(GlobalSize(data.NativeBlock));
    std::memcpy(block.data(), GlobalLock(data.NativeBlock), block.size());
    GlobalUnlock(data.NativeBlock);
    ASSERT_EQ(block.size(), 46u);
    const std::vector<uint8_t> head = {44, 0, 27, 0, 3, 0, 0, 0, 0, 0, 102, 0, 0, 0, 1, 0, 'I', 'D', 0};
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 19), head);
    EXPECT_EQ(block[40], 0);
    EXPECT_EQ(block[41], 2);
    EXPECT_EQ(block[43], 'X');
    EXPECT_EQ(block[44], 'Y');
    EXPECT_EQ(block[45], 0);
}

TEST_F(AztecCode, StreamRoundTrip) {
    TBarcodeData data = Record(27);
    Edit<TAztecBarcode>(data, [](TAztecBarcode& aztec) {
        aztec.GetRecord().FlagA = 1;
        aztec.GetRecord().SizeCode = 40;
        std::memcpy(aztec.GetRecord().Identifier, "LABEL", 5);
    });
    ASSERT_EQ(Process(data, "STREAM", Dpi(300)).code, 0);
    const std::string bytes = SaveStream(data);
    ASSERT_EQ(bytes.size(), 2u * 5 + 25 + 2u * 3);
    EXPECT_EQ(bytes.substr(0, 10), std::string("\1\0\1\0\x28\0\0\0\1\0", 10));
    EXPECT_EQ(bytes.substr(10, 6), std::string("LABEL\0", 6));
    TBarcodeData loaded = Record(27);
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    EXPECT_EQ(SaveStream(loaded), bytes);
    Edit<TAztecBarcode>(loaded, [](TAztecBarcode& aztec) {
        EXPECT_EQ(aztec.GetRecord().FlagA, 1);
        EXPECT_EQ(aztec.GetRecord().SizeCode, 40);
        EXPECT_EQ(int(aztec.GetRecord().ModuleSize), 3);
    });
}

}  // namespace
