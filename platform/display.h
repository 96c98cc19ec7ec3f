#pragma once
// Whether anybody can be at a screen. Before Qt starts, HasDisplay says whether a display
// is named for it to open (without one the program takes Qt's offscreen platform, as Qt
// could start no other). Once it has started, AnybodyAtScreen answers from the platform
// Qt started, and every road that asks whether a person could see or answer anything asks
// that one answer: Qt's offscreen and minimal platforms show nothing, whatever display is
// named, so a run on them ends as one with no display does.
#include <string>
#include <string_view>

namespace platform {

// A display named by DISPLAY or WAYLAND_DISPLAY.
bool DisplayNamed();
// A display named, or a Qt platform chosen by QT_QPA_PLATFORM that shows what it draws.
bool HasDisplay();
// The platforms for Qt to try when a display is named: those QT_QPA_PLATFORM names, else
// the ones Qt itself would try, then the offscreen platform, so that a display that cannot
// be reached (its server gone, an ssh session's forwarding ended) is no display.
std::string PlatformsFallingBackToNone();
// The display named when Qt could reach none of the platforms it tried for it, and so took
// the offscreen one; empty when it took the platform it was asked for.
std::string UnreachableDisplay();
// Whether the Qt platform of this name shows nothing ("offscreen", "minimal", with or
// without options).
bool IsUnseenPlatform(std::string_view name);
// Decided once, when first asked after Qt's application of widgets is made: its platform
// shows what it draws. No one is at the screen of a program without such an application.
bool AnybodyAtScreen();

}  // namespace platform
