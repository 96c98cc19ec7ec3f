// PDF417 through the engine: painted at 300 dots per inch and read back, sizing and
// fitting, the encoder's codes, the dialog, the native block and the stream part with
// its older layout.
#include "MatrixTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TPdf417Barcode.h"

#include "controls/TIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace engine_test;

class PDF417 : public EngineTest {};

void Settings(TBarcodeData& data, int moduleWidth, int rowHeight, int level = 0, int columns = 0, int rows = 0) {
    Edit<TPdf417Barcode>(data, [&](TPdf417Barcode& pdf) {
        pdf.GetRecord().ModuleWidth = moduleWidth;
        pdf.GetRecord().RowHeight = rowHeight;
        pdf.GetRecord().SecurityLevel = level;
        pdf.GetRecord().RequestedColumns = columns;
        pdf.GetRecord().RequestedRows = rows;
    });
}

TEST_F(PDF417, ReadsBackInEveryOrientation) {
    struct Case {
        std::string text;
        int level, columns, rows;
        int orientation;
    };
    const Case cases[] = {
        {"123456789012", 0, 0, 0, 0},
        {"CMR consignment note 2024-0815, Hamburg to Lyon", 4, 0, 0, 1},
        {"Three columns", 2, 3, 0, 2},
        {std::string(300, 'q'), 5, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = Record(22);
        data.Orientation = uint8_t(c.orientation);
        Settings(data, 2, 6, c.level, c.columns, c.rows);
        ASSERT_EQ(Process(data, c.text, Dpi(300)).code, 0);
        EXPECT_EQ(ReadOne(Render(data, c.text, 300, 40), "PDF417"), c.text);
    }
}

TEST_F(PDF417, EncodedInModulesAndSizedByModuleWidthAndRowHeight) {
    TBarcodeData data = Record(22);
    Settings(data, 3, 9, 2, 2, 7);
    const Processed p = Process(data, "ABC", Dpi(300));
    ASSERT_EQ(p.code, 0);
    // Two data columns: 17 x (2 + 4) + 1 modules; seven rows.
    EXPECT_EQ(p.x.StepUnit, 103);
    EXPECT_EQ(int32_t(p.y.StepUnit), 7);
    auto object = GetVordBarServer()->CreateFromData(data);
    EXPECT_EQ(object->GetWidth(), 309);
    EXPECT_EQ(object->GetHeight(), 63);
    EXPECT_EQ(p.x.GetValues().size(), 22u);
    EXPECT_EQ(p.y.GetValues().size(), 31u);
    EXPECT_EQ(p.y.GetValues().front(), 4);
    // Fitting never makes rows lower than 4 units.
    TDeviceScale device = Dpi(300);
    const TSize flat(5232, 10);  // 618 dots wide: twice the width
    ASSERT_EQ(bsVordResizeBarcode(&device, &data, &flat, 0), 0);
    Edit<TPdf417Barcode>(data, [](TPdf417Barcode& pdf) {
        EXPECT_EQ(pdf.GetRecord().RowHeight, 4);
        EXPECT_EQ(pdf.GetRecord().ModuleWidth, 6);
    });
}

TEST_F(PDF417, EncoderRefusalsAreTheEnginesCodes) {
    struct Case {
        int level, columns, rows;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {9, 0, 0, "ABC", 24},
        {0, 31, 0, "ABC", 24},
        {0, 0, 2, "ABC", 24},
        {2, 2, 5, "ABC", 24},  // two columns need six rows
        {8, 1, 3, std::string(2000, 'a'), 22},
        {0, 0, 0, std::string(3073, '1'), 22},
    };
    for (const Case& c : cases) {
        TBarcodeData data = Record(22);
        Settings(data, 1, 4, c.level, c.columns, c.rows);
        EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code) << c.level << " " << c.columns << " " << c.rows;
    }
}

TEST_F(PDF417, DialogNativeBlockAndStream) {
    TBarcodeData data = Record(22);
    data.Orientation = 1;
    Settings(data, 2, 8, 3, 4, 0);
    ASSERT_EQ(Process(data, "PDF", Dpi(300)).code, 0);

    auto object = GetVordBarServer()->CreateFromData(data);
    BarDialogXfer xfer;
    object->ToXfer(xfer, 1, 300, 300);
    EXPECT_EQ(xfer.ModuleX, 2);
    EXPECT_EQ(xfer.ModuleY, 8);
    EXPECT_EQ(xfer.SecurityLevel, 3);
    EXPECT_EQ(xfer.Columns, 4);
    EXPECT_DOUBLE_EQ(xfer.ModuleHeight, 2000 / 2540.0);  // inches
    auto back = GetVordBarServer()->CreateFromXfer(xfer);
    const sPDF417Data& r = dynamic_cast<TPdf417Barcode&>(*back).GetRecord();
    EXPECT_EQ(r.SecurityLevel, 3);
    EXPECT_EQ(r.RequestedColumns, 4);
    EXPECT_EQ(r.RowHeight, 8);

    ASSERT_EQ(object->WriteExtraData(data), 0);
    std::vector<uint8_t> block(GlobalSize(data.NativeBlock));
    std::memcpy(block.data(), GlobalLock(data.NativeBlock), block.size());
    GlobalUnlock(data.NativeBlock);
    const std::vector<uint8_t> want = {19, 0, 22, 0, 2, 0, 8, 0, 3, 0, 4, 0, 0, 0, 1, 0, 3, 0, 'P', 'D', 'F', 0};
    EXPECT_EQ(block, want);

    const std::string bytes = SaveStream(data);
    EXPECT_EQ(bytes, std::string("\x0a\0\2\0\x08\0\3\0\4\0\0\0\1\0\0\0\3\0\0\0\0\0", 22));
    TBarcodeData loaded = Record(22);
    loaded.Orientation = 1;
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    EXPECT_EQ(SaveStream(loaded), bytes);
}

TEST_F(PDF417, OlderRecordsStreamTheDataAndTheMatrix) {
    // The ten settings, then the data area, the result area and the size in device units.
    std::string bytes("\x0a\0\2\0\x06\0\0\0\0\0\0\0\0\0\0\0\3\0\0\0\0\0", 22);
    std::string area(3072, '\0');
    std::memcpy(area.data(), "OLD", 3);
    bytes += area;
    std::string result(8352, '\0');
    result[0] = 8;  // 8 modules wide, 1 row
    result[2] = 1;
    result[4] = char(0xA5);
    bytes += result;
    bytes += std::string("\x10\0\x06\0", 4);
    for (uint32_t version : {5u, 6u}) {
        TBarcodeData data = Record(22);
        data.Version = version;
        ASSERT_EQ(LoadStream(bytes, data), 0);
        auto object = GetVordBarServer()->CreateFromData(data);
        const sPDF417Data& r = dynamic_cast<TPdf417Barcode&>(*object).GetRecord();
        EXPECT_EQ(r.DataLength, 3);
        if (version == 5) {
            EXPECT_STREQ(reinterpret_cast<const char*>(r.Data), "OLD");
            EXPECT_EQ(r.Width, 8);
            EXPECT_EQ(r.Rows, 1);
            EXPECT_EQ(r.Matrix[0], 0xA5);
            EXPECT_EQ(r.DeviceWidth, 16);
            EXPECT_EQ(object->GetWidth(), 16);
            EXPECT_EQ(object->GetHeight(), 6);
        } else {
            EXPECT_EQ(r.Data[0], 0);
            EXPECT_EQ(r.Width, 0);
        }
    }
}

}  // namespace
