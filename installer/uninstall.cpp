/*
 * Takes an installation back by its parsed log, one kind of entry to a step: registry entries,
 * fonts and aliases, icons, files, backups and folders. ClearUninstallLists must run first,
 * because it notes the logged folders while the log still lists them; later steps empty those
 * sections. UndoRegistryEntries belongs before DeleteInstalledFiles, whose pruning of file groups
 * would hide the files installedHere looks for, and RestoreBackupFiles after it, when the places
 * are free. Folders are only gathered along the way and go in RemoveEmptyFolders.
 */
#include "uninstall.h"

#include "MyMessage.h"
#include "TFormDelShared.h"
#include "child_programs.h"
#include "command_words.h"
#include "copy_engine.h"
#include "copy_page_actions.h"
#include "install_actions.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_paths.h"
#include "install_phases.h"
#include "install_script.h"
#include "install_tree.h"
#include "program_groups.h"
#include "registry_values.h"
#include "restart_list.h"

#include "platform/trace.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Shared by the steps of one removal. `folders` holds the candidates, while `loggedFolders` is the
// permission: a folder missing from it is not removed. The answer is 0 until the user gives one
// that holds for all shared files.
struct TUninstallState {
    std::set<std::string> folders;        // to remove at the end, when empty
    std::set<std::string> loggedFolders;  // every folder the log listed
    std::set<std::string> fileFolders;    // every folder the log listed files in
    int sharedAnswer = 0;
};
TUninstallState& state() {
    static TUninstallState s;
    return s;
}

void trace(const std::string& line) { platform::TraceLine("Uninstall: " + line); }

// A block that is still in use keeps its registry entries, backups and folders. Icons and other
// entries go by Removed alone, and files by the flags of their group.
bool toHandle(const TLogApplication& block) { return block.Removed && !block.InUse; }

// Empty names are dropped, so doubled, leading or trailing backslashes do not count as levels when
// the depth of a key is judged.
std::vector<std::string> splitKeyPath(const std::string& path) {
    std::vector<std::string> names;
    for (const std::string& name : SplitList(path, '\\'))
        if (!name.empty()) names.push_back(name);
    return names;
}

// `count` must not exceed the number of names; a smaller one gives a parent's path.
std::string joinKeyPath(const std::vector<std::string>& names, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) path += (i ? "\\" : "") + names[i];
    return path;
}

// From the parent of a deleted key up to the first name below the root: each empty key goes.
void deleteEmptyParents(HKEY root, const std::string& path) {
    std::vector<std::string> names = splitKeyPath(path);
    // For the deleted key A\B\C the loop tries A\B and then A; for a single name it does nothing.
    // A parent that cannot be opened is passed over, but one with content ends the climb, since
    // those above it are then not empty either.
    for (size_t count = names.size(); count-- > 1;) {
        HKEY key = 0;
        std::string parent = joinKeyPath(names, count);
        if (OpenInstallKey(root, parent, false, key) != ERROR_SUCCESS) continue;
        bool empty = IsKeyEmpty(key);
        RegCloseKey(key);
        if (!empty || DeleteInstallKey(root, parent) != ERROR_SUCCESS) return;
    }
}

// The uses the store counts for a shared file; 0 when none are counted.
uint32_t sharedCount(HKEY shared, const std::string& path, bool& exists) {
    uint32_t count = 0, type = 0, size = sizeof count;
    exists = RegQueryValueEx(shared, path.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(&count), &size) ==
             ERROR_SUCCESS;
    // A value of another type or size counts as 0 while `exists` stays true, so handleFile still
    // writes a proper count over it.
    if (!exists || type != REG_DWORD || size != sizeof count) count = 0;
    return count;
}

uint32_t sharedCountOf(const std::string& path) {
    HKEY shared = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_READ, &shared) != ERROR_SUCCESS) return 0;
    bool exists = false;
    uint32_t count = sharedCount(shared, path, exists);
    RegCloseKey(shared);
    return count;
}

