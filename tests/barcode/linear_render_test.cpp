// Code 39, its full-ASCII and Code 32 forms, and Codabar painted at 300 dots per inch
// through bsVordPaint and read back by ZXingReader; MSI and Pharmacode, which it
// does not read, read back from the image's pixels.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TCodabarBarcode.h"
#include "barcode/TCode39.h"
#include "barcode/TMSIBarcode.h"
#include "barcode/TPharmacodeBarcode.h"
#include "barcode/msi_patterns.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class LinearRendered : public EngineTest {};

// Ten wide modules and more: the quiet zone every reader needs.
constexpr int Margin = 120;

struct Setting {
    bool include = false;
    bool automatic = false;
    int ratio = 3;
    int gap = 1;
    int orientation = 0;
};

// A record of the type with these settings.
TBarcodeData Configured(int type, const Setting& s) {
    TBarcodeData data = Record(type);
    data.Orientation = static_cast<uint8_t>(s.orientation);
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& linear = dynamic_cast<TLinearBarcode&>(*object);
    linear.SetCheckDigitFlags(s.include, s.automatic, true);
    linear.SetRatioIndex(s.ratio);
    if (auto* code39 = dynamic_cast<TCode39*>(object.get())) code39->SetGap(s.gap);
    object->ToBarcodeData(data);
    return data;
}

TEST_F(LinearRendered, ReaderReadsWhatTheEngineEncoded) {
    struct Case {
        int type;
        Setting setting;
        std::string text;
        const char* format;
        const char* decoded;
    };
    const Case cases[] = {
        {6, {}, "TEST", "Code39", "TEST"},
        {6, {true, true, 3}, "TEST", "Code39", "TESTE"},
        {6, {false, false, 1}, "CODE 39-$/+%.", "Code39", "CODE 39-$/+%."},
        {6, {false, false, 2}, "ABC123", "Code39", "ABC123"},
        {6, {false, false, 1, 3}, "GAP3", "Code39", "GAP3"},
        {6, {true, false, 3, 1, 1}, "TESTE", "Code39", "TESTE"},
        {6, {false, false, 3, 1, 2}, "TURNED", "Code39", "TURNED"},
        {6, {false, false, 3, 1, 3}, "TURNED", "Code39", "TURNED"},
        // ZXingReader 1.4 reads full ASCII as its raw pairs.
        {33, {}, "a$A+b", "Code39", "+A/DA/K+B"},
        {33, {}, "Hello, World!", "Code39", "H+E+L+L+O/L W+O+R+L+D/A"},
        {33, {}, std::string("A\0B\t", 4), "Code39", "A%UB$I"},
        {33, {true, true, 1}, "a", "Code39", "+A8"},
        {38, {}, "12345678", "Code39", "3PRM8N"},
        {38, {false, false, 1, 1, 1}, "02608901", "Code39", "0SW5KV"},
        // Codabar reads without its start and stop characters.
        {10, {}, "A1234B", "Codabar", "1234"},
        {10, {true, true, 1}, "A123B", "Codabar", "1239"},
        {10, {false, false, 2}, "C-$:/.+D", "Codabar", "-$:/.+"},
        {10, {false, false, 3, 1, 1}, "D40156B", "Codabar", "40156"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decoded);
        TBarcodeData data = Configured(c.type, c.setting);
        const QImage image = Render(data, c.text, 300, Margin);
        ASSERT_FALSE(image.isNull());
        const auto found = Decode(image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, c.format);
        EXPECT_EQ(found[0].text, c.decoded);
    }
}

// The modules of a symbol painted without text, sampled at each module's middle on
// the row `y` of the image.
std::string SampledModules(const QImage& image, int y, int modules) {
    const double step = double(image.width() - 2 * Margin) / modules;
    std::string s;
    for (int i = 0; i < modules; ++i)
        s += qGray(image.pixel(Margin + int((i + 0.5) * step), y)) < 128 ? '1' : '0';
    return s;
}

TEST_F(LinearRendered, MSIBarsFromThePixels) {
    // 12345 with its MSI check digit 5, at 1:3.
    TBarcodeData data = Configured(30, {true, true, 1});
    data.nHumanPos = 0;
    const QImage image = Render(data, "12345", 300, Margin);
    ASSERT_FALSE(image.isNull());
    int modules = 0;
    HGLOBAL block = MakeMSIPattern("123455", 6, 1, 3, &modules);
    const std::string expected = Modules(static_cast<const uint8_t*>(GlobalLock(block)), modules);
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(image.width() - 2 * Margin, modules * 4);
    EXPECT_EQ(SampledModules(image, image.height() / 2, modules), expected);
}

TEST_F(LinearRendered, PharmacodeTracksFromThePixels) {
    TBarcodeData one = Record(32);
    const QImage single = Render(one, "91", 300, Margin);
    ASSERT_FALSE(single.isNull());
    EXPECT_EQ(SampledModules(single, single.height() / 2, 22), "1001110011100111001001");

    TBarcodeData two = Record(32);
    auto object = GetVordBarServer()->CreateFromData(two);
    dynamic_cast<TPharmacodeBarcode&>(*object).SetTrackMode(3);
    object->ToBarcodeData(two);
    // 5: a top bar (right), then a bottom bar (left).
    const QImage tracks = Render(two, "5", 300, Margin);
    ASSERT_FALSE(tracks.isNull());
    const int top = Margin + 20, bottom = tracks.height() - Margin - 20;
    EXPECT_EQ(SampledModules(tracks, top, 3), "001");
    EXPECT_EQ(SampledModules(tracks, bottom, 3), "100");
}

TEST_F(LinearRendered, HumanReadableTextBelowTheBars) {
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        TBarcodeData data = Configured(6, {});
        data.nHumanPos = position;
        const QImage image = Render(data, "TEXT", 300, Margin);
        ASSERT_FALSE(image.isNull());
        // The bars' height is 20 mm; the text line adds the font's height.
        const int symbolHeight = image.height() - 2 * Margin;
        EXPECT_EQ(symbolHeight, position ? 236 + 32 : 236);
        // Rows with dark pixels outside the bars are the text's.
        int textRows = 0;
        for (int y = Margin + 236; y < image.height() - Margin; ++y) {
            bool dark = false;
            for (int x = 0; x < image.width() && !dark; ++x) dark = qGray(image.pixel(x, y)) < 128;
            textRows += dark;
        }
        EXPECT_EQ(textRows > 10, position != 0);
        const auto found = Decode(image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].text, "TEXT");
    }
}

}  // namespace
