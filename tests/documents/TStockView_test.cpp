// The stock view shown offscreen: its dimension markers dragged and clicked with the
// mouse, its position display, its commands, and its painting while a run prints.
#include "documents/TStockView.h"

#include "EditingSupport.h"
#include "TestSupport.h"
#include "documents/TChildLink.h"
#include "documents/TDocument.h"
#include "documents/back_buffer.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"
#include "platform/TDC.h"
#include "tests/documents/IdleApplicationLink.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testing_support::SaveGrab;

namespace {

// An application link whose answers the tests switch by hand: Printing makes it report one running
// print, and HelpMode makes it take the next command for help.
class StockApplication : public IdleApplicationLink {
public:
    int GetPrintsRunning() const override { return Printing ? 1 : 0; }
    bool IsPrinting() const override { return Printing; }
    // Help mode lasts for one command: the first call clears HelpMode, records the id and returns
    // true, and later calls return false until a test sets the flag again.
    bool ShowCommandHelp(int id) override {
        if (!HelpMode) return false;
        HelpMode = false;
        Topics.push_back(id);
        return true;
    }
    bool Printing = false;
    bool HelpMode = false;
    std::vector<int> Topics;
};

class PositionChild : public TChildLink {
public:
    void SetLabel(TLabel*) override {}
    void SetPrinterText(const char*) override {}
    void SetDocumentText(const char*) override {}
    void SetHintText(const char*) override {}
    void ShowModified(bool modified) override { Modified = modified; }
    // Keeps just the latest report, as x, y and the unit widened to double so that the three fit
    // one vector. An empty Last means that no position was ever shown.
    void ShowPosition(double x, double y, int unit) override { Last = {x, y, double(unit)}; }
    void InvalidateRulers() override {}
    void ClearRulerTracking() override {}
    void MarkRulers(const TRect&) override {}
    void ScrollRulers(const TPoint&) override {}
    bool Modified = false;
    std::vector<double> Last;
};

class StockViewTest : public EditingTest {
protected:
    // The document is made, shown and zoomed first and its dirty flag cleared after that, so
    // modified() starts out false whatever those steps did to it. The templates are registered
    // before the new stock is asked for.
    void SetUp() override {
        EditingTest::SetUp();
        RegisterDocTemplates(manager);
        SetApplicationLink(&app);
        manager.CmFileNewStock();
        ASSERT_TRUE(manager.GetCurrentDoc());
        view = dynamic_cast<TStockView*>(manager.GetCurrentDoc()->GetFirstView());
        ASSERT_TRUE(view);
        view->resize(640, 480);
        view->show();
        view->RefreshLabel();
        view->AttachToChild(child);
        view->ZoomToPage();
        manager.GetCurrentDoc()->SetDirty(false);
        QApplication::processEvents();
    }
    void TearDown() override {
        // The link points at the member app, which dies with the fixture, so it is taken back
        // before that.
        SetApplicationLink(nullptr);
        for (TDocument* doc : manager.GetDocuments()) manager.CloseDoc(*doc);
        EditingTest::TearDown();
    }
    TLabel& lbl() { return *view->GetLabel(); }
    // The window point of a dimension's first marker.
    TPoint marker(int which) {
        // Label units become device pixels, and the scroll origin is then taken off: device x 500
        // with the view scrolled by 120 is window x 380. front() needs the dimension to have at
        // least one marker.
        const TPoint place = lbl().DimensionMarkerPlaces(which).front();
        const TPoint device = lbl().GetScreenScale().LabelToDevicePoint(place.x, place.y);
        const TPoint offset = view->GetScrollOrigin();
        return TPoint(device.x - offset.x, device.y - offset.y);
    }
    void send(QEvent::Type type, TPoint p) {
        const QPointF local(p.x, p.y);
        // A release names the left button as its cause but reports no button as still held; a
        // press or a move reports it as held. sendEvent delivers at once, so a test can check the
        // result on its next line.
        QMouseEvent event(type, local, view->viewport()->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    bool modified() { return view->IsDocumentModified(); }

    vordDocManager manager;
    StockApplication app;
    PositionChild child;
    TStockView* view = nullptr;
};

TEST_F(StockViewTest, AClickOnAMarkerSwitchesTheMarkerChoiceAndChangesNothing) {
    const TPoint width = marker(3);
    // DimensionAt takes device pixels, so the scroll origin that marker() took off is added again.
    // Stopping here keeps a press that misses the marker from being mistaken for a fault of the
    // click.
    ASSERT_EQ(lbl().DimensionAt(TPoint(width.x + view->GetScrollOrigin().x, width.y + view->GetScrollOrigin().y)), 3);
    const int32_t before = lbl().Settings.LabelSizeX;
    const bool choice = lbl().PreferGapMarkers;
    send(QEvent::MouseButtonPress, width);
    EXPECT_EQ(view->GetDragged(), 3);
    send(QEvent::MouseButtonRelease, width);
    EXPECT_EQ(view->GetDragged(), 0);
    EXPECT_NE(lbl().PreferGapMarkers, choice);
    EXPECT_EQ(lbl().Settings.LabelSizeX, before);
    EXPECT_FALSE(modified());
}

TEST_F(StockViewTest, ADragSetsTheDimensionAndMarksTheDocumentModified) {
    const TPoint width = marker(3);
    const int32_t before = lbl().Settings.LabelSizeX;
    send(QEvent::MouseButtonPress, width);
    // Narrower: the label fills the paper's width.
    send(QEvent::MouseMove, TPoint(width.x - 40, width.y));
    // The setting has to change during the move already, before the button is released.
    EXPECT_LT(lbl().Settings.LabelSizeX, before) << "the dimension follows the drag";
    SaveGrab(*view, "documents", "stock_view_mid_drag");
    send(QEvent::MouseButtonRelease, TPoint(width.x - 40, width.y));
    const int32_t dragged = lbl().Settings.LabelSizeX;
    // The change should match 40 pixels turned into label units. A label unit is 0.01 mm, so the
    // tolerance of 100 is 1 mm.
    EXPECT_NEAR(before - dragged, lbl().GetScreenScale().DeviceToLabel(40, true), 100);
    EXPECT_TRUE(modified());
    EXPECT_TRUE(child.Modified);
    EXPECT_EQ(view->GetDragged(), 0);
}

TEST_F(StockViewTest, ThePositionShowsInTheFourUnitsAndTheUnitWraps) {
    view->SetUnit(3);
    // Here -1 steps on from the current unit instead of naming one: after 3, the last of the four,
    // comes 0.
    view->SetUnit(-1);
    EXPECT_EQ(view->GetDisplayUnit(), 0);
    const TPoint offset = view->GetScrollOrigin();
    const TPoint point(200, 150);
    send(QEvent::MouseMove, point);
    const TPoint label = lbl().GetScreenScale().DeviceToLabelPoint(point.x + offset.x, point.y + offset.y);
    // A label unit is 0.001 cm, and the long factor turns centimetres into inches. The expected
    // values are centimetres, inches, printer dots and millimetres: a label x of 2540 gives 2.54,
    // 1, ResolutionX and 25.4.
    const double inches = label.x * 0.001 * 0.39370078740157477;
    const std::vector<double> expected = {label.x * 0.001, inches, inches * lbl().GetPrinterScale().ResolutionX,
                                          label.x * 0.01};
    // The mouse does not move in this loop, so SetUnit itself must report the last pointer
    // position again in the new unit.
    for (int unit = 0; unit < 4; ++unit) {
        view->SetUnit(unit);
        ASSERT_EQ(child.Last.size(), 3u);
        EXPECT_DOUBLE_EQ(child.Last[0], expected[size_t(unit)]) << unit;
        EXPECT_EQ(child.Last[2], unit);
    }
}

TEST_F(StockViewTest, NothingIsDrawnWhileARunPrints) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QImage copies share their pixels until one is written to, so this copy stays white when the
    // image is painted on.
    const QImage blank = image;
    TRect rect(0, 0, 200, 200);
    app.Printing = true;
    {
        TDC dc(image);
        view->Paint(dc, true, rect);
    }
    EXPECT_EQ(image, blank);
    // The same call must now leave a mark; otherwise the unchanged image above would prove
    // nothing.
    app.Printing = false;
    {
        TDC dc(image);
        view->Paint(dc, true, rect);
    }
    EXPECT_NE(image, blank);
}

TEST_F(StockViewTest, CommandsZoomAndSetUpAndGiveWayToHelp) {
    const int zoom = lbl().GetZoom();
    for (int id : {103, 104, 113, 115, 116}) {
        // The link clears the flag with each command it takes, so it is set anew for every id. A
        // command taken for help still counts as handled, but must not act: zoom and set-up stay
        // untouched below.
        app.HelpMode = true;
        EXPECT_TRUE(view->DispatchCommand(id));
        EXPECT_EQ(app.Topics.back(), id);
    }
    EXPECT_EQ(lbl().GetZoom(), zoom);
    EXPECT_TRUE(dialogs.setupCaptions.empty());

    view->DispatchCommand(103);
    EXPECT_GT(lbl().GetZoom(), zoom);
    view->DispatchCommand(115);
    // The zoom that command 115 reached is kept, then the same fit is made directly on the label;
    // equal values show that the command did just that.
    const int fitted = lbl().GetZoom();
    lbl().ZoomToFit(1);
    EXPECT_EQ(fitted, lbl().GetZoom());
    view->DispatchCommand(113);
    EXPECT_EQ(dialogs.setupCaptions.size(), 1u);
    // A double click edits the label at the point: on a stock, its set-up.
    const QPointF local(100, 100);
    QMouseEvent twice(QEvent::MouseButtonDblClick, local, view->viewport()->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &twice);
    EXPECT_EQ(dialogs.setupCaptions.size(), 2u);
}

TEST(ScrollBackBuffer, ALineScrollKeepsThePictureAndDrawsOnlyTheNewLineAndTheMarkerStrip) {
    QImage buffer(300, 200, QImage::Format_RGB32);
    buffer.fill(Qt::white);
    // The pixel lies at x 250, right of the marker strip, in the part of the picture that a scroll
    // has to keep.
    buffer.setPixelColor(250, 150, Qt::black);
    const QRegion exposed = ScrollBackBuffer(buffer, TPoint(0, 10), Qt::gray, 10);
    EXPECT_EQ(buffer.pixelColor(250, 140), QColor(Qt::black)) << "the picture moved up by the line";
    // For a height of 200 this is 200 / 20 = 10, times 12, plus 10: a strip 130 pixels wide. It is
    // exposed over the full height, along with the 10 rows that the scroll uncovers at the bottom.
    const int strip = 200 / 20 * 12 + 10;
    EXPECT_EQ(exposed, QRegion(0, 190, 300, 10) + QRegion(0, 0, strip, 200));
}

}  // namespace
