// Barcode objects through the engine table, and the designer's form of the barcode
// definition record: defaults, layout, the record in both forms and in its older
// layouts, the print checks, printer-store values, and a whole label drawn and read
// back by ZXingReader.
#include <gtest/gtest.h>

#include <QImage>
#include "OutsideReaders.h"
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "LabelTestSupport.h"
#include "services/TVordError.h"
#include "checkdigit/TAlgo.h"
#include "controls/TIO.h"
#include "printing/TBSModule.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TRectangle.h"
#include "label/barcode_record.h"
#include "label/label_modes.h"
#include "platform/RecordingDriver.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"
#include "variables/TVar.h"
#include "variables/modes.h"

namespace {

std::vector<std::string> Decode(const QImage& image) { return testing_support::DecodedTexts(image); }

// The barcode definition record's form, with sub-stream 10 in a stream of its own.
std::pair<std::string, std::string> WriteRecord(const TBarcodeData& data, bool withFont) {
    std::ostringstream main, mask;
    TIO io(nullptr, &main);
    io.SetStreams(&mask, 10);
    WriteBarcodeData(data, io, withFont);
    return {main.str(), mask.str()};
}

void ReadRecord(TBarcodeData& data, const std::string& main, const std::string* mask, bool withFont) {
    std::istringstream in(main), inMask(mask ? *mask : std::string());
    TIO io(&in, nullptr);
    if (mask) io.SetStreams(&inMask, 10);
    ReadBarcodeData(data, io, withFont);
}

}  // namespace

class TBarcodeTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        const std::string system = platform::JoinPath(platform::ProgramFolder(), "system");
        algo_.Setup(system.c_str(), nullptr);
        module_.BindEntryPoints();
        ASSERT_EQ(module_.Init(1, system.c_str(), &algo_, false), 0);
        SetBarcodeModule(&module_);
    }
    void TearDown() override {
        SetBarcodeModule(nullptr);
        module_.Unload();
        LabelTest::TearDown();
    }

    TAlgo algo_;
    TBSModule module_;
};

TEST_F(TBarcodeTest, NewBarcodesTakeTheEngineDefaultsAndStayEmpty) {
    auto label = MakeLabel();
    TBarcode barcode(label.get(), label->IncLastObjectId(), 100, 100);
    EXPECT_NE(barcode.BarcodeData.BarID, 0) << "the engine's Code 128";
    EXPECT_EQ(barcode.Kind, TObject::KindBarcode);
    EXPECT_EQ(barcode.GetDownloadName(), "DB.DOB");
    // Empty contents: nothing is laid out, drawn or sent.
    barcode.UpdateContents();
    EXPECT_EQ(barcode.Rect, TRect(100, 100, 100, 100));
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    label->UsePrinterScale(true);
    barcode.Draw(dc, TRect());
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    auto driver = InstallOwnDriver(*label);
    driver->ClearRecords();
    barcode.MakePrinterElement(dc, TRect(0, 0, 10, 10));
    EXPECT_TRUE(driver->Records().empty());

    barcode.FillPlaceholders(5);
    EXPECT_EQ(barcode.Contents, "99999");
    barcode.BarcodeData.PrnDoIt = 1;
    barcode.BarcodeData.ForceGraphicsPrint = 1;
    EXPECT_EQ(barcode.GetPrintKind(), TObject::KindPicture);
    barcode.BarcodeData.ForceGraphicsPrint = 0;
    EXPECT_EQ(barcode.GetPrintKind(), TObject::KindBarcode);
}

