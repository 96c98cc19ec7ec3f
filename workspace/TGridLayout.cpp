#include "TGridLayout.h"

namespace {

// The first line coordinate and position: neighbours overlap by 2 pixels.
constexpr int kFirstCoord = -2;

}  // namespace

TGridLayout::TGridLayout(int location, QWidget* movingWindow) : MovingWindow(movingWindow), Location(location) {}

TGridLayout::~TGridLayout() {
    // Asked before the lines go: a moving item placed in a line is deleted with it.
    const bool ownsMovingItem = MovingItem && !MovingItem->Line;
    for (TGridLine* line = FirstLine; line;) {
        TGridLine* next = line->Next;
        delete line;
        line = next;
    }
    if (ownsMovingItem) delete MovingItem;
}

void TGridLayout::Build(const std::vector<std::pair<QWidget*, QRect>>& windows) {
    for (const auto& [window, rect] : windows) {
        auto* item = new TGridItem;
        item->Window = window;
        item->Pos = IsVertical() ? rect.top() : rect.left();
        item->LineCoord = IsVertical() ? rect.left() : rect.top();
        item->Length = IsVertical() ? rect.height() : rect.width();
        item->Thickness = IsVertical() ? rect.width() : rect.height();
        if (window && window == MovingWindow)
            MovingItem = item;
        else
            InsertItem(item);
    }
}

TGridLine* TGridLayout::InsertItem(TGridItem* item) {
    item->Line = nullptr;
    item->Next = nullptr;
    TGridLine* before = nullptr;
    TGridLine* line = FirstLine;
    while (line && line->Coord < item->LineCoord) {
        before = line;
        line = line->Next;
    }
    if (!line || line->Coord != item->LineCoord) {
        auto* made = new TGridLine(item->LineCoord);
        made->Prev = before;
        made->Next = line;
        (before ? before->Next : FirstLine) = made;
        if (line) line->Prev = made;
        line = made;
    }
    line->AddItem(item);
    return line;
}

TGridLine* TGridLayout::PlaceMovingItem() {
    TGridItem* item = MovingItem;
    if (!item) return nullptr;
    if (!FirstLine) {
        item->LineCoord = kFirstCoord;
        return InsertItem(item);
    }
    const int c = item->LineCoord;
    const int t = item->Thickness;
    TGridLine* next = FirstLine;
    TGridLine* prev = nullptr;
    while (next && next->Coord < c) {
        prev = next;
        next = next->Next;
    }
    const int a = next ? next->Coord : prev->End();
    if (a < c + (t - 1) / 3)
        item->LineCoord = a;
    else if (a < c + 2 * (t - 1) / 3)
        item->LineCoord = a - 1;
    else if (prev)
        item->LineCoord = prev->End() > c + 2 * (t - 1) / 3 ? prev->Coord : prev->Coord + 1;
    else
        item->LineCoord = a - 1;
    return InsertItem(item);
}

TGridLine* TGridLayout::SpillOver(TGridItem* overflow) {
    TGridLine* from = overflow->Line;
    std::vector<TGridItem*> moved;
    for (TGridItem* item = overflow; item; item = item->Next) moved.push_back(item);
    TGridLine* to = nullptr;
    // Inserted last to first: an item goes before others at the same position, so the
    // bars keep their order.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        TGridItem* item = *it;
        from->RemoveItem(item);
        item->LineCoord = from->Coord + 1;
        item->Pos = kFirstCoord;
        to = InsertItem(item);
    }
    from->UpdateThickness();
    return to;
}

int TGridLayout::AssignCoordinates() {
    int c = kFirstCoord;
    for (TGridLine* line = FirstLine; line; line = line->Next) {
        line->UpdateThickness();
        // A line that lost all its bars to the next one takes no room.
        if (!line->First) continue;
        line->Coord = c;
        c += line->Thickness - 2;
    }
    return !IsVertical() || !FirstLine ? c + 2 : c;
}

int TGridLayout::ArrangeMoving(int limit) {
    if (TGridLine* line = PlaceMovingItem())
        if (TGridItem* overflow = line->Arrange(MovingItem, limit)) SpillOver(overflow)->Arrange(overflow, limit);
    return AssignCoordinates();
}

int TGridLayout::ArrangeAll(int limit) {
    AssignCoordinates();
    for (TGridLine* line = FirstLine; line; line = line->Next)
        for (TGridItem* overflow = line->Arrange(nullptr, limit); overflow;) {
            TGridLine* spilled = SpillOver(overflow);
            overflow = spilled->Arrange(overflow, limit);
            line = spilled;
        }
    return AssignCoordinates();
}

void TGridLayout::ApplyPositions(const std::function<void(QWidget*, QPoint)>& apply) const {
    for (TGridLine* line = FirstLine; line; line = line->Next)
        for (TGridItem* item = line->First; item; item = item->Next)
            apply(item->Window, IsVertical() ? QPoint(line->Coord, item->Pos) : QPoint(item->Pos, line->Coord));
}
