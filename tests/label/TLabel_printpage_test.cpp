// Printing a label position through an own printer driver: the element records as a
// recording driver receives them, the bands it asks to draw in, the picture band
// bitmap, and failures of the driver.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <array>
#include <cstring>
#include <optional>

#include "PrintingTestSupport.h"
#include "services/TDeskTop.h"
#include "label/TGraphics.h"
#include "label/TRectangle.h"
#include "platform/RecordingDriver.h"
#include "platform/TPrintDC.h"
#include "variables/TFormat.h"
#include "variables/TVar.h"

namespace {

using platform::RecordingDriver;

// Sub codes under which the recording driver files what it is sent. The tests pass them to Answer
// and RecordsOf and compare them with a record's subCode.
constexpr int Element = 6095, Thickness = 6096, Bitmap = 6116;

// Reads a signed 16-bit word, low byte first, at a byte offset: the bytes FE FF give -2. A record
// too short for the offset makes at() throw, so the test fails instead of reading past the end.
int16_t Word(const std::vector<uint8_t>& bytes, size_t offset) {
    return int16_t(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

// Joins two words, the low one first. Both pass through uint16_t because a negative low word would
// otherwise spread its sign over the high half: words -1 and 0 give 65535, not -1.
int32_t Long(const std::vector<uint8_t>& bytes, size_t offset) {
    return int32_t(uint32_t(uint16_t(Word(bytes, offset))) | uint32_t(uint16_t(Word(bytes, offset + 2))) << 16);
}

// Builds a zero-filled driver answer of the given size. The first of each pair is a byte offset,
// not a word index, and the writes are unchecked, so offset + 1 must stay below size. {2, 3} puts
// 3 into byte 2 and 0 into byte 3.
std::vector<uint8_t> Words(std::initializer_list<std::pair<size_t, int16_t>> words, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    for (const auto& [offset, value] : words) {
        bytes[offset] = uint8_t(value);
        bytes[offset + 1] = uint8_t(uint16_t(value) >> 8);
    }
    return bytes;
}

// An object printed as three elements, one band of its height each, that keeps what
// it was asked to draw.
class TThreeElements : public TObject {
public:
    // Takes the kind of a box so that the Kinds table lets PrintPage print it.
    TThreeElements(TLabel* label, int32_t id, int x, int y) : TObject(label, id, x, y, 1000, 300) { Kind = KindBox; }
    using TObject::GetBoundingRect;
    using TObject::MakePrinterElement;
    int GetElementCount() override { return 3; }
    // Cuts the 300 units of height into strips of 100: for an object at top 500, element 1 reaches
    // from 600 to 700 over the full width.
    TRect GetBoundingRect(int element) override {
        return TRect(Rect.left, Rect.top + element * 100, Rect.right, Rect.top + (element + 1) * 100);
    }
    // Draws nothing and notes the band and the element in the order of the calls, so that a test
    // can see how often an element was repeated.
    int MakePrinterElement(TDC&, const TRect& band, int element) override {
        drawn.emplace_back(band, element);
        return 0;
    }
    std::vector<std::pair<TRect, int>> drawn;
};

// A PDF printer context that keeps the bands it gave.
class TBandRecordingDC : public TPrintDC {
public:
    using TPrintDC::TPrintDC;
    // The base class has to run first, since it fills the output that is copied here. The band is
    // kept whatever the result, so the empty one that ends a page is listed too.
    int Escape(int escape, int inputSize, const void* input, void* output) override {
        const int result = TPrintDC::Escape(escape, inputSize, input, output);
        if (escape == NEXTBAND) bands.push_back(*static_cast<TRect*>(output));
        return result;
    }
    std::vector<TRect> bands;
};

// Default table for Print. An object whose kind is not in the table handed to PrintPage is passed
// over, which the last test uses with a table of lines alone.
const TPrintKindEntry Kinds[] = {{TObject::KindBox, 3}, {TObject::KindLine, 3}, {TObject::KindPicture, 3}};

class OwnDriverPage : public printing_test::PrintingTest {
protected:
    // Label and page get the same size, 5000 by 3000 units of 0.01 mm, which matches the 50 by 30
    // mm paper that Printer() sets up.
    void SetUp() override {
        PrintingTest::SetUp();
        label = MakeLabel();
        TLabelSettings& s = label->Settings;
        s.LabelSizeX = s.PageSizeX = 5000;
        s.LabelSizeY = s.PageSizeY = 3000;
        label->UsePrinterScale(true);
    }
    std::shared_ptr<RecordingDriver> Driver(int16_t version) {
        auto driver = InstallOwnDriver(*label, version);
        // Drops anything recorded while the driver was being installed, so that at(0) in a test is
        // the first record of its own printing.
        driver->ClearRecords();
        return driver;
    }
    // Makes the context on first use and hands out the same one afterwards, so the bands of
    // several Print calls in one test add up. The margins are zero, which lets the label area fill
    // the paper.
    TBandRecordingDC& Printer() {
        if (!dc) {
            const QPageLayout page(QPageSize(QSizeF(50, 30), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                   QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
            dc = std::make_unique<TBandRecordingDC>(dir.file("page.pdf"), page, 300);
        }
        return *dc;
    }
    // Returns what PrintPage returns: 0 for success, a negative value for a failure of the driver.
    // The count is passed apart from the table because the pointer no longer knows the array's
    // length.
    int Print(int labelIndex = 0, const TPrintKindEntry* kinds = Kinds, int count = 3) {
        return label->PrintPage(Printer(), kinds, count, labelIndex);
    }
    // Hands back the object already added to the label, so a test can go on changing it before it
    // prints.
    TRectangle* Box(int x, int y, int w, int h) {
        auto* box = new TRectangle(label.get(), label->IncLastObjectId(), x, y, w, h, false, false);
        label->AddObject(box, false);
        return box;
    }

    // Members go in reverse order: the printer context first, then the label, and last the
    // directory that holds the context's PDF file.
    testing_support::TempDir dir;
    std::unique_ptr<TLabel> label;
    std::unique_ptr<TBandRecordingDC> dc;
};

TEST_F(OwnDriverPage, AVersion1DriverGets18ByteRecordsAndEveryElementBetweenTwoBands) {
    auto driver = Driver(1);
    // Answer 1 asks for one drawing of the element by the program, which shows up as a Thickness
    // record for each box.
    driver->Answer(Element, {.result = 1, .answer = 1, .data = {}});
    Box(100, 100, 1000, 500);
    Box(2000, 100, 1000, 500);
    ASSERT_EQ(Print(), 0);
    const auto records = driver->RecordsOf(Element);
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.data.size(), 42u) << "always sent in the whole record";
        EXPECT_EQ(Word(record.data, 0), 18);
    }
    EXPECT_EQ(driver->RecordsOf(Thickness).size(), 2u) << "each box drawn once";
    ASSERT_EQ(Printer().bands.size(), 4u);
    // Bands come in pairs, one pair to a box: the whole page at even places and an empty rectangle
    // after it.
    for (size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(Printer().bands[i], TRect(0, 0, Printer().GetDeviceCaps(HORZRES), Printer().GetDeviceCaps(VERTRES)));
        EXPECT_TRUE(Printer().bands[i + 1].IsEmpty()) << "the second band ends the page";
    }

    // The boxes stay in the label, so the second driver is offered the same objects. The first
    // word, 18 for version 1, becomes 28 here and 42 for version 3.
    auto driver2 = Driver(2);
    driver2->Answer(Element, {.result = 1, .answer = 0, .data = {}});
    ASSERT_EQ(Print(), 0);
    EXPECT_EQ(Word(driver2->RecordsOf(Element).at(0).data, 0), 28);
    EXPECT_TRUE(driver2->RecordsOf(Thickness).empty()) << "answer 0: the printer draws it";
}

TEST_F(OwnDriverPage, TheRecordCarriesTheObjectsPlaceKindColourClockAndCounter) {
    auto driver = Driver(3);
    // The box runs from -200 to 800 across and from 100 to 3600 down, while the label ends at
    // 3000. The left and bottom edges get clipped, the top and right ones do not.
    TRectangle* box = Box(-200, 100, 1000, 3500);  // reaches beyond the label area
    box->Color = TColor(10, 20, 30);
    // A local variable that ends before the fixture's label does, which is why box->Var is cleared
    // again after printing.
    TVar clock(label.get(), 12);
    clock.InputType = TVar::PrinterClock;
    clock.FormatID = TFormat::DateId;
    clock.IncrementType = 3;
    clock.Step.StepDay = 2;
    clock.Step.StepMon = 1;
    clock.Step.StepYear = 3;
    box->Var = &clock;
    box->PrintFlag = true;
    box->PrintWords[TObject::PrintWordStep] = -2;
    box->PrintWords[TObject::PrintWordRepeat] = 5;
    // While this is set, word 6 of the record carries the variable's id, 12. It is switched off
    // right after printing because the desktop is shared state.
    DeskTop().DownloadRunning = true;
    ASSERT_EQ(Print(), 0);
    DeskTop().DownloadRunning = false;
    box->Var = nullptr;
    const std::vector<uint8_t> r = driver->RecordsOf(Element).at(0).data;
    // The label area in device dots, against whose bottom the clipped edge is compared.
    const TRect area = label->GetPrinterScale().LabelToDeviceRect(0, 0, 5000, 3000);
    EXPECT_EQ(Word(r, 0), 42);
    EXPECT_EQ(Word(r, 2), 1) << "value changed";
    EXPECT_EQ(Word(r, 4), box->ID) << "label index 0";
    EXPECT_EQ(Word(r, 6), 12) << "the variable during a download";
    EXPECT_EQ(Word(r, 8), 0) << "clipped to the area's left";
    EXPECT_EQ(Word(r, 10), label->GetPrinterScale().LabelToDevice(100, false));
    EXPECT_EQ(Word(r, 12), label->GetPrinterScale().LabelToDevice(800, true));
    EXPECT_EQ(Word(r, 14), area.bottom) << "clipped to the area's bottom";
    EXPECT_EQ(Word(r, 16), int(TObject::KindBox));
    EXPECT_EQ(Word(r, 18), 2) << "a printer-clock date";
    // The colour takes two words, at 20 and 22, so it is read as a long.
    EXPECT_EQ(uint32_t(Long(r, 20)), TColor(10, 20, 30).GetValue());
    EXPECT_EQ(Word(r, 24), -2);
    EXPECT_EQ(Word(r, 26), 5);
    // The date step fills the last three words, day, month and year. The words from 28 to 34 are
    // left out here: that is where a driver writes its band.
    EXPECT_EQ(Word(r, 36), 2);
    EXPECT_EQ(Word(r, 38), 1);
    EXPECT_EQ(Word(r, 40), 3);
}

TEST_F(OwnDriverPage, ElementIdsCountTheLabelOnTheSheetUnlessTheDriverWantsPlainIds) {
    auto driver = Driver(3);
    TRectangle* box = Box(100, 100, 1000, 500);
    while (label->GetLastObjectId() < 9) label->IncLastObjectId();
    // The last object id has been brought to 9, so label index 1 adds 10 and the ids of the second
    // label cannot meet those of the first.
    ASSERT_EQ(Print(1), 0);
    EXPECT_EQ(Word(driver->RecordsOf(Element).at(0).data, 4), 10 + box->ID);

    driver->Answer(6117, {.result = 1, .answer = 0, .data = Words({{0, 74}, {6, 1}}, 74)});
    // The new answer counts once the label has queried the driver again. The records are then
    // cleared, or at(0) would still be that of the first printing.
    label->GetVisor().QueryDriver();
    driver->ClearRecords();
    ASSERT_EQ(Print(1), 0);
    EXPECT_EQ(Word(driver->RecordsOf(Element).at(0).data, 4), box->ID);
}

TEST_F(OwnDriverPage, EachElementIsOfferedAndDrawnInEveryBandTheDriverAsksFor) {
    auto driver = Driver(3);
    auto* object = new TThreeElements(label.get(), label->IncLastObjectId(), 500, 500);
    label->AddObject(object, false);
    // The first element twice more, then once for each of the others. The driver
    // writes its band into the record; in the last answer the band's top equals its
    // bottom, which takes the element's bottom instead.
    const int16_t answers[] = {2, 2, 1, 1, 1};
    size_t asked = 0;
    driver->AnswerWith([&](const RecordingDriver::Record& request) -> std::optional<RecordingDriver::Reply> {
        if (request.subCode != Element || asked >= std::size(answers)) return std::nullopt;
        std::vector<uint8_t> reply = request.data;
        // asked still holds the number of earlier requests here, as it is raised in the return
        // below; 4 is therefore the fifth and last one.
        const int16_t bottom = asked == 4 ? 6 : 8;
        for (const auto& [offset, value] : {std::pair{28, 5}, {30, 6}, {32, 7}, {34, bottom}}) {
            reply[size_t(offset)] = uint8_t(value);
            reply[size_t(offset) + 1] = 0;
        }
        return RecordingDriver::Reply{.result = 1, .answer = answers[asked++], .data = reply};
    });
    ASSERT_EQ(Print(), 0);
    const auto records = driver->RecordsOf(Element);
    ASSERT_EQ(records.size(), 5u);
    for (const auto& record : records) EXPECT_EQ(Word(record.data, 4), object->ID) << "one id for every element";
    ASSERT_EQ(object->drawn.size(), 5u);
    const int elements[] = {0, 0, 0, 1, 2};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(object->drawn[i].second, elements[i]) << i;
    EXPECT_EQ(object->drawn[0].first, TRect(5, 6, 7, 8));
    // Element 2 ends at 500 + 3 * 100 = 800 label units, which is used because the driver's band
    // had top 6 and bottom 6.
    EXPECT_EQ(object->drawn[4].first.bottom, label->GetPrinterScale().LabelToDevice(800, false));
    EXPECT_TRUE(Printer().bands.empty()) << "no printer bands from version 3 on";
}

TEST_F(OwnDriverPage, PicturesGoAsOneBandBitmapBeforeTheObjects) {
    auto driver = Driver(3);
    driver->Answer(4, {.result = 1, .answer = 0, .data = Words({{0, 6}, {2, 3}}, 6)});
    // Has to follow the answer set above, so that the label knows it when the page is printed.
    label->GetVisor().QueryDriver();
    QImage logo = printing_test::Canvas(50, 30, 300);
    // Solid black makes the expected bits the same anywhere inside the picture.
    logo.fill(Qt::black);
    logo.save(QString::fromStdString(dir.file("logo.bmp")), "BMP");
    auto* picture = new TGraphics(label.get(), label->IncLastObjectId(), 1000, 1000, dir.file("logo.bmp"));
    label->AddObject(picture, false);
    TRectangle* box = Box(100, 100, 1000, 500);
    // The picture was given a position but no size, so its bounds are read back from the object.
    const TRect bounds = label->GetPrinterScale().LabelToDeviceRect(picture->GetLeft(), picture->GetTop(),
                                                                   picture->GetRect().right, picture->GetRect().bottom);
    driver->ClearRecords();
    // Answers the first element request alone, the one for the picture band, with the picture's
    // own bounds as the band. The box's request comes later and does not get this reply.
    driver->AnswerOnce(Element, {.result = 1,
                                 .answer = 1,
                                 .data = Words({{28, int16_t(bounds.left)}, {30, int16_t(bounds.top)},
                                                {32, int16_t(bounds.right)}, {34, int16_t(bounds.bottom)}},
                                               42)});
    ASSERT_EQ(Print(), 0);

    const auto records = driver->Records();
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].subCode, Element);
    // The band stands for no single object, so 990 takes the place of an object id, here and in
    // the next word.
    EXPECT_EQ(Word(records[0].data, 4), 990) << "the band's id";
    EXPECT_EQ(Word(records[0].data, 6), 990);
    EXPECT_EQ(Word(records[0].data, 16), int(TObject::KindPicture));
    EXPECT_EQ(Word(records[0].data, 8), bounds.left);
    EXPECT_EQ(records[1].subCode, Bitmap);
    const std::vector<uint8_t>& bits = records[1].data;
    EXPECT_EQ(Word(bits, 0), 15);
    EXPECT_EQ(Word(bits, 2), bounds.Width());
    EXPECT_EQ(Word(bits, 4), bounds.Height());
    const int rowBytes = Word(bits, 6);
    EXPECT_EQ(rowBytes % 2, 0) << "rows in whole words";
    // One bit per dot, rounded up to 16: a width of 17 gives (17 + 15) / 16 * 2 = 4 bytes, a width
    // of 16 gives 2.
    EXPECT_EQ(rowBytes, (bounds.Width() + 15) / 16 * 2);
    EXPECT_EQ(Long(bits, 10), rowBytes * bounds.Height());
    // The bits start at byte 14, after the header. This is the second byte of the sixth row, and a
    // black dot is a 0 bit.
    EXPECT_EQ(bits.at(14 + rowBytes * 5 + 1), 0) << "the black picture's bits";

    // The picture itself is not offered again; the box is.
    const auto elements = driver->RecordsOf(Element);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(Word(elements[1].data, 4), box->ID);
    // The picture band's state has to be undone after the page, or later drawing would be shifted.
    EXPECT_FALSE(label->PictureBand);
    EXPECT_EQ(label->GetPrintOffset(), TPoint());
}

TEST_F(OwnDriverPage, AFailingDriverEndsThePage) {
    auto driver = Driver(3);
    Box(100, 100, 1000, 500);
    Box(2000, 100, 1000, 500);
    driver->Answer(Element, {.result = -1, .answer = 0, .data = {}});
    // The driver's negative result comes back through PrintPage, and the second box is never
    // offered.
    EXPECT_EQ(Print(), -1);
    EXPECT_EQ(driver->RecordsOf(Element).size(), 1u) << "nothing after the failure";
    // The driver would still fail, but the label holds boxes alone, so nothing is sent and the
    // page succeeds.
    const TPrintKindEntry lines[] = {{TObject::KindLine, 3}};
    driver->ClearRecords();
    EXPECT_EQ(Print(0, lines, 1), 0) << "nothing of that kind to print";
    EXPECT_TRUE(driver->Records().empty());
}

}  // namespace
