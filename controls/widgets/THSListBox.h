#pragma once
// A list box whose horizontal extent always fits its widest text, measured in the
// list's font: adding widens it, deleting measures the rest again, clearing sets 0.
// It moves an entry with its datum to another place, and transfers its entries,
// their data and the selection.
#include "platform/TListBox.h"

class THSListBox : public TListBox {
    Q_OBJECT

public:
    using TListBox::TListBox;

    int AddString(const char* text) override;
    int InsertString(const char* text, int index) override;
    int DeleteString(int index) override;
    void ClearList() override;
    // The moved entry's new index, selected; -1 when either index is out of range.
    int MoveItemTo(int from, int to);
    unsigned Transfer(void* buffer, TTransferDirection direction) override;

private:
    void Widen(const char* text);
    void ScrollFullyLeft();
    // Fills the list from the record, placing each string as AddString would.
    void SetData(const TListBoxData& data);
};
