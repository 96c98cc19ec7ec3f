#pragma once
// Help requests, written as the WinHelp and HTML Help calls they were (window, help
// file, command, data), open pages of the help folder in the program folder: a context
// number n is the page "<n>.html", the contents are "index.html", and a context without
// a page of its own shows the contents. A program that installs a help window of its own
// shows them there; otherwise the desktop's opener gets them. Nothing opens with nobody
// at the screen.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// WinHelp commands.
inline constexpr unsigned HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_CONTENTS = 3, HELP_CONTEXTPOPUP = 8,
                          HELP_CONTEXTMENU = 10, HELP_FINDER = 11, HELP_WM_HELP = 12;
// HTML Help commands.
inline constexpr unsigned HH_DISPLAY_TOPIC = 0, HH_HELP_CONTEXT = 15;

// The folder of the help pages: "help" in the program folder, found without regard to case.
std::string HelpFolder();
// The page a WinHelp request looks for; empty when the request names no page.
std::string HelpPageWanted(unsigned command, uintptr_t data, const std::string& folder = HelpFolder());

// True when the request was carried out. HELP_QUIT closes the help window and succeeds;
// missing contents, or nobody at the screen, give false and start nothing; missing
// contents, and a page no opener took, are named in a message to the person at the screen.
bool WinHelp(QWidget* window, const std::string& helpFile, unsigned command, uintptr_t data);
// True when the topic was shown (the call gave a help window).
bool HtmlHelp(QWidget* window, const std::string& helpFile, unsigned command, uintptr_t data);
// The designer's own help: WinHelp with no file named.
inline bool ShowHelp(QWidget* window, unsigned command, uintptr_t data) { return WinHelp(window, {}, command, data); }

// A window of the program's own that shows help pages (the widget part's
// InstallHelpWindow): Show shows the page for the requesting window and tells whether it
// did; Close closes the window.
struct HelpViewer {
    std::function<bool(const std::string& page, QWidget* window)> Show;
    std::function<void()> Close;
};
void SetHelpViewer(HelpViewer viewer);

// A help request as the caller made it.
struct HelpRequest {
    QWidget* window;
    std::string helpFile;
    bool html;  // HTML Help rather than WinHelp
    unsigned command;
    uintptr_t data;
};
// Tests observe help requests here: while a hook is set it gets every request instead
// of the opener, and its answer is the request's result. Null restores the opener.
using HelpHook = std::function<bool(const HelpRequest& request)>;
void SetHelpHook(HelpHook hook);
