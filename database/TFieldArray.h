#pragma once
// Field descriptions held by value, in table order.
#include "database/TVordField.h"

#include <cstdint>
#include <vector>

class TFieldArray {
public:
    static constexpr int NotFound = INT32_MAX;

    // The container's lower and upper bounds and growth step; the first slot is reserved.
    TFieldArray(int upper = 10, int lower = 0, int delta = 10);

    void Add(const TVordField& field) { fields_.push_back(field); }
    // The index of the first field equal to `field` (by name), else NotFound.
    int Find(const TVordField& field) const;
    int GetItemsInContainer() const { return static_cast<int>(fields_.size()); }
    void Flush() { fields_.clear(); }
    TVordField& operator[](int index) { return fields_[static_cast<size_t>(index)]; }
    const TVordField& operator[](int index) const { return fields_[static_cast<size_t>(index)]; }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

private:
    std::vector<TVordField> fields_;
};
