// Every object record cut short anywhere fails with the stream's failure and leaves the
// label as it was; and objects reach the suite's own printer drivers as bitmaps or as
// references to pictures the printer stores.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "LabelTestSupport.h"
#include "checkdigit/TAlgo.h"
#include "printing/TBSModule.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TOleObject.h"
#include "label/TRectangle.h"
#include "label/label_modes.h"
#include "platform/RecordingDriver.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"

// Builds label objects directly, without adding them to the label, and checks what they write. The
// first test turns one object of each of four kinds into bytes and reads the shortened copies
// back, each into a new object, so one failed read cannot influence the next. The second test
// calls MakePrinterElement with a driver that records what it is sent, then takes those records
// apart by byte offset. Barcodes also need a module set through SetBarcodeModule, which must stay
// alive while barcode records are written and read.
class ObjectRecordsTest : public LabelTest {};

TEST_F(ObjectRecordsTest, EveryShortenedRecordFailsAndTheLabelStaysAsItWas) {
    auto label = MakeLabel();
    const std::string system = platform::JoinPath(platform::ProgramFolder(), "system");
    TAlgo algo;
    algo.Setup(system.c_str(), nullptr);
    TBSModule module;
    module.BindEntryPoints();
    ASSERT_EQ(module.Init(1, system.c_str(), &algo, false), 0);
    SetBarcodeModule(&module);

    TRectangle box(label.get(), 2, 0, 0, 500, 500, false, false);
    TGraphics bitmap(label.get(), 3);
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    bitmap.GFormat = 1;
    bitmap.Dib = TDib::FromImage(small);
    TBarcode barcode(label.get(), 4, 0, 0);
    barcode.Contents = "0123";
    TOleObject ole(label.get(), 5);
    ole.PartName = "Part1";
    struct Case {
        const char* kind;
        TObject* written;
        std::function<std::unique_ptr<TObject>()> fresh;
    };
    const std::vector<Case> cases = {
        {"box", &box, [&] { return std::make_unique<TRectangle>(label.get(), 10); }},
        {"picture", &bitmap, [&] { return std::make_unique<TGraphics>(label.get(), 11); }},
        {"barcode", &barcode, [&] { return std::make_unique<TBarcode>(label.get(), 12); }},
        {"ole", &ole, [&] { return std::make_unique<TOleObject>(label.get(), 13); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string bytes = WriteBinary(*c.written);
        // The cut stops one byte before the end, so a 40-byte record would be tried at 0 to 39
        // bytes; 0 is the empty input.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            auto object = c.fresh();
            try {
                ReadBinary(*object, bytes.substr(0, cut));
                ADD_FAILURE() << "read " << cut << " of " << bytes.size() << " bytes";
            } catch (const TXOwl& failure) {
                // Only TXOwl is caught, so an exception of another type ends the test as a
                // failure.
                EXPECT_TRUE(failure.TextId() == 10002 || failure.TextId() == 10003) << failure.TextId();
            }
        }
        // Reading the whole record shows that the failures above come from the cutting and not
        // from a record that cannot be read.
        auto whole = c.fresh();
        EXPECT_NO_THROW(ReadBinary(*whole, bytes));
    }
    EXPECT_TRUE(label->GetObjects().empty());
    // The module is a local variable, so the pointer to it is withdrawn before it is unloaded and
    // goes out of scope.
    SetBarcodeModule(nullptr);
    module.Unload();
}

TEST_F(ObjectRecordsTest, OwnDriversGetBitmapsAndStoredPictureReferences) {
    auto label = MakeLabel();
    auto driver = InstallOwnDriver(*label, 3);
    label->UsePrinterScale(true);
    QImage page(100, 100, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(300 / 0.0254));
    page.setDotsPerMeterY(qRound(300 / 0.0254));
    TDC printer(page);

    TGraphics bitmap(label.get(), 3);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Eight black columns fill exactly the first byte of a one-bit row, which lets the checks
    // below compare whole bytes.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
    bitmap.GFormat = 1;
    bitmap.Dib = TDib::FromImage(picture);
    bitmap.OrigSizeX = 20;
    bitmap.OrigSizeY = 10;
    // At 300 dpi a dot is 2540 / 300 label units, so 20 dots give 169.3 and 10 dots give 84.7,
    // rounded to 169 and 85.
    bitmap.Rect = TRect(0, 0, 169, 85);  // 20 x 10 dots
    driver->ClearRecords();
    bitmap.MakePrinterElement(printer, TRect(0, 0, 20, 10));
    auto sent = driver->RecordsOf(6116);
    ASSERT_EQ(sent.size(), 1u);
    // This refers into sent, and word reads through it, so neither may be used once sent is
    // assigned again below.
    const std::vector<uint8_t>& b = sent[0].data;
    auto word = [&b](size_t at) { return int(int16_t(b[at] | b[at + 1] << 8)); };
    EXPECT_EQ(word(0), 15);
    EXPECT_EQ(word(2), 20);
    EXPECT_EQ(word(4), 10);
    EXPECT_EQ(word(6), 4) << "bytes per row, whole 16-bit words";
    // Twenty dots need 20 bits, rounded up to 32 bits or 4 bytes a row; ten rows after a 14-byte
    // header make 54 bytes.
    EXPECT_EQ(b.size(), 14u + 4 * 10);
    EXPECT_EQ(b[14], 0x00) << "black dots are clear bits";
    EXPECT_EQ(b[15], 0xFF) << "white dots set bits";

    TGraphics stored(label.get(), 4);
    stored.MemoryCard = true;
    stored.FileName = "LOGO";
    stored.PrinterGraphic.Number = 7;
    stored.PrinterGraphic.Extra = 99;
    stored.Rotation = 1;
    stored.HMirror = true;
    driver->ClearRecords();
    stored.MakePrinterElement(printer, TRect());
    sent = driver->RecordsOf(6114);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& r = sent[0].data;
    ASSERT_EQ(r.size(), 16u);
    EXPECT_EQ(r[0], 16);
    EXPECT_EQ(r[2], 7);
    EXPECT_EQ(r[4], 99);
    EXPECT_EQ(r[6], 1);
    EXPECT_EQ(r[8], 1);
    EXPECT_EQ(r[10], 0);
    // The reference is sent all the same; the object only reports the missing support through this
    // call and its Status.
    EXPECT_EQ(stored.IsUnsupportedByPrinter(), true) << "the driver stores no pictures";
    EXPECT_EQ(stored.Status, 1);
}
