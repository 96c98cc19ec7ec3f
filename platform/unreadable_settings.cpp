/*
 * Words the refusal to overwrite an unreadable file and logs it, remembering the paths already
 * reported.
 */
#include "unreadable_settings.h"

#include "suite_log.h"

#include <mutex>
#include <set>

namespace platform {

std::string NotWrittenOverText(const std::string& path, const std::string& reason) {
    return path + " cannot be read (" + reason + "), so it is not written over";
}

void SayNotWrittenOver(const std::string& path, const std::string& reason) {
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        const std::lock_guard lock(mutex);
        // Only the path counts: a second reason for the same file stays unsaid.
        if (!said.insert(path).second) return;
    }
    qCWarning(SuiteLog, "%s.", NotWrittenOverText(path, reason).c_str());
}

}  // namespace platform
