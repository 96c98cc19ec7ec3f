// QR Code through the engine: painted at 300 dots per inch in every orientation and
// read back, sizes, placeholders, pre-encoded data, the dialog, the native block and
// the stream part.
#include "MatrixTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TQRBarcode.h"
#include "barcode/matrix_encoders.h"
#include "controls/TAxisData.h"
#include "platform/TDC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace engine_test;

class QRCode : public EngineTest {};

TEST_F(QRCode, ReadsBackAtEveryLevelInEveryModeAndOrientation) {
    const char* texts[] = {"0123456789012345678901234567890", "HTTPS://EXAMPLE.COM/LABEL/42 $%*+-./:",
                           "Parcel 4711, Rue de la Paix - 75002 Paris"};
    const char levels[] = {'L', 'M', 'Q', 'H'};
    int orientation = 0;
    for (char level : levels)
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(1, level) + " " + text);
            TBarcodeData data = Record(28);
            data.Orientation = uint8_t(orientation++ % 4);
            Edit<TQRBarcode>(data, [&](TQRBarcode& qr) { qr.GetRecord().Level = level; });
            EXPECT_EQ(ReadOne(Render(data, text, 300, 40), "QRCode"), text);
        }
}

TEST_F(QRCode, SizedInWholeModules) {
    TBarcodeData data = Record(28);
    const Processed p = Process(data, "1", Dpi(300));
    ASSERT_EQ(p.code, 0);
    // Version 1: 21 modules of 3 dots, 63 dots = 533 hundredths of a millimetre.
    EXPECT_EQ(p.x.StepUnit, 21);
    EXPECT_EQ(int32_t(p.y.StepUnit), 21);
    EXPECT_EQ(p.size, TSize(533, 533));
    EXPECT_EQ(p.x.GetValues(), std::vector<int32_t>({3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15,
                                                     20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(p.y.GetValues(), p.x.GetValues());
}

TEST_F(QRCode, FittingKeepsModulesOfAtLeastThreeDots) {
    TBarcodeData data = Record(28);
    ASSERT_EQ(Process(data, "1", Dpi(300)).code, 0);
    TDeviceScale device = Dpi(300);
    const TSize twice(2 * 533, 2 * 533);
    ASSERT_EQ(bsVordResizeBarcode(&device, &data, &twice, 0), 0);
    Edit<TQRBarcode>(data, [](TQRBarcode& qr) { EXPECT_EQ(int(qr.GetRecord().ModuleSize), 6); });
    const TSize tiny(10, 10);
    ASSERT_EQ(bsVordResizeBarcode(&device, &data, &tiny, 0), 0);
    Edit<TQRBarcode>(data, [](TQRBarcode& qr) { EXPECT_EQ(int(qr.GetRecord().ModuleSize), 3); });
}

TEST_F(QRCode, RefusesWhatTheEncoderCannotMake) {
    std::vector<std::string> trace;
    SetEncoderTrace([&](const std::string& text) { trace.push_back(text); });
    TBarcodeData data = Record(28);
    Edit<TQRBarcode>(data, [](TQRBarcode& qr) { qr.GetRecord().Model = 1; });
    EXPECT_EQ(Process(data, "ABC", Dpi(300)).code, 24);
    ASSERT_FALSE(trace.empty());
    EXPECT_NE(trace.back().find("model 1 cannot be made"), std::string::npos);

    TBarcodeData tooLong = Record(28);
    EXPECT_EQ(Process(tooLong, std::string(3810, '1'), Dpi(300)).code, 22);
    EXPECT_EQ(Process(tooLong, std::string(3000, 'x'), Dpi(300)).code, 22);  // beyond version 40
    SetEncoderTrace(nullptr);
}

TEST_F(QRCode, VariableContentShowsTheWholeSample) {
    TBarcodeData data = Record(28);
    data.IsVariable = 1;
    ASSERT_EQ(Process(data, "<Customer>", Dpi(300)).code, 0);
    data.IsVariable = 0;
    EXPECT_EQ(ReadOne(Render(data, "0000000000000000YOUR MESSAGE HERE", 300, 40), "QRCode"),
              "0000000000000000YOUR MESSAGE HERE");
    TBarcodeData variable = Record(28);
    variable.IsVariable = 1;
    EXPECT_EQ(ReadOne(Render(variable, "<Customer>", 300, 40), "QRCode"), "0000000000000000YOUR MESSAGE HERE");
}

TEST_F(QRCode, PreEncodedDataKeepsNoEarlierSymbol) {
    TBarcodeData data = Record(28);
    ASSERT_EQ(Process(data, "EARLIER VALUE", Dpi(300)).code, 0);
    const std::string printerData = "#!#^BQN,2,4^FDMA,TEXT^FS";

    // Drawn as graphics the printer data would show the earlier symbol: refused.
    data.PrnDoIt = 0;
    EXPECT_EQ(Process(data, printerData, Dpi(300)).code, 24);

    // For a printer that draws it itself the data is kept, the old matrix cleared.
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& qr = dynamic_cast<TQRBarcode&>(*object);
    ASSERT_GT(int(qr.GetRecord().Width), 0);
    object->SetPreEncoded(true);
    EXPECT_EQ(object->SetData(printerData.data(), int(printerData.size())), 24);
    EXPECT_EQ(int(qr.GetRecord().Width), 0);
    EXPECT_EQ(int(qr.GetRecord().Height), 0);

    TBarcodeData native = Record(28);
    native.PrnDoIt = 1;
    auto nativeObject = GetVordBarServer()->CreateFromData(native);
    nativeObject->SetPreEncoded(true);
    EXPECT_EQ(nativeObject->SetData(printerData.data(), int(printerData.size())), 0);
    auto& kept = dynamic_cast<TQRBarcode&>(*nativeObject);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.GetRecord().Data), size_t(kept.GetRecord().DataLength)),
              printerData);
    QImage image(100, 100, QImage::Format_RGB32);
    TDC dc(image);
    TDeviceScale device = Dpi(300);
    EXPECT_EQ(nativeObject->Paint(dc, device), -1) << "nothing to paint";
}

