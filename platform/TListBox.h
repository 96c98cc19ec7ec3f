#pragma once
// The framework's list box object. Its style (LBS_ bits, from the template or the
// caller) decides sorting and selection: a sorted list places what AddString adds
// without regard to case; InsertString places at the index it is given. Entries
// carry a 32-bit item datum. The horizontal extent is the width in pixels over
// which the view scrolls sideways. Its transfer moves a TListBoxData.
#include "TControl.h"
#include "TOutwardText.h"
#include "TListBoxData.h"
#include "TWindow.h"

#include <QListWidget>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int LB_ERR = -1;

class TListBox : public QListWidget, public TControl {
    Q_OBJECT

public:
    TListBox(TWindow* parent, int id);
    // A list box of its own with that style.
    TListBox(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style);

    // Each returns the new entry's index, LB_ERR when the index is out of range.
    virtual int AddString(const char* text);
    // A text from outside the model (the path of a file), shown as it is written.
    int AddOutwardString(const platform::TOutwardText& text);
    // At `index`, at the end for -1.
    virtual int InsertString(const char* text, int index);
    // The number of entries left, LB_ERR when the index is out of range.
    virtual int DeleteString(int index);
    virtual void ClearList();

    int GetCount() const { return count(); }
    // Empty when the index is out of range.
    std::string GetString(int index) const;
    uint32_t GetItemData(int index) const;
    void SetItemData(int index, uint32_t data);
    // The first entry with this whole text (letters without regard to case), LB_ERR when none.
    int FindStringExact(const std::string& text) const;

    bool IsSorted() const;
    bool IsMultipleSel() const;
    // A single-selection list's selected entry, LB_ERR when none.
    int GetSelIndex() const;
    // Selects only that entry (-1: none) and gives it the caret.
    void SetSelIndex(int index);
    // Selected entries in list order.
    std::vector<int> GetSelIndexes() const;
    void SetSel(int index, bool select);
    // The entry with the caret, LB_ERR when none.
    int GetCaretIndex() const { return currentRow(); }
    int GetTopIndex() const;
    void SetTopIndex(int index);

    int GetHorizontalExtent() const { return extent_; }
    void SetHorizontalExtent(int extent);
    // Pixels the text takes in the list's font.
    int TextWidth(const std::string& text) const;

    unsigned Transfer(void* buffer, TTransferDirection direction) override;
    void SetupWindow() override;

protected:
    void updateGeometries() override;
    // A new entry with that text and item datum 0.
    QListWidgetItem* MakeItem(const char* text) const;
    QListWidgetItem* MakeItem(const QString& text) const;

private:
    void ApplyStyle();
    // Where a sorted list places the text.
    int SortedRow(const std::string& text) const;

    int extent_ = 0;
};