TEST_F(TBarcodeTest, RecordsRoundTripInBothForms) {
    auto label = MakeLabel();
    TBarcode barcode(label.get(), label->IncLastObjectId(), 100, 100);
    barcode.Contents = "ABC-123";
    barcode.BarcodeData.QuietZone = 1;
    barcode.BarcodeData.QuietZoneSizeX = 12;
    barcode.BarcodeData.SetCustomCDName("MOD10");
    barcode.BarcodeData.SetContentsMask("###-###");
    barcode.BarcodeData.MaskCharacter = '#';
    barcode.UpdateContents();
    barcode.SetupUnits();
    const std::string bytes = WriteBinary(barcode);
    TBarcode read(label.get(), 50);
    ReadBinary(read, bytes);
    EXPECT_EQ(read.Contents, "ABC-123");
    EXPECT_EQ(read.BarcodeData.GetContentsMask(), "###-###");
    EXPECT_EQ(read.LastLayoutRect, TBarcode::NoLayout);
    EXPECT_EQ(WriteBinary(read), bytes);

    testing_support::TempDir dir;
    const std::string text = WriteProfile(barcode, dir.file("a.lbt"), "barcode");
    EXPECT_NE(text.find("Contents=\"ABC-123\""), std::string::npos);
    EXPECT_NE(text.find("CustomCDName=\"MOD10\""), std::string::npos);
    TBarcode fromText(label.get(), 51);
    ReadProfile(fromText, dir.file("a.lbt"), "barcode");
    EXPECT_EQ(WriteProfile(fromText, dir.file("b.lbt"), "barcode"), text);
}

TEST_F(TBarcodeTest, TheDefinitionRecordAcrossItsVersions) {
    TBarcodeData data;
    data.BarID = 9;
    data.QuietZoneSizeX = 33;
    data.nHumanPos = 1;
    std::strcpy(data.Font.lfFaceName, "Courier New");
    auto [main, mask] = WriteRecord(data, true);
    EXPECT_EQ(main.substr(0, 4), std::string("\x08\0\0\0", 4)) << "written as version 8";

    TBarcodeData read;
    ReadRecord(read, main, &mask, true);
    EXPECT_EQ(read.BarID, 9);
    EXPECT_STREQ(read.Font.lfFaceName, "Courier New");
    EXPECT_EQ(int(read.QuietZoneSizeX), 33);

    // Version 7: the quiet zone, mirrors and check digit keep what they had; version 1
    // reads no printer flag and takes it as set.
    std::string v7 = main;
    v7[0] = 7;
    TBarcodeData seven;
    seven.QuietZoneSizeX = 5;
    const size_t extraBytes = 2 * 3 + 4 * 2 + 2 * 3 + 2;  // three flags, two sizes, three flags, an empty name
    ReadRecord(seven, v7.substr(0, v7.size() - extraBytes), &mask, true);
    EXPECT_EQ(int(seven.QuietZoneSizeX), 5);
    std::string v1 = v7.substr(0, v7.size() - extraBytes - 2);
    v1[0] = 1;
    TBarcodeData one;
    one.PrnDoIt = 0;
    ReadRecord(one, v1, &mask, true);
    EXPECT_EQ(one.PrnDoIt, 1);

    // Without the font part, and without sub-stream 10.
    auto [noFont, noFontMask] = WriteRecord(data, false);
    TBarcodeData keep;
    std::strcpy(keep.Font.lfFaceName, "Keep");
    keep.SetContentsMask("old");
    keep.MaskCharacter = '#';
    ReadRecord(keep, noFont, nullptr, false);
    EXPECT_STREQ(keep.Font.lfFaceName, "Keep");
    EXPECT_EQ(keep.GetContentsMask(), "");
    EXPECT_EQ(keep.MaskCharacter, '*');
    EXPECT_EQ(main.size() - noFont.size(), 52u) << "5 ints, 8 bytes, 32 face bytes, AutoScale";
}

TEST_F(TBarcodeTest, AStoredFaceNameIsEndedAndNeverEmpty) {
    TBarcodeData data;
    auto [main, mask] = WriteRecord(data, true);
    const size_t faceAt = 4 + 2 + 2 + 12 + 2 * 3 + 2 * 2 + 2 * 5 + 8;
    ASSERT_EQ(main.substr(faceAt, 5), "Arial");
    std::string full = main;
    full.replace(faceAt, 32, std::string(32, 'W'));
    TBarcodeData wide;
    ReadRecord(wide, full, &mask, true);
    EXPECT_EQ(std::string(wide.Font.lfFaceName), std::string(31, 'W'));
    std::string empty = main;
    empty.replace(faceAt, 32, std::string(32, '\0'));
    TBarcodeData arial;
    std::strcpy(arial.Font.lfFaceName, "Other");
    ReadRecord(arial, empty, &mask, true);
    EXPECT_STREQ(arial.Font.lfFaceName, "Arial");
}

