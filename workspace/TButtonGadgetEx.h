#pragma once
// A bar button of the flat, hot-tracking look: no border at rest, a raised edge while
// the mouse is over it, a thin sunken edge while pressed or latched down. Its glyph is
// the bitmap resource of its glyph id (the left half of a double-width bitmap).
#include "TButtonGadget.h"

class TButtonGadgetEx : public TButtonGadget {
    Q_OBJECT

public:
    TButtonGadgetEx(int glyphId, int commandId, TType type = Command, bool enabled = true, TState state = Up,
                    QWidget* parent = nullptr);

    TBorderStyle GetBorderStyle() const { return BorderStyle; }
    // How the face is drawn now: the face state and whether it is moved by (1, 1).
    TPaintPlan PlanPaint() const;
    virtual void UpdateBorderStyle();

    void CommandEnable() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Hot only on a bar that a harbor holds.
    void MouseEnter() override;
    void MouseLeave() override;

    // Draws the gadget into `bounds` of the button.
    virtual void Paint(QPainter& painter, const QRect& bounds);
    void PaintBorder(QPainter& painter, const QRect& bounds) const;
    QRect InnerRect(const QRect& bounds) const;
    // The glyph resource id is 0 once its bitmap failed to load.
    void BuildCelArray();

    int GlyphId;
    QPixmap Glyph;
    TBorderStyle BorderStyle = None;
};
