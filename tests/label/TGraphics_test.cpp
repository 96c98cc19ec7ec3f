// Picture objects: loading each kind of file, fitting turned pictures, the record
// across versions with embedded bitmaps and metafiles, values from variables, and
// records that do not hold what they claim.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <cstdlib>

#include "LabelTestSupport.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "label/TGraphics.h"
#include "label/TXGraphLoad.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "variables/TVar.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as metafiles store their numbers. Bits above the lower 16 are
// dropped.
void Put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Writes four bytes, lowest first: 7 becomes 07 00 00 00.
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A metafile of a 1000 x 500 window with one black rectangle.
Bytes MetaFileBytes() {
    Bytes records;
    // A record starts with its own length in 16-bit words. The 3 stands for the length itself, two
    // words, and the function number, one word; a record with four parameters is thus 7 words
    // long.
    auto record = [&records](uint16_t function, std::initializer_list<int> words) {
        Put32(records, uint32_t(3 + words.size()));
        Put16(records, function);
        for (int w : words) Put16(records, w);
    };
    // Metafile records list their parameters in reverse, so the height of 500 comes before the
    // width of 1000, and the rectangle below gives bottom, right, top and left.
    record(0x020C, {500, 1000});
    record(0x041B, {400, 900, 100, 100});
    record(0x0000, {});
    Bytes meta;
    Put16(meta, 1);
    Put16(meta, 9);
    Put16(meta, 0x0300);
    // The file length is also counted in words. The header has 18 bytes and the three records have
    // 5 + 7 + 3 = 15 words, or 30 bytes, so 24 is written.
    Put32(meta, uint32_t((18 + records.size()) / 2));
    Put16(meta, 0);
    // The length in words of the longest record, here the rectangle with its 3 + 4 words. It has
    // to be kept in step when a longer record is added.
    Put32(meta, 7);
    Put16(meta, 0);
    meta.insert(meta.end(), records.begin(), records.end());
    return meta;
}

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A 300 x 150 picture with a red left half.
QImage Picture() {
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Columns 0 to 149 turn red. The two halves differ, so the tests can tell from single pixels
    // which way a picture was mirrored or turned.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

}  // namespace

// Gives each test a temporary folder with a 300 x 150 logo.bmp and an 8 x 8 unknown.bmp, and names
// that folder as both the system and the graphics folder of the desktop. Bare file names and the
// picture for missing files are then found there.
class TGraphicsTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        Picture().save(QString::fromStdString(dir_.file("logo.bmp")), "BMP");
        // The size differs from the logo's on purpose: a width of 8 or 300 tells a test which of
        // the two pictures was loaded.
        QImage unknown(8, 8, QImage::Format_RGB32);
        unknown.fill(Qt::gray);
        unknown.save(QString::fromStdString(dir_.file("unknown.bmp")), "BMP");
        DeskTop().SystemDir = dir_.path();
        DeskTop().GraphicsDir = dir_.path();
    }
    void TearDown() override {
        // The desktop outlives the test while the temporary folder does not, so the paths are
        // taken out again.
        DeskTop().SystemDir.clear();
        DeskTop().GraphicsDir.clear();
        LabelTest::TearDown();
    }
    TempDir dir_;
};

// Mode 1 fits the turned picture into the square and keeps its shape: 100 x 50 becomes 40 x 20,
// and at 90 degrees 20 x 40. Mode 0 keeps the picture's own size and gives the box around it, at
// 45 degrees (100 + 50) x 0.7071 = 106 each way. Mode 2 takes the rectangle as it is whatever the
// angle, and the unknown mode 7 gives 0 x 0.
TEST(FitRotatedSize, FitsTheTurnedPicture) {
    struct Case {
        int mode;
        int angle;
        TSize expected;
    };
    const TRect square(0, 0, 40, 40);
    for (const Case& c : {Case{1, 0, {40, 20}}, Case{1, 90, {20, 40}}, Case{1, 180, {40, 20}}, Case{0, 0, {100, 50}},
                          Case{0, 90, {50, 100}}, Case{0, 45, {106, 106}}, Case{2, 30, {40, 40}}, Case{7, 0, {0, 0}}})
        EXPECT_EQ(TGraphics::FitRotatedSize(c.mode, square, TSize(100, 50), c.angle), c.expected)
            << c.mode << " " << c.angle;
}

