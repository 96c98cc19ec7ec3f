#include "display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <cstdlib>
#include <optional>

namespace platform {

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

constexpr std::string_view kFallback = "offscreen";

// The first platform of a list Qt takes ("xcb;offscreen"), without its options.
std::string_view firstPlatform(std::string_view list) { return list.substr(0, list.find_first_of(";:")); }

}  // namespace

std::string PlatformsFallingBackToNone() {
    std::string platforms(variable("QT_QPA_PLATFORM"));
    if (platforms.empty()) {
        // Qt's own choice: Wayland where the session says so (not under GNOME, where Qt
        // keeps to X11), X11 otherwise and after it.
        const std::string desktop =
            std::string(variable("XDG_CURRENT_DESKTOP")) + ":" + std::string(variable("XDG_SESSION_DESKTOP"));
        const bool gnome = QString::fromStdString(desktop).contains("gnome", Qt::CaseInsensitive);
        platforms = variable("XDG_SESSION_TYPE") == "wayland" && !gnome ? "wayland;xcb" : "xcb";
    }
    if (IsUnseenPlatform(firstPlatform(platforms)) || platforms.find(kFallback) != std::string::npos) return platforms;
    return platforms + ";" + std::string(kFallback);
}

std::string UnreachableDisplay() {
    if (!QGuiApplication::instance()) return {};
    const std::string_view asked = firstPlatform(variable("QT_QPA_PLATFORM"));
    if (asked.empty() || IsUnseenPlatform(asked) || !IsUnseenPlatform(QGuiApplication::platformName().toStdString()))
        return {};
    return std::string(asked == "wayland" ? variable("WAYLAND_DISPLAY") : variable("DISPLAY"));
}

bool IsUnseenPlatform(std::string_view name) { return name.starts_with("offscreen") || name.starts_with("minimal"); }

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
