#pragma once
// A screen nobody looks at, for programs a test runs as at a screen: an X server of the
// test program's own (Xvfb), started when first asked for on a display number the server
// picks itself, listening on no network, and ended with the test program (also when that
// dies). A program run there sees a display and Qt's xcb platform, which shows what it
// draws: a person could be at that screen.
#include <string>

namespace testing_support {

class PrivateScreen {
public:
    // The test program's screen, started at the first call; a failed start fails the test
    // that asked and gives a screen with no display.
    static const PrivateScreen& Shared();

    const std::string& Display() const { return display_; }              // ":<n>"
    const std::string& RuntimeFolder() const { return runtimeFolder_; }  // XDG_RUNTIME_DIR, the owner's alone

private:
    PrivateScreen();

    std::string display_;
    std::string runtimeFolder_;
};

}  // namespace testing_support
