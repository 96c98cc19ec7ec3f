// POSTNET and KIX: lengths, check digits, the fixed POSTNET size, the KIX heights,
// the blocks, the stream parts, and the bars read back from painted images.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TKixBarcode.h"
#include "barcode/TPostnetBarcode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

using namespace engine_test;

class Postnet : public EngineTest {};
class Kix : public EngineTest {};

constexpr int Margin = 20;

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The bars of a painted height-modulated symbol, left to right: for each run of dark
// columns on the row `y`, the first and last dark row at the run's middle column.
struct Bar {
    int top, bottom;
};
std::vector<Bar> BarsOn(const QImage& image, int y) {
    std::vector<Bar> bars;
    for (int x = 0; x < image.width();) {
        if (!Dark(image, x, y)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < image.width() && Dark(image, end, y)) ++end;
        const int middle = (x + end) / 2;
        Bar bar{y, y};
        while (bar.top > 0 && Dark(image, middle, bar.top - 1)) --bar.top;
        while (bar.bottom + 1 < image.height() && Dark(image, middle, bar.bottom + 1)) ++bar.bottom;
        bars.push_back(bar);
        x = end;
    }
    return bars;
}

// The lowest row with a dark pixel, where every POSTNET bar ends.
int LowestDarkRow(const QImage& image) {
    for (int y = image.height() - 1; y > 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image, x, y)) return y;
    return 0;
}

// POSTNET bars as the published table writes them: F full (tall), H half.
std::string PostnetBars(const QImage& image) {
    const std::vector<Bar> bars = BarsOn(image, LowestDarkRow(image));
    int top = image.height();
    for (const Bar& b : bars) top = std::min(top, b.top);
    std::string s;
    for (const Bar& b : bars) s += b.top <= top + 2 ? 'F' : 'H';
    return s;
}

std::string PostnetFor(const std::string& digits) {
    static const char* table[10] = {"FFHHH", "HHHFF", "HHFHF", "HHFFH", "HFHHF",
                                    "HFHFH", "HFFHH", "FHHHF", "FHHFH", "FHFHH"};
    std::string s = "F";
    for (char d : digits) s += table[d - '0'];
    return s + "F";
}

TEST_F(Postnet, LengthsAndCheckDigits) {
    struct Case {
        int type;
        bool automatic;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {13, true, "12345", 0},         {13, true, "123455", 22},      {13, false, "123455", 0},
        {13, false, "123456", 23},      {13, false, "1234a5", 23},     // the check digit is tested first
        {14, true, "123456", 0},        {15, true, "123456789", 0},    {15, true, "12345678", 22},
        {16, true, "12345678901", 0},   {16, true, "1234567890", 22},  {16, false, "123456789014", 0},
        {16, false, "12345678901", 22}, {13, true, std::string("12\0" "45", 5), 22},
    };
    for (const Case& c : cases) {
        auto object = GetVordBarServer()->CreateBarcode(c.type);
        dynamic_cast<TPostnetBarcode&>(*object).SetAutoCheckDigit(c.automatic);
        EXPECT_EQ(object->Validate(c.text.data(), int(c.text.size())), c.code) << c.type << " " << c.text;
    }
    // A letter whose check digit matches reaches the digits test.
    TPostnetBarcode verify;
    verify.SetAutoCheckDigit(false);
    const std::string text = std::string("1234a") + verify.CalcCheckDigit("1234a", 5);
    EXPECT_EQ(verify.Validate(text.data(), 6), 24);
}

TEST_F(Postnet, SizesAndTheDigitsOfEachType) {
    struct Case {
        int type;
        const char* text;
        int columns;
    };
    // Postnet-62 carries 11 digits and the check digit: 62 bars.
    const Case cases[] = {{13, "12345", 314}, {14, "123456", 364}, {15, "123456789", 514}, {16, "12345678901", 614}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (int dpi : {200, 300, 600}) {
            TBarcodeData data = Record(c.type);
            const Processed p = Process(data, c.text, Dpi(dpi));
            ASSERT_EQ(p.code, 0);
            // The size of the symbol at 200 dots per inch, 0.005 inch per column.
            EXPECT_NEAR(p.size.cx, c.columns * 12.7, 1.0) << dpi;
            EXPECT_NEAR(p.size.cy, 25 * 12.7, 1.0) << dpi;
            EXPECT_EQ(+p.x.StepUnit, c.columns);
            EXPECT_EQ(+p.x.MaxValue, c.columns);
            EXPECT_EQ(p.x.GetValues(), std::vector<int32_t>{1});
            EXPECT_EQ(+p.y.StepUnit, 26);
        }
        TBarcodeData data = Record(c.type);
        const QImage image = Render(data, c.text, 300, Margin);
        const std::string bars = PostnetBars(image);
        EXPECT_EQ(bars.size(), size_t((c.columns - 14) / 10 + 2));
    }
    EXPECT_EQ(+Record(16).nDataLen, 5);
    auto postnet62 = GetVordBarServer()->CreateBarcode(16);
    postnet62->SetSampleData();
    EXPECT_EQ(postnet62->GetDataText(), "012345678905");
}

