// Boxes, lines and inverse areas: their records in both forms, frames that keep room,
// lines that turn while dragged, printers without inverse areas, the own driver's box
// record, stored defaults and drawing.
#include <gtest/gtest.h>

#include <QImage>

#include "LabelTestSupport.h"
#include "services/TDeskTop.h"
#include "services/messages.h"
#include "label/TRectangle.h"
#include "platform/RecordingDriver.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"

namespace {

TRectangle* Make(TLabel& label, uint32_t kind, TRect r) {
    auto* object = new TRectangle(&label, label.IncLastObjectId(), r.left, r.top, r.Width(), r.Height(),
                                  kind == TObject::KindLine, kind == TObject::KindInverse);
    label.AddObject(object, false);
    return object;
}

}  // namespace

class TRectangleTest : public LabelTest {};

TEST_F(TRectangleTest, RecordsRoundTripInBothForms) {
    auto label = MakeLabel();
    testing_support::TempDir dir;
    struct Case {
        uint32_t kind;
        TRect rect;
        int rotation;
    };
    for (const Case& c : {Case{TObject::KindBox, {100, 200, 2100, 1200}, 0}, Case{TObject::KindLine, {0, 0, 50, 3000}, 1},
                          Case{TObject::KindInverse, {10, 10, 500, 700}, 2}}) {
        SCOPED_TRACE(c.kind);
        TRectangle* object = Make(*label, c.kind, c.rect);
        object->Rotation = object->TargetRotation = c.rotation;
        object->Thickness_X = 35;
        object->Thickness_Y = 80;
        object->Color = TColor(10, 20, 30);
        object->LockedPosition = true;
        object->nAnchorPoint = 4;
        object->AnchorElementID = 17;
        object->bCustomName = true;
        object->SetupUnits();
        const std::string bytes = WriteBinary(*object);
        TRectangle read(label.get(), 99);
        ReadBinary(read, bytes);
        EXPECT_EQ(read.Kind, c.kind);
        EXPECT_EQ(read.Rect, c.rect);
        EXPECT_EQ(read.Name, object->Name);
        EXPECT_EQ(WriteBinary(read), bytes);

        const std::string file = dir.file("rect" + std::to_string(c.kind) + ".lbt");
        const std::string text = WriteProfile(*object, file, "rect");
        EXPECT_NE(text.find("Thickness_Y=80"), std::string::npos);
        EXPECT_NE(text.find("AnchorElementID=17"), std::string::npos);
        TRectangle fromText(label.get(), 98);
        ReadProfile(fromText, file, "rect");
        EXPECT_EQ(WriteProfile(fromText, dir.file("again" + std::to_string(c.kind) + ".lbt"), "rect"), text);
    }
}

TEST_F(TRectangleTest, ABoxKeepsRoomForItsFrame) {
    auto label = MakeLabel();
    TRectangle* box = Make(*label, TObject::KindBox, {0, 0, 1000, 1000});
    box->Thickness_X = box->Thickness_Y = 300;
    box->BeginTracking();
    box->ActiveHandle = 8;
    TPoint tooSmall(-500, -450);
    box->Resize(tooSmall);
    EXPECT_EQ(box->Rect, TRect(0, 0, 1000, 1000));
    EXPECT_EQ(tooSmall, TPoint());
    TPoint fits(-400, -400);
    box->Resize(fits);
    EXPECT_EQ(box->Rect, TRect(0, 0, 600, 600));
    EXPECT_EQ(fits, TPoint(-400, -400)) << "the caller keeps the delta it gave";
}

TEST_F(TRectangleTest, ALineTurnsWhileDraggedAndBackAgain) {
    auto label = MakeLabel();
    TRectangle* line = Make(*label, TObject::KindLine, {0, 0, 1000, 100});
    line->UpdateForPrinter();
    line->BeginTracking();
    line->ActiveHandle = 5;
    TPoint down(-900, 800);
    line->Resize(down);
    EXPECT_EQ(line->GetQuarterTurns() % 2, 1);
    EXPECT_EQ(line->ActiveHandle, 7) << "now resized at its bottom handle";
    EXPECT_TRUE(line->Flipped);
    EXPECT_GT(line->GetHeight(), line->GetWidth());
    EXPECT_EQ(line->Thickness_X, line->GetWidth() / 2);

    EXPECT_EQ(line->GetRect(), TRect(0, 0, 100, 850)) << "from its top end down to the pointer";

    TPoint back(900, -900);
    line->Resize(back);
    EXPECT_EQ(line->GetQuarterTurns() % 2, 0);
    EXPECT_EQ(line->ActiveHandle, 5);
    EXPECT_FALSE(line->Flipped);
    EXPECT_GT(line->GetWidth(), line->GetHeight());
    EXPECT_EQ(line->GetRect(), TRect(0, 0, 1900, 100)) << "from its left end out to the pointer";
}

