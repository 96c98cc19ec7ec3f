/*
 * Builds the bar of drawing tools and keeps its pressed button in step with the current tool. The
 * toolbox names itself as owner of the two split buttons, so ids picked in their pop-ups are sent
 * to it. DispatchCommand turns such an id into a view command through kItemCommands and sends that
 * to the parent widget. SetDirection changes the margins with the docking side, and closing takes
 * the bar out of its harbor.
 */
#include "vordToolBox.h"

#include "TDockingSlip.h"
#include "TFlatButtonGadget.h"
#include "THarborEx.h"
#include "TVarsGadgetEx.h"

#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/commands.h"
#include "services/messages.h"
#include "platform/codepage.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <initializer_list>

namespace {

// The variable pop-ups' items and the view's commands for a variable of that kind:
// prompted, counter, date, time, database field, linked.
struct TItemCommand {
    int Item;
    int Command;
};
// Ids from 34790 belong to one pop-up and those from 34990 to the other. Each needs its own entry,
// as the commands do not follow the item order: 34790 gives 414 but 34791 gives 413.
constexpr TItemCommand kItemCommands[] = {
    {34790, 414}, {34791, 413}, {34792, 415}, {34793, 416}, {34794, 421}, {34795, 430},
    {34990, 418}, {34991, 417}, {34992, 419}, {34993, 420}, {34994, 422}, {34995, 431},
};

}  // namespace

vordToolBox::vordToolBox(QWidget* frame, QWidget* parent, bool isDefault, const QFont& font)
    : TDockableControlBarEx(WindowId, "Toolbox", parent, isDefault, font), Frame(frame) {
    using B = TButtonGadget;
    // Starts pressed, so the exclusive group has a tool chosen from the beginning.
    SelectionButton = new TFlatButtonGadget(201, 201, B::Exclusive, true, B::Down);
    TextButton = new TVarsGadgetEx(this, TextMenuId, 204, 204);
    BarcodeButton = new TVarsGadgetEx(this, BarcodeMenuId, 202, 202);
    PictureButton = new TFlatButtonGadget(203, 203, B::Exclusive, true);
    RectangleButton = new TFlatButtonGadget(207, 207, B::Exclusive, true);
    LineButton = new TFlatButtonGadget(206, 206, B::Exclusive, true);
    InverseButton = new TFlatButtonGadget(205, 205, B::Exclusive, true);
    // The list order is the order of insertion. The last three buttons are kept in no member, so
    // the PushTool methods cannot reach them.
    for (QWidget* gadget : std::initializer_list<QWidget*>{
             SelectionButton, TextButton, BarcodeButton, PictureButton, RectangleButton, LineButton, InverseButton,
             new TFlatButtonGadget(107, 107, B::Exclusive, true), new TFlatButtonGadget(120, 120, B::Exclusive, true),
             new TFlatButtonGadget(121, 121, B::Exclusive, true)})
        Insert(gadget);
    // The caption in the user's language, once there is one.
    if (const TLanguageModule* module = GetLanguageModule())
        if (const std::string* caption = module->GetString(CaptionTextId))
            setWindowTitle(platform::AnsiToUnicode(*caption));
    // The margins set next are 3 at the left and right, from (4 + 3) / 2 in whole numbers, and 2
    // at the top and bottom.
    SetToolbarFlatStyle(true);
    // Before any slip takes it: half frames, as the format bars have.
    SetMargins(QMargins((SizingFrame + FixedFrame) / 2, SizingFrame / 2, (SizingFrame + FixedFrame) / 2,
                        SizingFrame / 2));
}

QMargins vordToolBox::DirectionMargins(Qt::Orientation direction) {
    // The wide margins lie at the two ends of the row of buttons: 7, 2, 7, 2 for a horizontal bar
    // (left, top, right, bottom) and 2, 7, 2, 7 for a vertical one.
    if (direction == Qt::Horizontal)
        return QMargins(SizingFrame + FixedFrame, SizingFrame / 2, SizingFrame + FixedFrame, SizingFrame / 2);
    return QMargins(SizingFrame / 2, SizingFrame + FixedFrame, SizingFrame / 2, SizingFrame + FixedFrame);
}

void vordToolBox::SetDirection(int location) {
    const bool horizontal = TDockingSlip::IsHorizontal(location);
    // Starts from fresh margins on each call, so the gripper room does not add up over repeated
    // docking. The side with the gripper gets 7 + 9 = 16.
    QMargins margins = DirectionMargins(horizontal ? Qt::Horizontal : Qt::Vertical);
    // The gripper lies inside the bar here, at the side where its gadgets begin.
    if (horizontal)
        margins.setLeft(margins.left() + GripperRoom);
    else
        margins.setTop(margins.top() + GripperRoom);
    SetMargins(margins);
}

void vordToolBox::GetMinMaxTrackSize(QSize& minTrack, QSize& maxTrack) const {
    minTrack = QSize(MinTrackSize, MinTrackSize);
    maxTrack = QSize(MaxTrackSize, MaxTrackSize);
}

void vordToolBox::closeEvent(QCloseEvent* event) {
    // The window stays for a later show; only the harbor lets it go.
    if (THarborEx* harbor = GetHarbor()) harbor->Remove(*this);
    // Tells the desktop object that the toolbox is off, whether or not a harbor held it.
    DeskTop().SetToolBoxEnabled(false);
    // An ignored close event keeps Qt from hiding or deleting the widget itself.
    event->ignore();
}

void vordToolBox::Push(TButtonGadget* button) {
    button->SetButtonState(TButtonGadget::Down);
    // Paints at once instead of waiting for the event loop.
    repaint();
}

void vordToolBox::PushTool201() {
    Push(SelectionButton);
    // The focus moves to the active MDI child; without a frame, a client area or an active child
    // the button is still pressed and the focus stays.
    auto* client = Frame ? Frame->findChild<QMdiArea*>() : nullptr;
    if (QMdiSubWindow* child = client ? client->activeSubWindow() : nullptr) child->setFocus();
}

void vordToolBox::PushTool204() { Push(TextButton); }
void vordToolBox::PushTool202() { Push(BarcodeButton); }
void vordToolBox::PushTool203() { Push(PictureButton); }
void vordToolBox::PushTool207() { Push(RectangleButton); }
void vordToolBox::PushTool206() { Push(LineButton); }
void vordToolBox::PushTool205() { Push(InverseButton); }
// The toolbox has no button for these tools.
void vordToolBox::PushTool211() {}
void vordToolBox::PushTool120() {}

int vordToolBox::ViewCommandOf(int itemId) {
    for (const TItemCommand& entry : kItemCommands)
        if (entry.Item == itemId) return entry.Command;
    // 0 marks an unknown id, so no entry in the table may use 0 as its command.
    return 0;
}

bool vordToolBox::DispatchCommand(int id) {
    const int command = ViewCommandOf(id);
    // False reports that the id is not a pop-up item of this bar; nothing is sent then.
    if (command == 0) return false;
    SendCommand(parentWidget(), command);
    return true;
}

bool vordToolBox::DispatchEnabler(TCommandEnabler&) { return false; }