TEST_F(TGraphicsTest, BitmapFilesSizeTheObject) {
    auto label = MakeLabel();
    // The name ends in .txt with .bmp in the middle and is in capitals, yet the picture has to
    // load as format 1 just like the plain one.
    const std::string oddName = dir_.file("LOGO.bmp.txt");
    Picture().save(QString::fromStdString(oddName), "BMP");
    for (const std::string& name : {dir_.file("logo.bmp"), oddName}) {
        TGraphics picture(label.get(), 5, 100, 100, name);
        EXPECT_EQ(picture.GFormat, 1) << name;
        ASSERT_TRUE(picture.Dib);
        EXPECT_EQ(picture.OrigSizeX, 300);
        EXPECT_EQ(picture.RotateFlag, 255);
        // At 300 dpi the 300 dots are one inch, 2540 hundredths of a millimetre, and the 150 dots
        // are 1270. Added to the corner at 100, 100 this gives 2640 and 1370.
        EXPECT_EQ(picture.Rect, TRect(100, 100, 2640, 1370)) << "300 x 150 dots at 300 dpi";
    }
    // A constructor given a path does not throw for a missing file. It leaves an object with
    // neither name nor bitmap.
    TGraphics missing(label.get(), 6, 0, 0, dir_.file("none.bmp"));
    EXPECT_TRUE(missing.FileName.empty());
    EXPECT_FALSE(missing.Dib);

    // Built without a path, so that LoadPicture can be called directly and its exception is seen
    // here.
    TGraphics reading(label.get(), 7);
    reading.FileName = dir_.file("none.bmp");
    // The exception is caught by hand because its text number and file name are checked as well as
    // its type.
    try {
        reading.LoadPicture(true);
        FAIL() << "loaded";
    } catch (const TXGraphLoad& failure) {
        EXPECT_EQ(failure.TextId(), 1064);
        EXPECT_EQ(failure.GetFileName(), dir_.file("none.bmp"));
    }
    reading.FileName = dir_.file("notes.txt");
    EXPECT_THROW(reading.LoadPicture(false), TXOwl);
}

TEST_F(TGraphicsTest, MetaFilesPlainOrPlaceable) {
    auto label = MakeLabel();
    WriteFile(dir_.file("plain.wmf"), AsString(MetaFileBytes()));
    Bytes placeable;
    Put32(placeable, 0x9AC6CDD7u);
    Put16(placeable, 0);
    // The bounding box, left, top, right and bottom, followed by the units to an inch. A width of
    // 2000 at 1000 units to an inch is two inches, or 600 dots at 300 dpi; the size comes from
    // this box and not from the metafile's own 1000 x 500 window.
    for (int v : {0, 0, 2000, 1000, 1000}) Put16(placeable, v);
    Put32(placeable, 0);
    Put16(placeable, 0);
    const Bytes meta = MetaFileBytes();
    placeable.insert(placeable.end(), meta.begin(), meta.end());
    WriteFile(dir_.file("placeable.wmf"), AsString(placeable));

    TGraphics plain(label.get(), 5, 0, 0, dir_.file("plain.wmf"));
    EXPECT_EQ(plain.GFormat, 2);
    ASSERT_TRUE(plain.MetaFile);
    EXPECT_EQ(plain.OrigSizeX, 300) << "1000 thousandths of an inch at 300 dpi";
    EXPECT_EQ(plain.OrigSizeY, 150);
    EXPECT_EQ(plain.RotateFlag, 0);

    TGraphics fromPlaceable(label.get(), 6, 0, 0, "placeable.wmf");  // found in the graphics folder
    ASSERT_TRUE(fromPlaceable.MetaFile);
    EXPECT_EQ(fromPlaceable.OrigSizeX, 600);
    EXPECT_EQ(fromPlaceable.FileName, dir_.file("placeable.wmf"));
    // The 22 bytes in front are dropped on loading: what the object keeps equals the plain
    // metafile.
    EXPECT_EQ(fromPlaceable.MetaFile->GetBits(), meta);
}

