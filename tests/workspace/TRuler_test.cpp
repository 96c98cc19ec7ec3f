// The rulers and the unit button of a label window, drawn over the label of a real
// view: the scale read from the ruler and checked on its grabs.
#include "workspace/TRuler.h"
#include "workspace/TUnitButton.h"

#include "BarTestSupport.h"
#include "TestSupport.h"
#include "label/TLabel.h"

#include <QApplication>
#include <QImage>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using testing_support::SaveGrab;

namespace {

// Puts a horizontal and a vertical ruler on a bare host widget, binds them to the label of the
// view the base fixture supplies, and checks the ticks they report against the pixels they draw.
// Scale and origin are written into the label first and the rulers bound to it afterwards, so
// tests call Place before reading ticks. The marker tests compare grabs taken before and after
// each move. The unit button tests use the same host but build their own button.
class RulerTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        Host = std::make_unique<QWidget>();
        Host->resize(440, 440);
        Horz = new TRuler(Host.get(), true);
        // The rulers leave a 21 by 21 corner free at the top left. Positions in the tests count
        // from each ruler's own edge, not from the host's.
        Horz->setGeometry(21, 0, 400, 21);
        Vert = new TRuler(Host.get(), false);
        Vert->setGeometry(0, 21, 21, 400);
        Host->show();
    }
    void TearDown() override {
        // The rulers go with their host while the label they were given still exists; the base
        // class is torn down after them.
        Host.reset();
        BarTest::TearDown();
    }

    // A screen of `pixelsPerCm` pixels a centimetre at zoom 100, the label's origin
    // `origin` pixels in.
    void Place(double pixelsPerCm, int origin) {
        // A reference, so the assignments below change the label's own scale.
        TDeviceScale& screen = Label().GetScreenScale();
        screen.ScaleX = screen.ScaleY = pixelsPerCm / 10;
        screen.Zoom = 100;
        Label().SetViewOrigin(TPoint(origin, origin));
        Horz->SetLabel(&Label());
        Vert->SetLabel(&Label());
    }
    // RGB32 leaves no varying alpha, so comparing two pixels compares their colours alone.
    static QImage Grab(TRuler& ruler) { return ruler.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<QWidget> Host;
    // Both rulers are children of Host, which deletes them; these pointers must not be used once
    // Host is reset.
    TRuler* Horz = nullptr;
    TRuler* Vert = nullptr;
};

TEST_F(RulerTest, WithoutALabelNothingOfItsOwnIsDrawn) {
    const QImage image = Grab(*Horz);
    EXPECT_TRUE(Horz->GetTicks().empty());
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) ASSERT_EQ(image.pixel(x, y), image.pixel(0, 0)) << x << "," << y;
}

TEST_F(RulerTest, AnOriginTwoCentimetresInCountsBackwardsToTheLeft) {
    struct Case {
        int unit;
        int first, second;
    };
    for (const Case& c : {Case{0, -1, -2}, Case{3, -10, -20}}) {
        // At 40 pixels a centimetre, 1000 label units take 40 pixels, so the ticks fall at 5, 45
        // and 85. Centimetres number them -2, -1, 0 and millimetres -20, -10, 0.
        Place(40, 85);
        Horz->SetUnits(c.unit);
        std::vector<TRuler::TTick> ticks = Horz->GetTicks();
        // The list can also hold ticks that are not shown; dropping them makes index 0 the
        // leftmost visible one.
        std::erase_if(ticks, [](const TRuler::TTick& t) { return !t.Shown; });
        ASSERT_GE(ticks.size(), 3u);
        const TDeviceScale& screen = Label().GetScreenScale();
        EXPECT_EQ(ticks[0].Position, 85 + screen.LabelToDevice(-2000, true));
        EXPECT_EQ(ticks[0].Number, c.second);
        EXPECT_EQ(ticks[1].Position, 85 + screen.LabelToDevice(-1000, true));
        EXPECT_EQ(ticks[1].Number, c.first);
        EXPECT_EQ(ticks[2].Position, 85);
        EXPECT_EQ(ticks[2].Number, 0);
        EXPECT_TRUE(ticks[0].Numbered && ticks[1].Numbered && ticks[2].Numbered);
    }
    // Grabbed after the loop, so picture and ticks both belong to unit 3, the last case.
    const QImage image = Grab(*Horz);
    SaveGrab(*Host, "workspace", "rulers_origin_2cm");
    for (const TRuler::TTick& tick : Horz->GetTicks()) {
        if (tick.Numbered) {
            EXPECT_EQ(QColor(image.pixel(tick.Position, 8)), QColor(Qt::black)) << tick.Position;
        }
    }
    // Column 25 lies midway between the ticks at 5 and 45; a shorter tick there must not reach row
    // 8.
    EXPECT_NE(QColor(image.pixel(25, 8)), QColor(Qt::black)) << "no long tick between";
}

