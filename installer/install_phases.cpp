/*
 * Carries out the script's actions over the install tree, creates its program groups and
 * shortcuts, and records in the install log what was set up. Records go to the log block that is
 * current, so each phase selects the block of the item concerned before it logs anything. The
 * phases that report progress can be cancelled by their callback: report throws ECopyAbort, and
 * the phase catches it and returns false. Work done up to that point is not rolled back here.
 */
#include "install_phases.h"

#include "child_programs.h"
#include "command_words.h"
#include "install_actions.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_paths.h"
#include "install_script.h"
#include "install_tree.h"
#include "program_groups.h"

#include "platform/trace.h"

namespace {

void report(const TCopyCallback& callback, int64_t total, int64_t code) {
    if (callback && !callback(total, code, {})) throw ECopyAbort();
}



// Logging, creating and deleting all ask this one function, so a group is looked for in the same
// place where it was made.
bool commonGroups() { return !Engine().CannotManageServices; }

// The group recorded, made current (created when missing) and the caption recorded in it.
void prepareGroup(const std::string& group, const std::string& caption) {
    TLogRecord* logged = LogProgramGroup(group, commonGroups());
    // The group must be current before AddProgramItem runs, because that call is not told which
    // group to use.
    CreateProgramGroup(group, commonGroups(), true);
    LogProgramItem(logged, caption);
}

void deleteIcons(TItemNode* item) {
    for (const TInstallAction& action : item->Actions) {
        if (action.Code != ACTION_DELETEICON) continue;
        std::vector<std::string> p;
        if (!ParseParam(action.Params, p) || p.size() < 2) continue;
        // The group is opened without being created, so a missing group simply means there is no
        // icon to delete.
        if (CreateProgramGroup(ScriptGroup(p[0]), commonGroups(), false)) DeleteProgramItem(p[1], false);
    }
}

bool createShortcuts(TFileListNode* list) {
    bool ok = true;
    const std::string folder = GetItemDestPath(list);
    for (const auto& child : list->Children) {
        TFileNode* file = AsFile(child.get());
        if (!file || file->Caption.empty()) continue;
        prepareGroup(ScriptGroup(file->Group), file->Caption);
        // The call stands before "&& ok" so that a failure is remembered while the remaining
        // shortcuts are still attempted.
        ok = AddProgramItem(JoinPath(folder, file->Name), "", file->Caption, false, file->ShortcutValue) && ok;
    }
    return ok;
}

// Walks the tree depth first. Both references outlive the recursion: top holds the latest item
// directly below the root, so nested file lists log under that item's section, and selected holds
// the block chosen last, so that it is switched only when the section changes.
bool walkIcons(TInstallNode* node, TItemNode* root, TItemNode*& top, TLogApplication*& selected) {
    bool ok = true;
    for (const auto& child : node->Children) {
        TInstallNode* n = child.get();
        if (TItemNode* item = AsItem(n)) {
            if (n->Parent == root) top = item;
            // Deletion ignores whether the item is selected and comes before its children are
            // visited, so a shortcut the item creates itself survives.
            deleteIcons(item);
        } else if (TFileListNode* list = AsFileList(n)) {
            TItemNode* owner = AsItem(n->Parent);
            if (owner && owner->Selected) {
                std::string name = top ? top->Section : root->Section;
                if (!selected || !SameText(selected->Name(), name)) selected = SelectLogApplication(name);
                ok = createShortcuts(list) && ok;
            }
        }
        ok = walkIcons(n, root, top, selected) && ok;
    }
    return ok;
}

bool takesPart(const TItemNode* item) { return item->SelectedCount > 0; }

std::vector<std::string> params(const TInstallAction& action) {
    std::vector<std::string> p;
    // A failed parse leaves no half-filled list, so callers need to check only the number of
    // parameters.
    if (!ParseParam(action.Params, p)) p.clear();
    return p;
}


void execInstall(TItemNode* item, const std::string& text) {
    std::string command, error;
    // The program is bound to the item's folder by the same function that builds the logged
    // removal commands. A refusal or a failed run is only traced, and the installation goes on.
    if (!ExecDeleteCommand(item, text, command)) {
        platform::TraceLine("REGEXECINSTALL: the program of \"" + text + "\" lies outside its item's folder");
        return;
    }
    if (!RunCommandText(command, GetItemDestPath(item), error)) platform::TraceLine("REGEXECINSTALL: " + error);
}

void registerServer(const std::vector<std::string>& p) {
    std::string folder;
    // The first parameter may name an item or a file list, and the item wins if both exist. If
    // neither is found, nothing is logged or registered.
    if (TItemNode* named = FindItem(p[0], nullptr, true))
        folder = GetItemDestPath(named);
    else if (TFileListNode* list = FindFileList(p[0], nullptr, true))
        folder = GetItemDestPath(list);
    else
        return;
    const std::string file = NativeSeparators(p[1]);
    if (!StaysInFolder(file)) return;
    const std::string path = JoinPath(folder, file);
    // Logged before the attempt, so the record exists even when registration fails.
    LogRegistryKey(REGRECORD_SERVER, path, "");
    std::string error;
    if (!RegisterComServer(path, true, error)) platform::TraceLine("REGISTEROCX: " + error);
}

}  // namespace

// The first word is the program, relative to the item's folder, and the others are its arguments:
// "tools/reg /s" for an item in /opt/app starts with "/opt/app/tools/reg" in quotes, then the
// argument. The command is assigned only on success.
bool ExecDeleteCommand(TItemNode* item, const std::string& params, std::string& command) {
    std::vector<std::string> words = SplitCommandLine(params);
    if (words.empty()) return false;
    const std::string program = JoinPath(GetItemDestPath(item), NativeSeparators(words.front()));
    // A program name ends at a double quote, so it can hold none.
    if (!StaysInFolder(NativeSeparators(words.front())) || program.find('"') != std::string::npos) return false;
    command = "\"" + program + "\"";
    for (size_t i = 1; i < words.size(); ++i) command += " " + QuoteCommandWord(words[i]);
    return true;
}