// A file that is no metafile at all does not open (32761); one that opens but does not
// play, and is no placeable metafile either, is refused by the placeable reader (1013).
// Both reach the caller as 1064, the cause in the detail.
TEST_F(TGraphicsTest, BrokenMetaFilesSayWhy) {
    auto label = MakeLabel();
    // The key and nine zero words make up the 22 bytes of a placeable header, with no metafile
    // behind it.
    Bytes cutPlaceable;
    Put32(cutPlaceable, 0x9AC6CDD7u);
    for (int i = 0; i < 9; ++i) Put16(cutPlaceable, 0);
    Bytes cutPlain = MetaFileBytes();
    // Eight bytes take away the closing record of 6 bytes and the last parameter of the rectangle.
    // The file still opens by its intact header, but its records end too early to be played.
    cutPlain.resize(cutPlain.size() - 8);
    struct Case {
        const char* name;
        std::string bytes;
        const char* cause;
    };
    const Case cases[] = {
        {"text.wmf", "no metafile here", "error 32761"},
        {"empty.wmf", "", "error 32761"},
        {"cut-placeable.wmf", AsString(cutPlaceable), "error 1013"},
        {"cut-plain.wmf", AsString(cutPlain), "error 1013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir_.file(c.name), c.bytes);
        TGraphics picture(label.get(), 5);
        picture.FileName = dir_.file(c.name);
        try {
            picture.LoadPicture(false);
            FAIL() << "loaded";
        } catch (const TXOwl& failure) {
            EXPECT_EQ(failure.TextId(), 1064);
            // The text number is 1064 in each case, so the cause can be told apart only by the
            // error number inside the message.
            EXPECT_NE(std::string(failure.what()).find(c.cause), std::string::npos) << failure.what();
        }
        // A failed load must not leave a half-read metafile in the object.
        EXPECT_FALSE(picture.MetaFile);
    }
}

TEST_F(TGraphicsTest, EmbeddedPicturesRoundTripByteForByte) {
    auto label = MakeLabel();
    TGraphics bitmap(label.get(), 5, 0, 0, dir_.file("logo.bmp"));
    bitmap.FileName.clear();  // as a picture pasted from the clipboard
    bitmap.HMirror = true;
    bitmap.GRM = 2;
    // With the name cleared there is no file to load the picture from again, so the record has to
    // carry the bitmap itself.
    const std::string bytes = WriteBinary(bitmap);
    TGraphics read(label.get(), 6);
    ReadBinary(read, bytes);
    ASSERT_TRUE(read.Dib);
    EXPECT_EQ(read.Dib->GetPacked(), bitmap.Dib->GetPacked());
    EXPECT_TRUE(read.HMirror);
    EXPECT_EQ(read.GRM, 2);
    // Writing the read object once more compares the whole record, and so catches a lost field
    // that has no check of its own here.
    EXPECT_EQ(WriteBinary(read), bytes);

    auto meta = TMetaFile::FromBytes(MetaFileBytes());
    TGraphics drawing(label.get(), 7);
    // The metafile is set by hand and no load fills in the format, so the test does; the format
    // has to match the kind of picture held.
    drawing.GFormat = 2;
    drawing.MetaFile = std::move(meta);
    const std::string metaBytes = WriteBinary(drawing);
    TGraphics readMeta(label.get(), 8);
    ReadBinary(readMeta, metaBytes);
    ASSERT_TRUE(readMeta.MetaFile);
    EXPECT_EQ(readMeta.MetaFile->GetBits(), MetaFileBytes());
    EXPECT_EQ(WriteBinary(readMeta), metaBytes);

    // A picture with a file name stores the name alone.
    TGraphics named(label.get(), 9, 0, 0, dir_.file("logo.bmp"));
    const std::string namedBytes = WriteBinary(named);
    // 300 x 150 pixels would take 45000 bytes even at one byte a pixel, so a record under 500
    // cannot contain them.
    EXPECT_LT(namedBytes.size(), 500u);
    TGraphics readNamed(label.get(), 10);
    ReadBinary(readNamed, namedBytes);
    EXPECT_TRUE(readNamed.Dib) << "the file is loaded";
    EXPECT_EQ(WriteBinary(readNamed), namedBytes);

    testing_support::TempDir dir;
    const std::string text = WriteProfile(named, dir.file("a.lbt"), "graphics");
    EXPECT_NE(text.find("GRM=1"), std::string::npos);
    TGraphics fromText(label.get(), 11);
    ReadProfile(fromText, dir.file("a.lbt"), "graphics");
    // The second text goes to a file of its own, so the match comes from what was read and not
    // from the first file's contents.
    EXPECT_EQ(WriteProfile(fromText, dir.file("b.lbt"), "graphics"), text);
}

TEST_F(TGraphicsTest, PicturesInPrinterMemoryKeepTheirRecord) {
    auto label = MakeLabel();
    TGraphics stored(label.get(), 5);
    // No file goes by this name. The picture lies in the printer, and MemoryCard with the fields
    // of PrinterGraphic describes it.
    stored.FileName = "LOGO?";
    stored.GFormat = 1;
    stored.MemoryCard = true;
    stored.PrinterGraphic.Number = 7;
    std::strcpy(stored.PrinterGraphic.Name, "LOGO");
    stored.PrinterGraphic.StepX = 40;
    stored.DriverMirrors = true;
    stored.RotateFlag = 7;
    stored.OrigSizeX = stored.OrigSizeY = 8;  // what the stand-in picture gives on reading
    const std::string bytes = WriteBinary(stored);
    TGraphics read(label.get(), 6);
    ReadBinary(read, bytes);
    EXPECT_TRUE(read.MemoryCard);
    EXPECT_EQ(int16_t(read.PrinterGraphic.Number), 7);
    EXPECT_STREQ(read.PrinterGraphic.Name, "LOGO");
    EXPECT_EQ(read.RotateFlag, 7);
    EXPECT_EQ(read.GetPrintKind(), TObject::KindPrinterPicture);
    EXPECT_EQ(WriteBinary(read), bytes);

    // A record size beyond the record is refused.
    std::string oversized = bytes;
    // The size field begins 270 bytes before the end of the record. The check on the next line,
    // whose low byte is 266 & 0xFF = 10, stops the test if the layout changes, before it damages
    // some other field.
    const size_t sizeAt = oversized.size() - 4 - 266 - 2 + 2;
    ASSERT_EQ(uint8_t(oversized[sizeAt]), 266 & 0xFF);
    // The two bytes, low one first, make 0x0120 = 288. That is more than the 270 bytes left from
    // here to the end, so the reader has to throw and not read past the data.
    oversized[sizeAt] = char(0x20);
    oversized[sizeAt + 1] = char(0x01);
    TGraphics broken(label.get(), 7);
    EXPECT_THROW(ReadBinary(broken, oversized), TXOwl);
}

TEST_F(TGraphicsTest, OlderRecordsLackMirrorsResizeModeAndPrinterMemory) {
    auto label = MakeLabel();
    TGraphics source(label.get(), 5, 0, 0, dir_.file("logo.bmp"));
    source.VMirror = source.HMirror = true;
    // Differs from the default of 1, so that finding 0 in the version 24 record and 1 in the
    // version 8 record shows whether the value was read or defaulted.
    source.GRM = 0;
    source.MemoryCard = false;
    std::string bytes = WriteBinary(source);
    // The tail written at version 29: mirrors (4), GRM (2), MemoryCard (2).
    const std::string v12 = bytes.substr(0, bytes.size() - 2);
    // The label's version tells the reader which fields to expect. It has to be set before
    // reading, and the bytes have to be cut to match it.
    label->Version = 24;
    TGraphics read24(label.get(), 6);
    ReadBinary(read24, v12);
    EXPECT_FALSE(read24.MemoryCard);
    EXPECT_TRUE(read24.VMirror);
    EXPECT_EQ(read24.GRM, 0);

    // Version 8: no ZOrder in the head (bytes 63 and 64), no mirrors, no resize mode.
    std::string v8 = bytes.substr(0, bytes.size() - 8);
    v8.erase(63, 2);
    label->Version = 8;
    TGraphics read8(label.get(), 7);
    ReadBinary(read8, v8);
    EXPECT_FALSE(read8.VMirror);
    EXPECT_EQ(read8.GRM, 1);
    EXPECT_EQ(read8.ZOrder, -1);
    EXPECT_TRUE(read8.Dib);
    label->Version = 29;
}

TEST_F(TGraphicsTest, MirrorsAndTurnsMakeATransformedBitmap) {
    auto label = MakeLabel();
    TGraphics picture(label.get(), 5, 0, 0, dir_.file("logo.bmp"));
    picture.UpdateForPrinter();
    EXPECT_FALSE(picture.TransformedDib) << "nothing to change";
    picture.HMirror = true;
    picture.UpdateForPrinter();
    ASSERT_TRUE(picture.TransformedDib);
    // The red half was on the left, so after the mirroring the last column, 299, is red.
    EXPECT_EQ(picture.TransformedDib->GetImage().pixel(299, 0), qRgb(255, 0, 0));
    // The mirror is taken back before the turn, since both together would put the red half at the
    // top and not at the bottom.
    picture.HMirror = false;
    picture.Rotation = 90;
    picture.UpdateForPrinter();
    ASSERT_TRUE(picture.TransformedDib);
    EXPECT_EQ(picture.TransformedSize, TSize(150, 300));
    EXPECT_EQ(picture.TransformedDib->GetImage().pixel(0, 299), qRgb(255, 0, 0)) << "turned counter-clockwise";
}

// A metafile turns as a bitmap does, by each quarter: a picture whose left half holds its
// feature (the bitmap's red, the metafile's black square) has it at the bottom at 90
// degrees (counter-clockwise), at the right at 180 and at the top at 270, as printed and as
// the designer draws it after a turn.
TEST_F(TGraphicsTest, AMetaFileTurnsAsABitmapDoes) {
    auto label = MakeLabel();
    // A 1000 x 500 window with a filled black square on its left half.
    Bytes records;
    auto record = [&records](uint16_t function, std::initializer_list<int> words) {
        Put32(records, uint32_t(3 + words.size()));
        Put16(records, function);
        for (int w : words) Put16(records, w);
    };
    // The same window as in MetaFileBytes. At 300 dpi its 1000 x 500 thousandths of an inch are
    // 300 x 150 dots, so the 500 x 500 square covers 150 x 150 dots.
    record(0x020C, {500, 1000});
    record(0x02FC, {0, 0, 0, 0});  // a solid black brush, object 0
    record(0x012D, {0});
    record(0x041B, {500, 500, 0, 0});
    record(0x0000, {});
    Bytes meta = MetaFileBytes();
    // Keeps the 18 header bytes and drops the old records. The longest record is still 7 words, so
    // that header field stays right and only the file length needs a new value.
    meta.resize(18);
    meta.insert(meta.end(), records.begin(), records.end());
    // Bytes 6 and 7 are the low half of the file length in words. The records have 5 + 7 + 4 + 7 +
    // 3 = 26 words, which with the 9 of the header gives 35; the upper half stays 0.
    meta[6] = uint8_t(meta.size() / 2);
    meta[7] = uint8_t(meta.size() / 2 >> 8);
    WriteFile(dir_.file("square.wmf"), AsString(meta));

    struct Case {
        int degrees;
        TSize size;
        QRect featureIn;  // where the feature lies in the turned picture
    };
    const Case cases[] = {{90, {150, 300}, QRect(0, 150, 150, 150)},
                          {180, {300, 150}, QRect(150, 0, 150, 150)},
                          {270, {150, 300}, QRect(0, 0, 150, 150)}};
    for (const char* file : {"logo.bmp", "square.wmf"}) {
        TGraphics picture(label.get(), 5, 0, 0, dir_.file(file));
        picture.UpdateContents();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + " at " + std::to_string(c.degrees));
            // The angle is absolute. The same object goes through the three turns, and each result
            // must start from the untouched picture, or the turns would add up.
            picture.Rotation = c.degrees;
            picture.UpdateForPrinter();
            ASSERT_TRUE(picture.TransformedDib);
            EXPECT_EQ(picture.TransformedSize, c.size);
            const QImage& turned = picture.TransformedDib->GetImage();
            // The outside point is the inside point reflected through the middle of the turned
            // picture. At 90 degrees the inside is (74, 224) and the middle (74, 149), which puts
            // the outside at (74, 74), in the other half.
            const QPoint inside = c.featureIn.center(), outside = QRect(QPoint(), turned.size()).center() * 2 - inside;
            // Red and black both have a green part of 0 and white has 255, so one check serves the
            // bitmap and the metafile.
            EXPECT_LT(qGreen(turned.pixel(inside)), 128) << "the feature";
            EXPECT_EQ(turned.pixel(outside), qRgb(255, 255, 255)) << "the other half";
        }
    }

    // The designer draws the metafile turned, once the turn asked for its layout again.
    label->UsePrinterScale(true);
    TGraphics picture(label.get(), 5, 0, 0, dir_.file("square.wmf"));
    picture.UpdateContents();
    picture.UpdateForPrinter();
    picture.Rotation = 90;
    // Width and height change places because the turned picture stands upright. With the old
    // rectangle it would be drawn squeezed into a lying one.
    picture.Rect = TRect(0, 0, picture.GetHeight(), picture.GetWidth());
    picture.NeedsLayout = true;
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The block ends the device context before the page's pixels are read.
        TDC dc(page);
        picture.Draw(dc, TRect());
    }
    EXPECT_EQ(page.pixel(75, 225), qRgb(0, 0, 0)) << "the square at the bottom";
    EXPECT_EQ(page.pixel(75, 75), qRgb(255, 255, 255));
}

