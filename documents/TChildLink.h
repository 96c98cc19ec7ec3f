#pragma once
// What a view and its view data need of the MDI child window that frames the view: the
// status texts shown while the child is active, its rulers and the label it shows. The
// shell's child window implements it.
#include "platform/geometry.h"

class TLabel;

class TChildLink {
public:
    virtual ~TChildLink() = default;

    virtual void SetLabel(TLabel* label) = 0;
    virtual void SetPrinterText(const char* text) = 0;
    virtual void SetDocumentText(const char* text) = 0;
    virtual void SetHintText(const char* text) = 0;
    virtual void ShowModified(bool modified) = 0;
    virtual void ShowPosition(double x, double y, int unit) = 0;
    // Both rulers draw again.
    virtual void InvalidateRulers() = 0;
    // The rulers: their markers taken off, the mouse position or an extent marked
    // (label device points), and their scroll position in pixels. A child without
    // rulers ignores them.
    virtual void ClearRulerTracking() {}
    virtual void MarkRulers(const TRect& /*extent*/) {}
    virtual void ScrollRulers(const TPoint& /*position*/) {}
    // The view's scroll ranges, in its scroll units, which the rulers' scales span.
    virtual void SetRulerRanges(const TSize& /*range*/) {}
    // The caption: the document's title (UTF-8), which a save under another name changes.
    virtual void SetTitle(const char* /*title*/) {}
    // The dimensions panel: shown read-only with `label`, hidden, or filled again. A
    // child without one ignores them.
    virtual void ShowDimensions(TLabel* /*label*/) {}
    virtual void HideDimensions() {}
    virtual void UpdateDimensions() {}
};
