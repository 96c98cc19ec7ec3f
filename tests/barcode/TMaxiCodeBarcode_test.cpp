// MaxiCode through the engine: the bitmap painted at 300 dots per inch and read back
// upright, the other orientations against the turned bitmap, the encoder chosen by
// the printer's resolution, the structured message, the native block and the stream.
#include "MatrixTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TMaxiCodeBarcode.h"
#include "controls/TAxisData.h"
#include "platform/DevModeBlock.h"
#include "platform/TPrinter.h"
#include "platform/devmode.h"
#include "platform/printers.h"

#include <QTransform>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace engine_test;

// A plain printer of the given resolution.
class TestPrinter : public TPrinter {
public:
    explicit TestPrinter(int dpi) {
        platform::DevModeBlock devMode = platform::DevModeBlock::Make("Office");
        // A negative print quality is no dots-per-inch figure, so the resolution can be read only
        // from the next field.
        devMode->dmPrintQuality = -2;
        devMode->dmYResolution = int16_t(dpi);
        setup.SetDevNames("CUPS", "Office", "CUPS:");
        setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
    }
    // The reference points into this object, so the printer must outlive whoever uses its setup.
    TPrintDialog::TData& GetSetup() override { return setup; }
    TPrintDialog::TData setup;
};

class MaxiCode : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests must not depend on the printers of the machine they run on.
        platform::SetSystemPrintersEnabled(false);
    }
    void TearDown() override {
        // The switch lies outside the fixture, so it is set back for the tests that follow, in the
        // reverse order of SetUp.
        platform::SetSystemPrintersEnabled(true);
        EngineTest::TearDown();
    }
};

TBarcodeData Structured(bool structured) {
    TBarcodeData data = Record(25);
    // The flag belongs to the symbology's own record, so it is changed through the object and not
    // in the common data.
    Edit<TMaxiCodeBarcode>(data, [&](TMaxiCodeBarcode& maxi) { maxi.GetRecord().Structured = structured; });
    return data;
}

// Processed for a printer of this resolution, as a print run does.
Processed ProcessFor(TBarcodeData& data, const std::string& text, int printerDpi) {
    TestPrinter printer(printerDpi);
    // The drawing device stays at 300 whatever the printer has, so differences between two calls
    // come from the printer alone.
    TDeviceScale device = Dpi(300);
    Processed result;
    int size[2] = {0, 0};
    result.code = bsVordProcessBarcode(&device, &printer, &data, text.data(), int(text.size()), &result.x, &result.y,
                                       size, 0);
    result.size = TSize(size[0], size[1]);
    return result;
}

