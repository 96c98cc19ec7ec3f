/*
 * Checks how a toolbar button picks its border and face, when a split button shows its divider,
 * which presses open its pop-up, and what a text button shows when glyph or text is lacking. The
 * two look tests put the buttons of their tables into a bar in a harbor, since hovering counts
 * only there, while the pop-up test drives a loose Probe with simulated mouse events. Probe passes
 * hover and closing on to the gadget and draws it into an image, where single pixels tell which
 * edges were painted.
 */
#include "workspace/TButtonTextGadgetEx.h"
#include "workspace/TDecoratedFrame.h"
#include "workspace/TDockableControlBarEx.h"
#include "workspace/THarborEx.h"
#include "workspace/TPopupButtonGadgetEx.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <string>

namespace {

using B = TButtonGadget;

// A bar in a harbor: only there do the gadgets track the mouse.
struct Harbored {
    // Members are initialised in this order, and the harbor needs the frame as the bar needs the
    // harbor, so keep the order.
    TDecoratedFrame Frame;
    THarborEx* Harbor = new THarborEx(Frame);
    TDockableControlBarEx* Bar = new TDockableControlBarEx(11101, "Bar", Harbor, true, QFont());
};

// A split button whose pop-up only counts its openings and stays open until closed.
class Probe : public TPopupButtonGadgetEx {
public:
    explicit Probe(int glyphId = 204, bool enabled = true, TState state = Up)
        : TPopupButtonGadgetEx(SplitButton, "", GlyphOnly, glyphId, 204, Exclusive, enabled, state) {
        // No layout sizes a loose button, and the pixel checks count from its edges, so it takes
        // its preferred size at once.
        resize(sizeHint());
    }
    void SetHot(bool hot) { hot ? MouseEnter() : MouseLeave(); }
    void ClosePopup() { EndPopup(); }
    QImage Look() {
        QImage image(size(), QImage::Format_RGB32);
        // A new image holds undefined pixels, so whatever the button leaves unpainted gets the
        // button colour instead of chance values.
        image.fill(palette().color(QPalette::Button));
        render(&image);
        return image;
    }
    int Popups = 0;

protected:
    // Nothing here ends the pop-up, so the button stays dropped until ClosePopup and a test can
    // look at it in between.
    void ShowPopup() override { ++Popups; }
};

TEST(ButtonGadgetEx, ItsLookFollowsStateHotAndPressed) {
    struct Case {
        B::TState state;
        bool enabled, hot, pressed;
        B::TBorderStyle border;
        B::TFaceState face;
        bool drawPressed;
    } cases[] = {
        {B::Up, true, false, false, B::None, B::FaceNormal, false},
        {B::Up, true, true, false, B::Raised, B::FaceNormal, false},
        {B::Up, true, true, true, B::Recessed, B::FaceNormal, true},
        // Hot and down: the normal glyph moved by (1, 1) in a sunken edge.
        {B::Down, true, true, false, B::Recessed, B::FaceNormal, true},
        // Down and not hot: the down face, sunken.
        {B::Down, true, false, false, B::Recessed, B::FaceDown, false},
        {B::Indeterminate, true, false, true, B::None, B::FaceIndeterminate, true},
        // Disabled: no border, whatever else holds.
        {B::Down, false, true, false, B::None, B::FaceDisabled, false},
    };
    Harbored host;
    for (const Case& c : cases) {
        Probe& button = *new Probe(204, c.enabled, c.state);
        // Insertion comes before SetHot, which has no effect on a gadget outside a harbor's bar,
        // as the loose one at the end shows.
        host.Bar->Insert(&button);
        button.SetHot(c.hot);
        button.setDown(c.pressed);
        button.UpdateBorderStyle();
        const B::TPaintPlan plan = button.PlanPaint();
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(button.GetBorderStyle(), c.border) << row;
        EXPECT_EQ(plan.face, c.face) << row;
        EXPECT_EQ(plan.drawPressed, c.drawPressed) << row;
    }
    Probe loose;
    loose.SetHot(true);
    EXPECT_FALSE(loose.IsHot()) << "a gadget outside a harbor's bar is never hot";
}

TEST(PopupButtonGadgetEx, TheDividerShowsOnlyOnAHotEnabledUnpressedButton) {
    struct Case {
        bool hot, enabled, pressed, divider;
    } cases[] = {
        {true, true, false, true},
        {false, true, false, false},
        {true, false, false, false},
        {true, true, true, false},
    };
    Harbored host;
    for (const Case& c : cases) {
        Probe& button = *new Probe(204, c.enabled);
        host.Bar->Insert(&button);
        button.SetHot(c.hot);
        button.setDown(c.pressed);
        const QImage look = button.Look();
        // The divider's shadow line is 7 pixels left of the inner right edge.
        const int x = button.width() - B::BorderWidth - 7;
        // The comparison is itself a truth value, so the same line proves the divider's presence
        // in the first row and its absence in the rest.
        EXPECT_EQ(look.pixel(x, button.height() / 2) == button.palette().color(QPalette::Dark).rgb(), c.divider)
            << &c - cases;
    }
}

TEST(PopupButtonGadgetEx, OnlyAPressInTheArrowAreaOpensThePopup) {
    Probe button;
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_EQ(button.width(), 26 + 2 * B::BorderWidth + TPopupButtonGadgetEx::ArrowWidth);
    const int arrowX = button.width() - TPopupButtonGadgetEx::ArrowWidth;
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(arrowX, 10));
    EXPECT_EQ(button.Popups, 1);
    EXPECT_TRUE(button.IsDropped());
    EXPECT_FALSE(button.IsPressed());
    // While open, the 10 rightmost pixels are sunken.
    QImage look = button.Look();
    const QRgb shadow = button.palette().color(QPalette::Dark).rgb(), light = button.palette().color(QPalette::Light).rgb();
    EXPECT_EQ(look.pixel(button.width() - TPopupButtonGadgetEx::DroppedEdgeWidth, 5), shadow);
    EXPECT_EQ(look.pixel(button.width() - 1, button.height() - 1), light);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(arrowX, 10));
    button.ClosePopup();
    EXPECT_FALSE(button.IsDropped());
    look = button.Look();
    EXPECT_NE(look.pixel(button.width() - TPopupButtonGadgetEx::DroppedEdgeWidth, 5), shadow);

    // A press begun on the button part stays a press of the button when it moves into the arrow.
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // Where the press starts decides: at x = 4 it belongs to the button, so the release over the
    // arrow makes a click and the count of openings stays at 1.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(4, 10));
    EXPECT_TRUE(button.IsPressed());
    QTest::mouseMove(&button, QPoint(button.width() - 2, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(button.width() - 2, 10));
    EXPECT_EQ(button.Popups, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.GetButtonState(), B::Down);
}

