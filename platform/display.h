#pragma once
// Whether windows can be shown: a display named by DISPLAY or WAYLAND_DISPLAY, or a Qt
// platform chosen by QT_QPA_PLATFORM.

namespace platform {

bool HasDisplay();

}  // namespace platform