TEST_F(TBarcodeTest, CopiesKeepTheirOwnVersionAndBlocks) {
    TBarcodeData source;
    source.Version = 5;
    source.SymbologyBlock = GlobalAlloc(GHND, 16);
    TBarcodeData copy;
    copy.Version = 8;
    AssignBarcodeData(copy, source);
    EXPECT_EQ(copy.Version, 8u);
    EXPECT_NE(uint32_t(copy.SymbologyBlock), uint32_t(source.SymbologyBlock));
    EXPECT_EQ(GlobalSize(copy.SymbologyBlock), 16u);
}

TEST_F(TBarcodeTest, TheOldLayoutNeverAsksTheEngineAndChecksItsCount) {
    auto label = MakeLabel();
    label->Version = 6;
    TBarcode written(label.get(), 5);
    written.Contents = "42";
    // An old record: the head, the contents, then the record's fields and a counted block.
    std::string head = WriteBinary(written);
    std::ostringstream tail;
    {
        TIO io(nullptr, &tail);
        io.Write(ULong32(3));
        io.Write(9);
        io.Write(std::string("Code 128 C"));
        io.Write(true);
        io.Write(false);
        io.Write(false);
        io.Write(8);
        io.Write(1);
        io.Write(ULong32(3));
        io.Write(static_cast<const void*>("xyz"), 3);
    }
    // A version-6 head has neither ZOrder (bytes 63 and 64) nor units (bytes 20 to 51);
    // what the new record writes after the contents is not wanted.
    head.erase(63, 2);
    head.erase(20, 32);
    const size_t contentsEnd = head.find("42") + 2;
    const std::string old = head.substr(0, contentsEnd) + tail.str();
    label->Version = 6;
    TBarcode read(label.get(), 7);
    ReadBinary(read, old);
    EXPECT_EQ(read.Contents, "42");
    EXPECT_EQ(read.BarcodeData.BarID, 9);
    EXPECT_EQ(read.BarcodeData.GetBarcodeName(), "Code 128 C");
    ASSERT_EQ(GlobalSize(read.BarcodeData.SymbologyBlock), 5u);
    auto* block = static_cast<const char*>(GlobalLock(read.BarcodeData.SymbologyBlock));
    EXPECT_EQ(std::string(block + 2, 3), "xyz");
    GlobalUnlock(read.BarcodeData.SymbologyBlock);

    // A count of 4 GB - 1 fails at the data's end without asking for the memory.
    std::string huge = old;
    huge.replace(huge.size() - 7, 4, std::string("\xff\xff\xff\xff", 4));
    TBarcode broken(label.get(), 8);
    EXPECT_THROW(ReadBinary(broken, huge), TXOwl);
    std::string longer = old;
    longer.replace(longer.size() - 7, 4, std::string("\x00\x01\x00\x00", 4));
    EXPECT_THROW(ReadBinary(broken, longer), TXOwl);
    label->Version = 29;
}

TEST_F(TBarcodeTest, PrintChecksOfLengthAndSymbology) {
    auto label = MakeLabel();
    auto* var = new TVar(label.get(), 7);
    var->Length = 5;
    label->GetVariables().Add(var);
    TBarcode barcode(label.get(), 5, 0, 0);
    barcode.BarcodeData.BarID = 9;
    ErrorStack().Clear();
    EXPECT_FALSE(barcode.CheckForPrint(var, false)) << "Code 128 C needs an even length";
    EXPECT_EQ(ErrorStack().GetCount(), 1);
    var->Length = 6;
    EXPECT_TRUE(barcode.CheckForPrint(var, false));
    barcode.BarcodeData.IsFixedLenght = 1;
    barcode.BarcodeData.nDataLen = 8;
    EXPECT_FALSE(barcode.CheckForPrint(var, false));
    ErrorStack().Clear();
}