TEST(ButtonTextGadgetEx, AMissingGlyphGivesTextAndAnEmptyTextTakesTheTooltip) {
    // "\\n" and "\\t" are the table's escapes; the BEL stays as it is.
    const auto module = TLanguageModule::FromText(
        "T", "301\tMakes text bold\\nBold\\tCtrl+B\n302\tItalic status\\nItalic\aI\n303\tNo tooltip here\n");
    SetLanguageModule(module.get());
    struct Case {
        int command;
        std::string text;
        std::string shown;
    } cases[] = {
        {301, "", "Bold"},
        {302, "", "Italic"},
        {303, "", ""},
        {301, "Given", "Given"},
    };
    for (const Case& c : cases) {
        // Glyph 99999 can't be found, so the id becomes 0 and only text is shown. An empty text
        // takes the part after the line break, up to a tab or BEL: 301 gives Bold, while 303 has
        // no break and gives nothing.
        TButtonTextGadgetEx gadget(c.text, TButtonTextGadgetEx::GlyphAndText, 99999, c.command);
        EXPECT_EQ(gadget.GetText(), c.shown) << c.command;
        EXPECT_EQ(gadget.GetGlyphId(), 0);
        EXPECT_EQ(gadget.GetDisplayType(), TButtonTextGadgetEx::TextOnly);
    }
    TButtonTextGadgetEx withGlyph("", TButtonTextGadgetEx::GlyphAndText, 204, 301);
    EXPECT_EQ(withGlyph.GetDisplayType(), TButtonTextGadgetEx::GlyphAndText);
    EXPECT_GT(withGlyph.sizeHint().width(), 26 + 2 * B::BorderWidth);
    // The module was registered by plain pointer, so it is withdrawn before `module` is destroyed
    // at the end of the test.
    SetLanguageModule(nullptr);
}

}  // namespace
