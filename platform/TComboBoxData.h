#pragma once
// The window library's combo-box transfer data: the strings of a list, one 32-bit
// item datum per string, the selection text and the selection index (-1: none).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TComboBoxData {
public:
    void Clear() {
        strings_.clear();
        items_.clear();
        selection_.clear();
        selIndex_ = -1;
    }
    void AddString(const std::string& text, bool isSelected = false) { AddStringItem(text, 0, isSelected); }
    void AddStringItem(const std::string& text, uint32_t item, bool isSelected = false) {
        strings_.push_back(text);
        items_.push_back(item);
        if (isSelected) Select(static_cast<int>(strings_.size()) - 1);
    }
    // Selects the entry at index (-1 or out of range: no selection).
    void Select(int index) {
        if (index < 0 || index >= static_cast<int>(strings_.size())) {
            selIndex_ = -1;
            selection_.clear();
            return;
        }
        selIndex_ = index;
        selection_ = strings_[static_cast<size_t>(index)];
    }
    // A selection text with no entry selected, as typed into a combo box's edit field.
    void SetSelection(std::string text) {
        selIndex_ = -1;
        selection_ = std::move(text);
    }
    // Selects the first entry with this text.
    void SelectString(const std::string& text) {
        for (size_t i = 0; i < strings_.size(); ++i)
            if (strings_[i] == text) return Select(static_cast<int>(i));
        Select(-1);
    }

    const std::vector<std::string>& GetStrings() const { return strings_; }
    const std::vector<uint32_t>& GetItemDatas() const { return items_; }
    const std::string& GetSelection() const { return selection_; }
    int GetSelIndex() const { return selIndex_; }
    int GetCount() const { return static_cast<int>(strings_.size()); }
    uint32_t GetItemData(int index) const {
        return (index >= 0 && index < GetCount()) ? items_[static_cast<size_t>(index)] : 0;
    }

private:
    std::vector<std::string> strings_;
    std::vector<uint32_t> items_;
    std::string selection_;
    int selIndex_ = -1;
};
