/*
 * Moves bars between edge slips, floating frames and the harbor itself, which is a hidden child of
 * the frame and so keeps the bars parented to it out of sight. A drag runs from DockDraggingBegin
 * through ticks to DockDraggingEnd, and both the outline and the final drop take their target from
 * DropAt, so the preview matches the result. The bar list is a snapshot: CollectBars has to run
 * again before the records are relied on after bars have moved. RouteControlMouse does so on the
 * presses it handles, then uses the recorded rectangles to decide whether a right-click opens the
 * toolbar menu.
 */
#include "THarborEx.h"

#include "TDecoratedFrame.h"
#include "TDockableControlBarEx.h"
#include "TEdgeSlipEx.h"
#include "TFloatingSlipEx.h"

#include "services/commands.h"
#include "services/messages.h"
#include "platform/codepage.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>
#include <cstdio>

namespace {

// Where a bar floats that comes without a place: this far into the frame's client area.
constexpr int kDefaultFloatOffset = 20;

}  // namespace

THarborEx::THarborEx(TDecoratedFrame& frame) : QWidget(&frame), Frame(frame) {
    setWindowTitle("Harbor");
    hide();
    Bars.reserve(5);
}

THarborEx::~THarborEx() = default;

TEdgeSlipEx* THarborEx::GetEdgeSlip(int location) const {
    // Index 0 of the array stays null because location 0 means floating; other values outside 1 to
    // 4 also give null instead of reading past the array.
    return location >= 1 && location <= 4 ? EdgeSlips[static_cast<size_t>(location)] : nullptr;
}

// The location is used as an index unchecked, so the caller must have limited it to 1 to 4 and
// found no slip there, as Insert does.
TEdgeSlipEx* THarborEx::ConstructEdgeSlip(int location) {
    auto* slip = new TEdgeSlipEx(Frame, location);
    slip->SetHarbor(this);
    EdgeSlips[static_cast<size_t>(location)] = slip;
    Frame.InsertEdgeSlip(slip, location);
    return slip;
}

TFloatingSlipEx* THarborEx::ConstructFloatingSlip(int x, int y, TDockableControlBarEx& bar) {
    auto* slip = new TFloatingSlipEx(&Frame, x, y, bar);
    slip->SetHarbor(this);
    slip->show();
    return slip;
}

// An explicit topLeft wins over relPosition. With neither, an edge slip receives a null place and
// chooses for itself, while a floating bar goes 20 pixels into the client area, or into the frame
// when there is no client.
TDockingSlip* THarborEx::Insert(TDockableControlBarEx& bar, int location, const QPoint* topLeft, int relPosition) {
    if (location == TDockingSlip::Floating) {
        const QWidget* area = Frame.GetDecoratedClient() ? Frame.GetDecoratedClient() : &Frame;
        const QPoint place =
            topLeft ? *topLeft : area->mapToGlobal(QPoint(kDefaultFloatOffset, kDefaultFloatOffset));
        return ConstructFloatingSlip(place.x(), place.y(), bar);
    }
    if (location < 1 || location > 4) return nullptr;
    TEdgeSlipEx* slip = GetEdgeSlip(location);
    if (!slip) slip = ConstructEdgeSlip(location);
    if (!topLeft && relPosition != TDockingSlip::NoRelPosition) {
        // RelativePlace answers in the slip's client coordinates, but DockableInsert is given
        // screen coordinates, as it is for a drop.
        const QPoint place = slip->ClientToScreen(slip->RelativePlace(relPosition));
        slip->DockableInsert(bar, &place);
    } else {
        slip->DockableInsert(bar, topLeft);
    }
    return slip;
}

void THarborEx::Remove(TDockableControlBarEx& bar) {
    // The slip and rectangle are read while the bar still sits in its old place; the edge slip
    // needs the old rectangle after the bar has been reparented.
    TDockingSlip* slip = bar.GetSlip();
    const QRect rect = bar.GetRect();
    bar.hide();
    bar.setParent(this);
    if (auto* floating = dynamic_cast<TFloatingSlipEx*>(slip)) {
        // The frame may be handling the click that docks its bar: it goes once that is over.
        floating->hide();
        floating->deleteLater();
    } else if (slip) {
        slip->DockableRemoved(rect);
    }
}

// Only the starting state is stored here. The bar stays where it is until the drag ends, so a
// press without movement changes nothing.
bool THarborEx::DockDraggingBegin(TDockableControlBarEx& bar, const QPoint& grab, const QPoint& offset) {
    Dragging = &bar;
    DragStart = grab;
    DragOffset = offset;
    DragMoved = false;
    return true;
}

