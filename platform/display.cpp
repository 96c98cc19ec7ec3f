#include "display.h"

#include <cstdlib>

namespace platform {

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool IsUnseenPlatform(std::string_view name) { return name.starts_with("offscreen") || name.starts_with("minimal"); }

bool HasDisplay() {
    if (!variable("DISPLAY").empty() || !variable("WAYLAND_DISPLAY").empty()) return true;
    const std::string_view platform = variable("QT_QPA_PLATFORM");
    return !platform.empty() && !IsUnseenPlatform(platform);
}

}  // namespace platform
