#pragma once
// Whether anybody can be at a screen. Before Qt starts, HasDisplay says whether a display
// is named for it to open (without one the program takes Qt's offscreen platform, as Qt
// could start no other). Once it has started, AnybodyAtScreen answers from the platform
// Qt started, and every road that asks whether a person could see or answer anything asks
// that one answer: Qt's offscreen and minimal platforms show nothing, whatever display is
// named, so a run on them ends as one with no display does.
#include <string_view>

namespace platform {

// A display named by DISPLAY or WAYLAND_DISPLAY.
bool DisplayNamed();
// A display named, or a Qt platform chosen by QT_QPA_PLATFORM that shows what it draws.
bool HasDisplay();
// Whether the Qt platform of this name shows nothing ("offscreen", "minimal", with or
// without options).
bool IsUnseenPlatform(std::string_view name);
// Decided once, when first asked after Qt's application of widgets is made: its platform
// shows what it draws. No one is at the screen of a program without such an application.
bool AnybodyAtScreen();

}  // namespace platform
