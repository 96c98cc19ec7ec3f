// Dragging the sheet's dimensions: which marker or handle lies under a point, the
// clamping on cut sheets and rolls with the labels counted again, the driver's paper
// limits with their sentinel and defaults, the paper written back at the end.
#include <gtest/gtest.h>

#include <cstring>

#include "PrintingTestSupport.h"
#include "controls/TMyUIHandle.h"
#include "label/TRectangle.h"
#include "label/paper_limits.h"
#include "platform/RecordingDriver.h"
#include "platform/TDC.h"
#include "platform/devmode.h"

namespace {

constexpr char OwnPrinter[] = "Label printer";

class DimensionsView : public RecordingView {
public:
    void ShowDimensions() override { ++shown; }
    void HideDimensions() override { ++hidden; }
    void UpdateDimensions() override { ++updates; }
    int shown = 0, hidden = 0, updates = 0;
};

class LabelDimensions : public printing_test::PrintingTest {
protected:
    // A label of 50 x 30 mm, 10 mm from the sheet's corner, 2 mm gaps, on A4 sheets.
    std::unique_ptr<TLabel> SheetLabel() {
        auto label = std::make_unique<TLabel>(false);
        label->LayoutFromPage = false;
        Layout(*label);
        label->ApplyPrinter(false, false);
        EXPECT_TRUE(label->Settings.MediaSheets);
        return label;
    }
    // The same on the roll of an own driver.
    std::unique_ptr<TLabel> RollLabel() {
        platform::RegisterOwnDriver(OwnPrinter, std::make_shared<platform::RecordingDriver>(3));
        printing_test::FillPrinterTable("PDF");
        auto label = std::make_unique<TLabel>(false);
        label->LayoutFromPage = false;
        label->Printer.SelectPrinter(OwnPrinter);
        Layout(*label);
        label->ApplyPrinter(false, false);
        EXPECT_FALSE(label->Settings.MediaSheets);
        return label;
    }
    static void Layout(TLabel& label) {
        TLabelSettings& s = label.Settings;
        s.LabelSizeX = 5000;
        s.LabelSizeY = 3000;
        s.LabelOffsetX = s.LabelOffsetY = 1000;
        s.GapX = s.GapY = 200;
        s.RadiusX = s.RadiusY = 400;
        s.WEBX = s.WEBY = 1;
    }
    // Screen dots for a length in label units.
    static int Dots(TLabel& label, int units, bool xAxis = true) {
        return label.GetScreenScale().LabelToDevice(units, xAxis);
    }
    static TPoint Dot(TLabel& label, TPoint labelPoint) {
        return label.GetScreenScale().LabelToDevicePoint(labelPoint.x, labelPoint.y);
    }
    static void Drag(TLabel& label, int which, TPoint dots) {
        label.GetDimension(which);
        label.SetDimension(which, dots);
    }
};

TEST_F(LabelDimensions, TheLabelWidthStopsAt10mmAndTheRoundingShrinksWithIt) {
    auto label = SheetLabel();
    label->Settings.RadiusX = 2000;
    Drag(*label, 3, TPoint(-Dots(*label, 20000), 0));
    EXPECT_EQ(label->Settings.LabelSizeX, 1000);
    EXPECT_EQ(label->Settings.RadiusX, 1000);
    EXPECT_EQ(label->Settings.ULabelSizeX.GetIntValue(), 1000) << "the units follow";
}

TEST_F(LabelDimensions, OnCutSheetsTheLabelsStayOnThePaperAndAreCountedAgain) {
    auto label = SheetLabel();
    TLabelSettings& s = label->Settings;
    const int sheet = s.PhysicalPageSize.x;
    Drag(*label, 3, TPoint(-Dots(*label, 1000), 0));
    EXPECT_NEAR(s.LabelSizeX, 4000, 30);
    EXPECT_EQ(s.WEBX, (sheet - s.LabelSizeX - s.LabelOffsetX) / (s.GapX + s.LabelSizeX) + 1);
    EXPECT_GT(s.WEBX, 3);

    Drag(*label, 1, TPoint(Dots(*label, sheet), 0));
    EXPECT_EQ(s.LabelOffsetX, sheet - s.LabelSizeX) << "the far edge on the paper's edge";
    EXPECT_EQ(s.GapX, 0) << "the gap shrinks to the paper";
    EXPECT_EQ(s.WEBX, 1);

    Drag(*label, 1, TPoint(-Dots(*label, sheet), 0));
    EXPECT_EQ(s.LabelOffsetX, 0) << "never left of the paper";
    Drag(*label, 5, TPoint(Dots(*label, 1000), 0));
    EXPECT_NEAR(s.GapX, 1000, 30) << "the gap is its start value plus the drag";
    Drag(*label, 7, TPoint(Dots(*label, 100000), 0));
    EXPECT_EQ(s.RadiusX, s.LabelSizeX) << "rounding at most the label";
    Drag(*label, 8, TPoint(0, -Dots(*label, 100000, false)));
    EXPECT_EQ(s.RadiusY, 0);
}

TEST_F(LabelDimensions, OnARollTheOffsetAcrossMakesTheSheetOneLabelHigh) {
    auto label = RollLabel();
    TLabelSettings& s = label->Settings;
    label->QueryPaperLimits();
    label->MaxPaperExtent.x = 9000;
    s.LabelOffsetX = 0;
    Drag(*label, 1, TPoint(Dots(*label, 1000), 0));
    EXPECT_NEAR(s.LabelOffsetX, 1000, 30);
    EXPECT_EQ(s.LabelOffsetY, 0);
    EXPECT_EQ(s.PhysicalPageSize.y, s.LabelSizeY);
    EXPECT_EQ(s.PageSizeY, s.LabelSizeY);
    EXPECT_EQ(s.PaperSizeY, s.LabelSizeY);
    EXPECT_EQ(s.PhysicalPageSize.x, s.LabelOffsetX + s.LabelSizeX) << "the paper follows the label's right edge";
    EXPECT_EQ(s.PaperSizeX, s.PhysicalPageSize.x);

    Drag(*label, 1, TPoint(Dots(*label, 50000), 0));
    EXPECT_EQ(s.LabelOffsetX, 9000 - s.LabelSizeX) << "up to the driver's largest paper";
    EXPECT_EQ(s.PhysicalPageSize.x, 9000);

    const int32_t gap = s.GapX;
    Drag(*label, 5, TPoint(Dots(*label, 1000), 0));
    EXPECT_EQ(s.GapX, gap) << "no gaps are dragged on a roll";
    const TPoint marker = label->DimensionMarkerPlaces(5)[0];
    label->PageView = true;
    EXPECT_NE(label->DimensionAt(Dot(*label, marker)), 5);
}

TEST_F(LabelDimensions, MarkersAreFoundOutsideThePaperAndGapMarkersMayWin) {
    auto label = SheetLabel();
    label->PageView = true;
    for (int which = 1; which <= 8; ++which) {
        if (which == 7 || which == 8) continue;
        for (const TPoint& place : label->DimensionMarkerPlaces(which))
            EXPECT_EQ(label->DimensionAt(Dot(*label, place)), which) << which;
    }
    EXPECT_EQ(label->DimensionAt(Dot(*label, TPoint(200, 0))), 7) << "half the rounding across";
    EXPECT_EQ(label->DimensionAt(Dot(*label, TPoint(0, 200))), 8);
    EXPECT_EQ(label->DimensionAt(Dot(*label, TPoint(2500, 1500))), 0) << "inside the paper";

    // A 1 mm gap at a low zoom: the width and gap markers share a spot.
    label->SetZoom(25);
    label->Settings.GapX = 100;
    const TPoint spot = Dot(*label, TPoint(5050, label->DimensionMarkerPlaces(3)[0].y));
    EXPECT_EQ(label->DimensionAt(spot), 3);
    label->PreferGapMarkers = true;
    EXPECT_EQ(label->DimensionAt(spot), 5);
}

TEST_F(LabelDimensions, OutsideThePageViewSelectedObjectsAnswerWithTheirHandles) {
    auto label = SheetLabel();
    auto* line = new TRectangle(label.get(), label->IncLastObjectId(), 1000, 1000, 3000, 1000, false, false);
    label->AddObject(line, false);
    const TRect frame = label->GetScreenScale().LabelToDeviceRect(1000, 1000, 4000, 2000);
    const TPoint inside((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    const TPoint rightHandle(frame.right + 2, (frame.top + frame.bottom) / 2);
    EXPECT_EQ(label->DimensionAt(inside), 0) << "not selected";
    label->SelectObject(line, true);
    EXPECT_EQ(label->DimensionAt(inside), 1);
    EXPECT_EQ(label->DimensionAt(rightHandle), TMyUIHandle::MidRight + 3);
    line->HandleMask = 0;
    EXPECT_EQ(label->DimensionAt(rightHandle), 1) << "a handle the object does not offer";
    line->LockedPosition = true;
    EXPECT_EQ(label->DimensionAt(inside), 0);
}

TEST_F(LabelDimensions, PaperLimitsComeFromTheDriverOrTheDefaults) {
    struct Case {
        int32_t answer;
        int32_t buffer[2];
        TPoint expected;
    };
    const TPoint fallback(1, 2);
    const Case cases[] = {
        {-1, {500 | 600 << 16, PaperLimitUnset}, fallback},
        {1, {PaperLimitUnset, PaperLimitUnset}, fallback},
        {1, {500 | 600 << 16, PaperLimitUnset}, TPoint(500, 600)},
        {1, {700, 800}, TPoint(700, 800)},
    };
    for (const Case& c : cases) EXPECT_EQ(PaperLimitFromAnswer(c.answer, c.buffer, fallback), c.expected) << c.answer;

    auto label = SheetLabel();
    label->PreferGapMarkers = true;
    label->QueryPaperLimits();
    EXPECT_TRUE(label->DimensionDragActive);
    EXPECT_EQ(label->MinPaperExtent, TPoint(1000, 1000)) << "the PDF printer's 10 mm";
    EXPECT_EQ(label->MaxPaperExtent, TPoint(200000, 200000));
    EXPECT_EQ(label->SavedPhysicalPageSize, label->Settings.PhysicalPageSize);
    EXPECT_TRUE(label->PreferGapMarkers) << "kept on cut sheets";

    // A printer that answers neither limit: 1 mm to 1414 mm.
    label->Printer.GetSetup().SetDevNames("CUPS", "Vanished", "CUPS:");
    label->Settings.MediaSheets = false;
    label->QueryPaperLimits();
    EXPECT_EQ(label->MinPaperExtent, TPoint(1000, 1000));
    EXPECT_EQ(label->MaxPaperExtent, TPoint(141400, 141400));
    EXPECT_FALSE(label->PreferGapMarkers) << "cleared on a roll";
}

TEST_F(LabelDimensions, EndingADragWritesTheRollsPaperOnlyWhenTheSheetChanged) {
    auto label = RollLabel();
    DimensionsView view;
    label->SetWindow(&view);
    const std::vector<uint8_t> before(label->Printer.GetSetup().GetDevModeBytes(),
                                      label->Printer.GetSetup().GetDevModeBytes() + label->Printer.GetSetup().GetDevModeSize());
    label->QueryPaperLimits();
    const int marks = view.rulerMarks;
    label->ApplyPaperSize();
    EXPECT_FALSE(label->DimensionDragActive);
    EXPECT_EQ(view.rulerMarks, marks) << "no new scroller";
    EXPECT_EQ(std::vector<uint8_t>(label->Printer.GetSetup().GetDevModeBytes(),
                                   label->Printer.GetSetup().GetDevModeBytes() + label->Printer.GetSetup().GetDevModeSize()),
              before);

    label->QueryPaperLimits();
    Drag(*label, 3, TPoint(Dots(*label, 2000), 0));
    label->ApplyPaperSize();
    const DEVMODE& dm = *label->Printer.GetSetup().GetDevMode();
    EXPECT_EQ(dm.dmPaperWidth, label->Settings.PageSizeX / 10);
    EXPECT_EQ(dm.dmPaperLength, label->Settings.PageSizeY / 10);
    EXPECT_GT(view.rulerMarks, marks) << "the scroller centres the paper";
    label->SetWindow(nullptr);
}

TEST_F(LabelDimensions, FeedbackAndTheDimensionsBarGoToTheView) {
    auto label = SheetLabel();
    label->Settings.WEBX = 2;
    DimensionsView view;
    label->SetWindow(&view);
    label->SetPageView(true);
    EXPECT_EQ(view.shown, 1);
    label->SetPageView(false);
    EXPECT_EQ(view.hidden, 1);

    label->SetViewOrigin(TPoint(100, 100));
    QImage image = printing_test::Canvas(900, 900, 96);
    {
        TDC dc(image);
        label->GetDimension(3);
        label->DrawDimensionMarker(dc, 3);
    }
    EXPECT_EQ(view.updates, 1);
    auto onScreen = [&](TPoint p) {
        const TPoint d = Dot(*label, p);
        const TPoint offset = label->GetScrollOffset();
        return QPoint(d.x - offset.x, d.y - offset.y);
    };
    const TPoint marker = label->DimensionMarkerPlaces(3)[0];
    EXPECT_TRUE(printing_test::Dark(image.pixel(onScreen(marker) + QPoint(2, 0)))) << "the marker's outline";
    EXPECT_TRUE(printing_test::Dark(image.pixel(onScreen(TPoint(5200 + 2500, 0)))))
        << "the second label's outline";
    label->SetWindow(nullptr);
}

TEST_F(LabelDimensions, ASheetWithoutExtentIsScrolledAsTheLabel) {
    auto label = std::make_unique<TLabel>(false);
    RecordingView view;
    label->SetWindow(&view);
    label->Settings.PhysicalPageSize = TPoint(0, -5);  // as a damaged file may give it
    label->Settings.LabelSizeX = 5000;
    label->Settings.LabelSizeY = 3000;
    EXPECT_EQ(label->GetSheetSize(), TSize(5000, 3000));
    label->SetupScroller(2);
    EXPECT_LT(label->GetZoom(), TLabel::MaxZoom);
    EXPECT_GT(view.range.cx, 0);

    label->Settings.LabelSizeX = label->Settings.LabelSizeY = 0;
    label->SetupScroller(2);
    EXPECT_EQ(label->GetZoom(), TLabel::MaxZoom) << "nothing to cover the window: the search ends at the highest zoom";
    label->SetWindow(nullptr);
}

}  // namespace
