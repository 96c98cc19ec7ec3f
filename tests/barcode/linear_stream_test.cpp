// The stream parts of the Code 39 family, MSI, Codabar, Pharmacode, POSTNET and KIX
// through bsVordSave and bsVordLoad: byte layouts, round trips, the Code 39 gap in
// sub-stream 1 and the older layouts.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TCodabarBarcode.h"
#include "barcode/TCode39.h"
#include "barcode/TMSIBarcode.h"
#include "platform/TXOwl.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class LinearStreams : public EngineTest {};

std::string Word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Long(int v) { return Word(v & 0xFFFF) + Word((v >> 16) & 0xFFFF); }

TEST_F(LinearStreams, LayoutsAndRoundTrips) {
    struct Case {
        int type;
        const char* text;
        std::string expected;
    };
    const std::string flags5 = Word(0) + Word(0) + Word(0) + Word(0) + Word(0);
    const Case cases[] = {
        {6, "TEST", Word(11) + flags5 + Long(2000) + Word(4) + Word(3) + Word(1)},
        {33, "Test", Word(11) + flags5 + Long(2000) + Word(4) + Word(3) + Word(1)},
        {38, "12345678", Word(11) + Word(0) + Word(1) + Word(0) + Word(0) + Word(0) + Long(2000) + Word(4) + Word(3) +
                             Word(1)},
        {30, "12345", Word(10) + Word(0) + Word(0) + Word(0) + Long(2000) + Word(4) + Word(1)},
        {10, "A123B", Word(1) + Word(0) + Word(0) + Word(0) + Long(2000) + Word(4) + Word(3)},
        {32, "91", Word(2) + Word(1) + Long(2000) + Word(8)},
        {13, "12345", Word(1) + Word(1)},
        {16, "12345678901", Word(1) + Word(1)},
        {35, "1234AB", Word(1) + Long(420) + Word(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TBarcodeData data = Record(c.type);
        const Processed first = Process(data, c.text, Dpi(300));
        ASSERT_EQ(first.code, 0);
        int code = -1;
        const std::string saved = SaveStream(data, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(saved, c.expected);

        TBarcodeData loaded = Record(c.type);
        ASSERT_EQ(LoadStream(saved, loaded), 0);
        EXPECT_EQ(SaveStream(loaded), saved);
        const Processed again = Process(loaded, c.text, Dpi(300));
        ASSERT_EQ(again.code, 0);
        EXPECT_EQ(again.size, first.size);
    }
}

TEST_F(LinearStreams, CheckDigitFlagsRatioAndGapTravel) {
    TBarcodeData data = Record(6);
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& code39 = dynamic_cast<TCode39&>(*object);
    code39.SetCheckDigitFlags(true, false, true);
    code39.SetRatioIndex(2);
    code39.SetGap(3);
    object->ToBarcodeData(data);
    const std::string saved = SaveStream(data);
    EXPECT_EQ(saved, Word(11) + Word(1) + Word(0) + Word(1) + Word(0) + Word(0) + Long(2000) + Word(4) + Word(2) +
                         Word(3));
    TBarcodeData loaded = Record(6);
    ASSERT_EQ(LoadStream(saved, loaded), 0);
    auto back = GetVordBarServer()->CreateFromData(loaded);
    const auto& read = dynamic_cast<TCode39&>(*back);
    EXPECT_EQ(read.GetGap(), 3);
    EXPECT_EQ(read.GetRatioIndex(), 2);
    EXPECT_TRUE(read.GetIncludeCheckDigit());
    EXPECT_FALSE(read.GetAutoCheckDigit());
    EXPECT_TRUE(read.GetCheckDigitInText());
    EXPECT_EQ(+loaded.HasCheckDigit, 1);
}

TEST_F(LinearStreams, CodeThirtyNineGapDefaults) {
    const std::string head = Word(0) + Word(0) + Word(0) + Word(0) + Word(0) + Long(1500) + Word(3) + Word(1);
    // Version 10 has no gap; a version 11 stream that ends before its gap keeps 1.
    for (const std::string& stream : {Word(10) + head + Word(4), Word(11) + head}) {
        TBarcodeData data = Record(6);
        ASSERT_EQ(LoadStream(stream, data), 0);
        auto object = GetVordBarServer()->CreateFromData(data);
        const auto& code39 = dynamic_cast<TCode39&>(*object);
        EXPECT_EQ(code39.GetGap(), 1);
        EXPECT_EQ(code39.GetBarHeight(), 1500);
        EXPECT_EQ(code39.GetModuleWidth(), 3);
    }
    // Cut inside the fields before the gap, the stream's error reaches the caller.
    TBarcodeData data = Record(6);
    EXPECT_THROW(LoadStream(Word(11) + head.substr(0, 7), data), TXOwl);
}

TEST_F(LinearStreams, OlderLayoutsKeepTheirPatterns) {
    std::string positions(52, '\0');
    positions[0] = 9;
    std::string tail;
    for (int v : {300, 200, 0, 0, 150, 150, 150}) tail += Word(v);

    std::string pattern39(109, '\0');
    pattern39[0] = char(0x8B);
    const std::string code39 = Word(10) + Word(0) + Word(0) + Word(0) + Word(0) + Word(1) + Long(2000) + Word(4) +
                               Word(8) + pattern39 + Word(1) + Word(6) + positions + tail;
    TBarcodeData data39 = Record(6);
    data39.Version = 6;
    ASSERT_EQ(LoadStream(code39, data39), 0);
    TCode39 read39(data39);
    read39.ReadData(data39);
    EXPECT_EQ(Modules(read39.GetPattern().data(), 8), "10001011");
    EXPECT_TRUE(read39.GetAsterisksInText());
    EXPECT_EQ(read39.GetTextPositions().at(0), 9);
    EXPECT_EQ(read39.GetWidth(), 300);

    std::string patternMsi(205, '\0');
    patternMsi[204] = char(0xFF);
    const std::string msi = Word(10) + Word(1) + Word(1) + Word(0) + Long(2000) + Word(4) + Word(1640) + patternMsi +
                            Word(2) + Word(0) + positions + tail;
    TBarcodeData dataMsi = Record(30);
    dataMsi.Version = 6;
    ASSERT_EQ(LoadStream(msi, dataMsi), 0);
    TMSIBarcode readMsi(dataMsi);
    readMsi.ReadData(dataMsi);
    EXPECT_EQ(readMsi.GetModuleCount(), 1640);
    EXPECT_EQ(readMsi.GetPattern().back(), 0xFF);
    EXPECT_EQ(readMsi.GetRatioIndex(), 2);
    EXPECT_EQ(readMsi.GetHeight(), 200);

    std::string patternCodabar(103, '\0');
    patternCodabar[0] = char(0xA5);
    const std::string codabar = Word(1) + Word(0) + Word(0) + Word(0) + Long(1000) + Word(2) + Word(8) +
                                patternCodabar + Word(1) + Word(1) + positions + tail;
    TBarcodeData dataCodabar = Record(10);
    dataCodabar.Version = 6;
    ASSERT_EQ(LoadStream(codabar, dataCodabar), 0);
    TCodabarBarcode readCodabar(dataCodabar);
    readCodabar.ReadData(dataCodabar);
    EXPECT_EQ(Modules(readCodabar.GetPattern().data(), 8), "10100101");
    EXPECT_EQ(readCodabar.GetBarHeight(), 1000);
    EXPECT_EQ(readCodabar.GetTextPositions().size(), 1u);
}

}  // namespace