TEST_F(MaxiCode, ReadsBackUpright) {
    struct Case {
        bool structured;
        const char* text;
        const char* read;  // postal code, country code and service class come first
    };
    // The literals are split after the separator because a hexadecimal escape takes in every
    // hexadecimal digit that follows, and the 8 of 840 would become part of it. The typed order is
    // service class, country and postal code, the read order the reverse. A postal code outside
    // country 840 keeps its blank up to six characters.
    const Case cases[] = {
        {true, "001840152382802YOUR MESSAGE HERE", "152382802\x1D" "840\x1D" "001\x1DYOUR MESSAGE HERE"},
        {true, "001840123450042LEADING ZEROS KEPT", "123450042\x1D" "840\x1D" "001\x1DLEADING ZEROS KEPT"},
        {true, "012056B1050 MODE THREE", "B1050 \x1D" "056\x1D" "012\x1DMODE THREE"},
        {false, "Unstructured: passed as typed", "Unstructured: passed as typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The two resolutions lie on either side of 250, where the encoder changes, so both
        // encoders are read back.
        for (int dpi : {200, 300}) {
            TBarcodeData data = Structured(c.structured);
            data.PrinterDpi = dpi;  // the resolution of the last print run chooses the encoder
            // An unstructured message reads back as typed: the encoder pads the symbol.
            EXPECT_EQ(ReadOne(Render(data, c.text, dpi, 30), "MaxiCode"), c.read) << dpi;
        }
    }
}

TEST_F(MaxiCode, OtherOrientationsTurnTheBitmap) {
    const std::string text = "001840152382802YOUR MESSAGE HERE";
    TBarcodeData upright = Structured(true);
    upright.PrinterDpi = 300;
    // Comparing images also compares their pixel format, so both sides are brought to the same
    // one.
    const QImage reference = Render(upright, text, 300, 30).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    for (int orientation = 1; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        TBarcodeData data = Structured(true);
        data.PrinterDpi = 300;
        data.Orientation = uint8_t(orientation);
        const QImage turned = Render(data, text, 300, 30).convertToFormat(QImage::Format_RGB32);
        // A quarter turn counter-clockwise per step.
        const QImage expected = reference.transformed(QTransform().rotate(-90.0 * orientation));
        // A quarter turn swaps width and height, and the bitmap is not square (299 by 298), so a
        // missing swap already fails here.
        ASSERT_EQ(turned.size(), expected.size());
        EXPECT_TRUE(turned == expected);
    }
}

TEST_F(MaxiCode, ThePrintersResolutionChoosesTheEncoder) {
    struct Case {
        int dpi;
        int width, height;  // pixels
        TSize size;         // hundredths of a millimetre at the encoder's resolution
    };
    // The sizes follow from pixels and encoder resolution: 209 pixels at 200 dots per inch are 209
    // x 2540 / 200 = 2654, and 299 at 300 are 2531. The printer's own 249 or 250 must not enter
    // into them.
    const Case cases[] = {{249, 209, 199, TSize(2654, 2527)}, {250, 299, 298, TSize(2531, 2523)}};
    for (const Case& c : cases) {
        TBarcodeData data = Structured(true);
        const Processed p = ProcessFor(data, "0000000000000000YOUR MESSAGE HERE", c.dpi);
        ASSERT_EQ(p.code, 0);
        EXPECT_EQ(int(data.PrinterDpi), c.dpi);
        EXPECT_EQ(p.x.StepUnit, c.width);
        EXPECT_EQ(int32_t(p.y.StepUnit), c.height);
        // The bitmap is a single step as wide as itself, not a row of modules.
        EXPECT_EQ(p.x.GetValues(), std::vector<int32_t>{1});
        EXPECT_NEAR(p.size.cx, c.size.cx, 1);
        EXPECT_NEAR(p.size.cy, c.size.cy, 1);
        // The symbol cannot be resized.
        TDeviceScale device = Dpi(300);
        const TSize larger(6000, 6000);
        // Asking for 60 by 60 millimetres succeeds but changes nothing; the record read next must
        // still hold the encoder's width.
        ASSERT_EQ(bsVordResizeBarcode(&device, &data, &larger, 0), 0);
        Edit<TMaxiCodeBarcode>(data, [&](TMaxiCodeBarcode& maxi) {
            EXPECT_EQ(maxi.GetRecord().BitmapWidth, c.width);
            EXPECT_EQ(maxi.GetWidth(), c.width);
        });
    }
}

TEST_F(MaxiCode, StructuredMessage) {
    auto object = GetVordBarServer()->CreateBarcode(25);
    auto& maxi = dynamic_cast<TMaxiCodeBarcode&>(*object);
    maxi.GetRecord().Structured = 1;
    ASSERT_EQ(object->SetSampleData(), 0);
    // The reference shows the object's own record, so it also follows the SetData call at the end
    // of the test.
    const sMaxiCodeData& r = maxi.GetRecord();
    EXPECT_EQ(int32_t(r.ServiceClass), 0);
    EXPECT_EQ(int32_t(r.CountryCode), 0);
    // Country 000 is not 840, so the postal code takes only six characters. The sample's remaining
    // four zeros therefore open the message.
    EXPECT_STREQ(r.PostalCode, "000000");
    EXPECT_STREQ(r.Message, "0000YOUR MESSAGE HERE");

    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"001840123456789X", 0},     // 840: 5 + 4 digits, at least 16 characters
        {"001840123456789", 22},
        {"00184012345678AX", 24},    // the extension is digits
        {"001276D-1234X", 0},        // others: 6 characters of postal code, at least 13
        {"001276D-1234", 22},
        {"0A1276D-1234X", 24},
        {"00127", 22},
    };
    // The minimum is the header plus one character of message: 3 + 3 + 9 + 1 = 16 for country 840
    // and 3 + 3 + 6 + 1 = 13 for the others. Length faults answer 22, and letters where digits are
    // due answer 24.
    for (const Case& c : cases) EXPECT_EQ(object->Validate(c.text, int(strlen(c.text))), c.code) << c.text;

    // The postal code is always the six characters after the country, here D-12 and two blanks, so
    // REST starts the message.
    ASSERT_EQ(object->SetData("001276D-12  REST", 16), 0);
    EXPECT_STREQ(r.PostalCode, "D-12");  // trailing blanks removed
    EXPECT_EQ(int32_t(r.CountryCode), 276);
    EXPECT_STREQ(r.Message, "REST");
}

