/*
 * Gives dialogs a resource module, help and a centred position. The module is settled before the
 * base dialog is built, and the Help button and context help then use the help files named in the
 * shared goodies state. That state also keeps the default module and the screen size from one
 * dialog to the next.
 */
#include "THelpDialog.h"

#include "controls/goodies.h"

#include "platform/TModule.h"
#include "platform/TXOwl.h"
#include "platform/help.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QScreen>

#include <filesystem>
#include <system_error>

namespace {

// The help file's catch-all topic, asked for when a page's own topic is missing.
constexpr uintptr_t kCatchAllTopic = 9999999;

// An explicit module wins and leaves the default alone. A module paired with the parent's becomes
// the default for later dialogs too.
const TModule* resourceModule(TWindow* parent, const TModule* module) {
    if (module) return module;
    TGoodiesState& state = GoodiesState();
    if (parent)
        if (const TModule* paired = state.ResourceModuleOf(TModule::GetWindowModule(parent)))
            state.defaultModule = paired;
    if (!state.defaultModule) throw TXOwl(0, "Internal Error: Resource module not specified!");
    return state.defaultModule;
}

}  // namespace

// By value, as every dialog takes its template id; derived dialogs move theirs in.
THelpDialog::THelpDialog(TWindow* parent, TResId resId,  // NOLINT(performance-unnecessary-value-param)
                         const TModule* module)
    : TDialog(parent, resId, resourceModule(parent, module)), HelpId(resId.IsString() ? 0 : resId.Number()) {
    OnCommand(IDHELP, [this] { HelpClicked(); });
}

int THelpDialog::GetHelpTopic() { return HelpId; }

void THelpDialog::HelpClicked() {
    const TGoodiesState& state = GoodiesState();
    // An empty helpFile turns off HTML help as well.
    if (state.helpFile.empty()) return;
    const auto topic = static_cast<uintptr_t>(GetHelpTopic());
    if (state.htmlHelp) {
        // A failed request for the dialog's topic is repeated with the catch-all topic.
        if (!state.htmlHelp->HtmlHelpA(this, state.htmlHelpFile.c_str(), HH_HELP_CONTEXT, topic))
            state.htmlHelp->HtmlHelpA(this, state.htmlHelpFile.c_str(), HH_HELP_CONTEXT, kCatchAllTopic);
        return;
    }
    WinHelp(this, state.helpFile, HELP_CONTEXT, topic);
}

void THelpDialog::EvHelp(const HELPINFO& info) {
    // A window's context has the dialog's number in the high word: dialog 100 with control 9 gives
    // 100 * 65536 + 9 = 6553609. Other context types leave 0, which opens nothing.
    int32_t context = 0;
    if (info.iContextType == HELPINFO_MENUITEM)
        context = info.iCtrlId;
    else if (info.iContextType == HELPINFO_WINDOW)
        context = static_cast<int32_t>((static_cast<uint32_t>(HelpId) << 16) + static_cast<uint32_t>(info.iCtrlId));
    const std::string& helpFile = GoodiesState().helpFile;
    // With an error code, exists() reports a failure as false instead of throwing.
    std::error_code ec;
    if (context > 0 && !helpFile.empty() && std::filesystem::exists(platform::NativePath(helpFile), ec))
        WinHelp(this, helpFile, HELP_CONTEXTPOPUP, static_cast<uintptr_t>(context));
}

void THelpDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (Centre) {
        TGoodiesState& state = GoodiesState();
        // A negative width means not measured yet; the size is then kept for later dialogs.
        if (state.screenWidth < 0) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QSize size = screen ? screen->size() : QSize(0, 0);
            state.screenWidth = size.width();
            state.screenHeight = size.height();
        }
        // On a 1920 by 1080 screen a 400 by 300 dialog goes to 760, 390.
        move((state.screenWidth - width()) / 2, (state.screenHeight - height()) / 2);
    }
    SettingUp = false;
}
