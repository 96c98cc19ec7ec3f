/*
 * Loads libcups at run time and fills a table with the addresses of its functions. LoadCups makes
 * one attempt per process, keeps the outcome in a static record and repeats it to later callers.
 * Cups hands out the table without a check, so a successful LoadCups must come first.
 */
#include "cups_library.h"

#include <QLibrary>

namespace platform {
namespace {

struct Library {
    bool tried = false;
    bool loaded = false;
    std::string problem;
    CupsCalls calls;
};

Library& library() {
    static Library l;
    return l;
}

// Every call resolved; false naming the first one missing.
bool resolve(QLibrary& cups, CupsCalls& calls, std::string& missing) {
// Expanded once for each name in the list. The return leaves resolve itself, so pointers after the
// first missing name stay null.
#define VORD_CUPS_RESOLVE(name)                                               \
    calls.name = reinterpret_cast<decltype(calls.name)>(cups.resolve(#name)); \
    if (!calls.name) {                                                        \
        missing = #name;                                                      \
        return false;                                                         \
    }
    VORD_CUPS_CALLS(VORD_CUPS_RESOLVE)
#undef VORD_CUPS_RESOLVE
    return true;
}

}  // namespace

const CupsCalls* LoadCups(std::string& problem) {
    Library& l = library();
    if (!l.tried) {
        // Set before the attempt, so a failure is final as well: later calls get the stored
        // problem.
        l.tried = true;
        // Kept loaded for the life of the process: connections and requests outlive any one call.
        QLibrary cups("cups", 2);
        cups.setLoadHints(QLibrary::PreventUnloadHint);
        std::string missing;
        if (!cups.load())
            l.problem = "The CUPS library cannot be loaded: " + cups.errorString().toStdString() + ".";
        else if (!resolve(cups, l.calls, missing))
            l.problem = "The CUPS library has no " + missing + ".";
        else
            l.loaded = true;
    }
    if (!l.loaded) problem = l.problem;
    return l.loaded ? &l.calls : nullptr;
}

const CupsCalls& Cups() { return library().calls; }

}  // namespace platform