// The message is kept as typed, never padded with blanks of its own: the encoder fills
// the symbol as MaxiCode does, and the blanks would take the room of the text.
TEST_F(MaxiCode, UnstructuredMessagesAreKeptAsTyped) {
    auto object = GetVordBarServer()->CreateBarcode(25);
    const sMaxiCodeData& r = dynamic_cast<TMaxiCodeBarcode&>(*object).GetRecord();
    ASSERT_EQ(object->SetData("SHORT", 5), 0);
    EXPECT_EQ(std::string(r.Message), "SHORT");
    const std::string euros(26, '\x80');
    EXPECT_EQ(object->SetData(euros.data(), 26), 0) << "fits once no blanks take its room";
    EXPECT_EQ(std::string(r.Message), euros);
    const std::string exact(84, 'A');
    ASSERT_EQ(object->SetData(exact.data(), 84), 0);
    EXPECT_EQ(std::string(r.Message), exact);
    // Nine digits pack into six codewords, so 138 digits take 15 x 6 + 3 = 93, the room of an
    // unstructured symbol. One digit more needs a 94th.
    const std::string digits(138, '7');
    ASSERT_EQ(object->SetData(digits.data(), 138), 0);
    // The explicit length reads the text without relying on a terminating zero.
    EXPECT_EQ(std::string(r.Message, 138), digits);  // the whole message, none cut
    const std::string longer(139, '7');
    EXPECT_EQ(object->Validate(longer.data(), 139), 22);
}

// Printer data is kept as the message, as it stands, and nothing is drawn for it,
// whether or not the printer draws the symbol.
TEST_F(MaxiCode, PreEncodedTextBecomesTheMessage) {
    for (const bool structured : {false, true}) {
        SCOPED_TRACE(structured);
        auto object = GetVordBarServer()->CreateBarcode(25);
        auto& maxi = dynamic_cast<TMaxiCodeBarcode&>(*object);
        maxi.GetRecord().Structured = structured;
        // The sample gives the object a bitmap first, so that its disappearance can be tested.
        ASSERT_EQ(object->SetSampleData(), 0);
        ASSERT_GT(maxi.GetRecord().BitmapWidth, 0);
        object->SetPreEncoded(true);
        // In structured mode this text would fail as a service class; marked as encoded, it is
        // neither checked nor split.
        EXPECT_EQ(object->SetData("#!#PRINTER DATA", 15), 0);
        EXPECT_EQ(std::string(maxi.GetRecord().Message), "#!#PRINTER DATA");
        EXPECT_EQ(maxi.GetRecord().BitmapWidth, 0) << "no symbol of the earlier value stays";
    }
}

