/*
 * Looks for an executable's name in a fresh list of the running processes.
 */
#include "process.h"

#include "textcompare.h"

#include "platform/process_list.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxNameLength = 260;

}  // namespace

int IsProcessRunning(const char* exeName) {
    const size_t length = exeName ? std::strlen(exeName) : 0;
    // Null counts as empty; a bad name is refused before the list is read.
    if (length == 0 || length > kMaxNameLength) return kProcessNameInvalid;
    std::vector<std::string> names;
    if (!platform::ListProcessNames(names)) return kProcessListFailed;
    for (const std::string& name : names)
        if (CompareTextNoCase(name.c_str(), exeName) == 0) return 1;
    return 0;
}
