/*
 * Decides, from the actions of the install tree's root item, whether the product is already on the
 * machine and whether its system files and running programs let the set-up go on.
 * LocateInstalledApplication walks the actions in script order; ExecReg turns a registry key into
 * FoundDestination and FoundLogPath in the shared engine, and ParseInstallLog then reads the log
 * found there. RunSystemChecks makes its own walk and stops at the first check that answers false.
 * The running-program check looks in the current destination folder, which ExecReg sets when it
 * finds a copy, so the lookup has to come first for that copy's programs to be noticed.
 */
#include "startup_checks.h"

#include "MyMessage.h"
#include "TScriptIni.h"
#include "file_version.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_macros.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"
#include "registry_values.h"

#include "platform/process_list.h"
#include "platform/trace.h"

#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Empty until SetSystemUpdateForm fills it, so versionCheck tests it before calling it; calling an
// empty std::function throws.
TSystemUpdateForm& systemUpdateForm() {
    static TSystemUpdateForm form;
    return form;
}

// A failed parse shows only in `ok`; callers test it before they use the parameters.
std::vector<std::string> parsed(const TInstallAction& action, bool& ok) {
    std::vector<std::string> params;
    ok = ParseParam(action.Params, params);
    return params;
}

// The last name of a key text.
std::string lastKeyName(const std::string& key) {
    // "HKEY_LOCAL_MACHINE\SOFTWARE\Product" gives "Product"; a text without a backslash is
    // returned whole.
    size_t slash = key.find_last_of('\\');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// The key named first by the first FIRSTINSTALL of the root: the product's own key.
std::string ownKeyName(const std::vector<TInstallAction>& actions) {
    // The first FIRSTINSTALL decides even when its parameters cannot be parsed; the name is then
    // empty and a later one is not tried.
    for (const TInstallAction& action : actions) {
        if (action.Code != ACTION_FIRSTINSTALL) continue;
        bool ok = false;
        std::vector<std::string> params = parsed(action, ok);
        return ok && !params.empty() ? lastKeyName(params.front()) : std::string();
    }
    return {};
}

std::vector<std::string> subKeyNames(HKEY key) {
    std::vector<std::string> names;
    char name[512];
    for (uint32_t i = 0;; ++i) {
        // Set again for each call, because RegEnumKeyEx takes the buffer's size in it and replaces
        // it with the length of the name, which the string is then built from.
        uint32_t size = sizeof name;
        if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    return names;
}

// FORCEUNINSTALL: the newest sub-key of the parent key whose installation is found.
// Returns whether the walk of the start-up ends here, with `found` its result.
bool locateByForceUninstall(const std::vector<std::string>& params, const std::string& ownKey, bool& found,
                            std::string& instVer, std::string& appVer) {
    TInstallEngine& e = Engine();
    // The first parameter is the parent key; the optional second is a comma-separated list of
    // folders that may hold the log in place of the set-up folder. These early returns let the
    // caller's walk go on to the next action.
    if (params.empty()) return false;
    std::vector<std::string> folderNames;
    if (params.size() > 1) folderNames = SplitList(params[1], ',');
    HKEY root = 0;
    std::string parentPath;
    if (!ParseRegistryRoot(params[0], root, parentPath)) return false;
    HKEY parent = 0;
    if (RegOpenKeyEx(root, parentPath.c_str(), 0, KEY_READ, &parent) != ERROR_SUCCESS) return false;
    std::vector<std::string> names = subKeyNames(parent);
    RegCloseKey(parent);
    // Counts down from the last name, which is taken as the newest: three names are tried as 2, 1,
    // 0. The test comes before the decrement, so the unsigned index ends cleanly at 0 and an empty
    // list is not entered.
    for (size_t i = names.size(); i-- > 0;) {
        // Without folder names the product's own key is passed over here and left to FIRSTINSTALL;
        // with them it is a candidate like the others.
        if (folderNames.empty() && SameText(names[i], ownKey)) continue;
        std::string key = params[0] + "\\" + names[i];
        if (!InstallKeyExists(root, parentPath + "\\" + names[i])) continue;
        std::vector<std::string> own = params;
        own[0] = key;
        ExecReg(own, folderNames, instVer, appVer);
        // ExecReg empties FoundDestination first, so an empty one means that this sub-key has no
        // usable DESTINATION and the next older one is tried.
        if (e.FoundDestination.empty()) continue;
        // The first sub-key with a destination settles the search even when its log cannot be
        // read: the function then returns true with `found` false.
        found = ParseInstallLog(e.FoundLogPath);
        if (found) {
            e.FoundByForceUninstall = true;
            // Says only that older sub-keys remain, not that they hold installations: a hit at
            // index 2 gives true, at index 0 false.
            e.MoreOldInstallations = i > 0;
        }
        return true;
    }
    e.MoreOldInstallations = false;
    return false;
}

// "PLATFORM,flag" entries: the current platform in the entry's set, and the new shell
// exactly when the flag is not 0.
bool PlatformExcluded(const std::string& list) {
    const TInstallEngine& e = Engine();
    for (const std::string& entry : SplitList(UpperCase(list))) {
        std::vector<std::string> parts = SplitList(entry, ',');
        if (parts.size() < 2) continue;
        // ParsePlatforms yields a set of bits, one for each platform number, so the current
        // platform is tested by shifting 1 by its number.
        bool inSet = ParsePlatforms(Trim(parts[0])) & (1u << e.Platform);
        // With the new shell present, an entry for this platform with flag 1 excludes it and one
        // with flag 0 does not; a flag that is no number counts as 0.
        if (inSet && e.NewShell == (StrToIntDef(Trim(parts[1]), 0) != 0)) return true;
    }
    return false;
}

// The message format, its file not yet filled in, so that the form can translate it first.
std::string updateMessage(const std::string& key) {
    // The section of the chosen language wins over SETUP, and the built-in text serves when
    // neither has the key. Macros are expanded only in a text from the script.
    const TScriptIni* script = GetScriptIni();
    std::string text;
    if (script && !key.empty()) {
        text = script->ReadString(GetLanguageSection(), key, "");
        if (text.empty()) text = script->ReadString("SETUP", key, "");
    }
    return text.empty() ? std::string(TextFileTooOld) : ExpandMacros(text);
}

// Parameters in order: the kind (FILE), folder, file name, least version, message key, WARNING,
// then optionally the update program, RESTART, the excluded platforms and a number above 0 that
// demands the update when the file is missing. True lets the set-up go on; fewer than six
// parameters or another kind stop it, though an excluded platform passes before the kind is looked
// at.
bool versionCheck(const std::vector<std::string>& p) {
    TInstallEngine& e = Engine();
    if (p.size() < 6) return false;
    TSystemUpdateRequest request;
    request.WarningOnly = UpperCase(p[5]) == "WARNING";
    // The update program's path is relative to the distribution's top folder.
    if (p.size() > 6 && !p[6].empty()) request.UpdateProgram = JoinPath(e.Source, ExpandScriptPath(p[6]));
    request.Restart = p.size() > 7 && UpperCase(p[7]) == "RESTART";
    if (p.size() > 8 && PlatformExcluded(p[8])) return true;
    bool forced = p.size() > 9 && StrToIntDef(Trim(p[9]), 0) > 0;
    if (UpperCase(p[0]) != "FILE") return false;

    std::string folder = ExpandScriptPath(p[1]);
    request.FilePath = JoinPath(folder, p[2]);
    TFileVersionInfo info;
    bool exists = fs::exists(request.FilePath) && ReadFileVersion(folder, p[2], false, false, info);
    // An equal or newer version passes. A file that is missing or whose version cannot be read
    // needs the update only when `forced` is set.
    bool needed = exists ? VersionCompare(info.Version, p[3]) < 0 : forced;
    if (!needed) return true;

    // Asked only once an update is needed, so a user without root rights passes while the system
    // file is recent enough. A mere warning is held to the same rule.
    if (!CanManageServices()) {
        ShowError(TextNeedAdministrator);
        return false;
    }
    if (e.Platform == PLATFORM_WINNT && e.ServicePack < 3) {
        ShowError(TextNeedServicePack);
        return false;
    }
    request.Message = updateMessage(p[4]);
    int answer = systemUpdateForm() ? systemUpdateForm()(request)
                                    : (request.WarningOnly ? MyMessage::mrYes : MyMessage::mrCancel);
    // mrOk goes on and notes the restart if the script wants one; mrYes goes on without it, and
    // any other answer stops the set-up.
    if (answer == MyMessage::mrOk) {
        if (request.Restart) SetRestartNeeded(true, FormatMessageText(request.Message, {request.FilePath}));
        return true;
    }
    return answer == MyMessage::mrYes;
}

bool askToClose(const std::string& name) {
    return MyMessage::Create(TextProgramRunning, MyMessage::mbAbort | MyMessage::mbIgnore, MyMessage::mtError, {name})
               .Execute() == MyMessage::mrIgnore;
}

// A running program keeps only its own files from being replaced or removed, so only
// the programs started from the destination folder are asked about.
std::vector<std::string> programsInDestination() {
    std::vector<std::string> running, names;
    const std::string& destination = GetDestinationDir();
    if (destination.empty()) return names;
    std::error_code ec;
    // Links in the destination are resolved before executables are compared with it; if that
    // fails, the folder is used as it was given.
    const std::string folder = fs::weakly_canonical(destination, ec).native();
    platform::ListProcessExecutables(running);
    std::string rest;
    for (const std::string& exe : running)
        if (PathBelow(exe, ec ? destination : folder, rest) && !rest.empty())
            names.push_back(fs::path(exe).filename().native());
    return names;
}

bool moduleCheck(const std::vector<std::string>& p) {
    if (ServiceState("ServiceVordWatch") > 0 && !askToClose("VordWatch Service")) return false;
    const std::vector<std::string> running = programsInDestination();
    for (const std::string& param : p) {
        // A parameter is "title" or "title;service". Without a semicolon, find gives npos and
        // substr takes the whole text as the title.
        size_t semicolon = param.find(';');
        std::string title = Trim(param.substr(0, semicolon));
        // Without a conversation to offer, a program that names a service is not asked about.
        if (semicolon != std::string::npos && !Trim(param.substr(semicolon + 1)).empty()) continue;
        // An empty title is the beginning of every name and would match whatever program runs.
        if (title.empty()) continue;
        for (const std::string& name : running) {
            // A case-sensitive comparison of the beginning: "Edit" matches "Editor" but not
            // "editor". The break below keeps it to one question for a title, however many
            // programs match.
            if (name.compare(0, title.size(), title) != 0) continue;
            if (!askToClose(title)) return false;
            break;
        }
    }
    return true;
}

}  // namespace

bool HasAdminRights() { return platform::MachineStoreWritable(); }

// The effective user counts here, while GetDefaultUserInfo looks up the account of the real one.
bool CanManageServices() { return ::geteuid() == 0; }

int ServiceState(const std::string&) { return 0; }

void ExecReg(const std::vector<std::string>& params, const std::vector<std::string>& folderNames,
             std::string& installedInstVer, std::string& installedAppVer) {
    TInstallEngine& e = Engine();
    // Emptied before anything can return, so that callers recognise a failed lookup by an empty
    // FoundDestination and do not see the result of an earlier key.
    e.FoundDestination.clear();
    e.FoundLogPath.clear();
    if (params.empty() || params.size() > 5) return;
    // A script error its author must see; the lookup goes on by the first parameter.
    if (params.size() > 2) AskQuestion(TextExecRegParams);
    std::string destination;
    if (!ReadRegistryString(params[0], "DESTINATION", destination)) return;
    e.FoundDestination = destination;

    HKEY root = 0;
    std::string path;
    HKEY key = 0;
    if (ParseRegistryRoot(params[0], root, path) && RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        ReadStringValue(key, "INSTVER", installedInstVer);
        // A copy that recorded no APPVER is taken to have the script's own version.
        if (!ReadStringValue(key, "APPVER", installedAppVer)) installedAppVer = e.AppVer;
        RegCloseKey(key);
    }
    SetDestinationDir(destination, false);

    std::string logFolder = JoinPath(destination, e.SetupFolderName);
    std::error_code ec;
    // The listed folders are tried in order only when the usual set-up folder is missing. For
    // "OLD,BACK" with only BACK present the log is sought in BACK; with neither present the usual
    // path stays, and reading the log decides.
    if (!folderNames.empty() && !fs::is_directory(logFolder, ec)) {
        for (const std::string& name : folderNames) {
            if (!fs::is_directory(JoinPath(destination, name), ec)) continue;
            logFolder = JoinPath(destination, name);
            break;
        }
    }
    e.FoundLogPath = JoinPath(logFolder, "INSTALL.LOG");
}

bool LocateInstalledApplication(std::string& installedInstVer, std::string& installedAppVer) {
    TInstallEngine& e = Engine();
    installedInstVer = e.InstVer;
    installedAppVer = e.AppVer;
    GetDefaultUserInfo(false);
    bool found = false;
    TItemNode* root = GetInstallTree();
    if (root) {
        for (const TInstallAction& action : root->Actions) {
            bool ok = false;
            if (action.Code == ACTION_FIRSTINSTALL) {
                std::vector<std::string> params = parsed(action, ok);
                if (!ok) continue;
                ExecReg(params, {}, installedInstVer, installedAppVer);
                // A FIRSTINSTALL without a destination is passed over; the first one with a
                // destination ends the walk, whether or not its log could be read.
                if (e.FoundDestination.empty()) continue;
                found = ParseInstallLog(e.FoundLogPath);
                break;
            }
            if (action.Code == ACTION_FORCEUNINSTALL && !e.ContinuingAfterRemoval) {
                std::vector<std::string> params = parsed(action, ok);
                // A true result leaves the function at once: DetectExistingLocations is not called
                // and FirstInstallation keeps its value.
                if (ok && locateByForceUninstall(params, ownKeyName(root->Actions), found, installedInstVer,
                                                 installedAppVer))
                    return found;
            }
        }
    }
    if (e.InstallKind != INSTALLKIND_SERVER) DetectExistingLocations();
    e.FirstInstallation = !found;
    return found;
}

void GetDefaultUserInfo(bool force) {
    TInstallEngine& e = Engine();
    // While the set-up continues after a removal, the names already held stay unless the caller
    // forces a new lookup.
    if (e.ContinuingAfterRemoval && !force) return;
    const std::string key = e.Platform == PLATFORM_WINNT
                                ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"
                                : "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    ReadRegistryString(key, "RegisteredOwner", e.DefaultUserName);
    ReadRegistryString(key, "RegisteredOrganization", e.DefaultCompany);
    if (!e.DefaultUserName.empty()) return;
    // The account's full name: the first field of its comment.
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_gecos) {
        // "Full Name,Room 4" gives "Full Name"; without a comma the whole field is taken.
        std::string gecos = account->pw_gecos;
        e.DefaultUserName = Trim(gecos.substr(0, gecos.find(',')));
    }
}

void SetSystemUpdateForm(TSystemUpdateForm form) { systemUpdateForm() = std::move(form); }

// Checks run in script order and the first refusal ends them. An action whose parameters cannot be
// parsed is skipped, and without a tree there is nothing to refuse.
bool RunSystemChecks() {
    TItemNode* root = GetInstallTree();
    if (!root) return true;
    for (const TInstallAction& action : root->Actions) {
        if (action.Code != ACTION_VERSIONCHECK && action.Code != ACTION_MODULECHECK) continue;
        bool ok = false;
        std::vector<std::string> params = parsed(action, ok);
        if (!ok) continue;
        if (!(action.Code == ACTION_VERSIONCHECK ? versionCheck(params) : moduleCheck(params))) return false;
    }
    return true;
}
