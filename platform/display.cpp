#include "display.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <optional>

namespace platform {

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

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
