/*
 * Creates an application's six log sections and finds them again by kind.
 */
#include "TLogApplication.h"

namespace {

// Entry i is the kind of sections_[i], so both arrays need the same length.
constexpr int kSectionKinds[6] = {LOG_FOLDERS, LOG_FILEGROUPS, LOG_MOVEDFILES, LOG_REGISTRY, LOG_PMGROUPS, LOG_OTHERS};

}  // namespace

TLogApplication::TLogApplication(std::string name) : name_(std::move(name)) {
    for (size_t i = 0; i < sections_.size(); ++i) sections_[i] = std::make_unique<TLogRecord>(kSectionKinds[i]);
}

TLogRecord* TLogApplication::Section(int kind) const {
    for (size_t i = 0; i < sections_.size(); ++i)
        if (kSectionKinds[i] == kind) return sections_[i].get();
    // Kinds outside the table, such as LOG_FILE, give null.
    return nullptr;
}