TEST_F(TBarcodeTest, PrinterStoreValuesNeverReadPastAShortValue) {
    auto label = MakeLabel();
    auto* var = new TVar(label.get(), 7);
    var->InputType = TVar::Prompted;
    label->GetVariables().Add(var);
    TBarcode barcode(label.get(), 5, 0, 0);
    barcode.Var = var;
    barcode.BarcodeData.BarID = 11;
    barcode.BarcodeData.FormatId = 2006;
    SetLabelStoringMode(true);
    EXPECT_EQ(barcode.SetValue("12", -1, 0), 1);
    EXPECT_EQ(barcode.Contents.substr(0, 8), "12B01511") << "characters 3 to 5 of the value are missing: 0 + 15";
    EXPECT_EQ(barcode.Contents.size(), 2u + 15u);
    EXPECT_EQ(barcode.SetValue("AB0421", -1, 0), 1);
    EXPECT_EQ(barcode.Contents.substr(0, 9), "AB0436BAR");
    SetLabelStoringMode(false);
}

TEST_F(TBarcodeTest, AdjustingAtTheFirstStepKeepsTheBars) {
    auto label = MakeLabel();
    TBarcode barcode(label.get(), 5, 0, 0);
    barcode.Contents = "1234";
    barcode.UpdateForPrinter();
    const TRect laidOut = barcode.Rect;
    barcode.Rect.right = barcode.Rect.left + laidOut.Width() * 3;
    barcode.ResizeData.SizeX.Current = 0;
    EXPECT_NO_THROW(barcode.AdjustToLabel());
    EXPECT_GT(barcode.GetWidth(), 0);
}

TEST_F(TBarcodeTest, ALabelBuiltInMemoryDrawsAndReadsBack) {
    auto label = MakeLabel();
    label->Settings.LabelSizeX = 10000;
    label->Settings.LabelSizeY = 6000;
    auto add = [&](TObject* object) {
        label->AddObject(object, false);
        return object;
    };
    auto* frame = static_cast<TRectangle*>(add(new TRectangle(label.get(), label->IncLastObjectId(), 0, 0, 10000, 6000, false, false)));
    frame->Thickness_X = frame->Thickness_Y = 100;
    add(new TRectangle(label.get(), label->IncLastObjectId(), 500, 4500, 9000, 50, true, false));
    add(new TRectangle(label.get(), label->IncLastObjectId(), 8000, 5000, 1000, 600, false, true));
    auto* barcode = static_cast<TBarcode*>(add(new TBarcode(label.get(), label->IncLastObjectId(), 1000, 1000)));
    barcode->Contents = "LABEL-13";
    label->RemoveObject(barcode, false);
    barcode->UpdateForPrinter();
    label->AddObject(barcode, false);
    QImage logo(60, 60, QImage::Format_RGB32);
    logo.fill(Qt::black);
    testing_support::TempDir dir;
    logo.save(QString::fromStdString(dir.file("logo.bmp")), "BMP");
    add(new TGraphics(label.get(), label->IncLastObjectId(), 8000, 500, dir.file("logo.bmp")));

    const std::vector<int32_t> ids = [&] {
        std::vector<int32_t> all;
        for (TObject* object : label->GetObjects()) all.push_back(object->ID);
        return all;
    }();
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), 5u) << "ids are unique";

    label->UsePrinterScale(true);
    const TSize page = label->GetPrinterScale().LabelToDeviceSize(10000, 6000);
    QImage image(page.cx, page.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDC dc(image);
        for (TObject* object : label->GetZOrder()) object->Draw(dc, TRect(0, 0, page.cx, page.cy));
    }
    EXPECT_EQ(image.pixel(5, page.cy / 2), qRgb(0, 0, 0)) << "the frame";
    EXPECT_EQ(image.pixel(page.cx / 2, 4520 * 300 / 2540), qRgb(0, 0, 0)) << "the line";
    EXPECT_EQ(image.pixel(8100 * 300 / 2540, 5300 * 300 / 2540), qRgb(0, 0, 0)) << "the inverse area inverted white";
    EXPECT_EQ(image.pixel(8050 * 300 / 2540 + 1, 550 * 300 / 2540 + 1), qRgb(0, 0, 0)) << "the picture";
    const std::vector<std::string> decoded = Decode(image);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0], "LABEL-13");
}
