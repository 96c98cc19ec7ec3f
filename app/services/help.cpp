#include "help.h"

#include "platform/message_service.h"
#include "platform/paths.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <system_error>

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

bool ShowHelp(QWidget*, unsigned command, uintptr_t data) {
    if (command == HELP_QUIT) return true;
    const std::string page = HelpPagePath(command, data);
    if (page.empty() || platform::IsUnattended()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}
