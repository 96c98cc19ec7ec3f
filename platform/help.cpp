#include "help.h"

#include "message_service.h"
#include "paths.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

HelpHook hook;

bool openPage(const std::string& page) {
    if (page.empty() || platform::IsUnattended()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}

}  // namespace

std::string HelpFolder() { return platform::NativePath(platform::JoinPath(platform::ProgramFolder(), "help")); }

std::string HelpPagePath(unsigned command, uintptr_t data, const std::string& folder) {
    std::string page;
    switch (command) {
        case HELP_CONTENTS:
        case HELP_FINDER: page = "index.html"; break;
        case HELP_QUIT:
        case HELP_CONTEXTMENU:
        case HELP_WM_HELP: return {};
        default: page = std::to_string(data) + ".html";
    }
    const std::string path = platform::NativePath(platform::JoinPath(folder, page));
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

bool WinHelp(QWidget* window, const std::string& helpFile, unsigned command, uintptr_t data) {
    if (hook) return hook({window, helpFile, false, command, data});
    if (command == HELP_QUIT) return true;
    return openPage(HelpPagePath(command, data));
}

bool HtmlHelp(QWidget* window, const std::string& helpFile, unsigned command, uintptr_t data) {
    if (hook) return hook({window, helpFile, true, command, data});
    return openPage(HelpPagePath(command == HH_HELP_CONTEXT ? HELP_CONTEXT : HELP_FINDER, data));
}

void SetHelpHook(HelpHook h) { hook = std::move(h); }