TEST_F(QRCode, NativeBlockLayout) {
    TBarcodeData data = Record(28);
    data.Orientation = 1;
    ASSERT_EQ(Process(data, "ABC", Dpi(300)).code, 0);
    auto object = GetVordBarServer()->CreateFromData(data);
    ASSERT_EQ(object->WriteExtraData(data), 0);
    std::vector<uint8_t> block(GlobalSize(data.NativeBlock));
    std::memcpy(block.data(), GlobalLock(data.NativeBlock), block.size());
    GlobalUnlock(data.NativeBlock);
    const std::vector<uint8_t> want = {17, 0, 28, 0, 3, 0, 1, 0, 2, 0, 'M', 0, 0, 0, 3, 0, 'A', 'B', 'C', 0};
    EXPECT_EQ(block, want);
}

TEST_F(QRCode, DialogRoundTripKeepsEverySetting) {
    TBarcodeData data = Record(28);
    Edit<TQRBarcode>(data, [](TQRBarcode& qr) {
        qr.GetRecord().Level = 'Q';
        qr.GetRecord().Option = 4;
        qr.GetRecord().ModuleSize = 7;
    });
    auto object = GetVordBarServer()->CreateFromData(data);
    BarDialogXfer xfer;
    object->ToXfer(xfer, 3, 300, 300);
    EXPECT_EQ(xfer.QrLevelQ, 1);
    EXPECT_EQ(xfer.QrLevelM, 0);
    EXPECT_EQ(xfer.QrOption4, 1);
    EXPECT_EQ(xfer.QrOption9, 0);
    EXPECT_EQ(xfer.ModuleX, 7);
    EXPECT_EQ(xfer.HeightHundredths, 2);
    auto back = GetVordBarServer()->CreateFromXfer(xfer);
    const sQRData& r = dynamic_cast<TQRBarcode&>(*back).GetRecord();
    EXPECT_EQ(r.Model, 2);
    EXPECT_EQ(r.Level, 'Q');
    EXPECT_EQ(r.Option, 4);
    EXPECT_EQ(int32_t(r.ModuleSize), 7);
}

TEST_F(QRCode, StreamRoundTrip) {
    TBarcodeData data = Record(28);
    data.Orientation = 3;
    Edit<TQRBarcode>(data, [](TQRBarcode& qr) {
        qr.GetRecord().Level = 'H';
        qr.GetRecord().Option = 8;
        qr.GetRecord().ModuleSize = 5;
    });
    ASSERT_EQ(Process(data, "STREAMED", Dpi(300)).code, 0);
    const std::string bytes = SaveStream(data);
    // Version 1, model 2, 'H', option 8, orientation 3, module size 5: six 2-byte items.
    EXPECT_EQ(bytes, std::string("\1\0\2\0H\0\x08\0\3\0\5\0", 12));
    TBarcodeData loaded = Record(28);
    loaded.Orientation = 3;
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    Edit<TQRBarcode>(loaded, [](TQRBarcode& qr) {
        EXPECT_EQ(qr.GetRecord().Level, 'H');
        EXPECT_EQ(qr.GetRecord().Option, 8);
        EXPECT_EQ(int(qr.GetRecord().ModuleSize), 5);
        EXPECT_EQ(int(qr.GetRecord().Width), 0) << "the matrix waits for the next value";
    });
    EXPECT_EQ(SaveStream(loaded), bytes);
    EXPECT_EQ(ReadOne(Render(loaded, "STREAMED", 300, 40), "QRCode"), "STREAMED");
}

}  // namespace
