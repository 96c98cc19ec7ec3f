/*
 * Keeps the horizontal scroll range in step with the entries by measuring texts around the base
 * list's own operations. Single additions can only widen the range, while deletion and a transfer
 * in compute it anew. Moving and filling call the base class directly, so that they don't measure
 * twice.
 */
#include "THSListBox.h"

#include <QScrollBar>

#include <algorithm>

void THSListBox::Widen(const char* text) {
    SetHorizontalExtent(std::max(TextWidth(text ? text : ""), GetHorizontalExtent()));
}

void THSListBox::ScrollFullyLeft() { horizontalScrollBar()->setValue(0); }

int THSListBox::AddString(const char* text) {
    Widen(text);
    return TListBox::AddString(text);
}

int THSListBox::InsertString(const char* text, int index) {
    Widen(text);
    return TListBox::InsertString(text, index);
}

void THSListBox::ClearList() {
    SetHorizontalExtent(0);
    ScrollFullyLeft();
    TListBox::ClearList();
}

int THSListBox::DeleteString(int index) {
    ScrollFullyLeft();
    int widest = 0;
    // Measured before the deletion, so the row about to go is left out.
    for (int row = 0; row < GetCount(); ++row)
        if (row != index) widest = std::max(widest, TextWidth(GetString(row)));
    SetHorizontalExtent(widest);
    return TListBox::DeleteString(index);
}

int THSListBox::MoveItemTo(int from, int to) {
    if (from < 0 || to < 0 || from >= GetCount() || to >= GetCount()) return -1;
    const std::string text = GetString(from);
    // Text and datum are read first, because the deletion below removes the entry holding them.
    const uint32_t data = GetItemData(from);
    // The same texts stay: the extent does not change.
    TListBox::DeleteString(from);
    // The target counts in the list without the entry: moving 1 to 3 in A B C D leaves A C D, then
    // gives A C D B.
    const int index = TListBox::InsertString(text.c_str(), to);
    SetItemData(index, data);
    SetSelIndex(index);
    return index;
}

void THSListBox::SetData(const TListBoxData& data) {
    ClearList();
    int widest = 0, selection = -1;
    const int firstSelected = data.GetSelIndices().empty() ? -1 : data.GetSelIndices().front();
    for (int i = 0; i < data.GetCount(); ++i) {
        const std::string& text = data.GetStrings()[size_t(i)];
        widest = std::max(widest, TextWidth(text));
        // Placed without measuring again: the extent is set once, below.
        const int index = TListBox::AddString(text.c_str());
        SetItemData(index, data.GetItemDatas()[size_t(i)]);
        if (IsMultipleSel()) {
            if (data.IsSelected(i)) SetSel(index, true);
        } else if (i == firstSelected) {
            selection = index;
        } else if (selection >= 0 && index <= selection) {
            // A sorted list placed the entry before the remembered one.
            ++selection;
        }
    }
    SetHorizontalExtent(widest);
    // Applied once the index is final: a selected "b" placed at 0 moves to 1 when a sorted list
    // puts "a" before it.
    if (!IsMultipleSel() && selection >= 0) SetSelIndex(selection);
}

unsigned THSListBox::Transfer(void* buffer, TTransferDirection direction) {
    if (direction == tdSetData) {
        SetData(*static_cast<TListBoxData*>(buffer));
        return sizeof(TListBoxData);
    }
    return TListBox::Transfer(buffer, direction);
}
