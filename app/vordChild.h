#pragma once
// The MDI child window of one open label or stock document. Its client window is the
// document's view, framed by a horizontal and a vertical ruler, the unit button in
// the corner between them and the dimensions panel. It is also the address through
// which the label and its view write into the status bar.
#include "services/TCommandTarget.h"
#include "documents/TChildLink.h"

#include <QMdiSubWindow>

#include <string>

class TDimensionsDialog;
class TLabel;
class TRuler;
class TUnitButton;
class TViewLink;
class TVordStatusBar;
class vordClient;

class vordChild : public QMdiSubWindow, public TCommandTarget, public TChildLink {
public:
    // Width of the ruler band along the top and the left.
    static constexpr int RulerBand = 21;
    static constexpr int UnitButtonId = 200;
    static constexpr int NextUnitCommand = 200;
    static constexpr int DimensionsDialogId = 12;

    // The child of `view` in `client`; it goes when the view's window goes.
    vordChild(vordClient& client, const std::string& title, TViewLink* view);
    ~vordChild() override;

    TViewLink* GetView() const { return View; }
    QWidget* GetClientWindow() const;
    // The four windows of the frame; the panel is still empty.
    TRuler* HorzRuler;
    TRuler* VertRuler;
    TUnitButton* UnitButton;
    // The read-only panel of a stock's dimensions; made when first shown.
    TDimensionsDialog* Dimensions = nullptr;
    TLabel* Label = nullptr;

    void SetLabel(TLabel* label) override;
    void Layout(bool showPanel);
    void SetUnits(int unit);
    int GetUnit() const;
    void ShowDimensions(TLabel* label) override;
    void HideDimensions() override;
    void UpdateDimensions() override;

    // Status texts, shown while this child is the status bar's active child.
    void ShowPosition(double x, double y, int unit) override;
    void SetPrinterText(const char* text) override;
    void SetDocumentText(const char* text) override;
    void ShowModified(bool modified) override;
    void SetTitle(const char* title) override;
    void SetHintText(const char* text) override;
    void InvalidateRulers() override;
    void ClearRulerTracking() override;
    void MarkRulers(const TRect& extent) override;
    void ScrollRulers(const TPoint& position) override;
    void SetRulerRanges(const TSize& range) override;

    void CmNextUnit();
    // The client's activation change, for the child being activated or deactivated.
    void EvMDIActivate(vordChild* activated, vordChild* deactivated);

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TVordStatusBar* StatusBar() const;

    vordClient& Client;
    TViewLink* View;
    QWidget* Body;
    // The view's window going takes the child with it; not while the child itself goes.
    QMetaObject::Connection ViewGone;
};