// Slips that already have an area are tried first, then the empty edges in the order top, bottom,
// left, right. A point in a corner where two empty edges meet therefore goes to the top or bottom.
THarborEx::TDrop THarborEx::DropAt(const TDockableControlBarEx& bar, const QPoint& point, const QPoint& offset) const {
    const QPoint topLeft = point - offset;
    for (int location = 1; location <= 4; ++location)
        if (const TEdgeSlipEx* slip = GetEdgeSlip(location);
            slip && slip->width() > 0 && slip->height() > 0 && slip->ScreenRect().contains(point))
            return {location, topLeft};
    const QWidget* client = Frame.GetDecoratedClient();
    if (!client) return {TDockingSlip::Floating, topLeft};
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
    const int rowThickness = bar.ComputeSize(TDockingSlip::Top, {}).height();
    const int columnThickness = bar.ComputeSize(TDockingSlip::Left, {}).width();
    const bool acrossX = point.x() >= area.left() && point.x() <= area.right();
    const bool acrossY = point.y() >= area.top() && point.y() <= area.bottom();
    // A slip without thickness cannot be hit by the loop above, so it counts as empty just like an
    // edge whose slip has not been made yet.
    auto empty = [this](int location) {
        const TEdgeSlipEx* slip = GetEdgeSlip(location);
        return !slip || (slip->IsVertical() ? slip->width() : slip->height()) == 0;
    };
    if (acrossX && empty(TDockingSlip::Top) && point.y() >= area.top() && point.y() < area.top() + rowThickness)
        return {TDockingSlip::Top, topLeft};
    // QRect's bottom is inclusive: for an area from 100 to 499 and a row thickness of 30, the
    // points 470 to 499 dock at the bottom.
    if (acrossX && empty(TDockingSlip::Bottom) && point.y() <= area.bottom() && point.y() > area.bottom() - rowThickness)
        return {TDockingSlip::Bottom, topLeft};
    if (acrossY && empty(TDockingSlip::Left) && point.x() >= area.left() && point.x() < area.left() + columnThickness)
        return {TDockingSlip::Left, topLeft};
    if (acrossY && empty(TDockingSlip::Right) && point.x() <= area.right() && point.x() > area.right() - columnThickness)
        return {TDockingSlip::Right, topLeft};
    return {TDockingSlip::Floating, topLeft};
}

void THarborEx::DockDraggingTick(const QPoint& point) {
    if (!Dragging) return;
    // Once the drag distance has been reached, DragMoved keeps the outline following even when the
    // pointer returns close to its start.
    if (!DragMoved && (point - DragStart).manhattanLength() < QApplication::startDragDistance()) return;
    DragMoved = true;
    const TDrop drop = DropAt(*Dragging, point, DragOffset);
    // The size is computed for the location under the pointer, so the outline changes shape as the
    // bar passes from a row to a column or floats.
    const QSize size = Dragging->ComputeSize(drop.Location, {});
    if (!Outline) Outline = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    Outline->setGeometry(QRect(drop.TopLeft, size));
    Outline->show();
}

void THarborEx::DockDraggingEnd(const QPoint& point) {
    TDockableControlBarEx* bar = Dragging;
    // The drag is over before the bar is moved, so a tick arriving during the move finds nothing
    // to drag.
    Dragging = nullptr;
    Outline.reset();
    // The distance is tested again because the button may be released far from the start without a
    // tick in between.
    if (!bar || (!DragMoved && (point - DragStart).manhattanLength() < QApplication::startDragDistance())) return;
    const TDrop drop = DropAt(*bar, point, DragOffset);
    TDockingSlip* slip = bar->GetSlip();
    // A drop on the same location, floating included, moves the bar within its slip. Only a change
    // of location takes it out and inserts it anew.
    if (slip && slip->GetLocation() == drop.Location) {
        slip->DockableMove(*bar, &drop.TopLeft);
        return;
    }
    Remove(*bar);
    Insert(*bar, drop.Location, &drop.TopLeft);
}

void THarborEx::AddRecord(TDockableControlBarEx* bar, TDockingSlip* slip) {
    // True for the first record the new bar must precede. With default bars 7 and 12 in the list,
    // a default bar 9 goes before 12; a bar with an equal id goes after the one already there.
    auto before = [bar](const TDCBData& other) {
        if (other.Bar->IsDefault() != bar->IsDefault()) return other.Bar->IsDefault() < bar->IsDefault();
        return other.Bar->GetId() > bar->GetId();
    };
    Bars.insert(std::find_if(Bars.begin(), Bars.end(), before), TDCBData{bar, slip, bar->GetRect()});
}

void THarborEx::CollectBars() {
    Bars.clear();
    for (TEdgeSlipEx* slip : EdgeSlips)
        if (slip)
            for (QWidget* child : slip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (auto* bar = dynamic_cast<TDockableControlBarEx*>(child)) AddRecord(bar, slip);
    for (QWidget* child : Frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* floating = dynamic_cast<TFloatingSlipEx*>(child))
            if (TDockableControlBarEx* bar = floating->GetBar()) AddRecord(bar, floating);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* bar = dynamic_cast<TDockableControlBarEx*>(child)) AddRecord(bar, nullptr);
}

QMenu* THarborEx::FirstSubmenu(QMenu& menu) {
    const QList<QAction*> actions = menu.actions();
    return actions.isEmpty() ? nullptr : actions.first()->menu();
}

