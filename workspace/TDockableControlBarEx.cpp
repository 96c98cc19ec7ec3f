/*
 * Places a dockable bar's gadgets, paints the bar and passes mouse drags on to the harbor.
 * ComputeSize and Layout both go through Tile, so the size reported for a location is the size the
 * bar then takes; Layout also stores the row ends that painting reads later. The slip and the
 * harbor are found through the parent widget at each call, so the answers change as soon as the
 * bar is reparented. RememberState records the current place, and ToggleDocking exchanges it with
 * the previous one of the other kind, docked or floating.
 */
#include "TDockableControlBarEx.h"

#include "TEdgeSlipEx.h"
#include "TFlatSeparatorGadget.h"
#include "TFloatingSlipEx.h"
#include "THarborEx.h"
#include "drawing.h"

#include "platform/TDC.h"
#include "platform/TUIBorder.h"
#include "platform/codepage.h"
#include "platform/window_ids.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// One setting shared by all bars; a change shows when a bar is next painted.
bool toolbarFlatStyle = false;

// One coordinate other than -1 is enough, so a rectangle that merely begins at -1 on one side
// still counts.
bool remembered(const TRect& rect) {
    return rect.left != -1 || rect.top != -1 || rect.right != -1 || rect.bottom != -1;
}

// QRect's right() and bottom() name the last pixel inside, while the TRect built here ends one
// past it: left 10 with width 100 has right() 109 and gives 10 to 110.
TRect toTRect(const QRect& rect) { return TRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1); }

}  // namespace

TDockableControlBarEx::TDockableControlBarEx(int id, const char* title, QWidget* parent, bool isDefault,
                                             const QFont& font)
    : QWidget(parent), Id(id), Default(isDefault) {
    platform::SetWindowId(this, id);
    setWindowTitle(title ? platform::AnsiToUnicode(title) : QString());
    setFont(font);
    setAutoFillBackground(false);
}

// The event filter goes on the gadget and on the child widgets it has at this moment; parts
// created later are not watched. setParent() hides a widget, hence the show() at the end. The
// gadget gets its place at the next Layout.
void TDockableControlBarEx::Insert(QWidget* gadget) {
    gadget->setParent(this);
    gadget->setFont(font());
    gadget->installEventFilter(this);
    for (QWidget* part : gadget->findChildren<QWidget*>()) part->installEventFilter(this);
    Gadgets.push_back(gadget);
    gadget->show();
}

bool TDockableControlBarEx::IsSeparator(size_t index) const {
    return dynamic_cast<TFlatSeparatorGadget*>(Gadgets[index]) != nullptr;
}

// Fills rows from left to right, `width` being the room between the margins. Separators do not
// count toward a row's height but are stretched to it when the row ends. With width 40 and gadgets
// 20, 8 (a separator) and 20 wide, the third would reach 48, so it opens a second row and the
// separator is marked as the end of the first.
TDockableControlBarEx::TTiling TDockableControlBarEx::TileRows(int width) const {
    TTiling tiling;
    tiling.RowEnds.assign(Gadgets.size(), false);
    const int left = Margins.left(), top = Margins.top();
    int x = left, y = top, rowHeight = 0, right = left;
    size_t rowStart = 0;
    auto endRow = [&](size_t end) {
        for (size_t i = rowStart; i < end; ++i) tiling.Bounds[i].setHeight(rowHeight);
        if (end > 0) tiling.RowEnds[end - 1] = true;
        rowStart = end;
    };
    for (size_t i = 0; i < Gadgets.size(); ++i) {
        const QSize hint = Gadgets[i]->sizeHint();
        // The test on `x` lets a gadget wider than `width` stay in a row of its own instead of
        // ending an empty row before it.
        if (x > left && x + hint.width() - left > width) {
            endRow(i);
            y += rowHeight;
            x = left;
            rowHeight = 0;
        }
        tiling.Bounds.emplace_back(x, y, hint.width(), hint.height());
        x += hint.width();
        right = std::max(right, x);
        if (!IsSeparator(i)) rowHeight = std::max(rowHeight, hint.height());
    }
    // The last row has no following gadget to close it. Without gadgets this marks nothing.
    endRow(Gadgets.size());
    tiling.Size = QSize(right + Margins.right(), y + rowHeight + Margins.bottom());
    return tiling;
}

