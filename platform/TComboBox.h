#pragma once
// The framework's combo box object: a list of strings with 32-bit item data and,
// unless it is a drop-down list, an edit field. Its transfer moves a TComboBoxData;
// putting data back selects the first entry that begins with the record's selection
// text (letters without regard to case), else shows that text in the edit field.
#include "TComboBoxData.h"
#include "TControl.h"
#include "TWindow.h"

#include <QComboBox>

#include <cstdint>
#include <string>

inline constexpr int CB_ERR = -1;

class TComboBox : public QComboBox, public TControl {
    Q_OBJECT

public:
    TComboBox(TWindow* parent, int id);
    // A combo box of its own at `rect`, outside any template.
    TComboBox(TWindow* parent, int id, const QRect& rect);

    // The new entry's index.
    int AddString(const std::string& text);
    void ClearList();
    int GetCount() const { return count(); }
    // Empty when the index is out of range.
    std::string GetString(int index) const;
    uint32_t GetItemData(int index) const;
    void SetItemData(int index, uint32_t data);

    // The entry chosen in the list, CB_ERR when none or when the edit field holds
    // other text than the chosen entry's.
    int GetSelIndex() const;
    // Selects the entry (-1: none, the edit field emptied).
    void SetSelIndex(int index);
    // Selects the first entry that begins with `text`; its index, CB_ERR when none.
    int SetSelString(const std::string& text);
    std::string GetText() const;
    void SetText(const std::string& text);

    unsigned Transfer(void* buffer, TTransferDirection direction) override;
    // An edit field unless the template made it a drop-down list.
    void SetupWindow() override;

protected:
    // Every entry with its item datum, and the selected entry's text or else the edit
    // field's text.
    void GetItemsAndText(TComboBoxData& data) const;
    // Empties the list and adds the record's entries with their item data.
    void SetItems(const TComboBoxData& data);
};
