// Codablock F through the engine. ZXingReader reads no Codablock F: a whole symbol
// reads at best as one of its rows, which proves nothing. Each row is cropped out of
// the symbol painted at 300 dots per inch and read as Code 128: the row indicator
// first, the data, and K1/K2 at the end of the last row.
#include "EngineTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TCBlockFBarcode.h"
#include "barcode/codablock_patterns.h"
#include "platform/RecordingDriver.h"
#include "platform/TPrinter.h"
#include "platform/devmode.h"
#include "platform/printers.h"

#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class CodablockF : public EngineTest {};

constexpr int Margin = 60;

std::unique_ptr<TBarcodeBase> ObjectOf(TBarcodeData& data) {
    return GetVordBarServer()->CreateFromData(data);
}

TCBlockFBarcode& Codablock(std::unique_ptr<TBarcodeBase>& object) {
    return dynamic_cast<TCBlockFBarcode&>(*object);
}

TBarcodeData WithLayout(int columns, int rows) {
    BarDialogXfer xfer;
    xfer.TypeId = 31;
    xfer.HeightHundredths = 800;
    xfer.ModuleX = 3;
    xfer.RatioIndex = 1;
    xfer.CbfColumns = columns;
    xfer.CbfRows = rows;
    auto object = GetVordBarServer()->CreateFromXfer(xfer);
    TBarcodeData data;
    object->ToBarcodeData(data);
    return data;
}

// What a row indicator or symbol check k reads as: one character in code set A or
// B (AIM ISS-X-24 tables D.2, D.3, F.1), two digits in C.
std::vector<std::string> ReadingsOf(int k) {
    const char inA = char(k < 32 ? k : k < 48 ? k : k + 10);
    const char inB = char(k < 32 ? k + 96 : k < 48 ? k : k + 10);
    const char digits[3] = {char('0' + k / 10), char('0' + k % 10), 0};
    return {std::string(1, inA), std::string(1, inB), digits};
}

// Strips one of the readings from the front (or the back) of `text`; false when none fits.
bool Strip(std::string& text, const std::vector<std::string>& readings, bool front) {
    for (const std::string& r : readings) {
        if (text.size() < r.size()) continue;
        if (front ? text.compare(0, r.size(), r) == 0 : text.compare(text.size() - r.size(), r.size(), r) == 0) {
            text.erase(front ? 0 : text.size() - r.size(), r.size());
            return true;
        }
    }
    return false;
}

// Renders the symbol and reads each row cropped between its separators.
std::vector<std::string> ReadRows(TBarcodeData& data, const std::string& text) {
    const QImage image = Render(data, text, 300, Margin);
    EXPECT_FALSE(image.isNull());
    auto object = ObjectOf(data);
    const TCBlockFBarcode& symbol = Codablock(object);
    const int rowHeight = symbol.GetRowHeightDevice();
    const int m = symbol.GetModuleWidth();
    std::vector<std::string> rows;
    for (int r = 0; r < symbol.GetRowsUsed(); ++r) {
        const int top = Margin + r * rowHeight + m + 2;
        const QImage row = image.copy(0, top, image.width(), rowHeight - m - 4);
        QImage framed(row.width(), row.height() + 2 * Margin, QImage::Format_RGB32);
        framed.fill(Qt::white);
        QPainter(&framed).drawImage(0, Margin, row);
        const auto found = Decode(framed);
        EXPECT_EQ(found.size(), 1u) << "row " << r;
        if (found.size() != 1) return {};
        EXPECT_EQ(found[0].format, "Code128");
        rows.push_back(found[0].bytes);
    }
    return rows;
}

