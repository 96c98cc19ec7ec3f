#pragma once
// Help requests, written as WinHelp calls (window, command, data), open pages of
// the help folder in the program folder with the desktop's opener: a context
// number n is the page "<n>.html", the contents are "index.html".
#include <cstdint>
#include <string>

class QWidget;

inline constexpr unsigned HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_CONTENTS = 3, HELP_CONTEXTMENU = 10,
                          HELP_FINDER = 11, HELP_WM_HELP = 12;

// The folder of the help pages: "help" in the program folder, found without regard to case.
std::string HelpFolder();
// The page a request opens; empty when the request names no page or the page is missing.
std::string HelpPagePath(unsigned command, uintptr_t data, const std::string& folder = HelpFolder());
// True when the request was carried out. HELP_QUIT has nothing to close and succeeds;
// a missing page, or nobody at the screen, gives false and starts nothing.
bool ShowHelp(QWidget* window, unsigned command, uintptr_t data);