TDockableControlBarEx::TTiling TDockableControlBarEx::Tile(int location, QSize dim) const {
    if (TDockingSlip::IsHorizontal(location)) {
        TTiling tiling = TileRows(INT_MAX);
        // TileRows marks the last gadget as a row end even when nothing wraps; on an edge no
        // gadget may count as one.
        std::fill(tiling.RowEnds.begin(), tiling.RowEnds.end(), false);
        return tiling;
    }
    if (location != TDockingSlip::Floating) {
        // A column: separators lie across it, as thick as they are wide in a row.
        TTiling tiling;
        tiling.RowEnds.assign(Gadgets.size(), false);
        int width = 0;
        // Separators are left out so that they cannot widen the column; each gadget then gets the
        // width of the widest other one.
        for (size_t i = 0; i < Gadgets.size(); ++i)
            if (!IsSeparator(i)) width = std::max(width, Gadgets[i]->sizeHint().width());
        int y = Margins.top();
        for (size_t i = 0; i < Gadgets.size(); ++i) {
            const QSize hint = Gadgets[i]->sizeHint();
            const int height = IsSeparator(i) ? hint.width() : hint.height();
            tiling.Bounds.emplace_back(Margins.left(), y, width, height);
            y += height;
        }
        tiling.Size = QSize(Margins.left() + width + Margins.right(), y + Margins.bottom());
        return tiling;
    }
    const int inner = Margins.left() + Margins.right();
    // `dim` includes the margins, the width TileRows takes does not.
    if (dim.width() > 0) return TileRows(dim.width() - inner);
    TTiling tiling = TileRows(INT_MAX);
    if (dim.height() <= 0) return tiling;
    // A height asked for: the narrowest rows that still fit in it.
    std::optional<TTiling> fitting;
    // Each round asks for one pixel less than the rows now use, which forces the next narrower
    // wrapping, and stops when the result gets no narrower. Three gadgets of 20 by 10 without
    // margins give 60x10, 40x20 and 20x30; for a height of 25 the last fitting one, 40x20, is
    // returned. If none fits, the single row is.
    for (TTiling next = tiling;;) {
        if (next.Size.height() <= dim.height()) fitting = next;
        const int narrower = next.Size.width() - inner - 1;
        if (narrower <= 0) break;
        TTiling candidate = TileRows(narrower);
        if (candidate.Size.width() >= next.Size.width()) break;
        next = std::move(candidate);
    }
    return fitting ? *fitting : tiling;
}

QSize TDockableControlBarEx::ComputeSize(int location, QSize dim) const { return Tile(location, dim).Size; }

void TDockableControlBarEx::SetDirection(int) {}

void TDockableControlBarEx::GetMinMaxTrackSize(QSize&, QSize&) const {}

// The direction is set before tiling, so that whatever an override changes in the gadgets' size
// hints is already counted.
void TDockableControlBarEx::Layout(int location, QSize dim) {
    if (location != TDockingSlip::Floating) SetDirection(location);
    const TTiling tiling = Tile(location, dim);
    for (size_t i = 0; i < Gadgets.size(); ++i) Gadgets[i]->setGeometry(tiling.Bounds[i]);
    RowEnds = tiling.RowEnds;
    // Compared before resize() changes the size. An edge slip lays its bars out again only after a
    // real change, which also keeps an unchanged Layout from triggering more work.
    const bool resized = size() != tiling.Size;
    resize(tiling.Size);
    update();
    if (auto* slip = dynamic_cast<TEdgeSlipEx*>(parentWidget()); slip && resized) slip->DockableResized();
}

bool TDockableControlBarEx::ShouldBeginDrag(const QPoint& point) const {
    return std::none_of(Gadgets.begin(), Gadgets.end(),
                        [&](const QWidget* gadget) { return gadget->geometry().contains(point); });
}

QRect TDockableControlBarEx::GetRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

TDockingSlip* TDockableControlBarEx::GetSlip() const { return dynamic_cast<TDockingSlip*>(parentWidget()); }

// A bar outside any slip may sit directly in the harbor; with any other parent the result is null.
THarborEx* TDockableControlBarEx::GetHarbor() const {
    if (TDockingSlip* slip = GetSlip()) return slip->GetHarbor();
    return dynamic_cast<THarborEx*>(parentWidget());
}

// Going from the top edge to floating stores location 1 and the last docked rectangle as the
// previous pair. Going from top to left changes Location alone, so the remembered floating place
// survives. A bar without a slip counts as floating.
void TDockableControlBarEx::RememberState() {
    TDockingSlip* slip = GetSlip();
    const int location = slip ? slip->GetLocation() : TDockingSlip::Floating;
    if (location != Location) {
        // The previous pair keeps the last state of the other kind, docked or floating:
        // it takes the state being left whenever the kind changes, so that a bar dragged
        // off an edge goes back to that edge.
        if ((location == TDockingSlip::Floating) != (Location == TDockingSlip::Floating)) {
            PrevRect = Rect;
            PrevLocation = Location;
        }
        Location = location;
    }
    // For a floating bar the frame's outer rectangle is kept, because ToggleDocking later restores
    // the frame's place and size from it.
    if (auto* floating = dynamic_cast<TFloatingSlipEx*>(parentWidget()))
        Rect = toTRect(floating->frameGeometry());
    else
        Rect = toTRect(GetRect());
}

