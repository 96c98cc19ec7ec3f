// Pictures: packed DIBs kept byte for byte, the file readers behind dibRead (BMP,
// PCX, PUT, GIF, JPEG), mirroring and turning, and the metafile player with the
// placeable metafile reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/TDC.h"
#include "platform/TDib.h"
#include "platform/TMetaFile.h"
#include "platform/TPlaceableWMF.h"
#include "platform/picture_readers.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void Put16Into(Bytes& b, size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A BMP file of `image` as Qt writes it.
Bytes BmpFile(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return Bytes(data.begin(), data.end());
}

QImage TwoColourImage() {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(4, 2, qRgb(0, 0, 255));
    return image;
}

// A metafile: header, then the records given, then the end record.
Bytes MetaFile(const std::vector<Bytes>& records, int objects) {
    Bytes body;
    size_t largest = 3;
    for (const Bytes& r : records) {
        body.insert(body.end(), r.begin(), r.end());
        largest = std::max(largest, r.size() / 2);
    }
    Bytes end = {3, 0, 0, 0, 0, 0};
    body.insert(body.end(), end.begin(), end.end());
    Bytes meta;
    Put16(meta, 1);
    Put16(meta, 9);
    Put16(meta, 0x0300);
    Put32(meta, uint32_t((18 + body.size()) / 2));
    Put16(meta, objects);
    Put32(meta, uint32_t(largest));
    Put16(meta, 0);
    meta.insert(meta.end(), body.begin(), body.end());
    return meta;
}

Bytes Record(uint16_t function, std::initializer_list<int> words) {
    Bytes r;
    Put32(r, uint32_t(3 + words.size()));
    Put16(r, function);
    for (int w : words) Put16(r, w);
    return r;
}

// A red box in the middle of a 100 x 100 picture.
Bytes RedBoxMetaFile() {
    return MetaFile({Record(0x020C, {100, 100}),                 // SetWindowExt (y, x)
                     Record(0x02FC, {0, 0x00FF, 0x0000, 0}),     // CreateBrushIndirect solid red
                     Record(0x012D, {0}),                        // SelectObject 0
                     Record(0x02FA, {5, 0, 0, 0, 0}),            // CreatePenIndirect null pen
                     Record(0x012D, {1}),                        // SelectObject 1
                     Record(0x041B, {75, 75, 25, 25})},          // Rectangle (bottom, right, top, left)
                    2);
}

Bytes Placeable(const Bytes& meta, int left, int top, int right, int bottom) {
    Bytes b;
    Put32(b, 0x9AC6CDD7u);
    Put16(b, 0);
    Put16(b, left);
    Put16(b, top);
    Put16(b, right);
    Put16(b, bottom);
    Put16(b, 1440);
    Put32(b, 0);
    Put16(b, 0);
    b.insert(b.end(), meta.begin(), meta.end());
    return b;
}

// A PCX file with 1 bit per pixel in one plane, 8 x 2, the rows given, run-length coded.
Bytes MonoPcx(uint8_t row0, uint8_t row1) {
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 1;
    b[8] = 7;   // xmax
    b[10] = 1;  // ymax
    b[65] = 1;
    b[66] = 2;  // bytes per line (one padding byte)
    for (uint8_t v : {row0, uint8_t(0), row1, uint8_t(0)}) {
        if ((v & 0xC0) == 0xC0) b.push_back(0xC1);
        b.push_back(v);
    }
    return b;
}

}  // namespace

TEST(TDibTest, PackedBytesComeBackUnchanged) {
    const Bytes file = BmpFile(TwoColourImage());
    const Bytes packed(file.begin() + 14, file.end());
    auto dib = TDib::FromPacked(packed);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPacked(), packed);
    EXPECT_EQ(dib->Width(), 5);
    EXPECT_EQ(dib->Height(), 3);
    EXPECT_EQ(dib->GetImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(dib->GetImage().pixel(4, 2), qRgb(0, 0, 255));
}

TEST(TDibTest, PackedBytesAreCheckedAgainstTheirHeader) {
    const Bytes file = BmpFile(TwoColourImage());
    const Bytes packed(file.begin() + 14, file.end());
    // Cut short: the bits the header calls for are not there.
    EXPECT_FALSE(TDib::FromPacked(std::span(packed).first(packed.size() - 1)));
    EXPECT_FALSE(TDib::FromPacked(std::span(packed).first(20)));
    EXPECT_FALSE(TDib::FromPacked({}));
    // A width that would need gigabytes.
    Bytes huge = packed;
    huge[4] = 0xFF;
    huge[5] = 0xFF;
    huge[6] = 0xFF;
    huge[7] = 0x7F;
    EXPECT_FALSE(TDib::FromPacked(huge));
    // A colour table larger than 256 entries.
    Bytes table = packed;
    table[32] = 0x01;
    table[33] = 0x01;
    EXPECT_FALSE(TDib::FromPacked(table));
}