// A line dragged by its end, step by step, across its length: it turns on its other end,
// which stays where it was, and the dragged end keeps to the pointer before and after.
TEST_F(TRectangleTest, ATurningLineKeepsItsDraggedEndAtThePointer) {
    struct Case {
        const char* name;
        TRect start;
        int handle;
        TPoint grip;  // where the drag begins: the handle's place
        TPoint step;
    };
    for (const Case& c :
         {Case{"horizontal, its right end dragged down", {1000, 1000, 3000, 1100}, 5, {3000, 1050}, {0, 250}},
          Case{"vertical, its bottom end dragged right", {1000, 1000, 1100, 3000}, 7, {1050, 3000}, {250, 0}}}) {
        SCOPED_TRACE(c.name);
        auto label = MakeLabel();
        TRectangle* line = Make(*label, TObject::KindLine, c.start);
        line->UpdateForPrinter();
        line->BeginTracking();
        line->ActiveHandle = c.handle;
        bool turned = false;
        for (int k = 1; k <= 12; ++k) {
            TPoint delta(c.step.x * k, c.step.y * k);
            const TPoint pointer(c.grip.x + delta.x, c.grip.y + delta.y);
            line->Resize(delta);
            const TRect r = line->GetRect();
            EXPECT_EQ(r.left, c.start.left) << "step " << k << ": the end that stays";
            EXPECT_EQ(r.top, c.start.top) << "step " << k;
            turned = turned || line->ActiveHandle != c.handle;
            if (line->ActiveHandle == 7)
                EXPECT_EQ(r.bottom, pointer.y) << "step " << k;
            else
                EXPECT_EQ(r.right, pointer.x) << "step " << k;
        }
        EXPECT_TRUE(turned);
    }
}

TEST_F(TRectangleTest, ALineReadAgainstItsShapeTurnsAQuarter) {
    auto label = MakeLabel();
    TRectangle written(label.get(), 5, 0, 0, 40, 900, true, false);
    TRectangle read(label.get(), 6);
    ReadBinary(read, WriteBinary(written));
    EXPECT_EQ(read.Rotation, 1);
    EXPECT_EQ(read.TargetRotation, 1);
}

TEST_F(TRectangleTest, InverseAreasOnAPrinterWithoutThem) {
    auto label = MakeLabel();
    TRectangle* area = Make(*label, TObject::KindInverse, {0, 0, 500, 500});
    area->UpdateForPrinter();
    EXPECT_EQ(area->Status, 0) << "an ordinary driver prints inverse areas";

    InstallOwnDriver(*label);  // answers every record with zeros: no inverse areas
    area->UpdateForPrinter();
    EXPECT_EQ(area->Status, 1);
    EXPECT_EQ(area->StatusText, LoadResString(15027));
    EXPECT_EQ(area->GetDrawColor(), TColor(255, 0, 0));
    const TPrintKindEntry kinds[] = {{TObject::KindInverse, 3}};
    DeskTop().PrintInvalidElements = false;
    EXPECT_FALSE(area->IsPrintedOnPage(kinds, 1));
    DeskTop().PrintInvalidElements = true;
    EXPECT_TRUE(area->IsPrintedOnPage(kinds, 1));
    area->Status = 2;
    area->UpdateForPrinter();
    EXPECT_EQ(area->Status, 2) << "excluded by the user stays excluded";
}

TEST_F(TRectangleTest, TheBoxRecordNeverSendsAThicknessOfNothing) {
    auto label = MakeLabel(false, 203);
    auto driver = InstallOwnDriver(*label);
    driver->ClearRecords();
    TRectangle* box = Make(*label, TObject::KindBox, {0, 0, 1000, 1000});
    box->Thickness_X = 1;
    box->Thickness_Y = 100;
    QImage page(10, 10, QImage::Format_RGB32);
    TDC dc(page);
    EXPECT_EQ(box->MakePrinterElement(dc, TRect()), 0);
    const auto records = driver->RecordsOf(6096);
    ASSERT_EQ(records.size(), 1u);
    const std::vector<uint8_t>& bytes = records[0].data;
    ASSERT_EQ(bytes.size(), 6u);
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 1) << "0.01 mm at 203 dpi";
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 8);

    TRectangle* line = Make(*label, TObject::KindLine, {0, 0, 1000, 10});
    line->MakePrinterElement(dc, TRect());
    EXPECT_EQ(driver->RecordsOf(6096).size(), 1u) << "lines send nothing";
}