// Starts by refreshing Rect and Location, since the bar may have been moved after they were last
// stored. A floating bar whose previous location is also floating has no edge to return to, so
// nothing happens.
void TDockableControlBarEx::ToggleDocking() {
    RememberState();
    int target;
    if (dynamic_cast<TEdgeSlipEx*>(parentWidget()) && Location != TDockingSlip::Floating) {
        target = TDockingSlip::Floating;
        PrevLocation = Location;
    } else if (dynamic_cast<TFloatingSlipEx*>(parentWidget()) && Location == TDockingSlip::Floating &&
               PrevLocation != TDockingSlip::Floating) {
        target = PrevLocation;
        PrevLocation = TDockingSlip::Floating;
    } else {
        return;
    }
    std::optional<TRect> targetRect;
    // The target is copied out before PrevRect is overwritten with the place being left; the other
    // order would send the bar back to where it already is.
    if (remembered(PrevRect)) targetRect = PrevRect;
    PrevRect = Rect;
    // Looked up while the bar is still in its slip, because the lookup depends on the parent.
    THarborEx* harbor = GetHarbor();
    if (!harbor) return;
    harbor->Remove(*this);
    const QPoint topLeft = targetRect ? QPoint(targetRect->left, targetRect->top) : QPoint();
    TDockingSlip* slip = harbor->Insert(*this, target, targetRect ? &topLeft : nullptr);
    // Insert receives just the corner, so a new floating frame is sized separately from the
    // remembered outer size. An edge slip works out its own layout and skips this.
    if (auto* floating = dynamic_cast<TFloatingSlipEx*>(slip); floating && targetRect)
        floating->Layout(floating->ComputeSize(QSize(targetRect->Width(), targetRect->Height())));
}

void TDockableControlBarEx::CmOk() {
    if (QWidget* focus = QApplication::focusWidget()) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(focus, &key);
    }
}

void TDockableControlBarEx::CmCancel() {
    if (QWidget* focus = QApplication::focusWidget()) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &key);
    }
}

bool TDockableControlBarEx::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the keypad is the bar's OK command, which hands the control a Return.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter) {
        // The Return that CmOk sends may pass this same filter, but only Key_Enter is caught, so
        // it goes through to the control without looping. The original Enter is consumed.
        CmOk();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TDockableControlBarEx::GetToolbarFlatStyle() { return toolbarFlatStyle; }

void TDockableControlBarEx::SetToolbarFlatStyle(bool flat) { toolbarFlatStyle = flat; }

void TDockableControlBarEx::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show records the starting place; after that, hiding and toggling keep it
    // current.
    if (!SetUp) {
        SetUp = true;
        RememberState();
    }
}

void TDockableControlBarEx::hideEvent(QHideEvent* event) {
    // A spontaneous hide comes from the window system, as when the window is minimized, and does
    // not mean that the bar is leaving its place.
    if (!event->spontaneous()) RememberState();
    QWidget::hideEvent(event);
}

void TDockableControlBarEx::mousePressEvent(QMouseEvent* event) {
    THarborEx* harbor = GetHarbor();
    if (event->button() == Qt::LeftButton && harbor && ShouldBeginDrag(event->position().toPoint())) {
        const QPoint grab = event->globalPosition().toPoint();
        // A floating bar drags its frame.
        const QPoint origin = parentWidget() && parentWidget()->isWindow() ? parentWidget()->frameGeometry().topLeft()
                                                                            : GetRect().topLeft();
        // The last argument is the grab point within the dragged rectangle: a press at (110, 55)
        // on a bar at (100, 50) gives (10, 5). If the harbor declines, the press gets the default
        // handling.
        if (harbor->DockDraggingBegin(*this, grab, grab - origin)) return;
    }
    QWidget::mousePressEvent(event);
}

