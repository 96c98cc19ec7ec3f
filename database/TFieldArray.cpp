/*
 * Reserves room for the field list and searches it linearly; the bounds set capacity alone, so the
 * array starts empty.
 */
#include "database/TFieldArray.h"

#include <algorithm>

TFieldArray::TFieldArray(int upper, int lower, int /*delta*/) {
    fields_.reserve(static_cast<size_t>(std::max(upper - lower, 0)));
}

int TFieldArray::Find(const TVordField& field) const {
    const auto it = std::find(fields_.begin(), fields_.end(), field);
    return it == fields_.end() ? NotFound : static_cast<int>(it - fields_.begin());
}
