// The symbologies' stream parts through bsVordSave and bsVordLoad: byte layouts,
// round trips, the older layouts and short streams.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TBooklandBarcode.h"
#include "barcode/TEanBarcode.h"
#include "barcode/TI2of5Barcode.h"
#include "platform/TXOwl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class Streams : public EngineTest {};

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

std::string Word(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }
std::string Long(int v) { return Word(v & 0xFFFF) + Word((v >> 16) & 0xFFFF); }

TEST_F(Streams, LayoutsAndRoundTrips) {
    struct Case {
        int type;
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {1, "978030640615", Word(16) + Word(0) + Word(1) + Long(2000) + Word(4) + Word(0)},
        {2, "9638507", Word(16) + Word(0) + Word(1) + Long(2000) + Word(4) + Word(0)},
        {3, "03600029145", Word(16) + Word(0) + Word(1) + Long(2000) + Word(4) + Word(0)},
        {4, "042100", Word(16) + Word(0) + Word(1) + Long(2000) + Word(4) + Word(0)},
        {5, "12345670", Word(10) + Word(0) + Word(0) + Word(0) + Long(2000) + Word(4) + Word(3)},
        {17, "12345", Word(1) + Long(2000) + Word(4) + Word(3)},
        {36, "1540014128876", Word(10) + Word(1) + Long(2000) + Word(4) + Word(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TBarcodeData data = Record(c.type);
        ASSERT_EQ(Process(data, c.text, Dpi(300)).code, 0);
        int code = -1;
        const std::string saved = SaveStream(data, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(saved, c.expected);

        TBarcodeData loaded = Record(c.type);
        ASSERT_EQ(LoadStream(saved, loaded), 0);
        EXPECT_EQ(SaveStream(loaded), saved);
        // The loaded record encodes and sizes as the original does.
        const Processed again = Process(loaded, c.text, Dpi(300));
        const Processed first = Process(data, c.text, Dpi(300));
        EXPECT_EQ(again.size, first.size);
    }
}

TEST_F(Streams, ChangedSettingsTravel) {
    TBarcodeData data = Record(1);
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& ean = dynamic_cast<TEanBarcode&>(*object);
    ean.SetAutoCheckDigit(false);
    ean.SetQuietZoneMarks(true);
    object->ToBarcodeData(data);
    const std::string saved = SaveStream(data);
    EXPECT_EQ(saved, Word(16) + Word(0) + Word(0) + Long(2000) + Word(4) + Word(1));
    TBarcodeData loaded = Record(1);
    ASSERT_EQ(LoadStream(saved, loaded), 0);
    TEanBarcode back(loaded);
    back.ReadData(loaded);
    EXPECT_FALSE(back.GetAutoCheckDigit());
    EXPECT_TRUE(back.GetQuietZoneMarks());
}

TEST_F(Streams, OlderEanLayoutKeepsItsPatternsAndLayout) {
    std::string pattern(12, '\0'), guard(12, '\0');
    for (int i = 0; i < 12; ++i) {
        pattern[size_t(i)] = char(0x11 * (i + 1));
        guard[size_t(i)] = char(0xA0 + i);
    }
    std::string positions;
    for (int i = 0; i < 13; ++i) positions += Word(10 * i + 5);
    std::string layout;
    for (int v : {24, 290, 0, 290, 290, 12, 302}) layout += Word(v);
    // Stream version 15: no marks follow.
    const std::string stream =
        Word(15) + Word(0) + Word(1) + Long(2500) + Word(3) + pattern + guard + Word(333) + Word(330) + positions + layout;
    TBarcodeData data = Record(1);
    data.Version = 5;
    ASSERT_EQ(LoadStream(stream, data), 0);
    TEanBarcode object(data);
    object.ReadData(data);
    EXPECT_EQ(std::memcmp(object.GetPattern(), pattern.data(), 12), 0);
    EXPECT_EQ(std::memcmp(object.GetGuardPattern(), guard.data(), 12), 0);
    EXPECT_EQ(object.GetWidth(), 333);
    EXPECT_EQ(object.GetDigitX(12), 125);
    EXPECT_EQ(object.GetBarsX(), 24);
    EXPECT_EQ(object.GetGuardExtension(), 12);
    EXPECT_EQ(object.GetModuleWidth(), 3);
    EXPECT_EQ(object.GetBarHeight(), 2500);
    EXPECT_FALSE(object.GetQuietZoneMarks());
    EXPECT_EQ(object.GetLeftMarkX(), 0);
}

TEST_F(Streams, OlderTwoOfFiveAndBooklandLayouts) {
    std::string pattern(109, '\0');
    pattern[0] = char(0xCC);
    pattern[1] = char(0xF8);
    std::string positions(52, '\0');
    positions[0] = 7;
    std::string tail;
    for (int v : {196, 120, 0, 0, 80, 80, 80}) tail += Word(v);
    const std::string i2of5 = Word(10) + Word(0) + Word(0) + Word(0) + Long(2000) + Word(4) + Word(13) + pattern +
                              Word(3) + Word(2) + positions + tail;
    TBarcodeData data = Record(5);
    data.Version = 6;
    ASSERT_EQ(LoadStream(i2of5, data), 0);
    TI2of5Barcode object(data);
    object.ReadData(data);
    EXPECT_EQ(object.GetModuleCount(), 13);
    EXPECT_EQ(Modules(object.GetPattern().data(), 13), "1100110011111");
    EXPECT_EQ(object.GetTextPositions().at(0), 7);
    EXPECT_EQ(object.GetWidth(), 196);

    std::string addOn(19, '\0');
    addOn[0] = char(0xB0);
    const std::string bookland = Word(1) + Long(1500) + Word(2) + Word(24) + addOn + Word(3) + Word(2) +
                                 std::string(7, '\0') + tail;
    TBarcodeData book = Record(17);
    book.Version = 6;
    ASSERT_EQ(LoadStream(bookland, book), 0);
    TBooklandBarcode supplement(book);
    supplement.ReadData(book);
    EXPECT_EQ(supplement.GetModuleCount(), 24);
    EXPECT_EQ(Modules(supplement.GetPattern().data(), 4), "1011");
    EXPECT_EQ(supplement.GetBarHeight(), 1500);
    EXPECT_EQ(supplement.GetWidth(), 196);
}

TEST_F(Streams, AShortStreamReachesTheCallerAndKeepsTheRecord) {
    TBarcodeData data = Record(1);
    ASSERT_EQ(Process(data, "978030640615", Dpi(300)).code, 0);
    const HGLOBAL before = data.SymbologyBlock;
    const std::string saved = SaveStream(data);
    for (size_t cut : {size_t(0), size_t(3), saved.size() - 1}) {
        try {
            LoadStream(saved.substr(0, cut), data);
            ADD_FAILURE() << "no exception for " << cut << " bytes";
        } catch (const TXOwl& e) {
            EXPECT_EQ(e.TextId(), 10003);
        }
        EXPECT_EQ(+data.SymbologyBlock, before);
    }
}

TEST_F(Streams, SaveWithoutABlockIs25) {
    TBarcodeData data;
    data.BarID = 5;
    int code = 0;
    SaveStream(data, &code);
    EXPECT_EQ(code, 25);
}

}  // namespace