// No folder between the group's folder and the file is a link.
bool throughRealFolders(const std::string& folder, const std::string& name) {
    // For "a/b/file" the folders a and a/b are examined, not the group's folder or the file
    // itself. A linked folder among them would carry the deletion to a place outside the group's
    // folder.
    fs::path walked = folder;
    fs::path relative = fs::path(name).parent_path();
    for (const fs::path& part : relative) {
        walked /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(walked, ec))) return false;
    }
    return true;
}

// The file as the log recorded it: neither its size nor its time changed since.
bool isUnchanged(const TLogRecord& file, const std::string& path) {
    const TInstallEngine& e = Engine();
    const std::string upper = UpperCase(path);
    // These two files are reported as changed, and so kept, on a workstation and in a forced
    // removal of everything.
    if (upper.find("SETTINGS.TDB") != std::string::npos || upper.find("GLOBALS.TDB") != std::string::npos) {
        if (e.Workstation) return false;
        if (e.SetupMode == SETUPMODE_REMOVEALL && e.RemoveAllForced) return false;
    }
    struct stat st {};
    // A missing file counts as unchanged, so it is not reported as kept; one that cannot be
    // examined for another reason counts as changed.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    // A link is removed as it is, whatever it points at.
    if (S_ISLNK(st.st_mode)) return true;
    // A negative size or a zero stamp means that the log has nothing to compare. Only a later time
    // counts as a change: an older file of the same size still passes.
    if (file.Size >= 0 && file.Size != static_cast<int64_t>(st.st_size)) return false;
    if (!file.Stamp.IsZero() && CompareFileStamps(StampFromFileTime(st.st_mtime), file.Stamp) > 0) return false;
    return true;
}

// A file this log installed, unchanged since.
bool installedHere(const std::string& path) {
    // The path must equal the joined group folder and file name letter by letter. The first match
    // decides, and a path the log does not list gives false.
    for (const auto& block : GetLogApplications())
        for (const auto& group : block->Section(LOG_FILEGROUPS)->Children)
            for (const auto& file : group->Children)
                if (JoinPath(group->Value, file->Name) == path) return isUnchanged(*file, path);
    return false;
}

// The command a removal may run: one the loaded script's REGEXECDELETE gives, whose
// program is an unchanged file this log installed.
bool commandAllowed(const std::string& command) {
    TItemNode* root = GetInstallTree();
    if (!root) return false;
    // The logged text must equal a command that the script itself yields for one of its items, so
    // an altered log entry alone does not get a program started.
    bool named = ForEachAction(root, [&](TItemNode* item, const TInstallAction& action) {
        if (action.Code != ACTION_REGEXECDELETE) return false;
        std::vector<std::string> p;
        std::string own;
        return ParseParam(action.Params, p) && !p.empty() && ExecDeleteCommand(item, p[0], own) && own == command;
    });
    // The first word is the program and needs the full path under which the log lists it; a bare
    // program name is refused.
    std::vector<std::string> words = SplitCommandLine(command);
    return named && !words.empty() && installedHere(words.front());
}

