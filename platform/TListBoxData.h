#pragma once
// The window library's list-box transfer data: the strings of a list, one 32-bit
// item datum per string, and the indexes of the selected strings.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class TListBoxData {
public:
    void Clear() {
        strings_.clear();
        items_.clear();
        selIndices_.clear();
    }
    void AddString(const std::string& text, bool isSelected = false) { AddStringItem(text, 0, isSelected); }
    void AddStringItem(const std::string& text, uint32_t item, bool isSelected = false) {
        strings_.push_back(text);
        items_.push_back(item);
        if (isSelected) Select(GetCount() - 1);
    }
    // Marks the string at index as selected; an index out of range is ignored.
    void Select(int index) {
        if (index < 0 || index >= GetCount() || IsSelected(index)) return;
        selIndices_.push_back(index);
    }
    // Marks the first string with this text as selected.
    void SelectString(const std::string& text) {
        const auto found = std::find(strings_.begin(), strings_.end(), text);
        if (found != strings_.end()) Select(static_cast<int>(found - strings_.begin()));
    }
    void ResetSelections() { selIndices_.clear(); }
    bool IsSelected(int index) const {
        return std::find(selIndices_.begin(), selIndices_.end(), index) != selIndices_.end();
    }

    const std::vector<std::string>& GetStrings() const { return strings_; }
    const std::vector<uint32_t>& GetItemDatas() const { return items_; }
    // In the order they were marked.
    const std::vector<int>& GetSelIndices() const { return selIndices_; }
    int GetSelCount() const { return static_cast<int>(selIndices_.size()); }
    int GetCount() const { return static_cast<int>(strings_.size()); }

private:
    std::vector<std::string> strings_;
    std::vector<uint32_t> items_;
    std::vector<int> selIndices_;
};
