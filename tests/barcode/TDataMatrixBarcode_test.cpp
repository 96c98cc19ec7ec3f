// Data Matrix through the engine: painted at 300 dots per inch and read back, sizes,
// refusals, the dialog, the native block and the stream part.
#include "MatrixTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TDataMatrixBarcode.h"
#include "barcode/matrix_encoders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace engine_test;

class DataMatrix : public EngineTest {};

// A 0 leaves that dimension to the encoder: 0 by 0 gives 14 by 14 for sixteen digits, and 12 by 0
// gives 12 by 26. The module sizes are in device dots.
void Request(TBarcodeData& data, int rows, int columns, int moduleWidth = 4, int moduleHeight = 4) {
    Edit<TDataMatrixBarcode>(data, [&](TDataMatrixBarcode& dm) {
        dm.GetRecord().RequestedRows = rows;
        dm.GetRecord().RequestedColumns = columns;
        dm.GetRecord().ModuleWidth = moduleWidth;
        dm.GetRecord().ModuleHeight = moduleHeight;
    });
}

TEST_F(DataMatrix, ReadsBackSquareAndRectangularInEveryOrientation) {
    struct Case {
        const char* text;
        int rows, columns;  // requested
        int orientation;
        int wantRows, wantColumns;
    };
    // Digits are packed in pairs, so the sixteen digits of the first case take eight codewords,
    // which is just what a 14 by 14 symbol holds.
    const Case cases[] = {
        {"0104012345678901", 0, 0, 0, 14, 14},
        {"Lot 4711 expiry 2031-12", 0, 0, 1, 18, 18},
        {"RECT", 8, 32, 2, 8, 32},
        {"Batch ABC-123", 16, 36, 3, 16, 36},
        {"Twelve rows", 12, 0, 0, 12, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = Record(24);
        data.Orientation = uint8_t(c.orientation);
        Request(data, c.rows, c.columns);
        const Processed p = Process(data, c.text, Dpi(300));
        ASSERT_EQ(p.code, 0);
        // The step units hold the symbol's own rows and columns and do not swap when it is turned;
        // the size in label units does.
        EXPECT_EQ(int32_t(p.y.StepUnit), c.wantRows);
        EXPECT_EQ(p.x.StepUnit, c.wantColumns);
        // Odd orientations swap the size in label units.
        const int w = c.wantColumns * 4 * 2540 / 300, h = c.wantRows * 4 * 2540 / 300;
        EXPECT_NEAR(c.orientation % 2 ? p.size.cy : p.size.cx, w, 1);
        EXPECT_NEAR(c.orientation % 2 ? p.size.cx : p.size.cy, h, 1);
        EXPECT_EQ(ReadOne(Render(data, c.text, 300, 40), "DataMatrix"), c.text);
    }
}

TEST_F(DataMatrix, ModulesOfTheirOwnWidthAndHeight) {
    TBarcodeData data = Record(24);
    Request(data, 0, 0, 3, 5);
    const Processed p = Process(data, "123", Dpi(300));
    ASSERT_EQ(p.code, 0);
    auto object = GetVordBarServer()->CreateFromData(data);
    // 123 fits the smallest symbol, 10 by 10, so modules of 3 by 5 dots make 30 by 50. The object
    // gives this size before it has been given a device, and SetDevice must arrive at the same
    // one.
    EXPECT_EQ(object->GetWidth(), 30);
    EXPECT_EQ(object->GetHeight(), 50);
    TDeviceScale device = Dpi(300);
    object->SetDevice(device);
    const sDataMatrixData& r = dynamic_cast<TDataMatrixBarcode&>(*object).GetRecord();
    EXPECT_EQ(r.DeviceWidth, 30);
    EXPECT_EQ(r.DeviceHeight, 50);
    EXPECT_EQ(p.x.GetValues().size(), 34u);
    EXPECT_EQ(p.x.GetValues().back(), 100);
    // Fitting scales the two apart, each at least 1.
    const TSize target(2 * 254, 254);
    ASSERT_EQ(bsVordResizeBarcode(&device, &data, &target, 0), 0);
    Edit<TDataMatrixBarcode>(data, [](TDataMatrixBarcode& dm) {
        EXPECT_EQ(int(dm.GetRecord().ModuleWidth), 6);
        EXPECT_EQ(int(dm.GetRecord().ModuleHeight), 3);
    });
}

TEST_F(DataMatrix, Refusals) {
    std::vector<std::string> trace;
    SetEncoderTrace([&](const std::string& text) { trace.push_back(text); });
    struct Case {
        int ecc, rows, columns;
        std::string text;
        int code;
        const char* says;
    };
    // Ecc 26 stands for ECC 200, the one kind made here. A request that cannot be met gives 24,
    // and too much data gives 22: 1234567890ABC needs eight codewords, five for the pairs and
    // three for the letters, while 10 by 10 holds three.
    const Case cases[] = {
        {12, 0, 0, "123", 24, "ECC 140 cannot be made"},
        {0, 0, 0, "123", 24, "ECC 000 cannot be made"},
        {26, 9, 9, "123", 24, "no ECC 200 size"},
        {26, 10, 10, "1234567890ABC", 22, "does not fit 10 rows by 10 columns"},
        {26, 0, 0, std::string(2001, '1'), 22, nullptr},
    };
    for (const Case& c : cases) {
        // The trace is emptied for each case, so the last entry checked below cannot be left over
        // from the case before.
        trace.clear();
        TBarcodeData data = Record(24);
        Edit<TDataMatrixBarcode>(data, [&](TDataMatrixBarcode& dm) {
            dm.GetRecord().Ecc = c.ecc;
            dm.GetRecord().RequestedRows = c.rows;
            dm.GetRecord().RequestedColumns = c.columns;
        });
        EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code) << c.ecc;
        if (c.says) {
            ASSERT_FALSE(trace.empty());
            EXPECT_NE(trace.back().find(c.says), std::string::npos) << trace.back();
        }
    }
    // The trace function refers to the local vector, so it has to be taken off before the vector
    // goes out of scope.
    SetEncoderTrace(nullptr);
}

