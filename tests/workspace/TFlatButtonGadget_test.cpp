/*
 * Checks flat bar buttons, their separator and the bar that holds them. A button's look is read
 * from PlanPaint, which turns type, state, enabled, hot and pressed into a border, image cel, face
 * and pressed flag, so nothing has to be painted. Hints and commands are followed from a button in
 * a bar to a frame that records them, and the bar's border is checked on the pixels of a grab.
 */
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TFlatSeparatorGadget.h"
#include "workspace/TVControlBar.h"

#include "services/TCommandTarget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

namespace {

using B = TFlatButtonGadget;

// A button whose hot and pressed states the tests set.
class Probe : public TFlatButtonGadget {
public:
    using TFlatButtonGadget::TFlatButtonGadget;
    // Calls the enter and leave handlers directly, so no pointer has to move; the hint test relies
    // on them to report hints as well.
    void SetHot(bool hot) { hot ? MouseEnter() : MouseLeave(); }
};

TEST(FlatButton, ItsLookFollowsStateTypeHotAndPressed) {
    struct Case {
        B::TType type;
        B::TState state;
        bool enabled, hot, pressed;
        B::TBorderStyle border;
        int cel;
        B::TFaceState face;
        bool drawPressed;
    } cases[] = {
        {B::Command, B::Up, true, false, false, B::Plain, 1, B::FaceNormal, false},
        {B::Command, B::Up, true, true, false, B::Raised, 0, B::FaceNormal, false},
        {B::Command, B::Up, true, true, true, B::ButtonDn, 0, B::FaceNormal, true},
        {B::Command, B::Up, false, true, false, B::Raised, 1, B::FaceDisabled, false},
        // An exclusive toolbox button that is down: sunken with the down face, pressed when hovered.
        {B::Exclusive, B::Down, true, false, false, B::ButtonDn, 1, B::FaceDown, false},
        {B::Exclusive, B::Down, true, true, false, B::ButtonDn, 1, B::FaceNormal, true},
        // A non-exclusive text-bar button in between: the indeterminate face and a plain border.
        {B::NonExclusive, B::Indeterminate, true, false, false, B::Plain, 1, B::FaceIndeterminate, false},
        {B::NonExclusive, B::Indeterminate, true, false, true, B::Plain, 1, B::FaceIndeterminate, true},
    };
    // A command button shows cel 1 at rest and cel 0 when hot, but a disabled one keeps cel 1 even
    // under the pointer.
    for (const Case& c : cases) {
        Probe button(0, 301, c.type, c.enabled, c.state);
        button.SetHot(c.hot);
        button.setDown(c.pressed);
        const B::TPaintPlan plan = button.PlanPaint();
        // The row number comes from the element's address, which works because c refers into the
        // array and is not a copy.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(plan.border, c.border) << row;
        EXPECT_EQ(plan.cel, c.cel) << row;
        EXPECT_EQ(plan.face, c.face) << row;
        EXPECT_EQ(plan.drawPressed, c.drawPressed) << row;
    }
}

// Takes the place of the main window above the bar and notes ids in the order they arrive.
// RouteCommand returns true to report the command as handled.
class HintFrame : public QWidget, public TCommandWindow {
public:
    bool RouteCommand(int id) override {
        Routed.push_back(id);
        return true;
    }
    void RouteEnabler(TCommandEnabler&) override {}
    void ShowHint(int id) override { Hints.push_back(id); }
    std::vector<int> Routed, Hints;
};

TEST(FlatButton, HotTrackingShowsHintsAndAClickSendsTheCommand) {
    HintFrame frame;
    // The frame is the bar's Qt parent and deletes it, so the test does not.
    auto* bar = new TVControlBar(&frame, Qt::Horizontal, QFont());
    auto* button = new Probe(0, 24331, B::Command, true);
    auto* toggle = new Probe(0, 165, B::NonExclusive, true);
    bar->Insert(button);
    bar->Insert(new TFlatSeparatorGadget);
    bar->Insert(toggle);
    bar->SetHintMode(TGadgetWindow::EnterHints);
    button->SetHot(true);
    button->SetHot(false);
    // Entering sends the button's id as the hint, leaving sends -1.
    EXPECT_EQ(frame.Hints, (std::vector<int>{24331, -1}));
    button->click();
    toggle->click();
    EXPECT_EQ(frame.Routed, (std::vector<int>{24331, 165}));
    EXPECT_EQ(toggle->GetButtonState(), B::Down);
    bar->SetHintMode(TGadgetWindow::PressHints);
    button->SetHot(true);
    EXPECT_EQ(frame.Hints.size(), 2u) << "hints on entering only in hint mode 2";
}

TEST(FlatButton, TheSpeedBarIsFramedByAnEtchedLine) {
    QWidget frame;
    TVControlBar bar(&frame, Qt::Horizontal, QFont());
    bar.resize(200, 30);
    // The line is two pixels thick, dark then light: rows 0 and 1 at the top, 28 and 29 at the
    // bottom, columns 198 and 199 at the right. Sampling at x 50 and y 15 keeps clear of the
    // corners.
    const QImage image = bar.grab().toImage();
    const QRgb shadow = bar.palette().color(QPalette::Dark).rgb(), light = bar.palette().color(QPalette::Light).rgb();
    EXPECT_EQ(image.pixel(50, 0), shadow);
    EXPECT_EQ(image.pixel(50, 1), light);
    EXPECT_EQ(image.pixel(50, 28), shadow);
    EXPECT_EQ(image.pixel(50, 29), light);
    EXPECT_EQ(image.pixel(198, 15), shadow);
    EXPECT_EQ(image.pixel(199, 15), light);
}

TEST(FlatSeparator, SizeZeroGivesTheDefaultWidth) {
    TFlatSeparatorGadget separator;
    EXPECT_EQ(separator.sizeHint(), QSize(TFlatSeparatorGadget::DefaultSize, TFlatSeparatorGadget::DefaultHeight));
    EXPECT_EQ(TFlatSeparatorGadget(0, 12).sizeHint().height(), 12);
}

}  // namespace