TEST_F(TGraphicsTest, AVariablePictureShowsTheUnknownPictureUntilAValueComes) {
    auto label = MakeLabel();
    auto* var = new TVar(label.get(), 10001);
    var->Name = "PIC";
    // The variable has to be in the label before the record is read, because the reading object
    // finds it there again.
    label->GetVariables().Add(var);
    TGraphics written(label.get(), 5);
    written.Var = var;
    written.GFormat = 1;
    written.FileName = "";
    written.Rect = TRect(0, 0, 1000, 1000);
    TGraphics read(label.get(), 6);
    ReadBinary(read, WriteBinary(written));
    EXPECT_EQ(read.Var, var);
    // The record holds an empty name, and reading puts question marks in its place and loads
    // unknown.bmp, so the object has something to show.
    EXPECT_EQ(read.FileName, "?????");
    ASSERT_TRUE(read.Dib);
    EXPECT_EQ(read.Dib->Width(), 8) << "unknown.bmp";

    // A value is a path from outside: through the path layer, a Windows path on a mapped drive.
    setenv("BRIMVALE_DRIVE_Q", dir_.path().c_str(), 1);
    // Values are fitted into StartRect and not into the current Rect, which changes with each
    // picture. 300 x 150 in 1000 x 1000 gives 1000 x 500.
    read.StartRect = read.Rect;
    // The spaces around the path are dropped, and the capitals still find the lower-case logo.bmp.
    EXPECT_EQ(read.SetValue("  Q:\\LOGO.BMP ", -1, 0), 1);
    EXPECT_EQ(read.FileName, dir_.file("logo.bmp"));
    EXPECT_EQ(read.Dib->Width(), 300);
    EXPECT_EQ(read.Rect.Size(), TSize(1000, 500)) << "fitted into the start rectangle";

    // A missing file outside a run shows the stand-in; the name stays.
    EXPECT_EQ(read.SetValue("Q:\\gone.bmp", -1, 0), 1);
    EXPECT_EQ(read.FileName, dir_.file("logo.bmp"));
    EXPECT_EQ(read.Dib->Width(), 8);
    // The environment belongs to the whole process, so the drive must not stay mapped for later
    // tests.
    unsetenv("BRIMVALE_DRIVE_Q");
}