TEST_F(CodablockF, EveryRowReadsAsCode128WithIndicatorAndChecks) {
    struct Case {
        std::string text;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {"ABC123456FGH", 0, 0},
        {"Codablock F with some length to spread over a few rows of data 0123456789", 0, 0},
        {"Gr\xfc\xdf" "e aus K\xf6ln \xbd\xbe\xbf, control\x01\x02 and lower case", 8, 0},
        {std::string("\x1d" "0123456789012345678901234567890123456789\x1e\x04", 43), 0, 6},
        {std::string(120, 'x'), 10, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = WithLayout(c.columns, c.rows);
        const std::vector<std::string> rows = ReadRows(data, c.text);
        auto object = ObjectOf(data);
        const int rowCount = Codablock(object).GetRowsUsed();
        ASSERT_EQ(int(rows.size()), rowCount);
        if (c.rows) {
            EXPECT_EQ(rowCount, c.rows);
        }
        if (c.columns) {
            EXPECT_EQ(Codablock(object).GetColumnsUsed(), c.columns);
        }
        std::string joined;
        for (int r = 0; r < rowCount; ++r) {
            std::string row = rows[size_t(r)];
            ASSERT_TRUE(Strip(row, ReadingsOf(r == 0 ? rowCount - 2 : r + 42), true)) << "indicator of row " << r;
            if (r == rowCount - 1) {
                int k1 = 0, k2 = 0;
                CodablockSymbolChecks(c.text.data(), static_cast<int>(c.text.size()), &k1, &k2);
                ASSERT_TRUE(Strip(row, ReadingsOf(k2), false)) << "K2";
                ASSERT_TRUE(Strip(row, ReadingsOf(k1), false)) << "K1";
            }
            joined += row;
        }
        EXPECT_EQ(joined, c.text);
    }
}

TEST_F(CodablockF, SizeSeparatorsAndNoText) {
    TBarcodeData data = WithLayout(5, 3);
    data.nHumanPos = 1;
    ASSERT_EQ(Process(data, "ABCDEFGH", Dpi(300)).code, 0);
    auto object = ObjectOf(data);
    TCBlockFBarcode& symbol = Codablock(object);
    // 5 columns: 112 modules a row of 3 dots; 3 rows of 8 mm (94 dots) and one module.
    EXPECT_EQ(symbol.GetModuleCount(), 11 * 5 + 57);
    EXPECT_EQ(symbol.GetWidth(), 112 * 3);
    EXPECT_EQ(symbol.GetHeight(), 3 * 94 + 3);
    object->SetData("ABCDEFGH", 8);
    EXPECT_EQ(symbol.GetValues().size(), 3u * 9);

    const QImage image = Render(data, "ABCDEFGH", 300, Margin);
    auto dark = [&](int x, int y) { return qGray(image.pixel(Margin + x, Margin + y)) < 128; };
    const int m = 3, rowHeight = 94, modules = 112;
    for (int x = 0; x < modules * m; ++x) {
        EXPECT_TRUE(dark(x, 1)) << "top edge at " << x;
        EXPECT_TRUE(dark(x, 3 * rowHeight + 1)) << "bottom edge at " << x;
    }
    // Between rows the separator leaves the start character and the last 14 modules.
    for (int x = 11 * m; x < (modules - 14) * m; ++x) EXPECT_TRUE(dark(x, rowHeight + 1)) << x;
    EXPECT_FALSE(dark(11 * m - 1, rowHeight + 1));  // the space that ends start A
    // Nothing below the symbol: Codablock F has no human-readable text.
    for (int y = 3 * rowHeight + m; y < image.height() - Margin; ++y)
        for (int x = 0; x < modules * m; ++x) ASSERT_FALSE(dark(x, y));
}

TEST_F(CodablockF, LayoutSettingsAndRefusals) {
    struct Case {
        int columns;
        int rows;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {4, 2, "ABCDEF", 0},
        {4, 2, "ABCDEFG", 22},
        {0, 0, "", 22},
        {0, 0, std::string(5457, '1'), 22},
        // Beyond the largest automatic layout: refused, never cut.
        {0, 0, std::string(1982, 'a'), 22},
        {62, 44, std::string(1982, 'a'), 0},
        // No byte is refused by itself.
        {0, 0, std::string("\x00\x80\xff\xbc", 4), 0},
    };
    for (const Case& c : cases) {
        TBarcodeData data = WithLayout(c.columns, c.rows);
        EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code) << c.columns << "x" << c.rows << " " << c.text.size();
    }
}

TEST_F(CodablockF, SampleAndPlaceholderShrinkToFit) {
    TBarcodeData data = WithLayout(4, 2);
    auto object = ObjectOf(data);
    object->SetSampleData();
    // "ABC123456FGH" does not fit 4 columns by 2 rows: the longest prefix that does.
    EXPECT_EQ(object->GetDataText(), "ABC12345");
    EXPECT_EQ(object->GetHumanText(), "ABC12345");
    data.IsVariable = 1;
    object = ObjectOf(data);
    EXPECT_EQ(object->SetRawData("<a variable of some length>", 27), 0);
    EXPECT_EQ(object->GetDataText(), std::string(12, '0'));
    EXPECT_EQ(Codablock(object).GetRowsUsed(), 2);
}

TEST_F(CodablockF, ScaleFitsRowsAndModulesToASize) {
    TBarcodeData data = WithLayout(6, 4);
    ASSERT_EQ(Process(data, "Scale me", Dpi(300)).code, 0);
    auto object = ObjectOf(data);
    TDeviceScale device = Dpi(300);
    object->SetData("Scale me", 8);
    object->SetDevice(device);
    TSize target(2 * object->GetWidth(), object->GetHeight() + 4 * 118);
    object->Scale(device, target);
    auto& symbol = Codablock(object);
    EXPECT_EQ(symbol.GetModuleWidth(), 6);
    EXPECT_EQ(symbol.GetRowHeightDevice(), 94 + 118);
    EXPECT_EQ(object->GetHeight(), 4 * (94 + 118) + 6);
}