// The returned menu must outlive any use of its pop-up, because the actions are children of that
// pop-up. A menu without a first submenu is returned unchanged.
std::unique_ptr<QMenu> THarborEx::BuildToolbarMenu(bool rebuild) {
    if (rebuild) CollectBars();
    std::unique_ptr<QMenu> menu = Frame.LoadMenu(ToolbarMenuId);
    QMenu* popup = menu ? FirstSubmenu(*menu) : nullptr;
    if (!popup) return menu;
    QList<QAction*> items;
    auto item = [&](int number, int textId, int command, const TDockableControlBarEx& bar) {
        char text[300];
        std::snprintf(text, sizeof text, "&%d %s", number, LoadResString(textId).c_str());
        auto* action = new QAction(platform::AnsiToUnicode(text), popup);
        action->setData(command);
        action->setCheckable(true);
        // isVisibleTo ignores whether the frame itself is shown, so a docked bar stays checked
        // while the frame is hidden, and a bar kept by the harbor is unchecked.
        action->setChecked(bar.isVisibleTo(&Frame));
        connect(action, &QAction::triggered, &Frame, [this, command] { SendCommand(&Frame, command); });
        items.push_back(action);
    };
    if (TDockableControlBarEx* toolBox = Frame.GetToolBoxBar()) item(1, ToolBoxTextId, CmToolbarMenuFirst, *toolBox);
    // Slot 0 gets number 2 and command 20151, slot 1 gets 3 and 20152. An empty slot leaves a gap,
    // so the number and command of a bar do not depend on the others.
    for (int slot = 0; slot < TDecoratedFrame::ControlBarSlots; ++slot)
        if (TDockableControlBarEx* bar = Frame.GetControlBarSlot(slot))
            item(slot + 2, bar->GetId() - CaptionOffset, CmToolbarMenuFirst + 1 + slot, *bar);
    // value(0) is null for an empty pop-up, and insertActions then appends the items.
    popup->insertActions(popup->actions().value(0), items);
    return menu;
}

bool THarborEx::RouteControlMouse(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
    if (!receiver->isWidgetType()) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool right = event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton;
    if (mouse->button() != Qt::LeftButton && !right) return false;
    // A left press or double-click also refreshes the list, but is then passed on to its receiver.
    CollectBars();
    if (!right) return false;
    const QPoint p = mouse->globalPosition().toPoint();
    const QRect frame = Frame.frameGeometry();
    const QWidget* client = Frame.GetDecoratedClient();
    const QRect clientRect = client ? QRect(client->mapToGlobal(QPoint(0, 0)), client->size()) : frame;
    // Bands as left, top, right, bottom: rows span the frame's width and grow to their
    // bars' height, columns span the client's height and grow to their bars' width.
    struct TBand {
        int left, top, right, bottom;
        bool Contains(const QPoint& point) const {
            return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
        }
    };
    std::array<TBand, 5> bands{};
    // Rows start with top 32000 and bottom 0, columns likewise from left to right, so a band
    // contains no point until a bar has widened it.
    for (int location : {TDockingSlip::Top, TDockingSlip::Bottom})
        bands[static_cast<size_t>(location)] = {frame.left(), 32000, frame.right() + 1, 0};
    for (int location : {TDockingSlip::Left, TDockingSlip::Right})
        bands[static_cast<size_t>(location)] = {32000, clientRect.top(), 0, clientRect.bottom() + 1};
    bool hit = false;
    for (const TDCBData& record : Bars) {
        if (!record.Bar || !record.Slip) continue;
        const QRect r = record.BarRect;
        const int location = record.Slip->GetLocation();
        if (location == TDockingSlip::Floating) {
            hit = r.contains(p);
        } else {
            TBand& band = bands[static_cast<size_t>(location)];
            if (TDockingSlip::IsHorizontal(location)) {
                band.top = std::min(band.top, r.top());
                // The band's end is exclusive: a bar covering 50 to 79 makes the band 50 to 80. A
                // point between two bars of one edge also hits once both have been added.
                band.bottom = std::max(band.bottom, r.bottom() + 1);
            } else {
                band.left = std::min(band.left, r.left());
                band.right = std::max(band.right, r.right() + 1);
            }
            hit = band.Contains(p);
        }
        if (hit) break;
    }
    if (!hit) return false;
    // With Ctrl held the click is consumed, but no menu appears.
    if (mouse->modifiers() & Qt::ControlModifier) return true;
    // The list was collected for this same press, so it is not rebuilt. The menu object lives
    // until exec returns, after the chosen command has been sent.
    std::unique_ptr<QMenu> menu = BuildToolbarMenu(false);
    if (QMenu* popup = menu ? FirstSubmenu(*menu) : nullptr) popup->exec(p);
    return true;
}

std::string THarborEx::GetHintText(std::string text, bool tooltip) {
    if (!tooltip || text.empty()) return text;
    // The marks are tried in this order and only one character is replaced: "Open\tCtrl+O\tX"
    // keeps its second tab.
    for (char mark : {'\t', '\a', '\b'})
        if (size_t at = text.find(mark); at != std::string::npos) {
            text[at] = ' ';
            break;
        }
    return text;
}
