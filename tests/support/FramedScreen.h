#pragma once
// A screen on which windows get frames as on a person's desktop: the test program's own
// X server (PrivateScreen) with the window manager openbox. Qt's offscreen platform draws
// no frames, so placements that count the frame are tried here.
#include <QProcess>
#include <QString>

#include <string>
#include <vector>

namespace testing_support {

class FramedScreen {
public:
    FramedScreen() = default;
    ~FramedScreen();
    FramedScreen(const FramedScreen&) = delete;
    FramedScreen& operator=(const FramedScreen&) = delete;

    // Starts the server and the window manager and points DISPLAY at them; false, with the
    // reason in `Why`, when either is not installed or does not come up.
    bool Start();
    bool Ready() const { return Ready_; }
    const std::string& Why() const { return Why_; }
    const QString& Display() const { return Display_; }

    // The top-level windows the window manager manages, from the bottom of its stacking
    // order to the top.
    std::vector<unsigned long> StackingOrder() const;

    // The screen the test program started for its tests; null when it has none.
    static const FramedScreen* Current();

private:
    QProcess WindowManager;
    QString Display_;
    bool Ready_ = false;
    std::string Why_;
};

}  // namespace testing_support