TEST_F(Postnet, PatternsOfTheDigitTable) {
    // Postnet-32 of 12345 with its check digit 5: the frame bar at columns 0 to 3, then
    // bars of 4 columns every 10 from column 10, tall by the digit table.
    TPostnetBarcode object;
    ASSERT_EQ(object.SetData("12345", 5), 0);
    EXPECT_EQ(object.GetDataText(), "123455");
    const std::string all = Modules(object.GetBarPattern().data(), 314);
    const std::string tall = Modules(object.GetTallPattern().data(), 314);
    std::string bars, heights;
    for (int column = 0; column < 314; ++column) {
        if (all[size_t(column)] == '1' && (column == 0 || all[size_t(column) - 1] == '0')) {
            bars += column % 10 == 0 ? 'x' : '?';
            heights += tall[size_t(column)] == '1' ? 'F' : 'H';
        }
    }
    EXPECT_EQ(bars, std::string(32, 'x'));
    EXPECT_EQ(heights, PostnetFor("123455"));
    EXPECT_EQ(all.substr(0, 14), "11110000001111");
}

TEST_F(Postnet, PublishedZipPlusFour) {
    // ZIP+4 55555-1237: digit sum 38, check digit 2.
    TBarcodeData data = Record(15);
    const QImage image = Render(data, "555551237", 300, Margin);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(PostnetBars(image), PostnetFor("5555512372"));
    // Tall bars are twice as high as short ones; each bar 4 of 10 columns.
    const std::vector<Bar> bars = BarsOn(image, LowestDarkRow(image));
    ASSERT_EQ(bars.size(), 52u);
    EXPECT_NEAR(bars[0].bottom - bars[0].top + 1, 36, 1);
    EXPECT_NEAR(bars[1].bottom - bars[1].top + 1, 18, 1);
}

TEST_F(Postnet, QuietZonesWidenTheSymbol) {
    TDeviceScale device = Dpi(200);
    TBarcodeData plain = Record(13), quiet = Record(13);
    quiet.QuietZone = 1;
    const Processed a = Process(plain, "12345", device), b = Process(quiet, "12345", device);
    EXPECT_EQ(device.LabelToDevice(b.size.cx, true) - device.LabelToDevice(a.size.cx, true), 20);
    EXPECT_EQ(+quiet.QuietZoneSizeX, 10);
    const QImage image = Render(quiet, "12345", 200, 0);
    int first = 0;
    while (first < image.width() && !Dark(image, first, LowestDarkRow(image))) ++first;
    EXPECT_EQ(first, 10);
}

TEST_F(Postnet, BlocksAndStream) {
    for (auto [type, size] : {std::pair{13, 156u}, std::pair{16, 166u}}) {
        TBarcodeData data = Record(type);
        auto object = GetVordBarServer()->CreateFromData(data);
        dynamic_cast<TPostnetBarcode&>(*object).SetAutoCheckDigit(false);
        object->SetSampleData();
        object->ToBarcodeData(data);
        EXPECT_EQ(GlobalSize(data.SymbologyBlock), size);
        EXPECT_EQ(+data.HasCheckDigit, 1);
        EXPECT_EQ(+data.CheckDigitComputed, 0);
        auto back = GetVordBarServer()->CreateFromData(data);
        const auto& read = dynamic_cast<TPostnetBarcode&>(*back);
        EXPECT_FALSE(read.GetAutoCheckDigit());
        EXPECT_EQ(read.GetBarPattern(), dynamic_cast<TPostnetBarcode&>(*object).GetBarPattern());

        const std::string saved = SaveStream(data);
        EXPECT_EQ(saved, std::string("\x01\x00\x00\x00", 4));
        TBarcodeData loaded = Record(type);
        ASSERT_EQ(LoadStream(saved, loaded), 0);
        EXPECT_EQ(+loaded.CheckDigitComputed, 0);
        EXPECT_EQ(GlobalSize(loaded.SymbologyBlock), size);
    }
}