// A record is a program to run, a module to unregister or, for the other kinds, a registry entry.
// Failures are traced at most and do not stop the removal.
void carryOut(const TLogRecord& record) {
    if (record.RecordKind == REGRECORD_PROGRAM) {
        if (!commandAllowed(record.Name)) {
            trace("the command " + record.Name + " is not the script's or its program changed; not run");
            return;
        }
        std::string error;
        if (!RunCommandText(record.Name, {}, error)) trace(error);
        return;
    }
    if (record.RecordKind == REGRECORD_SERVER) {
        // Two or more uses mean that somebody besides this installation needs the module, so it
        // stays registered.
        if (sharedCountOf(record.Name) >= 2) return;
        if (!installedHere(record.Name)) {
            trace("the module " + record.Name + " was not installed here or changed; not unregistered");
            return;
        }
        std::string error;
        if (!RegisterComServer(record.Name, false, error)) trace(error);
        return;
    }
    HKEY root = 0;
    std::string path;
    if (!ParseRegistryRoot(record.Name, root, path)) return;
    std::vector<std::string> names = splitKeyPath(path);
    // Put together again without empty names, so that the key opened is the one whose depth is
    // judged.
    path = joinKeyPath(names, names.size());
    // An empty value name stands for the whole key: "SOFTWARE\Vendor" may go, "SOFTWARE" alone is
    // kept.
    if (record.Value.empty()) {
        // A whole key right below a root belongs to more than one program.
        if (names.size() < 2) {
            trace("the key " + record.Name + " is kept");
            return;
        }
        DeleteInstallKey(root, path);
    } else {
        HKEY key = 0;
        if (OpenInstallKey(root, path, false, key) != ERROR_SUCCESS) return;
        RegDeleteValue(key, record.Value.c_str());
        // After a single value is deleted the key goes only if nothing else is left in it;
        // otherwise its parents are not empty either and are not tried.
        bool empty = IsKeyEmpty(key);
        RegCloseKey(key);
        if (!empty || DeleteInstallKey(root, path) != ERROR_SUCCESS) return;
    }
    deleteEmptyParents(root, path);
}

// The use count of the block's registry entries, lowered by one; groups still using
// them are kept.
int64_t lowerUseCount(const std::string& line) {
    // The line reads "key,value name,group", and the group may itself contain commas. With the
    // second comma missing, the length computed for the value name is huge and substr cuts it at
    // the end of the text.
    size_t first = line.find(','), second = first == std::string::npos ? first : line.find(',', first + 1);
    std::string keyText = Trim(line.substr(0, first));
    std::string valueName = first == std::string::npos ? std::string() : Trim(line.substr(first + 1, second - first - 1));
    std::string group = second == std::string::npos ? std::string() : Trim(line.substr(second + 1));
    HKEY root = 0;
    std::string path;
    HKEY key = 0;
    if (!ParseRegistryRoot(keyText, root, path) || OpenInstallKey(root, path, false, key) != ERROR_SUCCESS) return 0;
    std::string text;
    ReadStringValue(key, valueName, text);
    // A stored "3" becomes 2; "1", "0", a missing value or a text that is no number all become 0.
    int64_t count = std::max<int64_t>(0, StrToIntDef(Trim(text), 0) - 1);
    WriteStringValue(key, valueName, std::to_string(count));
    RegCloseKey(key);
    // While uses remain, the named group is marked in the log as one to keep.
    if (count > 0 && !group.empty()) KeepLoggedGroup(group, true);
    return count;
}

// Asks about one shared file unless an answer for all stands.
bool agreeToDelete(const std::string& path) {
    TUninstallState& s = state();
    if (s.sharedAnswer == MyMessage::mrOk) return true;
    if (s.sharedAnswer == MyMessage::mrCancel) return false;
    TFormDelShared form;
    form.Ask(path);
    int answer = form.Execute();
    // Only mrOk and mrCancel hold for the files that follow; mrYes and mrNo settle this one and
    // the next shared file is asked about again. ClearUninstallLists forgets the answer.
    if (answer == MyMessage::mrOk || answer == MyMessage::mrCancel) s.sharedAnswer = answer;
    return answer == MyMessage::mrYes || answer == MyMessage::mrOk;
}

void deleteFile(const TLogRecord& file, const std::string& path) {
    if (!isUnchanged(file, path)) {
        trace(path + " changed since it was installed; kept");
        return;
    }
    std::error_code ec;
    // Done when the file was removed or was not there to begin with. symlink_status looks at the
    // link itself, so a link to a missing target still counts as present. What could not be
    // removed is left for the restart.
    if (fs::remove(path, ec) || !fs::exists(fs::symlink_status(path, ec))) return;
    ScheduleDeleteAtRestart(path);
}

