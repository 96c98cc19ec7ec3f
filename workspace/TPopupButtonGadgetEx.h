#pragma once
// An extended button with a drop-down arrow. Popup kind 1: a press anywhere opens the
// pop-up; kind 2 (split button): only a press in the arrow area, the 8 rightmost
// pixels, opens it, and the button part works as any button. While the pop-up is open
// the arrow area is drawn sunken.
#include "TButtonTextGadgetEx.h"

class TPopupButtonGadgetEx : public TButtonTextGadgetEx {
    Q_OBJECT

public:
    enum TPopupKind { NoPopup = 0, WholeButton = 1, SplitButton = 2 };
    // The arrow area at the right of a split button.
    static constexpr int ArrowWidth = 8;
    // The sunken edge of an open pop-up.
    static constexpr int DroppedEdgeWidth = 10;

    TPopupButtonGadgetEx(int popupKind, const std::string& text, int displayType, int glyphId, int commandId,
                         TType type = Command, bool enabled = true, TState state = Up, QWidget* parent = nullptr);

    int GetPopupKind() const { return PopupKind; }
    bool IsDropped() const { return Dropped; }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // A press at `point`: opens the pop-up or presses the button. True when it opened.
    virtual bool BeginPressed(QMouseEvent* event);
    virtual void CancelPressed();
    // Opens the pop-up; the subclass that has one opens it and calls EndPopup when it closed.
    virtual void ShowPopup();
    virtual void EndPopup();

    void Paint(QPainter& painter, const QRect& bounds) override;
    virtual void PaintButton(QPainter& painter, const QRect& bounds);
    virtual void PaintSplitEdge(QPainter& painter);
    virtual void PaintArrow(QPainter& painter);

private:
    QPoint ArrowPoint() const;

    int PopupKind;
    bool Dropped = false;
    bool MainPress = false;
};