TEST_F(RulerTest, MinorTicksThinOutWithTheSpacing) {
    struct Case {
        double pixelsPerCm;
        size_t minor;
    };
    // The cases sit on both sides of each limit, and minor ticks stay at least 3 pixels apart: 30
    // / 10 = 3 gives nine, 29 / 10 is too tight so fifths give four, 14 / 5 is too tight so halves
    // give one, and 5 / 2 leaves none.
    for (const Case& c : {Case{30, 9}, Case{29, 4}, Case{15, 4}, Case{14, 1}, Case{6, 1}, Case{5, 0}}) {
        Place(c.pixelsPerCm, 100);
        const std::vector<TRuler::TTick> ticks = Horz->GetTicks();
        const auto at = std::find_if(ticks.begin(), ticks.end(), [](const TRuler::TTick& t) { return t.Number == 0; });
        ASSERT_NE(at, ticks.end());
        EXPECT_EQ(at->Minor.size(), c.minor) << c.pixelsPerCm << " pixels a centimetre";
    }
}

TEST_F(RulerTest, NumbersWiderThanTheSpacingNumberOnlySomeTicks) {
    Place(12, 100);
    const std::vector<TRuler::TTick> ticks = Horz->GetTicks();
    ASSERT_GT(ticks.size(), 4u);
    int numbered = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_FALSE(ticks[i].Numbered && ticks[i - 1].Numbered) << "ticks " << i - 1 << " and " << i;
        numbered += ticks[i].Numbered;
    }
    // Without this, a ruler that numbers nothing would pass the loop above.
    EXPECT_GT(numbered, 0);
}

TEST_F(RulerTest, TheUnitStepsThroughTheFourAndWraps) {
    for (int unit : {1, 2, 3, 0}) {
        // -1 asks for the next unit; a new ruler starts at 0, so the first step gives 1.
        Horz->SetUnits(-1);
        EXPECT_EQ(Horz->GetUnits(), unit);
    }
    Horz->SetUnits(3);
    Horz->SetUnits(-1);
    EXPECT_EQ(Horz->GetUnits(), 0);
}

TEST_F(RulerTest, OverlappingBandsChangeOnlyWhatLiesOutsideTheirOverlap) {
    Place(40, 20);
    const QImage plain = Grab(*Horz);
    // Start and width: this band covers columns 50 to 89 and the next 70 to 109, so they share 70
    // to 89.
    Horz->ShowPosition(50, 40);
    const QImage first = Grab(*Horz);
    Horz->ShowPosition(70, 40);
    const QImage second = Grab(*Horz);
    const int y = 10;
    for (int x = 70; x < 90; ++x) EXPECT_EQ(first.pixel(x, y), second.pixel(x, y)) << "overlap at " << x;
    for (int x = 50; x < 70; ++x) EXPECT_EQ(second.pixel(x, y), plain.pixel(x, y)) << "left behind at " << x;
    for (int x = 90; x < 110; ++x) EXPECT_NE(second.pixel(x, y), plain.pixel(x, y)) << "new at " << x;
    for (int x = 50; x < 110; ++x) EXPECT_EQ(first.pixel(x, 1), second.pixel(x, 1)) << "outside the strip";

    // Width 1 is a single line, clear of the old band, which therefore has to vanish completely.
    Horz->ShowPosition(120, 1);
    const QImage line = Grab(*Horz);
    SaveGrab(*Horz, "workspace", "ruler_line_after_band");
    for (int x = 40; x < 140; ++x) {
        if (x == 120)
            EXPECT_NE(line.pixel(x, y), plain.pixel(x, y));
        else
            EXPECT_EQ(line.pixel(x, y), plain.pixel(x, y)) << "at " << x;
    }
}