void handleFile(const TLogRecord& file, const std::string& path, const TLogRecord* groupRecord, HKEY shared) {
    const TInstallEngine& e = Engine();
    // Without a group record, or with one in use, the file is still needed.
    const bool kept = !groupRecord || groupRecord->InUse;
    if (file.UseCount <= 0) {
        if (!kept) deleteFile(file, path);
        return;
    }
    if (e.InstallKind == INSTALLKIND_SERVER) {
        deleteFile(file, path);
        return;
    }
    // Without the store's counts nobody can tell who else uses a shared file, so it stays.
    if (!shared) return;
    bool exists = false;
    // A count of 3 with 1 use logged here becomes 2 and the file stays; 1 with 1 becomes 0 and
    // leads to the question. The subtraction is done in signed 64 bits, since an unsigned count
    // would wrap when the log claims more uses than the store.
    int64_t count = std::max<int64_t>(0, static_cast<int64_t>(sharedCount(shared, path, exists)) - file.UseCount);
    // At least one use is left for a file that is still needed, which also keeps it from the
    // question below.
    if (kept) count = std::max<int64_t>(count, 1);
    if (exists) {
        uint32_t value = static_cast<uint32_t>(count);
        RegSetValueEx(shared, path.c_str(), 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), sizeof value);
    }
    if (count != 0 || !agreeToDelete(path)) return;
    // Reached only after consent: a refusal leaves both the file and its count of 0 in the store.
    RegDeleteValue(shared, path.c_str());
    deleteFile(file, path);
}

bool considered(const TLogRecord& file, bool removing) {
    const TInstallEngine& e = Engine();
    // In a group that stays, a file goes only if it belongs to particular languages and
    // IsLanguageInstalled denies them.
    bool yes = removing || (!file.Languages.empty() && !IsLanguageInstalled(file.Languages));
    // Files marked REMOVEALL need more: the mode that removes everything and, if that was forced,
    // an installation found by FORCEUNINSTALL.
    if (yes && SameText(file.Attributes, "REMOVEALL"))
        yes = e.SetupMode == SETUPMODE_REMOVEALL && (!e.RemoveAllForced || e.FoundByForceUninstall);
    return yes;
}

// The folder goes with its empty parents, each one the log listed.
bool removeFolderAndParents(const std::string& folder) {
    const TUninstallState& s = state();
    if (!s.loggedFolders.count(folder)) return false;
    // rmdir refuses a folder with content, so kept files also keep their folder.
    if (::rmdir(folder.c_str()) != 0) return false;
    // With /opt/App and /opt/App/data logged, removing data takes App along once it is empty and
    // stops at /opt, which is not listed. Failing on a parent does not change the result, which
    // speaks for the first folder.
    for (fs::path parent = fs::path(folder).parent_path(); parent.has_relative_path(); parent = parent.parent_path()) {
        if (!s.loggedFolders.count(parent.native()) || ::rmdir(parent.c_str()) != 0) break;
    }
    return true;
}

}  // namespace

int GetSharedFileAnswer() { return state().sharedAnswer; }

void ClearUninstallLists() {
    TUninstallState& s = state();
    s = TUninstallState();
    for (const auto& block : GetLogApplications()) {
        for (const auto& folder : block->Section(LOG_FOLDERS)->Children) s.loggedFolders.insert(folder->Name);
        for (const auto& group : block->Section(LOG_FILEGROUPS)->Children)
            for (const auto& file : group->Children)
                if (StaysInFolder(file->Name))
                    s.fileFolders.insert(fs::path(JoinPath(group->Value, file->Name)).parent_path().native());
    }
}

