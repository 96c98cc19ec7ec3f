#pragma once
// The view window of a label as the label model sees it: the window's client area and
// scroller, repaints, the child window's status bar and rulers, the frame's control
// bars and the in-place text editor. The label document's view implements it and
// attaches itself to the label; a label without a view answers as an empty window.
#include <string>

#include "platform/geometry.h"

class QWidget;
class TLabel;
class TObject;

class TLabelView {
public:
    virtual ~TLabelView() = default;

    // Parent of the label's dialogs and messages.
    virtual QWidget* GetWidget() = 0;
    // The client area's size in window pixels.
    virtual TSize GetClientSize() const = 0;
    // The scroller: position in scroll units, the size of one unit in pixels, and the
    // new ranges and position after a set-up.
    virtual TPoint GetScrollPosition() const = 0;
    virtual TSize GetScrollUnit() const = 0;
    virtual void SetScroller(TSize range, TPoint position) = 0;
    // Repaints the whole window, or a rectangle in window pixels.
    virtual void Invalidate() = 0;
    virtual void InvalidateRect(const TRect& windowRect) = 0;
    // Repaints one object's area; only a label view does (other windows ignore it).
    virtual void InvalidateObject(TObject* object) = 0;

    // The child window's status bar fields and rulers; nothing without them.
    virtual void SetPrinterText(const std::string& text) = 0;
    virtual void SetPositionText(const std::string& text) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetRulerMarks(int xRange, int yRange, int xPos, int yPos) = 0;
    virtual void InvalidateRulers() = 0;
    // Tells the frame's control bars that the selection or the label changed.
    virtual void NotifyControlBars(TLabel& label) = 0;
    // The label's printer changed: the control bars fill their lists again when next asked.
    virtual void MarkControlBarsStale() {}
    // The label's page changed with its printer: the window shows it at the user's
    // default zoom.
    virtual void ShowAtDefaultZoom(TLabel& label);

    // The window has the keyboard focus.
    virtual bool HasFocus() const { return false; }
    // The child window's dimensions bar: shown with the whole-page view, hidden
    // without it, refreshed while dimensions change. A window without one ignores these.
    virtual void ShowDimensions() {}
    virtual void HideDimensions() {}
    virtual void UpdateDimensions() {}

    // What the editing operations ask of a label view; other windows ignore them.
    // The mouse mode (1 selecting, 3 the selection is being worked on).
    virtual void SetMouseMode(int /*mode*/) {}
    // The view's document has changed.
    virtual void MarkModified() {}
    // Opens the in-place editor on a text or paragraph; false when the window has none.
    // The editor ends a newly drawn paragraph's edit with TLabel::FinishNewParagraph.
    virtual bool BeginInPlaceEdit(TObject& /*object*/) { return false; }
};
