#include "TAxisData.h"

#include <algorithm>
#include <cstring>

TAxisData::TAxisData(bool isX) : IsX(isX ? 1 : 0) {}

TAxisData::TAxisData(const TAxisData& other) : IsX(other.IsX) {
    Assign(other);
}

TAxisData::~TAxisData() {
    if (Multiples) {
        GlobalFree(Multiples);
    }
}

void TAxisData::SetValues(const int* values, int count) {
    if (Multiples) {
        GlobalFree(Multiples);
    }
    Multiples = 0;
    MultipleCount = 0;
    if (!values || count <= 0) {
        return;
    }
    const size_t bytes = size_t(count) * sizeof(int32_t);
    const HGLOBAL block = GlobalAlloc(GHND, bytes);
    void* data = block ? GlobalLock(block) : nullptr;
    if (!data) {
        if (block) {
            GlobalFree(block);
        }
        return;
    }
    std::memcpy(data, values, bytes);
    GlobalUnlock(block);
    Multiples = block;
    MultipleCount = count;
}

void TAxisData::Assign(const TAxisData& other) {
    if (&other == this) {
        return;
    }
    StepUnit = other.StepUnit;
    MaxValue = other.MaxValue;
    FixedLead = other.FixedLead;
    FixedTrail = other.FixedTrail;
    const std::vector<int32_t> values = other.GetValues();
    SetValues(values.data(), int(values.size()));
}

std::vector<int32_t> TAxisData::GetValues() const {
    if (!Multiples || MultipleCount <= 0) {
        return {};
    }
    // A count that the block cannot hold is cut to what it holds.
    const size_t count = std::min(size_t(MultipleCount), GlobalSize(Multiples) / sizeof(int32_t));
    const auto* data = static_cast<const int32_t*>(GlobalLock(Multiples));
    if (!data) {
        return {};
    }
    std::vector<int32_t> values(data, data + count);
    GlobalUnlock(Multiples);
    return values;
}
