/*
 * Keeps one process-wide list of pending file replacements and deletions, and carries it out on
 * request. ExpandFile unpacks a source into a hidden copy next to its target and lists the pair;
 * ScheduleDeleteAtRestart lists a file with no target, and that empty target is what marks a
 * deletion throughout. WriteRestartRenames later works through the list, unless the entries were
 * cleared or dropped before.
 */
#include "restart_list.h"

#include "MyMessage.h"
#include "copy_engine.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"

#include "platform/szdd.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

std::vector<TRestartEntry>& entries() {
    static std::vector<TRestartEntry> list;
    return list;
}

// Keeps the list sorted by file, each file once.
bool addEntry(TRestartEntry entry) {
    auto& list = entries();
    auto at = std::lower_bound(list.begin(), list.end(), entry.File,
                               [](const TRestartEntry& e, const std::string& file) { return e.File < file; });
    // The first entry for a file wins; a later one with another target or TryNow value is ignored.
    if (at != list.end() && at->File == entry.File) return false;
    list.insert(at, std::move(entry));
    return true;
}

// Drops the entries the predicate picks; a replacement's waiting copy goes with its entry.
template <typename Predicate>
void dropEntries(Predicate picked) {
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const TRestartEntry& e) {
                                  if (!picked(e)) return false;
                                  // This one-argument std::remove is the C function that deletes a
                                  // file, not the algorithm above. Deleting inside the predicate
                                  // works because remove_if calls it exactly once for each
                                  // element.
                                  if (!e.Target.empty()) std::remove(e.File.c_str());
                                  return true;
                              }),
               list.end());
}

// The name of the copy waiting beside its target.
std::string waitingCopy(const std::string& folder, const std::string& fileName) {
    // Sharing the target's folder normally keeps both names on one file system, which std::rename
    // requires.
    return JoinPath(folder, ".~" + fileName);
}

}  // namespace

const std::vector<TRestartEntry>& GetRestartList() { return entries(); }

// Forgets the entries only; waiting copies stay on disk, unlike with DropWaitingCopies.
void ClearRestartList() { entries().clear(); }

void ScheduleDeleteAtRestart(const std::string& path) { addEntry({path, {}, false}); }

// Paths are compared as exact text, so the target must be spelled as ExpandFile joined it.
void DropRestartEntriesFor(const std::string& target) {
    dropEntries([&](const TRestartEntry& e) { return e.Target == target; });
}

void DropWaitingCopies() {
    dropEntries([](const TRestartEntry& e) { return !e.Target.empty(); });
}

bool ExpandFile(const std::string& source, const std::string& alternateSource, const std::string& destinationFolder,
                TFileStamp stamp, bool tryNow, const std::string& fileName) {
    std::error_code ec;
    std::string from = std::filesystem::is_regular_file(source, ec) ? source : alternateSource;
    if (!std::filesystem::is_regular_file(from, ec)) return false;
    std::string copy = waitingCopy(destinationFolder, fileName);
    std::string target = fileName.empty() ? std::string() : JoinPath(destinationFolder, fileName);
    for (const TRestartEntry& e : entries())
        if (e.File == copy) return true;
    // A failed expansion returns before anything is listed, so no later rename can pick up a
    // partial copy.
    if (platform::ExpandFile(from, copy) != platform::LzResult::Ok) {
        ShowError(TextTemporaryFile, {copy});
        return false;
    }
    addEntry({copy, target, tryNow});
    // The stamp goes on the copy, and the later rename carries it to the target.
    SetFileTimeFromStamp(copy, stamp);
    return true;
}

// Tries each entry even after a failure. A failed entry stays in the list, so another call tries
// it again.
bool WriteRestartRenames() {
    // A removal forced before a new installation leaves what would wait for a restart.
    if (Engine().RemoveAllForced) dropEntries([](const TRestartEntry& e) { return !e.TryNow; });
    bool ok = true;
    auto& list = entries();
    for (auto it = list.begin(); it != list.end();) {
        bool done = it->Target.empty() ? std::remove(it->File.c_str()) == 0
                                       : std::rename(it->File.c_str(), it->Target.c_str()) == 0;
        if (done) {
            // erase returns the entry after the removed one, so the loop must not advance here.
            it = list.erase(it);
            continue;
        }
        if (it->Target.empty())
            ShowError(TextCannotDelete, {it->File});
        else
            ShowError(TextCannotReplace, {it->Target, it->File});
        ok = false;
        ++it;
    }
    return ok;
}
