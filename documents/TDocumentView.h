#pragma once
// What the label view and the stock view share as views of a label's document: the
// tie to the document's label and to the child window that frames the view (its status
// bar and rulers), the answers to the shell about the document, and the scrolled
// window in which the label is drawn. The client area is kept as a picture (the back
// buffer) that a paint draws again where it was invalidated; scrolling moves the
// label by units of 10 x 10 pixels, and the rulers follow.
#include "TCommonViewData.h"
#include "TView.h"
#include "document_link.h"
#include "label/TLabelView.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include <string>

class TDC;

class TDocumentView : public QAbstractScrollArea, public TView, public TViewLink, public TLabelView {
public:
    // The scroller: units of 10 x 10 pixels, 100 x 100 units until the label sets it up.
    static constexpr int ScrollUnit = 10, InitialRange = 100;

    TDocumentView(TDocument& document, QWidget* parent);

    // The label device point at the window's top-left corner.
    TPoint GetScrollOrigin() const;
    // Draws the label into `rect`, in window pixels.
    virtual void Paint(TDC& dc, bool erase, TRect& rect) = 0;

    // TViewLink: the zoom that fits the label or the page into the window.
    void ZoomToLabel() override;
    void ZoomToPage() override;

    // TLabelView: the scroller and the repaints.
    QWidget* GetWidget() override { return this; }
    TSize GetClientSize() const override;
    TPoint GetScrollPosition() const override;
    TSize GetScrollUnit() const override { return TSize(ScrollUnit, ScrollUnit); }
    void SetScroller(TSize range, TPoint position) override;
    void Invalidate() override;
    void InvalidateRect(const TRect& windowRect) override;

    // TViewLink.
    const void* GetDocumentId() const override;
    std::string GetDocumentPath() const override;
    std::string GetTitle() const override;
    bool IsDocumentModified() const override;
    TLabel* GetLabel() override { return ViewData.GetLabel(); }
    void RefreshLabel() override { ViewData.RefreshLabel(); }
    void DiscardLabel() override;
    void CloseDocument() override;
    void ShowLabelStatus(bool pageInfo) override;
    void SetupScroller() override;
    void LabelSetup() override;

    // TView: a commit clears the child's modified mark and gives it the title, which a
    // save under another name changed.
    void VnCommit() override;

    // TLabelView: the child's status bar fields and rulers; the document modified.
    void SetPrinterText(const std::string& text) override;
    void SetPositionText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetRulerMarks(int xRange, int yRange, int xPos, int yPos) override;
    void InvalidateRulers() override;
    void MarkModified() override;
    // TLabelView: the child's dimensions panel, which page view shows.
    void ShowDimensions() override;
    void HideDimensions() override;
    void UpdateDimensions() override;

protected:
    // A mouse event's point in window pixels, and a window rectangle as Qt's.
    static TPoint WindowPoint(const QPointF& position);
    static QRect ToQRect(const TRect& r);

    // The fit modes of TLabel::ZoomToFit.
    static constexpr int FitLabel = 1, FitPage = 2;
    // Zooms the label to fit and sets the scroller up for it, then Zoomed.
    void ZoomToFit(int what);
    virtual void Zoomed() = 0;

    void resizeEvent(QResizeEvent* event) override;
    // A buffer of the client's size; a new one is drawn whole at the next paint.
    bool EnsureBuffer();
    // Draws the label again on the buffer where `draw` says, with what the view draws
    // over it, then shows the event's area from the buffer.
    void PaintBuffer(const QPaintEvent& event, const QRegion& draw);
    virtual void PaintOver(TDC& dc) = 0;
    // The rulers follow a scroll to `position` (in scroll units).
    virtual void ScrollRulers(const TPoint& position);
    // Whether a line step moves the buffer's picture rather than drawing it all again.
    virtual bool MovesPictureOnLineStep() const { return true; }
    // The buffer's picture moved: `exposed` is to be drawn again, the rest only shown.
    virtual void PictureMoved(const QRegion& exposed);

    TCommonViewData ViewData;
    QImage BackBuffer;
    // Drawn again at the next paint.
    QRegion Repaint;

private:
    // Scrolling: the label keeps the window's centre; the rulers follow.
    void Scrolled();

    // Set while the label sets the scroller, which is no scroll of the user's.
    bool SettingScroller = false;
    int LastScrollAction = 0;
    TPoint LastScrollPosition;
    // The client size the scroller was last set up for: a window shown again after it
    // was resized while hidden sets it up again for the size it is shown at.
    QSize ScrollerClient;
};