TEST_F(TRectangleTest, StoredDefaultsTakeStyleButNotPlace) {
    auto label = MakeLabel();
    TRectangle* line = Make(*label, TObject::KindLine, {0, 0, 1000, 40});
    EXPECT_EQ(line->GetDefaultsBlock(false), 0u);
    line->ApplyDefaults();  // without a block nothing changes
    EXPECT_EQ(line->Color, TColor::Black);

    TRectangle model(label.get(), 50, 0, 0, 2000, 60, true, false);
    model.Color = TColor(0, 128, 0);
    model.LockedPosition = true;
    model.Name = "Model";
    const std::string defaults = WriteBinary(model, true);
    HGLOBAL block = line->GetDefaultsBlock(true);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(GlobalSize(block), TObject::DefaultsBlockSize);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::copy(defaults.begin(), defaults.end(), bytes);
    GlobalUnlock(block);

    TRectangle* next = Make(*label, TObject::KindLine, {300, 300, 800, 340});
    const std::string name = next->Name;
    next->ApplyDefaults();
    EXPECT_EQ(next->Color, TColor(0, 128, 0));
    EXPECT_TRUE(next->LockedPosition);
    EXPECT_EQ(next->Rect, TRect(300, 300, 800, 340));
    EXPECT_EQ(next->Name, name);
    // Another kind's block is its own.
    TRectangle* box = Make(*label, TObject::KindBox, {0, 0, 100, 100});
    EXPECT_NE(box->GetDefaultsBlock(true), block);
    box->ApplyDefaults();
    EXPECT_EQ(box->Kind, TObject::KindBox) << "a block made and never filled is not applied";
    GlobalFree(block);
    DeskTop().ObjectDefaults.fill(0);
}

// Defaults carry no drawing order: taken from the bottom-most object (as older blocks
// still hold it), a new object still goes on top of every other.
TEST_F(TRectangleTest, StoredDefaultsCarryNoDrawingOrder) {
    auto label = MakeLabel();
    TRectangle* bottom = Make(*label, TObject::KindBox, {0, 0, 500, 500});
    Make(*label, TObject::KindBox, {100, 100, 300, 300});
    label->RenumberZOrder();
    ASSERT_EQ(bottom->ZOrder, 0);
    // The defaults record: the kind (2 bytes), colour (4), rotation (2) and rotation flag
    // (1), then the drawing order, written as none (-1).
    bottom->Color = TColor(0, 0, 255);
    std::string older = WriteBinary(*bottom, true);
    ASSERT_EQ(older.substr(9, 2), std::string(2, '\xFF')) << "written without its place";
    // An older block holds the place of the object it was taken from.
    older.replace(9, 2, std::string(2, '\0'));
    HGLOBAL block = bottom->GetDefaultsBlock(true);
    ASSERT_NE(block, 0u);
    std::copy(older.begin(), older.end(), static_cast<char*>(GlobalLock(block)));
    GlobalUnlock(block);
    auto* fresh = new TRectangle(label.get(), label->IncLastObjectId(), 50, 50, 100, 100, false, false);
    fresh->ApplyDefaults();
    EXPECT_EQ(fresh->Color, TColor(0, 0, 255)) << "the defaults were taken";
    EXPECT_EQ(fresh->ZOrder, -1) << "but not the stored place";
    label->AddObject(fresh, false);
    EXPECT_EQ(label->GetZOrder().back(), fresh) << "on top";
    GlobalFree(block);
    DeskTop().ObjectDefaults.fill(0);
}

TEST_F(TRectangleTest, DrawsFramesBarsAndInversions) {
    auto label = MakeLabel();
    label->UsePrinterScale(true);  // one label unit is 300/2540 dots; draw at printer resolution
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    TRectangle* box = Make(*label, TObject::KindBox, {0, 0, 2540, 2540});  // 300 x 300 dots
    box->Thickness_X = box->Thickness_Y = 254;                          // 30 dots
    TRectangle* area = Make(*label, TObject::KindInverse, {2540, 2540, 3048, 3048});
    {
        TDC dc(image);
        box->Draw(dc, TRect());
        area->Draw(dc, TRect());
    }
    EXPECT_EQ(image.pixel(10, 150), qRgb(0, 0, 0)) << "the left edge";
    EXPECT_EQ(image.pixel(150, 290), qRgb(0, 0, 0)) << "the bottom edge";
    EXPECT_EQ(image.pixel(150, 150), qRgb(255, 255, 255)) << "the hole";
    EXPECT_EQ(image.pixel(330, 330), qRgb(0, 0, 0)) << "white turned black";
    EXPECT_EQ(image.pixel(380, 380), qRgb(255, 255, 255));
}

// Places and thicknesses from a damaged file reach past the coordinate range: the
// frame's edges stop at its end instead of wrapping round to the other side.
TEST_F(TRectangleTest, EdgesOfAFarOffFrameStopAtTheCoordinateRange) {
    auto label = MakeLabel();
    TRectangle* box = Make(*label, TObject::KindBox, {0, 0, 2540, 2540});
    box->Rect = TRect(656877351, 0, 2000000000, 2540);
    box->Thickness_X = 10;
    box->Thickness_Y = 1735289202;
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDC dc(image);
        box->Draw(dc, TRect());
    }
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255)) << "nothing of it on the sheet";
    EXPECT_TRUE(box->HitTestEdges(TRect(2100000000, 100, 2100000010, 110))) << "the left edge runs to the end";
}
