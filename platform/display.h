#pragma once
// Whether windows can be shown: a display named by DISPLAY or WAYLAND_DISPLAY, or a Qt
// platform chosen by QT_QPA_PLATFORM that shows what it draws. Qt's offscreen and minimal
// platforms show nothing: chosen where no display is named, there is no display, and a
// run ends as it does with none.
#include <string_view>

namespace platform {

bool HasDisplay();
// Whether the Qt platform of this name shows nothing ("offscreen", "minimal", with or
// without options).
bool IsUnseenPlatform(std::string_view name);

}  // namespace platform
