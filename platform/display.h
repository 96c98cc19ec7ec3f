#pragma once
// Whether anybody can be at a screen. Before Qt starts, HasDisplay says whether a display
// is named for it to open (without one the program takes Qt's offscreen platform, as Qt
// could start no other), and ChooseQtPlatforms which platforms Qt may try. Once it has
// started, AnybodyAtScreen answers from the platform Qt started, and every road that asks
// whether a person could see or answer anything asks that one answer: Qt's offscreen and
// minimal platforms show nothing, whatever display is named, so a run on them ends as one
// with no display does.
#include <string>
#include <string_view>

namespace platform {

// A display named by DISPLAY or WAYLAND_DISPLAY.
bool DisplayNamed();
// A display named, or a Qt platform chosen by QT_QPA_PLATFORM that shows what it draws.
bool HasDisplay();
// Qt's own arguments that name where it shows, "-platform NAME" and "-display NAME" (also
// with "--"), ask what QT_QPA_PLATFORM and DISPLAY ask and win over them, as in Qt. They
// are taken out of the arguments into those variables, so that the one choice below sees
// what was asked and Qt only what was chosen.
void TakeQtDisplayArguments(int& argc, char** argv);
// The platforms for Qt to try (for QT_QPA_PLATFORM), chosen once before Qt starts: with no
// display named, the offscreen platform. Else those QT_QPA_PLATFORM names, or the ones Qt
// itself would try, then the offscreen platform, so that a display that cannot be reached
// (its server gone, an ssh session's forwarding ended) is no display. An X display that
// accepts the connection and does not answer within a few seconds (a hung server or
// forwarding) is left out as one that refuses, and so is every platform that drives a
// device itself (eglfs, linuxfb: they end the program where the device is missing); a `job`
// needs no window, and takes no platform that opens a port for one (vnc) either.
std::string ChooseQtPlatforms(bool job);
// Why nobody can see the designer, once Qt has started on a platform that shows nothing: the
// display did not answer or could not be reached, the platform asked for was passed over, or
// the one asked for shows nothing, or no display is named.
std::string NoDisplayReason();
// Whether the Qt platform of this name, or the first of this list, shows nothing
// ("offscreen", "minimal", with or without options).
bool IsUnseenPlatform(std::string_view name);
// Decided once, when first asked after Qt's application of widgets is made: its platform
// shows what it draws. No one is at the screen of a program without such an application.
bool AnybodyAtScreen();

}  // namespace platform