TEST(TDibTest, MonochromePicturesPackWithTheirTwoColours) {
    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    mono.setPixel(8, 1, 1);
    auto dib = TDib::FromImage(mono);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->BitsPerPixel(), 1);
    EXPECT_EQ(dib->NumColors(), 2);
    // 40-byte header, two 4-byte colours, two rows of 4 bytes.
    EXPECT_EQ(dib->GetPacked().size(), 40u + 8 + 8);
    auto again = TDib::FromPacked(dib->GetPacked());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetImage().pixel(8, 1), qRgb(0, 0, 0));
    EXPECT_EQ(again->GetImage().pixel(0, 0), qRgb(255, 255, 255));
}

TEST(TDibTest, ReadsPictureFilesOfEveryKind) {
    TempDir dir;
    const Bytes bmp = BmpFile(TwoColourImage());
    WriteFile(dir.file("logo.bmp"), AsString(bmp));
    WriteFile(dir.file("logo.pcx"), AsString(MonoPcx(0x80, 0x01)));
    Bytes put = {0xFD, 0, 0, 0, 0, 6, 0};  // BSAVE header, 6 bytes follow
    Put16(put, 8);
    Put16(put, 1);
    put.push_back(0x81);
    put.push_back(0);  // padding inside the BSAVE length
    WriteFile(dir.file("logo.put"), AsString(put));
    TwoColourImage().save(QString::fromStdString(dir.file("logo.jpg")), "JPG");
    // A 1 x 1 GIF with a black dot.
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                       ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
    WriteFile(dir.file("dot.gif"), AsString(gif));

    auto fromBmp = dibRead(dir.file("logo.bmp").c_str(), 0);
    ASSERT_TRUE(fromBmp);
    EXPECT_EQ(fromBmp->GetPacked(), Bytes(bmp.begin() + 14, bmp.end()));

    auto fromPcx = dibRead(dir.file("LOGO.PCX").c_str(), 0);  // the path layer matches the case
    ASSERT_TRUE(fromPcx);
    EXPECT_EQ(fromPcx->Width(), 8);
    EXPECT_EQ(fromPcx->Height(), 2);
    EXPECT_EQ(fromPcx->GetImage().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(fromPcx->GetImage().pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(fromPcx->GetImage().pixel(7, 1), qRgb(255, 255, 255));

    auto fromPut = dibRead(dir.file("logo.put").c_str(), 0);
    ASSERT_TRUE(fromPut);
    EXPECT_EQ(fromPut->Width(), 8);
    EXPECT_EQ(fromPut->GetImage().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(fromPut->GetImage().pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(fromPut->GetImage().pixel(7, 0), qRgb(0, 0, 0));

    auto fromJpg = dibRead(dir.file("logo.jpg").c_str(), 0);
    ASSERT_TRUE(fromJpg);
    EXPECT_EQ(fromJpg->Width(), 5);
    auto fromGif = dibRead(dir.file("dot.gif").c_str(), 0);
    ASSERT_TRUE(fromGif);
    EXPECT_EQ(fromGif->Width(), 1);

    EXPECT_FALSE(dibRead(dir.file("missing.bmp").c_str(), 0));
    EXPECT_FALSE(dibRead(nullptr, 0));
}

TEST(PictureReadersTest, ShortOrInconsistentFilesGiveNoPicture) {
    Bytes pcx = MonoPcx(0x80, 0x01);
    EXPECT_TRUE(platform::ReadPcx(std::span(pcx).first(pcx.size() - 1)).isNull());  // data ends early
    Bytes narrow = pcx;
    narrow[8] = 40;  // 41 dots wide with 2 bytes per line
    EXPECT_TRUE(platform::ReadPcx(narrow).isNull());
    Bytes planes = pcx;
    planes[65] = 7;
    EXPECT_TRUE(platform::ReadPcx(planes).isNull());
    EXPECT_TRUE(platform::ReadPcx(std::span(pcx).first(100)).isNull());

    Bytes put;
    Put16(put, 16);
    Put16(put, 2);
    put.insert(put.end(), {1, 2, 3});  // one byte short
    EXPECT_TRUE(platform::ReadPut(put).isNull());
    const Bytes longBsave = {0xFD, 0, 0, 0, 0, 100, 0, 8, 0, 1, 0, 0xFF};
    EXPECT_TRUE(platform::ReadPut(longBsave).isNull());
}

// Headers that claim far more than their files hold are refused before any room is
// taken for what they claim: a 130-byte PCX once asked for 7.8 GB.
TEST(PictureReadersTest, HeadersClaimingMoreThanTheFileHoldsAreRefusedUnallocated) {
    // 30000 dots wide and high, 4 planes of 65535 bytes a line, and two bytes of runs.
    Bytes hugePcx(128, 0);
    hugePcx[0] = 0x0A;
    hugePcx[1] = 5;
    hugePcx[2] = 1;
    hugePcx[3] = 1;
    Put16Into(hugePcx, 8, 29999);
    Put16Into(hugePcx, 10, 29999);
    hugePcx[65] = 4;
    Put16Into(hugePcx, 66, 65535);
    hugePcx.push_back(0xFF);
    hugePcx.push_back(0x00);
    ASSERT_EQ(hugePcx.size(), 130u);

    Bytes widePcx = MonoPcx(0x80, 0x01);
    Put16Into(widePcx, 8, 30000);  // one dot past the largest side
    Put16Into(widePcx, 66, 3751);

    // One run of 63 bytes decodes 63 bytes; 64 lines of one byte need more than it holds.
    Bytes longPcx = MonoPcx(0x80, 0x01);
    longPcx.resize(128);
    Put16Into(longPcx, 10, 63);
    Put16Into(longPcx, 66, 1);
    longPcx.push_back(0xFF);
    longPcx.push_back(0x00);

    Bytes hugePut;
    Put16(hugePut, 30001);
    Put16(hugePut, 1);
    hugePut.resize(hugePut.size() + 3751, 0);

    struct Case {
        const char* name;
        Bytes bytes;
        QImage (*reader)(std::span<const uint8_t>);
    };
    const Case cases[] = {
        {"PCX of 7.8 GB in 130 bytes", hugePcx, platform::ReadPcx},
        {"PCX wider than the largest side", widePcx, platform::ReadPcx},
        {"PCX with more lines than its runs make", longPcx, platform::ReadPcx},
        {"PUT wider than the largest side", hugePut, platform::ReadPut},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.reader(c.bytes).isNull()) << c.name;

    // Exactly as many lines as the runs make is still a picture.
    Bytes fullPcx = longPcx;
    Put16Into(fullPcx, 10, 62);
    EXPECT_EQ(platform::ReadPcx(fullPcx).height(), 63);

    // A DIB header of 30001 dots a side.
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, 30001);
    Put32(dib, 1);
    Put16(dib, 1);
    Put16(dib, 1);
    Put32(dib, 0);
    dib.resize(40 + 8 + 3752, 0);
    EXPECT_FALSE(TDib::FromPacked(dib));

    // A GIF of a few bytes whose screen is 57341 dots wide, read through Qt.
    TempDir dir;
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0xFD, 0xDF, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                 ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
    WriteFile(dir.file("wide.gif"), AsString(gif));
    EXPECT_FALSE(dibRead(dir.file("wide.gif").c_str(), 0));
    Put16Into(gif, 6, 30000);
    WriteFile(dir.file("widest.gif"), AsString(gif));
    EXPECT_TRUE(dibRead(dir.file("widest.gif").c_str(), 0)) << "a screen of the largest side";
}

TEST(TDibTest, MirrorsAndTurns) {
    auto dib = TDib::FromImage(TwoColourImage());
    ASSERT_TRUE(dib);
    auto mirrored = dibMirror(*dib, 1);
    EXPECT_EQ(mirrored->GetImage().pixel(4, 0), qRgb(255, 0, 0));
    auto both = dibMirror(*dib, 3);
    EXPECT_EQ(both->GetImage().pixel(4, 2), qRgb(255, 0, 0));

    // A quarter turn counter-clockwise: the top-left corner goes to the bottom-left.
    auto turned = dibRotate(*dib, -90, 0, TColor::White);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->Width(), 3);
    EXPECT_EQ(turned->Height(), 5);
    EXPECT_EQ(turned->GetImage().pixel(0, 4), qRgb(255, 0, 0));
    EXPECT_EQ(turned->GetImage().pixel(2, 0), qRgb(0, 0, 255));

    // Any other angle leaves the corners in the background colour.
    auto slanted = dibRotate(*dib, -30, 0, TColor(0, 255, 0));
    ASSERT_TRUE(slanted);
    EXPECT_GT(slanted->Width(), 5);
    EXPECT_EQ(slanted->GetImage().pixel(0, 0), qRgb(0, 255, 0));
}

TEST(TMetaFileTest, PlaysIntoTheAreaGiven) {
    auto meta = TMetaFile::FromBytes(RedBoxMetaFile());
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->GetPlaySize(), TSize(100, 100));
    EXPECT_EQ(meta->GetBits(), RedBoxMetaFile());

    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDC dc(image);
        meta->Play(dc, TRect(100, 0, 200, 100), meta->GetPlaySize());
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT);  // the context's state comes back
    }
    EXPECT_EQ(image.pixel(150, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(110, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
}

TEST(TMetaFileTest, MalformedBytesAreRefused) {
    Bytes meta = RedBoxMetaFile();
    EXPECT_FALSE(TMetaFile::FromBytes(std::span(meta).first(17)));
    Bytes wrongType = meta;
    wrongType[0] = 7;
    EXPECT_FALSE(TMetaFile::FromBytes(wrongType));
    // A record whose size reaches past the bytes.
    Bytes longRecord = meta;
    longRecord[18] = 0xFF;
    longRecord[19] = 0xFF;
    EXPECT_FALSE(TMetaFile::FromBytes(longRecord));
    // A polygon that claims more points than its record holds plays nothing and stops.
    auto polygon = TMetaFile::FromBytes(MetaFile({Record(0x0324, {200, 1, 1})}, 0));
    ASSERT_TRUE(polygon);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    polygon->Play(dc, TRect(0, 0, 10, 10), TSize(10, 10));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(TPlaceableWMFTest, ReadsTheMetaFileAndTheBoundingBox) {
    TempDir dir;
    WriteFile(dir.file("logo.wmf"), AsString(Placeable(RedBoxMetaFile(), 10, 20, 1450, 740)));
    TPlaceableWMF placeable(dir.file("logo.wmf").c_str());
    ASSERT_TRUE(placeable.HasMetaFile());
    EXPECT_EQ(placeable.GetSize(), TSize(1440, 720));
    auto meta = placeable.Release();
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->GetBits(), RedBoxMetaFile());
    EXPECT_FALSE(placeable.HasMetaFile());
    // The plain reader does not take a placeable file.
    EXPECT_FALSE(TMetaFile::ReadFile(dir.file("logo.wmf").c_str()));
}

TEST(TPlaceableWMFTest, AnythingElseGivesNoMetaFile) {
    TempDir dir;
    WriteFile(dir.file("plain.wmf"), AsString(RedBoxMetaFile()));
    EXPECT_FALSE(TPlaceableWMF(dir.file("plain.wmf").c_str()).HasMetaFile());
    EXPECT_TRUE(TMetaFile::ReadFile(dir.file("plain.wmf").c_str()));
    // The metafile header claims more words than the file holds.
    Bytes claims = Placeable(RedBoxMetaFile(), 0, 0, 10, 10);
    claims[28] = 0xFF;
    claims[29] = 0xFF;
    WriteFile(dir.file("claims.wmf"), AsString(claims));
    EXPECT_FALSE(TPlaceableWMF(dir.file("claims.wmf").c_str()).HasMetaFile());
    Bytes shortHeader = Placeable(RedBoxMetaFile(), 0, 0, 10, 10);
    shortHeader.resize(30);
    WriteFile(dir.file("short.wmf"), AsString(shortHeader));
    EXPECT_FALSE(TPlaceableWMF(dir.file("short.wmf").c_str()).HasMetaFile());
    EXPECT_FALSE(TPlaceableWMF(dir.file("none.wmf").c_str()).HasMetaFile());
}

// A picture that is a FIFO nobody writes, or a device, gives no picture at once: every
// reader of picture files refuses it instead of waiting on it.
TEST(PictureReadersTest, NoFileIsWaitedOn) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const char* extension : {".bmp", ".wmf"}) {
        const std::string fifo = dir.file(std::string("stalled") + extension);
        std::filesystem::create_symlink(dir.file("fifo"), fifo);
        SCOPED_TRACE(fifo);
        EXPECT_FALSE(dibRead(fifo.c_str(), 0));
        EXPECT_FALSE(TMetaFile::IsMetaFileFile(fifo.c_str()));
        EXPECT_FALSE(TMetaFile::ReadFile(fifo.c_str()));
        EXPECT_FALSE(TPlaceableWMF(fifo.c_str()).HasMetaFile());
    }
    EXPECT_FALSE(dibRead("/dev/zero", 0));
}

TEST(TPlaceableWMFTest, LargeMetaFilesAreReadWhole) {
    // More than 64 KB of records.
    std::vector<Bytes> records = {Record(0x020C, {10, 10})};
    for (int i = 0; i < 7000; ++i) records.push_back(Record(0x0214, {1, 1}));
    const Bytes meta = MetaFile(records, 0);
    ASSERT_GT(meta.size(), 65536u);
    TempDir dir;
    WriteFile(dir.file("big.wmf"), AsString(Placeable(meta, 0, 0, 10, 10)));
    TPlaceableWMF placeable(dir.file("big.wmf").c_str());
    ASSERT_TRUE(placeable.HasMetaFile());
    EXPECT_EQ(placeable.Release()->GetBits().size(), meta.size());
}
