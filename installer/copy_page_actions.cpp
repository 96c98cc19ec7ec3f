/*
 * Carries out two kinds of script action on the items directly below the root of the install tree:
 * conditional selection by registry key, and installation of fonts. Both go through
 * forTopLevelActions, which parses each action's parameters and calls a visitor. A visitor returns
 * false for a wrong number of parameters, and that ends the whole pass, not just the item.
 */
#include "copy_page_actions.h"

#include "install_actions.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_paths.h"
#include "install_script.h"
#include "install_tree.h"
#include "script_values.h"

#include "platform/registry.h"
#include "platform/trace.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every action of `code` of the items directly below the root, in order, until the
// visitor returns false.
void forTopLevelActions(int code, const std::function<bool(TItemNode&, const std::vector<std::string>&)>& visit) {
    TItemNode* root = GetInstallTree();
    if (!root) return;
    try {
        for (const auto& child : root->Children) {
            TItemNode* item = AsItem(child.get());
            if (!item) continue;
            for (const TInstallAction& action : item->Actions) {
                if (action.Code != code) continue;
                std::vector<std::string> params;
                ParseParam(action.Params, params);
                if (!visit(*item, params)) return;
            }
        }
    } catch (const std::exception& error) {
        // An exception ends the pass with a trace line; what earlier actions did stays done.
        platform::TraceLine(std::string("installer: the pass of the copy page's actions ended: ") + error.what());
    }
}

bool machineKeyOpens(const std::string& key) {
    HKEY opened = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

}  // namespace

std::string UserFontFolder() {
    // An XDG_DATA_HOME that is set but empty is ignored. For an ordinary user with HOME=/home/u
    // the result is /home/u/.local/share/fonts.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return JoinPath(data, "fonts");
    if (::geteuid() == 0) return "/usr/local/share/fonts";
    const char* home = std::getenv("HOME");
    return JoinPath(JoinPath(home ? home : "", ".local/share"), "fonts");
}

void RunConditionalInstallActions() {
    forTopLevelActions(ACTION_CONDITIONALINSTALL, [](TItemNode& item, const std::vector<std::string>& params) {
        if (params.size() != 3) return false;
        // The parameters are a key below HKEY_LOCAL_MACHINE, the name of a value holding a folder,
        // and a text appended to that folder. Whether the key opens decides if the item is
        // checked.
        if (machineKeyOpens(params[0])) {
            std::string folder;
            ReadRegistryString("HKEY_LOCAL_MACHINE\\" + params[0], params[1], folder);
            CheckItem(&item, true);
            // The item goes where the key says, whether or not the user may move it.
            std::string destination = folder + NativeSeparators(params[2]);
            // When the joined text is no valid path the item stays checked and keeps its former
            // destination. The sizes are recalculated only after a move.
            if (IsValidPathName(destination)) {
                item.Destination = destination;
                RecalcItemSizes(&item, false);
            }
        } else {
            CheckItem(&item, false);
        }
        return true;
    });
}

void RunInstallFontActions() {
    forTopLevelActions(ACTION_INSTALLFONT, [](TItemNode& item, const std::vector<std::string>& params) {
        if (params.size() != 1) return false;
        if (!item.Selected) return true;
        // The font is read from the item's destination, so the item's files must be in place
        // before this runs.
        const fs::path font(GetItemDestPath(&item) + NativeSeparators(params[0]));
        const std::string target = JoinPath(UserFontFolder(), font.filename().string());
        std::error_code ec;
        fs::create_directories(UserFontFolder(), ec);
        // A folder that could not be created shows up here as a failed copy, which is why the
        // earlier error code is not tested. One failed font does not stop the others.
        if (!fs::copy_file(font, target, fs::copy_options::overwrite_existing, ec)) {
            platform::TraceLine("installer: the font " + font.string() + " was not installed: " + ec.message());
            return true;
        }
        // Reached only after a successful copy, so the log never lists a font that was not
        // installed.
        SelectTopLevelApplication(&item);
        LogOther(kLoggedFont, target, {});
        return true;
    });
}
