#pragma once
// One application block of the install log: what one top-level item (or "SETUP", the
// installer's own files) put on the machine, in six sections that always exist.
#include "TLogRecord.h"

#include <array>
#include <memory>
#include <string>

class TLogApplication {
public:
    explicit TLogApplication(std::string name);

    const std::string& Name() const { return name_; }
    // The section of kind LOG_FOLDERS, LOG_FILEGROUPS, LOG_MOVEDFILES, LOG_REGISTRY,
    // LOG_PMGROUPS or LOG_OTHERS.
    TLogRecord* Section(int kind) const;

    bool Removed = false;
    bool InUse = false;

private:
    std::string name_;
    std::array<std::unique_ptr<TLogRecord>, 6> sections_;
};