bool UndoRegistryEntries() {
    for (const auto& block : GetLogApplications()) {
        if (!toHandle(*block)) continue;
        TLogRecord* registry = block->Section(LOG_REGISTRY);
        std::string line = Trim(registry->Value);
        // Taken out of the log before it is used. When lowerUseCount leaves uses, the block's
        // entries are neither undone nor dropped from the log.
        registry->Value.clear();
        if (!line.empty() && lowerUseCount(line) > 0) continue;
        for (const auto& record : registry->Children) carryOut(*record);
        registry->Clear();
    }
    return true;
}

bool DeleteOtherEntries() {
    for (const auto& block : GetLogApplications()) {
        if (!block->Removed) continue;
        TLogRecord* others = block->Section(LOG_OTHERS);
        // Receives what follows the font folder. "/a.ttf" passes; "/sub/a.ttf" does not, because
        // its last slash is not its first.
        std::string rest;
        for (const auto& record : others->Children) {
            if (SameText(record->Name, "ALIAS")) DeleteBdeAlias(record->Value);
            // Only a plain name in the font folder: the log can be edited by anyone.
            if (SameText(record->Name, kLoggedFont) && PathBelow(record->Value, UserFontFolder(), rest) &&
                rest.size() > 1 && rest.rfind('/') == 0 && rest != "/." && rest != "/..") {
                std::error_code ec;
                fs::remove(record->Value, ec);
            }
        }
        others->Clear();
    }
    return true;
}

bool DeleteIconsAndGroups() {
    for (const auto& block : GetLogApplications()) {
        if (!block->Removed) continue;
        TLogRecord* groups = block->Section(LOG_PMGROUPS);
        for (auto& group : groups->Children) {
            // Items are deleted only if this call succeeds for their group. Otherwise they stay in
            // the record, and the Remove below keeps that group in the log because it still has
            // children.
            if (CreateProgramGroup(group->Name, group->Flag, false)) {
                for (const auto& item : group->Children) DeleteProgramItem(item->Name, false);
                group->Clear();
            }
            DeleteProgramGroup(group->Name, group->Flag, true);
        }
        groups->Remove([](const TLogRecord& group) { return group.Children.empty(); });
    }
    return true;
}

bool DeleteInstalledFiles() {
    HKEY shared = 0;
    // The handle stays 0 when the key cannot be opened; handleFile then leaves shared files alone,
    // except on a server, where it does not need the counts.
    if (OpenInstallKey(HKEY_LOCAL_MACHINE, kSharedDlls, false, shared) != ERROR_SUCCESS) shared = 0;
    for (const auto& block : GetLogApplications()) {
        TLogRecord* fileGroups = block->Section(LOG_FILEGROUPS);
        for (const auto& group : fileGroups->Children) {
            const TLogRecord* groupRecord = FindLoggedGroup(group->Name);
            const bool removing = groupRecord && groupRecord->Flag;
            const std::string& folder = group->Value;
            // A relative folder would be resolved against the current directory and could hit
            // unrelated files.
            if (!IsAbsolutePath(folder)) {
                trace("the folder " + folder + " of " + group->Name + " is no full path; its files are kept");
                continue;
            }
            for (const auto& file : group->Children) {
                if (!StaysInFolder(file->Name) || !throughRealFolders(folder, file->Name)) {
                    trace("the file " + file->Name + " lies outside " + folder + "; kept");
                    continue;
                }
                // Files of groups without a record or in use are passed on too: outside a server
                // set-up, handleFile leaves the unshared ones in place and lowers the count of the
                // shared ones to no less than 1.
                if (considered(*file, removing) || !groupRecord || groupRecord->InUse)
                    handleFile(*file, JoinPath(folder, file->Name), groupRecord, shared);
            }
            // Noted even if files were kept, since rmdir later refuses a folder that is not empty.
            state().folders.insert(folder);
        }
        // Groups marked for removal leave the log with all their files, including those kept
        // because they changed.
        fileGroups->Remove([](const TLogRecord& group) {
            const TLogRecord* record = FindLoggedGroup(group.Name);
            return record && record->Flag;
        });
    }
    if (shared) RegCloseKey(shared);
    return true;
}

