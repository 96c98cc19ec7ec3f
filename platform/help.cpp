#include "help.h"

#include "codepage.h"
#include "message_service.h"
#include "paths.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

HelpHook hook;
HelpViewer viewer;

bool isPage(const std::string& page) {
    std::error_code ec;
    return std::filesystem::is_regular_file(page, ec);
}

void tellHelpFailure(const std::string& text, const std::string& page) {
    platform::MessageBox(text + " " + platform::UnicodeToAnsi(QString::fromStdString(page)) + ".", "Help",
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// Opens the page the request names; a context without a page of its own shows the
// contents, the help's default topic. A page that is missing then is reported, as the
// help engine reports a help file it cannot find: a request never ends in nothing at all.
bool openPage(QWidget* window, unsigned command, uintptr_t data) {
    std::string page = HelpPageWanted(command, data);
    if (page.empty() || platform::IsUnattended()) return false;
    if (!isPage(page)) page = HelpPageWanted(HELP_FINDER, 0);
    if (!isPage(page)) {
        tellHelpFailure("Cannot find the help file", page);
        return false;
    }
    if (viewer.Show) return viewer.Show(page, window);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)))) return true;
    tellHelpFailure("No program opens the help page", page);
    return false;
}

}  // namespace

std::string HelpFolder() { return platform::NativePath(platform::JoinPath(platform::ProgramFolder(), "help")); }

std::string HelpPageWanted(unsigned command, uintptr_t data, const std::string& folder) {
    std::string page;
    switch (command) {
        case HELP_CONTENTS:
        case HELP_FINDER: page = "index.html"; break;
        case HELP_QUIT:
        case HELP_CONTEXTMENU:
        case HELP_WM_HELP: return {};
        default: page = std::to_string(data) + ".html";
    }
    return platform::NativePath(platform::JoinPath(folder, page));
}

bool WinHelp(QWidget* window, const std::string& helpFile, unsigned command, uintptr_t data) {
    if (hook) return hook({window, helpFile, false, command, data});
    if (command == HELP_QUIT) {
        if (viewer.Close) viewer.Close();
        return true;
    }
    return openPage(window, command, data);
}

bool HtmlHelp(QWidget* window, const std::string& helpFile, unsigned command, uintptr_t data) {
    if (hook) return hook({window, helpFile, true, command, data});
    return openPage(window, command == HH_HELP_CONTEXT ? HELP_CONTEXT : HELP_FINDER, data);
}

void SetHelpHook(HelpHook h) { hook = std::move(h); }

void SetHelpViewer(HelpViewer v) { viewer = std::move(v); }
