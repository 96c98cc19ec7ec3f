// Pharmacode: the values each track mode takes, the pattern rows, sizing with and
// without quiet zones, the placeholder of a variable, the block and the stream part.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TPharmacodeBarcode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class Pharmacode : public EngineTest {};

std::unique_ptr<TPharmacodeBarcode> Make(int mode) {
    auto object = std::make_unique<TPharmacodeBarcode>();
    object->SetTrackMode(mode);
    return object;
}

TEST_F(Pharmacode, Values) {
    struct Case {
        int mode;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {1, "12A", 24},       // not 12: a text with a letter is no value
        {1, " 12", 24},       {1, "", 24},       {1, "0", 24},
        {1, "2", 24},         // below the smallest one-track code
        {1, "3", 0},          {2, "3", 0},       {4, "3", 0},
        {1, "131070", 0},     {1, "131071", 24}, {1, "12345678901", 24},
        {3, "3", 24},         // below the smallest two-track code
        {3, "4", 0},          {3, "64570080", 0}, {3, "64570081", 24},
        {5, "12", 24},
    };
    for (const Case& c : cases) {
        auto object = Make(c.mode);
        EXPECT_EQ(object->Validate(c.text, int(strlen(c.text))), c.code) << c.mode << " " << c.text;
        EXPECT_EQ(object->SetData(c.text, int(strlen(c.text))), c.code ? 25 : 0) << c.mode << " " << c.text;
    }
    TBarcodeData data = Record(32);
    EXPECT_EQ(Process(data, "12A", Dpi(300)).code, 24);
    EXPECT_EQ(Process(data, "2", Dpi(300)).code, 24);
}

TEST_F(Pharmacode, PatternsOfTheTrackModes) {
    struct Case {
        int mode;
        const char* text;
        int columns, rows;
        const char* top;
        const char* bottom;
    };
    // The first bar the value gives is the rightmost.
    const Case cases[] = {
        {1, "4", 6, 1, "100111", nullptr}, {2, "4", 6, 1, "100111", nullptr}, {4, "4", 6, 1, "100111", nullptr},
        {1, "91", 22, 1, "1001110011100111001001", nullptr},
        {3, "4", 3, 2, "000", "101"},      {3, "5", 3, 2, "001", "100"},
    };
    for (const Case& c : cases) {
        auto object = Make(c.mode);
        ASSERT_EQ(object->SetData(c.text, int(strlen(c.text))), 0);
        EXPECT_EQ(object->GetColumns(), c.columns);
        EXPECT_EQ(object->GetRows(), c.rows);
        const auto& pattern = object->GetPattern();
        EXPECT_EQ(Modules(pattern.data(), c.columns), c.top) << c.text;
        if (c.bottom) {
            EXPECT_EQ(Modules(pattern.data() + (c.columns + 7) / 8, c.columns), c.bottom) << c.text;
        }
    }
}

TEST_F(Pharmacode, SizeAndQuietZones) {
    TDeviceScale device = Dpi(300);
    for (bool quiet : {false, true}) {
        TBarcodeData data = Record(32);
        data.QuietZone = quiet;
        const Processed p = Process(data, "91", device);
        ASSERT_EQ(p.code, 0);
        const TSize dots = device.LabelToDeviceSize(p.size.cx, p.size.cy);
        // 22 modules of 8 dots, and ten modules on each side with quiet zones.
        EXPECT_EQ(dots.cx, 22 * 8 + (quiet ? 2 * 80 : 0));
        EXPECT_EQ(dots.cy, 236);  // 20 mm
        EXPECT_EQ(+p.x.StepUnit, 22 + (quiet ? 20 : 0));  // the engine counts the quiet zones in
        EXPECT_EQ(p.x.GetValues().size(), 24u);
        EXPECT_EQ(+p.y.StepUnit, 2);
        EXPECT_EQ(+data.QuietZoneSizeX, quiet ? 80 : 0);
    }
}

TEST_F(Pharmacode, PlaceholderOfAVariable) {
    auto object = Make(1);
    ASSERT_EQ(object->SetRawData("<Lot>", 5), 0);
    EXPECT_EQ(object->GetDataText(), "11111");
    EXPECT_EQ(object->GetHumanText(), "<Lot>");
    // Ten ones are beyond the largest code: the longest run of ones that is one.
    ASSERT_EQ(object->SetRawData("0123456789", 10), 0);
    EXPECT_EQ(object->GetDataText(), "111111");
    // A single one is below the smallest code: the smallest code stands in.
    ASSERT_EQ(object->SetRawData("X", 1), 0);
    EXPECT_EQ(object->GetDataText(), "3");
    auto two = Make(3);
    ASSERT_EQ(two->SetRawData("", 0), 0);
    EXPECT_EQ(two->GetDataText(), "4");
}

TEST_F(Pharmacode, BlockAndStream) {
    TBarcodeData data = Record(32);
    ASSERT_EQ(Process(data, "91", Dpi(300)).code, 0);
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& pharma = dynamic_cast<TPharmacodeBarcode&>(*object);
    pharma.SetTrackMode(3);
    ASSERT_EQ(object->SetData("64570080", 8), 0);
    object->ToBarcodeData(data);
    EXPECT_EQ(GlobalSize(data.SymbologyBlock), 56u);
    auto back = GetVordBarServer()->CreateFromData(data);
    const auto& read = dynamic_cast<TPharmacodeBarcode&>(*back);
    EXPECT_EQ(read.GetTrackMode(), 3);
    EXPECT_EQ(read.GetColumns(), 31);
    EXPECT_EQ(read.GetRows(), 2);
    EXPECT_EQ(read.GetPattern(), pharma.GetPattern());

    const std::string saved = SaveStream(data);
    const std::string expected("\x02\x00\x03\x00\xd0\x07\x00\x00\x08\x00", 10);
    EXPECT_EQ(saved, expected);
    // A version 1 stream holds half the module width.
    std::string older = saved;
    older[0] = 1;
    TBarcodeData loaded = Record(32);
    ASSERT_EQ(LoadStream(older, loaded), 0);
    auto fromOld = GetVordBarServer()->CreateFromData(loaded);
    EXPECT_EQ(dynamic_cast<TPharmacodeBarcode&>(*fromOld).GetModuleWidth(), 16);
    EXPECT_EQ(dynamic_cast<TPharmacodeBarcode&>(*fromOld).GetTrackMode(), 3);
}

TEST_F(Pharmacode, ABlockWithABadPatternHoldsNone) {
    TBarcodeData data = Record(32);
    ASSERT_EQ(Process(data, "91", Dpi(300)).code, 0);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(data.SymbologyBlock));
    const int16_t columns = 400;
    std::memcpy(bytes + 10, &columns, 2);
    GlobalUnlock(data.SymbologyBlock);
    auto object = GetVordBarServer()->CreateFromData(data);
    const auto& pharma = dynamic_cast<TPharmacodeBarcode&>(*object);
    EXPECT_EQ(pharma.GetColumns(), 0);
    EXPECT_TRUE(pharma.GetPattern().empty());
}

}  // namespace
