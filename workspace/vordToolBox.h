#pragma once
// The toolbox: the dockable bar of the drawing tools. A button sends its tool command;
// when the tool changes by another way the application presses the matching button
// through the PushTool operations. The arrows of the text and barcode tools open the
// kinds of variables those tools can place; their items reach the view as its commands
// for a variable of that kind.
#include "TDockableControlBarEx.h"

#include "services/TCommandTarget.h"

class TButtonGadget;
class TFlatButtonGadget;
class TVarsGadgetEx;

class vordToolBox : public TDockableControlBarEx, public TCommandTarget {
public:
    static constexpr int WindowId = 11100;
    static constexpr int CaptionTextId = 7950;
    static constexpr int TextMenuId = 20120, BarcodeMenuId = 20121;
    // The window system's sizing and fixed frames, and the gripper drawn inside a docked bar.
    static constexpr int SizingFrame = 4, FixedFrame = 3, GripperRoom = 9;
    static constexpr int MinTrackSize = 10, MaxTrackSize = 300;

    // `frame`: the main window, whose MDI client gets the focus when the pointer is pressed.
    vordToolBox(QWidget* frame, QWidget* parent, bool isDefault, const QFont& font);

    // The margins the toolbox takes for a direction of tiling.
    static QMargins DirectionMargins(Qt::Orientation direction);

    void PushTool201();
    void PushTool204();
    void PushTool202();
    void PushTool203();
    void PushTool207();
    void PushTool206();
    void PushTool205();
    void PushTool211();
    void PushTool120();

    // The view's command for an item of the variable pop-ups; 0 for any other id.
    static int ViewCommandOf(int itemId);

    void SetDirection(int location) override;
    void GetMinMaxTrackSize(QSize& minTrack, QSize& maxTrack) const override;

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Push(TButtonGadget* button);

    QWidget* Frame;
    TFlatButtonGadget* SelectionButton;
    TVarsGadgetEx* TextButton;
    TVarsGadgetEx* BarcodeButton;
    TFlatButtonGadget* PictureButton;
    TFlatButtonGadget* RectangleButton;
    TFlatButtonGadget* LineButton;
    TFlatButtonGadget* InverseButton;
};