bool RunActions(const TCopyCallback& callback) {
    TItemNode* root = GetInstallTree();
    if (!root) return false;
    try {
        int64_t total = 0;
        // Only direct child items count as steps, matching the loop below: with three of them the
        // callback gets COPY_STARTED, then 1, 2 and 3, then COPY_ENDED.
        for (const auto& child : root->Children)
            if (AsItem(child.get())) ++total;
        report(callback, total, COPY_STARTED);
        for (const TInstallAction& action : root->Actions) {
            // These two kinds of root action run ahead of all items and log under SETUP; other
            // root actions are passed over here.
            if (action.Code != ACTION_FIRSTINSTALL && action.Code != ACTION_REGUNINSTALL) continue;
            SelectLogApplication("SETUP");
            ExecuteAction(root, action);
        }
        bool ok = true;
        int64_t done = 0;
        for (const auto& child : root->Children) {
            TItemNode* item = AsItem(child.get());
            if (!item) continue;
            SelectLogApplication(item->Section);
            // The flag is shared by all actions, so it is reset for each item and read after its
            // actions. One failed item makes the final result false without stopping the others.
            SetActionsOk(true);
            // A server installation runs no item actions, yet each item is still reported, so the
            // progress reaches its total.
            if (Engine().InstallKind != INSTALLKIND_SERVER)
                ForEachAction(item, [](TItemNode* node, const TInstallAction& action) {
                    return ExecuteAction(node, action);
                });
            ok = GetActionsOk() && ok;
            report(callback, total, ++done);
        }
        report(callback, total, COPY_ENDED);
        return ok;
    } catch (const ECopyAbort&) {
        return false;
    }
}

bool CreateGroupsAndIcons(const TCopyCallback& callback) {
    TInstallEngine& e = Engine();
    TItemNode* root = GetInstallTree();
    if (!root) return false;
    try {
        report(callback, 0, COPY_STARTED);
        TItemNode* top = nullptr;
        TLogApplication* selected = nullptr;
        // walkIcons looks only at children, so the root's own deletions need this separate call.
        deleteIcons(root);
        bool ok = walkIcons(root, root, top, selected);
        // The uninstall shortcut needs both a group and a caption. It comes after the walk, which
        // may have left another block current, so SETUP is selected again.
        if (!e.DefaultGroup.empty() && !e.UninstallIcon.empty()) {
            SelectLogApplication("SETUP");
            prepareGroup(e.DefaultGroup, e.UninstallIcon);
            const std::string installer = JoinPath(JoinPath(GetItemDestPath(root), e.SetupFolderName), kInstallerProgram);
            ok = AddProgramItem(installer, kUninstallSwitch, e.UninstallIcon, false, 0) && ok;
        }
        UpdateMenuDatabases();
        report(callback, 0, COPY_ENDED);
        return ok;
    } catch (const ECopyAbort&) {
        return false;
    }
}

bool CreateSubdirFolders() {
    TItemNode* root = GetInstallTree();
    if (!root) return true;
    ForEachAction(root, [](TItemNode* item, const TInstallAction& action) {
        if (action.Code != ACTION_SUBDIR || !takesPart(item)) return false;
        const std::string subFolder = NativeSeparators(Trim(action.Params));
        if (!StaysInFolder(subFolder)) return false;
        const std::string folder = JoinPath(GetItemDestPath(item), subFolder);
        SelectTopLevelApplication(item);
        // The folder is logged even if it already exists, whereas CreateFolderPath logs only the
        // folders it makes, including missing parents.
        LogFolder(folder);
        CreateFolderPath(folder);
        return false;
    });
    return true;
}

bool RunPostInstallActions() {
    TItemNode* root = GetInstallTree();
    if (!root) return true;
    ForEachAction(root, [](TItemNode* item, const TInstallAction& action) {
        if (!takesPart(item)) return false;
        // This first switch filters the codes and selects the log block for those that write a
        // record. REGEXECINSTALL only runs a program, so it needs no block.
        switch (action.Code) {
            case ACTION_REGLOG:
            case ACTION_REGDELETELOG:
            case ACTION_REGEXECDELETE:
            case ACTION_REGISTEROCX: SelectTopLevelApplication(item); break;
            case ACTION_REGEXECINSTALL: break;
            default: return false;
        }
        std::vector<std::string> p = params(action);
        switch (action.Code) {
            case ACTION_REGLOG:
                if (!p.empty()) LogRegistryKey(REGRECORD_KEY, p[0], "");
                break;
            case ACTION_REGDELETELOG:
                // The item's section is added as the third field: parameters a and b in section X
                // give the line "a,b,X".
                if (p.size() >= 2) SetRegistryUseCountLine(p[0] + "," + p[1] + "," + item->Section);
                break;
            case ACTION_REGEXECINSTALL:
                if (!p.empty()) execInstall(item, p[0]);
                break;
            case ACTION_REGEXECDELETE: {
                std::string command;
                // The command is only recorded here, not run, unlike that of REGEXECINSTALL. One
                // that ExecDeleteCommand refuses leaves no record.
                if (!p.empty() && ExecDeleteCommand(item, p[0], command)) LogRegistryKey(REGRECORD_PROGRAM, command, "");
                break;
            }
            case ACTION_REGISTEROCX:
                if (p.size() >= 2) registerServer(p);
                break;
        }
        return false;
    });
    return true;
}
