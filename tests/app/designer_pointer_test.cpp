// The label view under the hand, as a person drives it: a line dragged by its end through
// its turn, and the mouse wheel in whole and partial notches, down and sideways.
#include "DesignerUser.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kLineTool = 206;

class DesignerPointer : public DesignerUser {
protected:
    // Turns the wheel over the view by `angle` (eighths of a degree, as a wheel reports them).
    void Wheel(QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* viewport = View()->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &event);
    }
    // A line drawn with its tool from `from`, `length` label units to the right.
    TRectangle* DrawLine(TPoint from, int length) {
        PressTool(kLineTool);
        Mouse(QEvent::MouseButtonPress, At(from.x, from.y));
        TRectangle* line = Only<TRectangle>();
        if (!line) return nullptr;
        const QPoint pointer = View()->viewport()->mapFromGlobal(QCursor::pos());
        const QPoint end = At(line->GetRect().right, (line->GetRect().top + line->GetRect().bottom) / 2);
        Drag(pointer, pointer + At(from.x + length, from.y) - end, false);
        return line;
    }
};

// A horizontal line dragged by its right end straight down turns into a vertical one on
// its left end, which stays on the label, and its end stays under the pointer at every
// step, before and after the turn.
TEST_F(DesignerPointer, ALineDraggedThroughItsTurnKeepsItsEndUnderThePointer) {
    StartWithNewLabel();
    TRectangle* line = DrawLine(TPoint(10 * kMm, 5 * kMm), 20 * kMm);
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->GetRect().Width(), line->GetRect().Height());
    const TRect start = line->GetRect();
    Click(At((start.left + start.right) / 2, (start.top + start.bottom) / 2));
    ASSERT_EQ(Label().GetSelection().size(), 1u);

    const QPoint grip = At(start.right, (start.top + start.bottom) / 2);
    Mouse(QEvent::MouseButtonPress, grip);
    ASSERT_EQ(View()->GetMouseMode(), vordView::ModeResizing) << "pressed on the line's end";
    bool turned = false;
    for (int step = 1; step <= 16; ++step) {
        const QPoint pointer = grip + QPoint(0, Pixels(2 * kMm) * step);
        Mouse(QEvent::MouseMove, pointer);
        const TRect r = line->GetRect();
        const QPoint fixedEnd = At(r.left, r.top);
        EXPECT_NEAR(fixedEnd.x(), At(start.left, start.top).x(), 1) << "step " << step << ": the end that stays";
        EXPECT_NEAR(fixedEnd.y(), At(start.left, start.top).y(), 1) << "step " << step;
        if (r.Height() > r.Width()) {
            turned = true;
            EXPECT_NEAR(At(r.left, r.bottom).y(), pointer.y(), 1) << "step " << step << ": the dragged end";
        } else {
            EXPECT_NEAR(At(r.right, r.top).x(), pointer.x(), 1) << "step " << step << ": the dragged end";
        }
        if (step == 12) SaveGrab(Frame(), "app", "designer_pointer_line_turned");
    }
    EXPECT_TRUE(turned);
    const QPoint last = grip + QPoint(0, Pixels(2 * kMm) * 16);
    Mouse(QEvent::MouseButtonRelease, last);
    QApplication::processEvents();
    const TRect end = Only<TRectangle>()->GetRect();
    EXPECT_GT(end.Height(), end.Width());
    EXPECT_NEAR(At(end.left, end.bottom).y(), last.y(), 1);
    EXPECT_GE(end.top, 0) << "the line stays on the label";
    SaveGrab(Frame(), "app", "designer_pointer_line_after_turn");
}

// The wheel adds up movements smaller than a notch, as touchpads and fine wheels make
// them, and scrolls across when moved sideways or turned with Shift; with Ctrl it zooms.
TEST_F(DesignerPointer, TheWheelAddsUpSmallStepsAndScrollsSideways) {
    StartWithNewLabel();
    for (int i = 0; i < 12; ++i) Wheel({0, 120}, Qt::ControlModifier);
    QScrollBar* down = View()->verticalScrollBar();
    QScrollBar* across = View()->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 20) << "zoomed in, the label runs beyond the window";
    ASSERT_GT(across->maximum(), 20);
    down->setValue(down->maximum() / 2);
    across->setValue(across->maximum() / 2);

    struct Case {
        const char* name;
        std::vector<QPoint> turns;
        Qt::KeyboardModifiers modifiers;
        int lines, columns;  // scrolled down and across
    };
    const Case cases[] = {
        {"a notch down", {{0, -120}}, {}, 3, 0},
        {"three quarter notches", {{0, -30}, {0, -30}, {0, -30}}, {}, 0, 0},
        {"the fourth quarter completes the notch", {{0, -30}}, {}, 3, 0},
        {"a notch up", {{0, 120}}, {}, -3, 0},
        {"a notch sideways", {{-120, 0}}, {}, 0, 3},
        {"two half notches sideways", {{-60, 0}, {-60, 0}}, {}, 0, 3},
        {"back sideways", {{120, 0}}, {}, 0, -3},
        {"Shift turns a notch across", {{0, -120}}, Qt::ShiftModifier, 0, 3},
    };
    for (const Case& c : cases) {
        const int top = down->value(), left = across->value();
        for (QPoint turn : c.turns) Wheel(turn, c.modifiers);
        EXPECT_EQ(down->value() - top, c.lines) << c.name;
        EXPECT_EQ(across->value() - left, c.columns) << c.name;
    }

    const int32_t zoom = Label().GetZoom();
    for (int i = 0; i < 3; ++i) Wheel({0, -30}, Qt::ControlModifier);
    EXPECT_EQ(Label().GetZoom(), zoom) << "three quarter notches with Ctrl";
    Wheel({0, -30}, Qt::ControlModifier);
    EXPECT_LT(Label().GetZoom(), zoom) << "the fourth zooms out one step";
    SaveGrab(Frame(), "app", "designer_pointer_wheel");
}

}  // namespace