// KIX states as the published KIX table writes them: F full bar, A ascender, D
// descender, T tracker only.
std::string KixStates(const QImage& image, int trackerRow) {
    const std::vector<Bar> bars = BarsOn(image, trackerRow);
    int top = image.height(), bottom = 0;
    for (const Bar& b : bars) {
        top = std::min(top, b.top);
        bottom = std::max(bottom, b.bottom);
    }
    std::string s;
    for (const Bar& b : bars) {
        const bool up = b.top <= top + 2, down = b.bottom >= bottom - 2;
        s += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
    }
    return s;
}

TEST_F(Kix, Validation) {
    struct Case {
        std::string text;
        int code;
    };
    const Case cases[] = {{"2500GG30250", 0}, {"abc", 0},  {"", 22},  {std::string(18, 'A'), 0},
                          {std::string(19, 'A'), 22}, {"AB C", 24}, {"A-B", 24}, {"caf\xe9", 24}};
    for (const Case& c : cases) {
        TKixBarcode object;
        EXPECT_EQ(object.Validate(c.text.data(), int(c.text.size())), c.code) << c.text;
    }
    // Letters of a Latin-1 locale are still not KIX characters.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1") || std::setlocale(LC_CTYPE, "en_US.ISO-8859-1")) {
        TKixBarcode object;
        EXPECT_EQ(object.Validate("\xc4\xe9", 2), 24);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(Kix, PublishedExampleFromThePixels) {
    TBarcodeData data = Record(35);
    const QImage image = Render(data, "2500GG30250", 300, Margin);
    ASSERT_FALSE(image.isNull());
    // 4.2 mm at 300 dots per inch: 50 dots, ascenders and descenders 19, tracker 12.
    EXPECT_EQ(image.height() - 2 * Margin, 50);
    EXPECT_EQ(image.width() - 2 * Margin, 11 * 8 * 4);
    EXPECT_EQ(KixStates(image, Margin + 25),
              "TDFA" "DDAA" "TTFF" "TTFF" "DAFT" "DAFT" "DTAF" "TTFF" "TDFA" "DDAA" "TTFF");
    const std::vector<Bar> bars = BarsOn(image, Margin + 25);
    EXPECT_EQ(bars[0].bottom - bars[0].top + 1, 12) << "a tracker";
    EXPECT_EQ(bars[2].bottom - bars[2].top + 1, 50) << "a full bar";
    // Lower-case letters are coded as their capitals.
    TBarcodeData lower = Record(35);
    EXPECT_EQ(KixStates(Render(lower, "2500gg30250", 300, Margin), Margin + 25), KixStates(image, Margin + 25));
}

TEST_F(Kix, SizingBlockAndStream) {
    TDeviceScale device = Dpi(300);
    TBarcodeData data = Record(35);
    const Processed p = Process(data, "1234AB", device);
    ASSERT_EQ(p.code, 0);
    EXPECT_EQ(+p.x.StepUnit, 48);
    EXPECT_EQ(+p.y.StepUnit, 10);
    EXPECT_EQ(+data.FormatId, 2);
    EXPECT_EQ(GlobalSize(data.SymbologyBlock), 314u);
    auto object = GetVordBarServer()->CreateFromData(data);
    const auto& kix = dynamic_cast<TKixBarcode&>(*object);
    EXPECT_EQ(kix.GetFullHeight(), 50);
    EXPECT_EQ(kix.GetAscenderHeight(), 19);
    EXPECT_EQ(kix.GetDescenderHeight(), 19);
    EXPECT_EQ(kix.GetBarPositions(), 48);

    // Resizing to twice the width doubles the module width.
    TSize target(2 * p.size.cx, p.size.cy);
    ASSERT_EQ(bsVordResizeBarcode(&device, &data, &target, 0), 0);
    auto resized = GetVordBarServer()->CreateFromData(data);
    EXPECT_EQ(dynamic_cast<TKixBarcode&>(*resized).GetModuleWidth(), 8);

    const std::string saved = SaveStream(data);
    EXPECT_EQ(saved, std::string("\x01\x00\xa4\x01\x00\x00\x08\x00", 8));
    TBarcodeData loaded = Record(35);
    ASSERT_EQ(LoadStream(saved, loaded), 0);
    EXPECT_EQ(SaveStream(loaded), saved);
}

}  // namespace
