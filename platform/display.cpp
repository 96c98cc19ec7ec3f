#include "display.h"

#include "stop_request.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

constexpr std::string_view kFallback = "offscreen";

// How long an X server has to answer the opening of a connection: a server on this machine
// answers at once, one through an ssh forwarding within a second or so.
constexpr std::chrono::milliseconds kAnswerWithin{5000};

// What the choice of platforms found, for NoDisplayReason.
struct TChoice {
    std::string silentDisplay;  // an X display that accepted the connection and never answered
    std::string passedOver;     // the first platform asked for that was left out
};
TChoice& choice() {
    static TChoice made;
    return made;
}

// The first platform of a list Qt takes ("xcb;offscreen"), without its options.
std::string_view firstPlatform(std::string_view list) { return list.substr(0, list.find_first_of(";:")); }

std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start) parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Platforms that are clients of a display server: they fail, and Qt tries the next one,
// where the server is not there.
bool isWindowSystemPlatform(std::string_view name) { return name == "xcb" || name.starts_with("wayland"); }

// Whether the X server of `display` takes the connection and does not answer its opening
// in time: a hung server, or an ssh forwarding whose client hangs. The connection is made
// as Qt's X11 platform makes it (the display's name read the same way, its authorization
// given), on a thread of its own, which is left waiting where the server never answers. A
// display that cannot be reached at all is not silent: Qt finds that out by itself, at once.
// A stop that comes meanwhile leaves the display untried, so that the run can come to it.
bool isSilentX(const std::string& display) {
    auto answered = std::make_shared<std::promise<void>>();
    std::future<void> answer = answered->get_future();
    // The signals stay with the program's own thread: the thread starts with them blocked.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread([display, answered] {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        answered->set_value();
        xcb_disconnect(connection);
    }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    const auto until = std::chrono::steady_clock::now() + kAnswerWithin;
    while (answer.wait_for(kStopLook) != std::future_status::ready)
        if (StopRequested() || std::chrono::steady_clock::now() >= until) return true;
    return false;
}

}  // namespace

void TakeQtDisplayArguments(int& argc, char** argv) {
    int kept = std::min(argc, 1);
    for (int i = kept; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--")) argument.remove_prefix(1);
        const char* asks = argument == "-platform" ? "QT_QPA_PLATFORM" : argument == "-display" ? "DISPLAY" : nullptr;
        // Without a value Qt takes neither: the argument stays the program's.
        if (asks && i + 1 < argc) {
            setenv(asks, argv[++i], 1);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

std::string ChooseQtPlatforms(bool job) {
    if (!HasDisplay()) return std::string(kFallback);
    std::string platforms(variable("QT_QPA_PLATFORM"));
    if (platforms.empty()) {
        // Qt's own choice: Wayland where the session says so (not under GNOME, where Qt
        // keeps to X11), X11 otherwise and after it.
        const std::string desktop =
            std::string(variable("XDG_CURRENT_DESKTOP")) + ":" + std::string(variable("XDG_SESSION_DESKTOP"));
        const bool gnome = QString::fromStdString(desktop).contains("gnome", Qt::CaseInsensitive);
        platforms = variable("XDG_SESSION_TYPE") == "wayland" && !gnome ? "wayland;xcb" : "xcb";
    }
    TChoice& made = choice();
    std::string kept;
    bool unseen = false;
    for (const std::string& platform : splitList(platforms)) {
        const std::string_view name = firstPlatform(platform);
        bool take = IsUnseenPlatform(name) || isWindowSystemPlatform(name) || (name == "vnc" && !job);
        if (name == "xcb" && !variable("DISPLAY").empty() && isSilentX(std::string(variable("DISPLAY")))) {
            made.silentDisplay = variable("DISPLAY");
            take = false;
        } else if (!take && made.passedOver.empty()) {
            made.passedOver = name;
        }
        if (!take) continue;
        unseen = unseen || IsUnseenPlatform(name);
        kept += (kept.empty() ? "" : ";") + platform;
    }
    if (unseen) return kept;
    return kept.empty() ? std::string(kFallback) : kept + ";" + std::string(kFallback);
}

std::string NoDisplayReason() {
    const TChoice& made = choice();
    if (!made.silentDisplay.empty()) return "the display " + made.silentDisplay + " does not answer";
    const std::string_view asked = firstPlatform(variable("QT_QPA_PLATFORM"));
    const std::string started = QGuiApplication::instance() ? QGuiApplication::platformName().toStdString() : "";
    if (!asked.empty() && !IsUnseenPlatform(asked) && IsUnseenPlatform(started))
        return "the display " + std::string(asked == "wayland" ? variable("WAYLAND_DISPLAY") : variable("DISPLAY")) +
               " cannot be reached";
    if (!made.passedOver.empty())
        return "Qt's platform " + made.passedOver +
               " is not one the designer runs on (it takes a screen device or a port of its own); it shows on an "
               "X11 or Wayland display";
    if (DisplayNamed()) return "Qt's platform " + started + " shows nothing";
    return "DISPLAY and WAYLAND_DISPLAY are not set";
}

bool IsUnseenPlatform(std::string_view name) {
    // Only these two by their whole names: "minimalegl" draws through a device's EGL.
    const std::string_view platform = firstPlatform(name);
    return platform == "offscreen" || platform == "minimal";
}

bool DisplayNamed() { return !variable("DISPLAY").empty() || !variable("WAYLAND_DISPLAY").empty(); }

bool HasDisplay() {
    if (DisplayNamed()) return true;
    const std::string_view platform = variable("QT_QPA_PLATFORM");
    return !platform.empty() && !IsUnseenPlatform(platform);
}

bool AnybodyAtScreen() {
    static std::optional<bool> decided;
    if (decided) return *decided;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || !app->inherits("QApplication")) return false;
    decided = !IsUnseenPlatform(QGuiApplication::platformName().toStdString());
    return *decided;
}

}  // namespace platform