// A band inside the old one and past both its ends: the pixels of the old band stay.
TEST_F(RulerTest, ABandAroundTheLastOneKeepsTheOverlapInverted) {
    Place(40, 20);
    // Columns 80 to 89, wholly inside the next band's 60 to 119; column 65 is covered by the
    // second alone.
    Horz->ShowPosition(80, 10);
    const QImage inner = Grab(*Horz);
    Horz->ShowPosition(60, 60);
    const QImage outer = Grab(*Horz);
    for (int x = 80; x < 90; ++x) EXPECT_EQ(inner.pixel(x, 10), outer.pixel(x, 10)) << x;
    EXPECT_NE(inner.pixel(65, 10), outer.pixel(65, 10));
}

TEST_F(RulerTest, AfterAVerticalScrollARepaintDrawsTheLineWhereTheDocumentHasIt) {
    Place(40, 20);
    Vert->ShowPosition(100, 1);
    // The marker keeps its document position: 100 less a scroll of 30 puts it at row 70.
    Vert->ScrollTo(30);
    QApplication::processEvents();
    const QImage scrolled = Grab(*Vert);
    // An unmarked ruler with the same geometry, label and scroll gives the background to compare
    // with.
    auto other = std::make_unique<TRuler>(Host.get(), false);
    other->setGeometry(Vert->geometry());
    other->SetLabel(&Label());
    other->ScrollTo(30);
    const QImage plain = Grab(*other);
    EXPECT_TRUE(Vert->IsMarkerShown());
    EXPECT_NE(scrolled.pixel(10, 70), plain.pixel(10, 70)) << "the line at its place in the document";
    EXPECT_EQ(scrolled.pixel(10, 100), plain.pixel(10, 100));

    Horz->ShowPosition(100, 1);
    Horz->ScrollTo(30);
    EXPECT_FALSE(Horz->IsMarkerShown()) << "scrolling across takes the marker away";
}

TEST_F(RulerTest, TheUnitButtonShowsItsUnitAndStepsThroughTheFour) {
    // The button is a child of Host but lives on the stack; it is destroyed at the end of the
    // test, before TearDown deletes Host and its remaining children.
    TUnitButton button(Host.get(), 200, "cm", 0, 0, 18, 18);
    EXPECT_EQ(button.text(), "cm");
    EXPECT_FALSE(button.isEnabled());
    for (const char* caption : {"in", "dot", "mm", "cm"}) {
        button.SetUnit(-1);
        EXPECT_EQ(button.text(), caption);
    }
    button.SetUnit(2);
    // Naming a unit sets it rather than stepping, so repeating it changes nothing.
    button.SetUnit(2);
    EXPECT_EQ(button.text(), "dot");
    button.SetUnit(9);
    EXPECT_EQ(button.text(), "dot") << "a unit outside the four keeps the caption";
}

// What reached the view.
class WheelRecorder : public QWidget {
public:
    void wheelEvent(QWheelEvent* event) override {
        // Values are copied out because the event lives only as long as the sender's call.
        Deltas.push_back(event->angleDelta());
        Modifiers.push_back(event->modifiers());
    }
    std::vector<QPoint> Deltas;
    std::vector<Qt::KeyboardModifiers> Modifiers;
};

TEST_F(RulerTest, TheWheelOverTheUnitButtonReachesTheView) {
    TUnitButton button(Host.get(), 200, "cm", 0, 0, 18, 18);
    const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent event(QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&button, &event);
    };
    // With no target set the wheel must simply be dropped, which the count of one below confirms.
    wheel(120, Qt::NoModifier);
    WheelRecorder view;
    button.SetWheelTarget(&view);
    wheel(-240, Qt::ShiftModifier);
    ASSERT_EQ(view.Deltas.size(), 1u) << "nothing passed on before the button had a view";
    EXPECT_EQ(view.Deltas[0], QPoint(0, -240));
    EXPECT_EQ(view.Modifiers[0], Qt::ShiftModifier);

    const int zoom = Label().GetZoom();
    // Replaces the recorder with the real view, where Ctrl and a positive delta must raise the
    // zoom read just before.
    button.SetWheelTarget(View);
    wheel(120, Qt::ControlModifier);
    EXPECT_GT(Label().GetZoom(), zoom) << "the label view zooms in";
}

}  // namespace