void TDockableControlBarEx::mouseMoveEvent(QMouseEvent* event) {
    if (THarborEx* harbor = GetHarbor(); harbor && harbor->IsDragging(*this)) {
        harbor->DockDraggingTick(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TDockableControlBarEx::mouseReleaseEvent(QMouseEvent* event) {
    if (THarborEx* harbor = GetHarbor(); harbor && harbor->IsDragging(*this)) {
        harbor->DockDraggingEnd(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Qt delivers the first click's press and release before this event, so a drag begun by that press
// has already been ended.
void TDockableControlBarEx::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ShouldBeginDrag(event->position().toPoint())) {
        ToggleDocking();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// `last` may be past the end, as the docked caller passes the gadget count. A separator that is
// the bar's last gadget gets no line, nor does one at a row's end unless `rowEnds` is set, since
// it would divide nothing. A separator at 40 with width 8 is drawn dark at 44 and light at 45.
void TDockableControlBarEx::PaintVerticalSeparators(TDC& dc, size_t first, size_t last, int y1, int y2,
                                                    bool rowEnds) const {
    const TColor shadow = ToTColor(palette().color(QPalette::Mid));
    const TColor highlight = ToTColor(palette().color(QPalette::Light));
    for (size_t i = first; i <= last && i < Gadgets.size(); ++i) {
        if (!IsSeparator(i) || i + 1 == Gadgets.size() || (!rowEnds && EndsRow(i))) continue;
        const QRect bounds = Gadgets[i]->geometry();
        const int x = bounds.left() + bounds.width() / 2;
        FillColorRect(dc, x, y1, 1, y2 - y1, shadow);
        FillColorRect(dc, x + 1, y1, 1, y2 - y1, highlight);
    }
}

void TDockableControlBarEx::PaintHorizontalSeparators(TDC& dc, int x1, int x2) const {
    const TColor shadow = ToTColor(palette().color(QPalette::Mid));
    const TColor highlight = ToTColor(palette().color(QPalette::Light));
    // Written as `i + 1 < size` because size() - 1 would wrap around for a bar without gadgets.
    for (size_t i = 0; i + 1 < Gadgets.size(); ++i) {
        if (!IsSeparator(i)) continue;
        const QRect bounds = Gadgets[i]->geometry();
        const int y = bounds.top() + bounds.height() / 2;
        FillColorRect(dc, x1, y, x2 - x1, 1, shadow);
        FillColorRect(dc, x1, y + 1, x2 - x1, 1, highlight);
    }
}

void TDockableControlBarEx::paintEvent(QPaintEvent*) {
    const TColor face = ToTColor(palette().color(QPalette::Button));
    const TColor shadow = ToTColor(palette().color(QPalette::Mid));
    const TColor highlight = ToTColor(palette().color(QPalette::Light));
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    TDockingSlip* slip = GetSlip();
    // -1 marks a bar outside any slip, so neither branch below applies and the plain face is
    // drawn.
    const int location = slip ? slip->GetLocation() : -1;
    {
        TDC dc(image);
        auto* floating = dynamic_cast<TFloatingSlipEx*>(parentWidget());
        if (location == TDockingSlip::Floating && floating && toolbarFlatStyle) {
            FillColorRect(dc, 0, 0, Margins.left(), floating->ClientRect().height(), face);
            const int w = floating->frameGeometry().width() - Margins.right() - Margins.left();
            int prevBottom = -1;
            size_t rowStart = 0;
            for (size_t i = 0; i < Gadgets.size(); ++i) {
                // Gadgets are gathered until a row ends; the last gadget closes its row even if no
                // flag is set.
                if (!EndsRow(i) && i + 1 != Gadgets.size()) continue;
                int top = 20000, bottom = 0;
                for (size_t g = rowStart; g <= i; ++g) {
                    top = std::min(top, Gadgets[g]->geometry().top());
                    bottom = std::max(bottom, Gadgets[g]->geometry().bottom() + 1);
                }
                if (rowStart > 0 && prevBottom < top) {
                    const int y = prevBottom + (top - prevBottom) / 2;
                    FillColorRect(dc, 0, y - 1, w, 1, shadow);
                    FillColorRect(dc, 0, y, w, 1, highlight);
                }
                PaintVerticalSeparators(dc, rowStart, i, top, bottom, false);
                prevBottom = bottom;
                rowStart = i + 1;
            }
        } else if (location > TDockingSlip::Floating) {
            const QRect cr = rect();
            if (TDockingSlip::IsHorizontal(location)) {
                // Two raised strips, each 3 pixels wide, take x 4 to 9, inside the 14 pixel left
                // margin the edge slip sets, so they stay clear of the gadgets. The column case
                // does the same from the top.
                const QRect r(cr.left() + 4, cr.top() + 3, 3, cr.height() - 6);
                Draw3DFrame(dc, r.left(), r.top(), r.width(), r.height(), highlight, shadow);
                Draw3DFrame(dc, r.left() + 3, r.top(), r.width(), r.height(), highlight, shadow);
                if (toolbarFlatStyle)
                    PaintVerticalSeparators(dc, 0, Gadgets.size(), Margins.top(), cr.height() - Margins.bottom(), true);
            } else {
                const QRect r(cr.left() + 3, cr.top() + 4, cr.width() - 6, 3);
                Draw3DFrame(dc, r.left(), r.top(), r.width(), r.height(), highlight, shadow);
                Draw3DFrame(dc, r.left(), r.top() + 3, r.width(), r.height(), highlight, shadow);
                if (toolbarFlatStyle) PaintHorizontalSeparators(dc, Margins.left(), cr.width() - Margins.right());
            }
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
    // Painted after the image so that the frame lies over the face.
    if (location > TDockingSlip::Floating) TUIBorder(rect(), TUIBorder::Etched).Paint(painter, palette());
}