TEST_F(TGraphicsTest, RecordsThatClaimMoreThanTheyHoldFail) {
    auto label = MakeLabel();
    TGraphics bitmap(label.get(), 5, 0, 0, dir_.file("logo.bmp"));
    bitmap.FileName.clear();
    const std::string bytes = WriteBinary(bitmap);
    // The packed bitmap ends the record, with its byte count in the 4 bytes before it. The damaged
    // records below are made from this position.
    const size_t countAt = bytes.size() - bitmap.Dib->GetPacked().size() - 4;
    struct Case {
        const char* what;
        std::string record;
    };
    std::string huge = bytes;
    // Low byte first this is 0x0FFFFFFF, about 268 million bytes. The length is passed to the
    // string because the next value begins with a zero byte, at which a plain literal would end.
    huge.replace(countAt, 4, std::string("\xff\xff\xff\x0f", 4));
    std::string longer = bytes;
    // 0x00100000 is 1048576 bytes, a believable size for a picture but more than the record has
    // left.
    longer.replace(countAt, 4, std::string("\x00\x00\x10\x00", 4));
    std::string badHeader = bytes;
    // The bitmap header starts behind the count and has its width at byte 4. The two bytes turn
    // 300 into 0x7F7F = 32639, while the pixel data stays as short as it was.
    badHeader[countAt + 4 + 4] = '\x7f';  // a width the bits do not cover
    badHeader[countAt + 4 + 5] = '\x7f';
    for (const Case& c : {Case{"count beyond any picture", huge}, Case{"count beyond the data", longer},
                          Case{"header beyond its bits", badHeader}, Case{"cut short", bytes.substr(0, 200)}}) {
        SCOPED_TRACE(c.what);
        TGraphics read(label.get(), 6);
        EXPECT_THROW(ReadBinary(read, c.record), TXOwl);
    }
}

TEST_F(TGraphicsTest, DrawsIntoItsRectangle) {
    auto label = MakeLabel();
    label->UsePrinterScale(true);
    TGraphics picture(label.get(), 5, 0, 0, dir_.file("logo.bmp"));
    QImage page(400, 200, QImage::Format_RGB32);
    // Black occurs nowhere in the logo, so an untouched pixel of the page differs from both of its
    // halves. The picture covers 300 x 150 of the 400 x 200 pixels.
    page.fill(Qt::black);
    {
        TDC dc(page);
        picture.Draw(dc, TRect());
    }
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(250, 100), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(350, 100), qRgb(0, 0, 0)) << "outside the picture";
}
