#pragma once
// An owner-drawn list box over the caller's array of check items: each entry draws
// the record it stands for, a check box and its text ("Name\tValue" in two columns).
// The space bar and a click on the box toggle the entry with the caret. The records
// stay the caller's: the list changes their states in place and reads them at every
// paint, so the array must outlive the control.
#include "platform/TCheckListItem.h"
#include "platform/TListBox.h"

class QPainter;
class TModule;

class TVordCheckList : public TListBox {
    Q_OBJECT

public:
    TVordCheckList(TWindow* parent, int id, int x, int y, int w, int h, TCheckListItem* items, int count,
                   TModule* module);
    // For a template control: owner-drawn, without LBS_HASSTRINGS and LBS_SORT.
    TVordCheckList(TWindow* parent, int id, TCheckListItem* items, int count, TModule* module);

    // Replaces the array; a set-up list shows the new records at once.
    void SetItems(TCheckListItem* items, int count);
    // Repaints every entry, keeping the top entry and the selection.
    void Update();
    // Null when the index is not that of an entry.
    TCheckListItem* GetItemAtIndex(int index) const;
    // Draws entry `index` in `item` (pixels of the list's client area).
    void PaintItem(QPainter& painter, const QRect& item, int index, bool focus, bool selected);

    void SetupWindow() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddEntries();
    void ToggleItem(int index);

    TCheckListItem* items_;
    int count_;
    bool setUp_ = false;
};
