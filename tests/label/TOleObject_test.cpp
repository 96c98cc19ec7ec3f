// Embedded objects without OLE: the record, the placeholder part a stored part storage
// gives (class name, presentation picture, size), drawing the picture or a framed
// placeholder, and objects whose part gives no size.
#include <gtest/gtest.h>

#include <QImage>
#include <QBuffer>

#include "LabelTestSupport.h"
#include "label/TOcPart.h"
#include "label/TOleObject.h"
#include "platform/TCompoundFile.h"
#include "platform/TDC.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"
#include "platform/TXOwl.h"

namespace {

void Put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
}

// The class stream: a 28-byte header, then the user type as a counted text.
std::string CompObj(const std::string& userType) {
    std::string b(28, '\0');
    Put32(b, uint32_t(userType.size() + 1));
    b += userType;
    b.push_back('\0');
    return b;
}

// A presentation of a standard clipboard format, `width` x `height` in hundredths of a millimetre.
std::string Presentation(uint32_t format, int width, int height, const std::string& data) {
    std::string b;
    Put32(b, 0xFFFFFFFFu);
    Put32(b, format);
    Put32(b, 4);  // no target device
    for (uint32_t v : {1u, 0xFFFFFFFFu, 2u, 0u}) Put32(b, v);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put32(b, uint32_t(data.size()));
    return b + data;
}

std::string PackedDib() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return file.mid(14).toStdString();
}

std::shared_ptr<platform::TStorage> PartStorage(platform::TCompoundFile& file, const char* name,
                                                const std::string& compObj, const std::string& presentation) {
    std::shared_ptr<platform::TStorage> storage;
    EXPECT_EQ(file.Root()->CreateStorage(name, platform::StgCreate::Replace, storage), platform::StgResult::Ok);
    std::shared_ptr<platform::TStorageStream> stream;
    if (!compObj.empty() && storage->CreateStream("\001CompObj", platform::StgCreate::Replace, stream) == platform::StgResult::Ok)
        stream->SetBytes(compObj);
    if (!presentation.empty() &&
        storage->CreateStream("\002OlePres000", platform::StgCreate::Replace, stream) == platform::StgResult::Ok)
        stream->SetBytes(presentation);
    return storage;
}

}  // namespace

class TOleObjectTest : public LabelTest {};

TEST_F(TOleObjectTest, TheRecordKeepsThePartName) {
    auto label = MakeLabel();
    TOleObject object(label.get(), 5);
    object.Rect = TRect(100, 100, 600, 400);
    object.PartName = "Part 3";
    const std::string bytes = WriteBinary(object);
    TOleObject read(label.get(), 6);
    ReadBinary(read, bytes);
    EXPECT_EQ(read.PartName, "Part 3");
    EXPECT_EQ(read.Kind, TObject::KindOle);
    EXPECT_EQ(WriteBinary(read), bytes);
    EXPECT_THROW(ReadBinary(read, bytes.substr(0, bytes.size() - 3)), TXOwl);
    EXPECT_THROW(object.SetPart(nullptr), TXOwl);
}

TEST_F(TOleObjectTest, APartStorageGivesClassPictureAndSize) {
    auto file = platform::TCompoundFile::CreateInMemory();
    auto pictured = PartStorage(*file, "Part1", CompObj("Paintbrush Picture"), Presentation(8, 5000, 2500, PackedDib()));
    auto bare = PartStorage(*file, "Part2", CompObj("Sound Recorder"), "");
    auto broken = PartStorage(*file, "Part3", "", Presentation(8, 5000, 2500, PackedDib()).substr(0, 40));

    auto part = TOcPart::FromStorage("Part1", pictured);
    EXPECT_EQ(part->GetClassName(), "Paintbrush Picture");
    EXPECT_TRUE(part->HasPicture());
    EXPECT_EQ(part->GetRect(), TRect(0, 0, 500, 250)) << "hundredths of a millimetre to part units";
    EXPECT_EQ(part->GetStorage(), pictured) << "the storage is kept as it is";

    auto silent = TOcPart::FromStorage("Part2", bare);
    EXPECT_EQ(silent->GetClassName(), "Sound Recorder");
    EXPECT_FALSE(silent->HasPicture());
    auto damaged = TOcPart::FromStorage("Part3", broken);
    EXPECT_FALSE(damaged->HasPicture());
    EXPECT_EQ(damaged->GetRect(), TRect());

    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDC dc(image);
        part->Draw(dc, TRect(0, 0, 100, 100));
        silent->Draw(dc, TRect(100, 0, 200, 100));
    }
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 255)) << "the presentation picture";
    EXPECT_EQ(image.pixel(100, 50), qRgb(0, 0, 0)) << "the placeholder's frame";
    EXPECT_EQ(image.pixel(150, 90), qRgb(255, 255, 255));
}

TEST_F(TOleObjectTest, ANewObjectTakesItsPartsSizeOrIsLost) {
    auto label = MakeLabel();
    TOcPartList parts;
    TOcPart* sized = parts.Add(std::make_unique<TOcPart>("Part1", TRect(10, 20, 60, 45)));
    TOcPart* empty = parts.Add(std::make_unique<TOcPart>("Part2", TRect()));
    TOleObject* first = label->InsertOleObject(sized);
    TOleObject* second = label->InsertOleObject(empty);
    EXPECT_EQ(first->GetRect().Size(), TSize());
    QImage image(100, 100, QImage::Format_RGB32);
    TDC dc(image);
    first->Draw(dc, TRect());
    EXPECT_EQ(first->GetRect(), TRect(100, 200, 600, 450));
    EXPECT_FALSE(first->Lost);
    EXPECT_EQ(label->FindObject(first->ID), first) << "re-sorted in the label";
    second->Draw(dc, TRect());
    EXPECT_TRUE(second->Lost);

    // A moved object moves its part along.
    first->BeginTracking();
    first->Move(TPoint(23, 7));
    EXPECT_EQ(sized->GetRect().TopLeft(), TPoint(12, 20));
}
