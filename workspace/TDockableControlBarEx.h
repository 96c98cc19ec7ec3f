#pragma once
// The base of every dockable bar (the toolbox and the frame's control bars): a row of
// gadgets on the top and bottom edges, a column on the left and right, wrapped rows
// when floating. It remembers where it was docked and where it floated, so that a
// double-click on its gripper swaps it between the two, and draws the etched frame,
// the gripper and the separator lines of the designer's bars.
#include "TGadgetWindow.h"

#include "platform/geometry.h"

#include <QMargins>
#include <QWidget>

#include <vector>

class TDC;
class TDockingSlip;
class THarborEx;

class TDockableControlBarEx : public QWidget, public TGadgetWindow {
public:
    // `isDefault`: whether the bar is shown at start; the harbor lists such bars first.
    TDockableControlBarEx(int id, const char* title, QWidget* parent, bool isDefault, const QFont& font);

    // Appends a gadget; the bar takes it over.
    void Insert(QWidget* gadget);
    int GetId() const { return Id; }
    bool IsDefault() const { return Default; }

    // Margins around the gadgets in pixels; the slips set them when they take the bar in.
    void SetMargins(const QMargins& margins) { Margins = margins; }
    const QMargins& GetMargins() const { return Margins; }

    // The size the bar takes at `location` (0 floating, 1 top, 2 bottom, 3 left, 4 right).
    // Floating, `dim` asks for a width (rows wrap within it) or, with width 0, a height
    // (the narrowest rows that fit in it); an empty `dim` gives one row.
    QSize ComputeSize(int location, QSize dim) const;
    // Sizes the bar and places its gadgets for `location`, as ComputeSize; on an edge
    // the bar first turns to that edge's direction.
    void Layout(int location, QSize dim = {});
    // The bar turns to the direction of the edge `location`, after the slip set its margins.
    virtual void SetDirection(int location);
    // The smallest and largest size of the floating frame while it is sized; free by default.
    virtual void GetMinMaxTrackSize(QSize& minTrack, QSize& maxTrack) const;
    // Whether a drag may begin at `point` (bar coordinates): not on a gadget.
    bool ShouldBeginDrag(const QPoint& point) const;
    // The bar's rectangle in screen coordinates.
    QRect GetRect() const;
    // The slip that holds the bar, or null.
    TDockingSlip* GetSlip() const;
    THarborEx* GetHarbor() const;
    // Whether a row of a wrapped bar ends after gadget `index`.
    bool EndsRow(size_t index) const { return index < RowEnds.size() && RowEnds[index]; }
    const std::vector<QWidget*>& GetGadgets() const { return Gadgets; }

    void RememberState();
    // Swaps a docked bar to its floating place and a floating bar back to its edge.
    void ToggleDocking();
    // Enter in a control of the bar reaches it as Return, Escape as Escape.
    void CmOk();
    void CmCancel();

    static bool GetToolbarFlatStyle();
    static void SetToolbarFlatStyle(bool flat);

    // Screen rectangles; all -1 means none remembered.
    TRect Rect{-1, -1, -1, -1};
    int Location = 1;
    TRect PrevRect{-1, -1, -1, -1};
    int PrevLocation = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TTiling {
        QSize Size;
        std::vector<QRect> Bounds;
        std::vector<bool> RowEnds;
    };
    TTiling Tile(int location, QSize dim) const;
    TTiling TileRows(int width) const;
    bool IsSeparator(size_t index) const;
    void PaintVerticalSeparators(TDC& dc, size_t first, size_t last, int y1, int y2, bool rowEnds) const;
    void PaintHorizontalSeparators(TDC& dc, int x1, int x2) const;

    int Id;
    bool Default;
    bool SetUp = false;
    QMargins Margins;
    std::vector<QWidget*> Gadgets;
    std::vector<bool> RowEnds;
};