TEST_F(MaxiCode, NativeBlock) {
    struct Case {
        bool structured;
        const char* text;
        int mode;
        const char* postal;
        const char* country;
        const char* service;
        const char* message;
    };
    // The mode follows from the value: 2 for a nine-digit postal code, 3 for one with letters, 4
    // for an unstructured message. Country and service class are written with three digits, so 56
    // appears as 056.
    const Case cases[] = {
        {true, "001840123456789MSG", 2, "123456789", "840", "001", "MSG"},
        {true, "001840123450042MSG", 2, "123450042", "840", "001", "MSG"},
        {true, "012056B1050 MSG", 3, "B1050", "056", "012", "MSG"},
        {false, "FREE TEXT", 4, "", "", "", "FREE TEXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = Structured(c.structured);
        ASSERT_EQ(Process(data, c.text, Dpi(300)).code, 0);
        auto object = GetVordBarServer()->CreateFromData(data);
        // The native block is written by this separate call, from the fields that Process left in
        // the record.
        ASSERT_EQ(object->WriteExtraData(data), 0);
        // The size is tested before any byte is read. After the 8-byte head come fields of 10, 4,
        // 4 and 139 bytes, room for 9, 3, 3 and 138 characters with their terminating zeros.
        ASSERT_EQ(GlobalSize(data.NativeBlock), 165u);
        const auto* b = static_cast<const uint8_t*>(GlobalLock(data.NativeBlock));
        // The block begins with its own size, low byte first.
        EXPECT_EQ(b[0] | b[1] << 8, 165);
        EXPECT_EQ(b[2], 25);
        EXPECT_EQ(b[6], c.mode);
        EXPECT_STREQ(reinterpret_cast<const char*>(b + 8), c.postal);
        EXPECT_STREQ(reinterpret_cast<const char*>(b + 18), c.country);
        EXPECT_STREQ(reinterpret_cast<const char*>(b + 22), c.service);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 26)), c.message);
        GlobalUnlock(data.NativeBlock);
    }
}

TEST_F(MaxiCode, PropertyDialogAndStream) {
    TBarcodeData data = Structured(true);
    std::string value;
    ASSERT_EQ(Process(data, "0000000000000000YOUR MESSAGE HERE", Dpi(300)).code, 0);
    bsGetBarcodeProperty(&value, &data, "IsStructured");
    EXPECT_EQ(value, "TRUE");
    TBarcodeData plain = Structured(false);
    bsGetBarcodeProperty(&value, &plain, "IsStructured");
    EXPECT_EQ(value, "FALSE");
    // The string still holds FALSE from the call before, so an unknown name must clear it and not
    // leave it alone.
    bsGetBarcodeProperty(&value, &plain, "Other");
    EXPECT_EQ(value, "");

    auto object = GetVordBarServer()->CreateFromData(data);
    BarDialogXfer xfer;
    object->ToXfer(xfer, 3, 300, 300);
    EXPECT_EQ(xfer.MaxiStructured, 1);
    EXPECT_EQ(xfer.ModuleX, 1);
    EXPECT_EQ(xfer.HeightHundredths, 2);
    // The dialog data alone must be enough to choose the class again and to restore the structured
    // flag.
    auto back = GetVordBarServer()->CreateFromXfer(xfer);
    EXPECT_EQ(dynamic_cast<TMaxiCodeBarcode&>(*back).GetRecord().Structured, 1);

    const std::string bytes = SaveStream(data);
    // The length is given because the text contains zero bytes and would otherwise end after the
    // first character. Four bytes are the whole stream, so the message is not part of it.
    EXPECT_EQ(bytes, std::string("\1\0\1\0", 4));
    TBarcodeData loaded = Record(25);
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    // Saving the loaded record again shows that loading changed the setting and did not merely
    // succeed.
    EXPECT_EQ(SaveStream(loaded), bytes);
}

}  // namespace