TEST_F(CodablockF, StreamPartRoundTrips) {
    TBarcodeData data = WithLayout(12, 5);
    ASSERT_EQ(Process(data, "Round trip", Dpi(300)).code, 0);
    int code = -1;
    const std::string bytes = SaveStream(data, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(bytes.size(), 14u);
    TBarcodeData loaded = Record(31);
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    EXPECT_EQ(SaveStream(loaded), bytes);
    auto object = ObjectOf(loaded);
    EXPECT_EQ(Codablock(object).GetColumnsSetting(), 12);
    EXPECT_EQ(Codablock(object).GetRowsSetting(), 5);
    EXPECT_EQ(Codablock(object).GetModuleWidth(), 3);
    EXPECT_EQ(Codablock(object).GetBarHeight(), 800);
    EXPECT_EQ(GlobalSize(loaded.SymbologyBlock), 4118u);
    // The dialog sees the settings.
    BarDialogXfer xfer;
    object->ToXfer(xfer, 3, 300, 300);
    EXPECT_EQ(xfer.CbfColumns, 12);
    EXPECT_EQ(xfer.CbfRows, 5);
    EXPECT_EQ(xfer.CbfColumnsList.GetSelection(), "12");
    EXPECT_EQ(xfer.CbfRowsList.GetSelection(), "5");
}

// The suite's own printer drivers take Codablock F and Code 128 as symbol values.
class NativePrinting : public EngineTest {
protected:
    class LabelPrinter : public TPrinter {
    public:
        TPrintDialog::TData& GetSetup() override { return setup; }
        TPrintDialog::TData setup;
    };

    void SetUp() override {
        EngineTest::SetUp();
        platform::SetSystemPrintersEnabled(false);
    }
    void TearDown() override {
        bsVordEndPrinterCache();
        platform::UnregisterOwnDriver("Label printer");
        platform::SetSystemPrintersEnabled(true);
        EngineTest::TearDown();
    }
    void Install(int16_t version) {
        auto driver = std::make_shared<platform::RecordingDriver>(version, 1);
        platform::RegisterOwnDriver("Label printer", driver);
        printer.setup.SetDevNames("VORD", "Label printer", "LPT1:");
        const auto devMode = platform::DevModeBlock::Make("Label printer", driver->DriverExtra());
        printer.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
        ASSERT_EQ(bsVordStartPrinterCache(&printer), 0);
    }

    testing_support::ScopedSettingsFolder settings;
    LabelPrinter printer;
};

TEST_F(NativePrinting, CodablockValuesFromDriverVersion5) {
    Install(506);
    TBarcodeData data = WithLayout(4, 3);
    ASSERT_EQ(Process(data, "ABCDEF", Dpi(203)).code, 0);
    ASSERT_NE(uint32_t(data.NativeBlock), 0u);
    auto object = ObjectOf(data);
    object->SetData("ABCDEF", 6);
    const std::vector<uint8_t>& values = Codablock(object).GetValues();
    ASSERT_EQ(GlobalSize(data.NativeBlock), 24 + values.size());
    const auto* b = static_cast<const uint8_t*>(GlobalLock(data.NativeBlock));
    int16_t header[6];
    std::memcpy(header, b, sizeof header);
    EXPECT_EQ(header[0], 24);
    EXPECT_EQ(header[1], 31);
    EXPECT_EQ(header[2], 4);  // columns setting
    EXPECT_EQ(header[3], 3);  // rows setting
    EXPECT_EQ(header[4], 3);  // module width
    EXPECT_EQ(b[12], 1);      // narrow and wide of 1:3
    EXPECT_EQ(b[13], 3);
    int16_t count = 0;
    std::memcpy(&count, b + 21, 2);
    EXPECT_EQ(count, int16_t(values.size()));
    EXPECT_EQ(std::vector<uint8_t>(b + 23, b + 23 + values.size()), values);
    GlobalUnlock(data.NativeBlock);
}

TEST_F(NativePrinting, OlderDriverGetsNoCodablockBlock) {
    Install(504);
    TBarcodeData data = WithLayout(4, 3);
    ASSERT_EQ(Process(data, "ABCDEF", Dpi(203)).code, 0);
    EXPECT_EQ(uint32_t(data.NativeBlock), 0u);
}

TEST_F(NativePrinting, Code128SendsItsSymbolValues) {
    Install(506);
    TBarcodeData data = Record(26);
    const std::string text = "0100614141999996";
    ASSERT_EQ(Process(data, text, Dpi(203)).code, 0);
    ASSERT_NE(uint32_t(data.NativeBlock), 0u);
    const std::vector<uint8_t> values = EncodeCode128(("\xbc" + text).data(), 17, Code128ModeUcc);
    ASSERT_EQ(GlobalSize(data.NativeBlock), 30 + values.size());
    const auto* b = static_cast<const uint8_t*>(GlobalLock(data.NativeBlock));
    EXPECT_EQ(b[0], 30);
    EXPECT_EQ(b[2], 11);  // the printer's type of every automatic Code 128
    EXPECT_EQ(std::vector<uint8_t>(b + 29, b + 29 + values.size()), values);
    GlobalUnlock(data.NativeBlock);
}

}  // namespace
