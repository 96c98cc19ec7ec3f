/*
 * Resolves overlaps in one line of bars, a doubly linked list sorted by position. Arrange settles
 * what lies before the given bar, packing back no further than -2, and then what lies after it. A
 * bar still starting at or past the limit is returned, so the caller can move it elsewhere.
 */
#include "TGridLine.h"

#include <algorithm>

namespace {

// The first position of a line: neighbours overlap by 2 pixels, so the first starts at -2.
constexpr int kFirstPos = -2;

}  // namespace

TGridLine::~TGridLine() {
    for (TGridItem* item = First; item;) {
        TGridItem* next = item->Next;
        delete item;
        item = next;
    }
}

// An item whose position equals an existing one goes in front of it, since the search stops at the
// first position that is not smaller.
void TGridLine::AddItem(TGridItem* item) {
    TGridItem* before = nullptr;
    TGridItem* after = First;
    while (after && after->Pos < item->Pos) {
        before = after;
        after = after->Next;
    }
    item->Prev = before;
    item->Next = after;
    (before ? before->Next : First) = item;
    if (after) after->Prev = item;
    item->Line = this;
    item->LineCoord = Coord;
    UpdateThickness();
}

void TGridLine::RemoveItem(TGridItem* item) {
    if (item->Line != this) return;
    (item->Prev ? item->Prev->Next : First) = item->Next;
    if (item->Next) item->Next->Prev = item->Prev;
    item->Prev = nullptr;
    item->Line = nullptr;
}

void TGridLine::UpdateThickness() {
    Thickness = 0;
    for (TGridItem* item = First; item; item = item->Next) Thickness = std::max(Thickness, item->Thickness);
}

void TGridLine::PackBackward(TGridItem* item) {
    // With the next bar at 30 and a length of 50 this gives -18, which ResolveBackward lifts to -2
    // for a first bar.
    item->Pos = item->Next->Pos - item->Length + 2;
    ResolveBackward(item);
}

void TGridLine::PushForward(TGridItem* item, bool pullBack, int limit) {
    item->Pos = item->Prev->End();
    if (TGridItem* next = item->Next; next && item->End() > next->Pos) {
        // The later bars settle first; a last bar pulled back from the limit then makes each bar
        // before it step back as the recursion unwinds.
        PushForward(next, pullBack, limit);
        if (item->End() > next->Pos) item->Pos = next->Pos - item->Length + 2;
    }
    if (!item->Next && item->End() > limit && pullBack) item->Pos = limit - item->Length + 2;
}

void TGridLine::ResolveBackward(TGridItem* item) {
    if (TGridItem* prev = item->Prev) {
        if (prev->End() > item->Pos) {
            PackBackward(prev);
            if (prev->End() > item->Pos) item->Pos = prev->End();
        }
    } else {
        item->Pos = std::max(item->Pos, kFirstPos);
    }
}

void TGridLine::ResolveForward(TGridItem* item, int limit) {
    if (TGridItem* next = item->Next; next && item->End() > next->Pos) {
        // The first push holds the last bar at the limit. If that leaves an overlap, this bar and
        // those before it pack towards the start, and only then does a push without the limit let
        // the last bars run over.
        PushForward(next, true, limit);
        if (item->End() > next->Pos) PackBackward(item);
        if (item->End() > next->Pos) PushForward(next, false, limit);
    }
    if (!item->Next && item->End() > limit) {
        item->Pos = limit - item->Length + 2;
        ResolveBackward(item);
    }
}

TGridItem* TGridLine::Arrange(TGridItem* item, int limit) {
    if (!item) item = First;
    if (!item || item->Line != this) return nullptr;
    ResolveBackward(item);
    ResolveForward(item, limit);
    for (TGridItem* x = First; x; x = x->Next)
        if (x->Pos >= limit) return x;
    return nullptr;
}
