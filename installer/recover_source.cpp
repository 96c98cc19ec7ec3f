/*
 * Checks that the engine's source folder still holds the distribution and, if it does not, loops
 * with the user until a folder passes or the user answers No. A folder passes when its script, or
 * the one in its disk folder, has a non-empty APPVER. A folder the user picks must first have a
 * stub that names a main script; it then goes into the installed stub file and the engine's
 * Source, which the next pass of the loop reads afresh.
 */
#include "recover_source.h"

#include "MyMessage.h"
#include "TFormBrowse.h"
#include "TFormMain.h"
#include "TScriptIni.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"
#include "script_values.h"

#include <filesystem>
#include <memory>

namespace {

// The folder below `folder` with that name, matched without regard to case.
std::string subfolder(const std::string& folder, const std::string& name) {
    return ResolveLongPath(JoinPath(folder, name));
}

std::string readAppVer(const std::string& folder) {
    return TScriptIni(ResolveLongPath(JoinPath(folder, GetScriptFileName()))).ReadString("SETUP", "APPVER", "");
}

// The stub file of the folder names a main script.
bool namesScript(const std::string& folder) {
    const TScriptIni stub(ResolveLongPath(JoinPath(folder, GetStubFileName())));
    return !stub.ReadString("Stub", "INF", "").empty();
}

// Asks for a folder that holds a distribution; false when the user gives none.
bool askForSource(const std::string& diskFolder, std::string& chosen) {
    std::unique_ptr<TFormBrowse> own;
    // Borrows the main form's dialog when there is a main form; otherwise `own` keeps a temporary
    // one alive until the return.
    TFormBrowse* browse = FormMain() ? FormMain()->FormBrowse : (own = std::make_unique<TFormBrowse>()).get();
    browse->Setup("&Source path", GetSourcePath(), true, false);
    if (browse->Execute() != MyMessage::mrOk) return false;
    chosen = browse->GetPath();
    if (namesScript(chosen)) return true;
    chosen = subfolder(chosen, diskFolder);
    return namesScript(chosen);
}

// The chosen folder becomes the source, kept in the stub file; item sources below the
// old source move with it.
void useSource(const std::string& chosen) {
    TInstallEngine& e = Engine();
    TScriptIni(JoinPath(e.SetupDir, e.StubFileName)).WriteString("Stub", "SOURCE", chosen);
    std::string source = chosen;
    TRootSplit split;
    if (SplitRootPath(source, split) && !split.Rest.empty() &&
        (e.Workstation || UpperCase(JoinPath(source, "")).ends_with("/DISK1")))
        source = std::filesystem::path(JoinPath(source, "")).parent_path().native();
    // The old source must be saved before it is overwritten, because the items' paths still begin
    // with it: with /cd/ replaced by /mnt/, an item at /cd/a/b moves to /mnt/a/b.
    const std::string old = e.Source;
    e.Source = JoinPath(source, "");
    if (!GetInstallTree()) return;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        std::string rest;
        if (item && PathBelow(item->Source, old, rest)) item->Source = JoinPath(e.Source, rest);
    });
}

}  // namespace

bool RecoverSourcePath(std::string& appVer) {
    TInstallEngine& e = Engine();
    appVer.clear();
    if (e.SetupMode == SETUPMODE_FIRST) return true;
    const std::string diskFolder =
        e.Workstation ? TScriptIni(JoinPath(e.SetupDir, e.ScriptName)).ReadString("SETUP", "NETSETUP", "NETSETUP")
                      : "Disk1";
    for (;;) {
        appVer = readAppVer(e.Source);
        if (appVer.empty()) appVer = readAppVer(subfolder(e.Source, diskFolder));
        if (!appVer.empty()) break;
        const int answer =
            MyMessage::Create(TextSourceNotFound, MyMessage::mbYes | MyMessage::mbNo | MyMessage::mbRetry,
                              MyMessage::mtConfirmation, {e.Source})
                .Execute();
        if (answer == MyMessage::mrNo) return false;
        if (answer == MyMessage::mrRetry) continue;
        std::string chosen;
        if (askForSource(diskFolder, chosen)) useSource(chosen);
    }
    // appVer is filled here, so a caller can tell a false result for a different version from a
    // refusal, which leaves it empty.
    return appVer == e.AppVer;
}
