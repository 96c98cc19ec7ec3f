/*
 * Adds, finds and removes the child records that a log record owns.
 */
#include "TLogRecord.h"

#include <algorithm>

TLogRecord* TLogRecord::Add(std::unique_ptr<TLogRecord> child) {
    Children.push_back(std::move(child));
    // This pointer survives later additions, because a growing vector moves only the owning
    // pointers.
    return Children.back().get();
}

TLogRecord* TLogRecord::Find(const std::function<bool(const TLogRecord&)>& accept) const {
    for (const auto& child : Children)
        if (accept(*child)) return child.get();
    return nullptr;
}

// The remaining children keep their order.
void TLogRecord::Remove(const std::function<bool(const TLogRecord&)>& accept) {
    Children.erase(std::remove_if(Children.begin(), Children.end(), [&](const auto& child) { return accept(*child); }),
                   Children.end());
}
