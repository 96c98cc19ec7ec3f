#pragma once
// The base of the frame's format bars (text, align, database): it follows the label
// view of the active child window, binding to it while it may be edited and
// refilling itself when the view changes or the bar was marked stale, and tells the
// frame where it wants to dock. The label model reaches the bars through the
// application link: UpdateFromLabel when the selection changed, MarkStale when the
// label's printer changed, Reset when a view closes.
#include "TDockableControlBarEx.h"

#include "services/TCommandTarget.h"

class TCommandEnabler;
class TControlBarFrame;
class TLabel;
class vordView;

class TVordControlBar : public TDockableControlBarEx, public TCommandTarget {
public:
    // Type codes of the text objects the text bar works on.
    static constexpr int KindText = 301, KindParagraph = 309, KindTextOther = 311;

    TVordControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent, bool isDefault,
                    const QFont& font);

    virtual bool AcceptsObjectType(int type) const;
    // The harbor's relative position when the frame shows the bar; 0 none.
    virtual int GetDockPosition() const;
    // The slot of the bar beside which this one docks; -1 none.
    virtual int GetDockNeighbour() const;
    virtual void UpdateFromLabel(TLabel& label);
    virtual void MarkStale();
    // Forgets the current view (it is going).
    virtual void Reset();

    vordView* GetCurrentView() const { return CurrentView; }
    bool IsStale() const { return Stale; }

    // The frame sets these while an object active in place hides the bars.
    bool InPlaceHidden = false;
    bool InPlaceRestoring = false;

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    // The active child's view when it is a label view whose label may be edited
    // (`insist`: even while a text is edited in place); null otherwise.
    vordView* WritableActiveView(bool insist) const;
    // Binds to the writable active view, refilling when it is another or the bar is
    // stale; without one forgets the current view. Whether the bar is bound.
    bool FollowActiveView(bool insist);
    // Fills the bar for the view just bound.
    virtual void Refill() {}

    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The bar moved or was hidden: open drop-down lists close.
    virtual void CloseDropDowns() {}

    TControlBarFrame* Frame;
    vordView* CurrentView = nullptr;
    // Set while the bar moves the focus itself, so the focus loss applies nothing.
    bool ReentryGuard = false;
    bool Stale = false;
};