bool RestoreBackupFiles() {
    bool ok = true;
    const TUninstallState& s = state();
    for (const auto& block : GetLogApplications()) {
        if (!toHandle(*block)) continue;
        TLogRecord* moved = block->Section(LOG_MOVEDFILES);
        // A copy, because the folder is still needed after the record is cleared.
        const std::string backupFolder = moved->Value;
        for (const auto& record : moved->Children) {
            const std::string name = fs::path(record->Name).filename().native();
            // The target must lie in a folder the log listed files in. ClearUninstallLists noted
            // these, as the file groups themselves may be gone from the log by now.
            if (!s.fileFolders.count(fs::path(record->Name).parent_path().native()) || name.empty() || name == "." ||
                name == "..") {
                trace("the backup of " + record->Name + ", outside the folders of the log's files, is not restored");
                continue;
            }
            const std::string copy = JoinPath(backupFolder, name);
            std::error_code ec;
            // A backup that is no longer there is passed over and does not count as a failure.
            if (!fs::exists(fs::symlink_status(copy, ec))) continue;
            // A file the removal kept (changed since it was installed) is not overwritten:
            // the original then stays in the backup folder.
            if (fs::exists(fs::symlink_status(record->Name, ec))) {
                trace(record->Name + " is still in place; its original stays in " + backupFolder);
                continue;
            }
            // The original goes back in one move, so that no step leaves it only in a copy.
            if (!MoveFilePath(copy, record->Name)) ok = false;
        }
        // The list is emptied even after a failed move, which shows only in the result. An
        // original left behind keeps the backup folder from being removed.
        moved->Clear();
        if (!backupFolder.empty()) removeFolderAndParents(backupFolder);
    }
    return ok;
}

// Only gathers the folders, so it must run before DropRemovedBlocks takes their blocks out of the
// log; RemoveEmptyFolders does the removing.
bool DeleteInstalledFolders() {
    for (const auto& block : GetLogApplications()) {
        if (!toHandle(*block)) continue;
        for (const auto& folder : block->Section(LOG_FOLDERS)->Children) state().folders.insert(folder->Name);
    }
    return true;
}

bool DropRemovedBlocks() {
    // The names are collected first, because dropping a block inside the loop would change the
    // list being walked.
    std::vector<std::string> names;
    for (const auto& block : GetLogApplications())
        if (toHandle(*block)) names.push_back(block->Name());
    for (const std::string& name : names) DropLogApplication(name);
    return true;
}

bool RemoveEmptyFolders() {
    TUninstallState& s = state();
    bool removed = true;
    // A folder may be refused until others inside it are gone, so passes repeat until one removes
    // nothing. Each success takes an entry out of the set, which guarantees an end.
    while (removed) {
        removed = false;
        for (auto it = s.folders.begin(); it != s.folders.end();) {
            if (removeFolderAndParents(*it)) {
                it = s.folders.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
    // Groups marked for removal leave the log here, unless they are in use.
    if (TLogRecord* groups = GetLogRoot(LOG_GROUPS))
        groups->Remove([](const TLogRecord& group) { return group.Flag && !group.InUse; });
    return true;
}

// Deletes the installer's own files by fixed names and ignores missing ones. The result is true
// only if the folder is then empty and among those ClearUninstallLists noted; any other file in
// it, such as the log, makes it false.
bool RemoveSetupFiles() {
    const TInstallEngine& e = Engine();
    const std::string folder = JoinPath(GetDestinationDir(), e.SetupFolderName);
    for (const char* name : {kInstallerProgram, "setup", "workstat"}) {
        std::error_code ec;
        fs::remove(JoinPath(folder, name), ec);
    }
    return removeFolderAndParents(folder);
}