TEST_F(DataMatrix, SamplesByFormat) {
    for (int format : {1, 2, 12, 16}) {
        TBarcodeData data = Record(24);
        Edit<TDataMatrixBarcode>(data, [&](TDataMatrixBarcode& dm) { dm.GetRecord().Format = format; });
        auto object = GetVordBarServer()->CreateFromData(data);
        ASSERT_EQ(object->SetSampleData(), 0);
        const sDataMatrixData& r = dynamic_cast<TDataMatrixBarcode&>(*object).GetRecord();
        // Formats ending in 2 get letters and the others digits: 12 % 10 is 2, so ABC, while 16
        // gives 123.
        EXPECT_STREQ(reinterpret_cast<const char*>(r.Data), format % 10 == 2 ? "ABC" : "123");
        // The placeholder has one filler for each character of <LOT>, five in all, of a kind the
        // format can encode. The reference r still points into the object, so it shows the new
        // data.
        ASSERT_EQ(object->SetRawData("<LOT>", 5), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(r.Data), format % 10 == 2 ? "AAAAA" : "00000");
    }
}

TEST_F(DataMatrix, DialogRoundTripKeepsTheRequestedSize) {
    TBarcodeData data = Record(24);
    Request(data, 16, 48, 5, 6);
    Edit<TDataMatrixBarcode>(data, [](TDataMatrixBarcode& dm) {
        dm.GetRecord().Format = 13;
        dm.GetRecord().Option = 7;
        dm.GetRecord().Flag = 1;
    });
    auto object = GetVordBarServer()->CreateFromData(data);
    BarDialogXfer xfer;
    // No data has been encoded, so the rows and columns passed on are those asked for, not those
    // of a finished symbol. They have to survive the dialog, or closing it would change the label.
    object->ToXfer(xfer, 3, 300, 300);
    EXPECT_EQ(xfer.Rows, 16);
    EXPECT_EQ(xfer.Columns, 48);
    EXPECT_EQ(xfer.ModuleX, 5);
    EXPECT_EQ(xfer.ModuleY, 6);
    EXPECT_EQ(xfer.HeightHundredths, 2000);
    EXPECT_DOUBLE_EQ(xfer.ModuleHeight, 20.0);  // millimetres
    // This is a new object with no link to the first record, so each value checked below has
    // travelled through xfer.
    auto back = GetVordBarServer()->CreateFromXfer(xfer);
    const sDataMatrixData& r = dynamic_cast<TDataMatrixBarcode&>(*back).GetRecord();
    EXPECT_EQ(r.RequestedRows, 16);
    EXPECT_EQ(r.RequestedColumns, 48);
    EXPECT_EQ(r.Format, 13);
    EXPECT_EQ(r.Ecc, 26);
    EXPECT_EQ(r.Option, 7);
    EXPECT_EQ(r.Flag, 1);
    EXPECT_EQ(int32_t(r.ModuleWidth), 5);
    EXPECT_EQ(int32_t(r.ModuleHeight), 6);
}

TEST_F(DataMatrix, NativeBlockAndStream) {
    TBarcodeData data = Record(24);
    data.Orientation = 2;
    Request(data, 8, 18, 2, 3);
    Edit<TDataMatrixBarcode>(data, [](TDataMatrixBarcode& dm) { dm.GetRecord().Flag = 0xFF; });
    ASSERT_EQ(Process(data, "42", Dpi(300)).code, 0);
    auto object = GetVordBarServer()->CreateFromData(data);
    ASSERT_EQ(object->WriteExtraData(data), 0);
    std::vector<uint8_t> block(GlobalSize(data.NativeBlock));
    // The bytes are copied while the block is locked, because the pointer must not be used after
    // the unlock.
    std::memcpy(block.data(), GlobalLock(data.NativeBlock), block.size());
    GlobalUnlock(data.NativeBlock);
    // Numbers take two bytes, low byte first. After the header size and type 24 come the module
    // width 2 and height 3, then columns 18 before rows 8. The text stands at the end, closed by a
    // null.
    const std::vector<uint8_t> want = {29, 0, 24, 0, 2, 0, 3,    0,    18, 0, 8, 0, 2, 0, 1,   0,   26,
                                       0,  1, 0,  0xFF, 0xFF, 0, 0, 0,  0,  2, 0, '4', '2', 0};
    EXPECT_EQ(block, want);

    const std::string bytes = SaveStream(data);
    // Version, format, ECC, option, the flag byte, then module width and height, columns,
    // rows, orientation and data length.
    EXPECT_EQ(bytes, std::string("\1\0\1\0\x1a\0\1\0\xff\2\0\3\0\x12\0\x08\0\2\0\2\0", 21));
    TBarcodeData loaded = Record(24);
    loaded.Orientation = 2;  // the definition record's own field, streamed before this part
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    EXPECT_EQ(SaveStream(loaded), bytes);
}

}  // namespace
