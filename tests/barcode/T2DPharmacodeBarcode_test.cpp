// The 2D pharmacode: its layout sizes with zones, marks and frame, fitting, painting
// in all four orientations, the 26-module limit, the blocks and the stream part.
#include "MatrixTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/T2DPharmacodeBarcode.h"
#include "controls/TAxisData.h"
#include "platform/TDC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace engine_test;
using P = T2DPharmacodeBarcode;

class Pharmacode2D : public EngineTest {
protected:
    // A new symbol holding "123": a 10 by 10 matrix of 3-dot modules at 300 dpi.
    std::unique_ptr<P> NewSymbol(const char* text = "123") {
        std::unique_ptr<P> symbol(static_cast<P*>(GetVordBarServer()->CreateBarcode(37).release()));
        EXPECT_EQ(symbol->SetData(text, int(strlen(text))), 0);
        symbol->SetDevice(device);
        return symbol;
    }
    // The symbol painted one dot a unit on white.
    static QImage Painted(P& symbol) {
        const bool turned = symbol.GetOrientation() % 2 != 0;
        QImage image(turned ? symbol.GetHeight() : symbol.GetWidth(), turned ? symbol.GetWidth() : symbol.GetHeight(),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        TDC dc(image);
        TDeviceScale device = Dpi(300);
        EXPECT_EQ(symbol.Paint(dc, device), 0);
        return image;
    }
    TDeviceScale device = Dpi(300);
};

TEST_F(Pharmacode2D, LayoutSizes) {
    auto s = NewSymbol();
    // All four fields and the left marks: 10 modules + two zones of 5; 10 + 3 modules + 7.5 mm.
    EXPECT_EQ(s->GetHeight(), 30 + 10 * 3);
    EXPECT_EQ(s->GetWidth(), 30 + 3 * 3 + 89);

    // The frame: 9.5 mm, 4 modules wider and 2 higher, less 2 for the marked left side.
    s->SetFrame(true);
    s->SetDevice(device);
    EXPECT_EQ(s->GetWidth(), 30 + 4 * 3 + 3 * 3 + 112 - 2 * 3);
    EXPECT_EQ(s->GetHeight(), 30 + 10 * 3 + 2 * 3);

    // Marks on all four sides with the frame: each top and bottom one mh less.
    for (P::TSide side : {P::Top, P::Right, P::Bottom}) s->SetMarks(side, true);
    s->SetDevice(device);
    EXPECT_EQ(s->GetWidth(), 30 + 12 + 2 * (9 + 112 - 6));
    EXPECT_EQ(s->GetHeight(), 30 + 30 + 6 + 2 * (9 + 112 - 3));

    // A reserved zone keeps its height without fields.
    auto r = NewSymbol();
    r->SetField(P::TopLeft, false);
    r->SetField(P::TopRight, false);
    r->SetDevice(device);
    EXPECT_EQ(r->GetHeight(), 30 + 5 * 3);
    r->SetZoneReserved(true, true);
    r->SetDevice(device);
    EXPECT_EQ(r->GetHeight(), 30 + 10 * 3);
}

TEST_F(Pharmacode2D, ReservedZoneDrawsNoFields) {
    auto s = NewSymbol();
    s->SetZoneReserved(true, true);
    s->SetDevice(device);
    const QImage image = Painted(*s);
    const int ml = 9 + 89;
    // Rows of the top fields: module rows 0 and 1 of the zone; the bottom ones are drawn.
    EXPECT_EQ(image.pixel(ml + 2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(ml + 2, 15 + 30 + 10), qRgb(0, 0, 255));   // bottom-left: blue
    EXPECT_EQ(image.pixel(ml + 28, 15 + 30 + 10), qRgb(255, 255, 0));  // bottom-right: yellow
}

TEST_F(Pharmacode2D, PaintedFieldsMarksAndMatrixTurnWithTheSymbol) {
    const int ml = 9 + 89, mt = 15;  // the matrix's corner in the upright symbol
    const int W = 30 + 9 + 89, H = 60;
    struct Probe {
        int x, y;  // in the upright symbol
        QRgb colour;
    };
    const Probe probes[] = {
        {ml + 2, 1, qRgb(0, 255, 0)},          // top-left field: green
        {ml + 28, 4, qRgb(255, 0, 0)},         // top-right: red
        {ml + 2, mt + 30 + 14, qRgb(0, 0, 255)},  // bottom-left: blue
        {ml - 9 - 3, mt + 10, qRgb(0, 0, 0)},     // the first mark bar, 6 dots wide
        {ml - 9 - 7, mt + 10, qRgb(255, 255, 255)},  // the gap after it
        {ml - 9 - 42 + 1, mt + 10, qRgb(0, 0, 0)},   // the last, 12 dots wide, ends 42 dots out
        {ml - 9 - 43, mt + 10, qRgb(255, 255, 255)},
        {ml + 1, mt + 28, qRgb(0, 0, 0)},          // the matrix's solid bottom-left corner
        {ml + 4, mt + 1, qRgb(255, 255, 255)},     // its top row: dark, light, dark ...
    };
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        TBarcodeData data = Record(37);
        data.Orientation = uint8_t(orientation);
        auto object = GetVordBarServer()->CreateFromData(data);
        auto& s = dynamic_cast<P&>(*object);
        ASSERT_EQ(s.SetData("123", 3), 0);
        s.SetDevice(device);
        const QImage image = Painted(s);
        for (const Probe& p : probes) {
            // Counter-clockwise quarter turns of the upright symbol's point.
            int x = p.x, y = p.y;
            switch (orientation) {
                case 1: x = p.y, y = W - 1 - p.x; break;
                case 2: x = W - 1 - p.x, y = H - 1 - p.y; break;
                case 3: x = H - 1 - p.y, y = p.x; break;
                default: break;
            }
            EXPECT_EQ(image.pixel(x, y), p.colour) << p.x << "," << p.y;
        }
    }
}

TEST_F(Pharmacode2D, MatrixReadsBack) {
    TBarcodeData data = Record(37);
    Edit<P>(data, [](P& s) {
        s.GetRecord().ModuleWidth = s.GetRecord().ModuleHeight = 5;
        for (P::TCorner c : {P::TopLeft, P::TopRight, P::BottomLeft, P::BottomRight}) s.SetField(c, false);
    });
    EXPECT_EQ(ReadOne(Render(data, "PZN-12345678", 300, 40), "DataMatrix"), "PZN-12345678");
}

TEST_F(Pharmacode2D, AtMost26Modules) {
    auto s = NewSymbol();
    EXPECT_EQ(s->Validate(std::string(44, '1').c_str(), 44), 0);        // 22 x 22
    EXPECT_EQ(s->Validate(std::string(88, '1').c_str(), 88), 0);        // 26 x 26
    // 32 x 32: too long for the largest symbol, a refusal of its length.
    EXPECT_EQ(s->Validate(std::string(100, '1').c_str(), 100), 22);
    TBarcodeData data = Record(37);
    EXPECT_EQ(Process(data, std::string(100, '1'), Dpi(300)).code, 22);
    // A size asked for beyond 26 is a setting that never prints, whatever the data.
    s->GetRecord().RequestedRows = s->GetRecord().RequestedColumns = 32;
    EXPECT_EQ(s->Validate("1", 1), 24);
    s->ToBarcodeData(data);
    std::string setting;
    bsGetBarcodeProperty(&setting, &data, UnmadeSettingProperty);
    EXPECT_NE(setting.find("more than 26 rows or columns"), std::string::npos) << setting;
}

TEST_F(Pharmacode2D, FittingKeepsModulesSquareOnPaperAndSnapsThem) {
    auto s = NewSymbol();
    s->SetResolution(300, 600);
    s->SetDevice(device);
    TSize target(2 * s->GetWidth(), 1);
    ASSERT_EQ(s->Scale(device, target), 0);
    // The target less the 7.5 mm of the marks, 256 - 89 = 167 dots, for 13 modules: 12.8,
    // rounded 13, the nearest of 12 and 15 is 12. Twice the dots vertically: 26, snapped to 25.
    EXPECT_EQ(int(s->GetRecord().ModuleWidth), 12);
    EXPECT_EQ(int(s->GetRecord().ModuleHeight), 25);
}

TEST_F(Pharmacode2D, ModuleChoicesCountTheMillimetresApart) {
    TBarcodeData data = Record(37);
    const Processed p = Process(data, "123", Dpi(300));
    ASSERT_EQ(p.code, 0);
    EXPECT_EQ(p.x.StepUnit, 10 + 3);
    EXPECT_EQ(p.x.FixedLead, 89);
    EXPECT_EQ(int32_t(p.y.StepUnit), 10 + 10);
    EXPECT_EQ(int32_t(p.y.FixedLead), 0);
    EXPECT_EQ(p.x.GetValues().size(), 100u);
}

TEST_F(Pharmacode2D, RecordWithoutAResolutionKeepsTheMarksSize) {
    TBarcodeData data = Record(37);
    data.PrinterDpi = 0;
    auto object = GetVordBarServer()->CreateFromData(data);
    EXPECT_EQ(dynamic_cast<P&>(*object).GetResolutionX(), 300);
    data.PrinterDpi = 203;
    object = GetVordBarServer()->CreateFromData(data);
    EXPECT_EQ(dynamic_cast<P&>(*object).GetResolutionY(), 203);
}

TEST_F(Pharmacode2D, DialogBlocksAndStream) {
    BarDialogXfer xfer;
    xfer.TypeId = 37;
    xfer.PharmaSize = 4;
    xfer.FrameBox = 1;
    xfer.TopZoneBox = 1;
    xfer.FieldTopLeftBox = xfer.FieldTopRightBox = 0;
    xfer.MarksRightBox = 1;
    xfer.Color4 = TColor(0x123456);
    xfer.ModuleX = xfer.ModuleY = 2;
    auto object = GetVordBarServer()->CreateFromXfer(xfer);
    auto& s = dynamic_cast<P&>(*object);
    EXPECT_EQ(s.GetMode(), 4);
    EXPECT_TRUE(s.GetFrame());
    EXPECT_TRUE(s.GetZoneReserved(true));
    EXPECT_TRUE(s.GetMarks(P::Right));
    ASSERT_EQ(s.SetData("ABC", 3), 0);
    s.SetDevice(device);

    TBarcodeData data;
    object->ToBarcodeData(data);
    ASSERT_EQ(GlobalSize(data.SymbologyBlock), 23090u);
    {
        const auto* b = static_cast<const uint8_t*>(GlobalLock(data.SymbologyBlock));
        EXPECT_EQ(b[0], 2);
        EXPECT_EQ(b[2], 4);
        int32_t width;
        std::memcpy(&width, b + 4 + 23040, 4);
        EXPECT_EQ(width, s.GetWidth());
        EXPECT_EQ(b[23052], 1);
        EXPECT_EQ(b[23056], 0);
        EXPECT_EQ(b[23058], 1);
        EXPECT_EQ(b[23064 + 12], 0x56);
        EXPECT_EQ(b[23082], 1);
        EXPECT_EQ(b[23088], 1);
        GlobalUnlock(data.SymbologyBlock);
    }

    ASSERT_EQ(object->WriteExtraData(data), 0);
    ASSERT_EQ(GlobalSize(data.NativeBlock), 67u + 3);
    {
        const auto* b = static_cast<const uint8_t*>(GlobalLock(data.NativeBlock));
        EXPECT_EQ(b[0], 67);
        EXPECT_EQ(b[2], 37);
        EXPECT_EQ(b[4], 2);
        EXPECT_EQ(b[16], 26);
        EXPECT_EQ(b[26], 1);
        EXPECT_EQ(b[30], 0);
        EXPECT_EQ(b[34], 1);
        EXPECT_EQ(b[50], 0x56);
        EXPECT_EQ(b[58], 1);
        EXPECT_EQ(b[62], 1);
        EXPECT_EQ(b[64], 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 66), 4), std::string("ABC\0", 4));
        GlobalUnlock(data.NativeBlock);
    }

    BarDialogXfer again;
    object->ToXfer(again, 3, 300, 300);
    EXPECT_EQ(again.PharmaSize, 4);
    EXPECT_EQ(again.FrameBox, 1);
    EXPECT_EQ(again.FieldTopLeftBox, 0);
    EXPECT_EQ(again.MarksRightBox, 1);
    EXPECT_EQ(again.Color4, TColor(0x123456));

    const std::string bytes = SaveStream(data);
    ASSERT_EQ(bytes.size(), 2u * 3 + 19 + 2 * 2 + 8 + 16 + 8 + 2);
    TBarcodeData loaded = Record(37);
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    EXPECT_EQ(SaveStream(loaded), bytes);
    auto reloaded = GetVordBarServer()->CreateFromData(loaded);
    EXPECT_TRUE(dynamic_cast<P&>(*reloaded).GetFrame());

    // A version 1 stream has no frame item; the frame stays off.
    std::string older = bytes.substr(0, bytes.size() - 2);
    older[0] = 1;
    TBarcodeData old = Record(37);
    ASSERT_EQ(LoadStream(older, old), 0);
    auto oldObject = GetVordBarServer()->CreateFromData(old);
    EXPECT_FALSE(dynamic_cast<P&>(*oldObject).GetFrame());
    EXPECT_EQ(dynamic_cast<P&>(*oldObject).GetFieldColor(P::BottomRight), TColor(0x123456));
}

}  // namespace
