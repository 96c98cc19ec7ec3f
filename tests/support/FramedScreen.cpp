/*
 * Brings up openbox on the test program's private X server and reads what it publishes on the root
 * window. Start checks the tools, launches openbox and polls through RootProperty until it is
 * ready; only then does it change DISPLAY and make the object the one Current returns.
 * StackingOrder runs xprop afresh at each call. The file-wide pointer owns nothing.
 */
#include "FramedScreen.h"

#include "PrivateScreen.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>

namespace testing_support {
namespace {

constexpr int kStartMs = 10000;

const FramedScreen* current = nullptr;

// What `xprop -root <property>` says, or empty.
QString RootProperty(const QString& display, const QString& property) {
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    xprop.setProcessEnvironment(environment);
    xprop.start("xprop", {"-root", property});
    // A failed start, a timeout and a nonzero exit all give the same empty answer, which Start's
    // loop reads as "not there yet".
    if (!xprop.waitForFinished(kStartMs) || xprop.exitCode() != 0) return {};
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

}  // namespace

FramedScreen::~FramedScreen() {
    // A later screen that has taken the place keeps it.
    if (current == this) current = nullptr;
    if (WindowManager.state() == QProcess::NotRunning) return;
    WindowManager.terminate();
    if (!WindowManager.waitForFinished(3000)) WindowManager.kill();
    // Collects the killed process too, so that the QProcess is not destroyed while it still runs.
    WindowManager.waitForFinished(3000);
}

bool FramedScreen::Start() {
    for (const char* tool : {"Xvfb", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            Why_ = std::string(tool) + " is not installed";
            return false;
        }
    const PrivateScreen& screen = PrivateScreen::Shared();
    if (screen.Display().empty()) {
        Why_ = "Xvfb did not start";
        return false;
    }
    Display_ = QString::fromStdString(screen.Display());
    QDeadlineTimer deadline(kStartMs);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", Display_);
    WindowManager.setProcessEnvironment(environment);
    WindowManager.start("openbox", {"--sm-disable"});
    // The window manager is there once it says on the root that it tells the frames'
    // extents: Qt asks that once, as it connects.
    while (!RootProperty(Display_, "_NET_SUPPORTING_WM_CHECK").contains("window id") ||
           !RootProperty(Display_, "_NET_SUPPORTED").contains("_NET_FRAME_EXTENTS")) {
        // If openbox ends early, the polling stops at once rather than after ten seconds.
        if (deadline.hasExpired() || WindowManager.state() == QProcess::NotRunning) {
            Why_ = "openbox did not start";
            return false;
        }
        QThread::msleep(50);
    }
    setenv("DISPLAY", Display_.toLocal8Bit().constData(), 1);
    Ready_ = true;
    current = this;
    return true;
}

std::vector<unsigned long> FramedScreen::StackingOrder() const {
    std::vector<unsigned long> windows;
    const QString listed = RootProperty(Display_, "_NET_CLIENT_LIST_STACKING");
    // xprop prints the ids in hex, such as 0x1c00007; base 16 takes the prefix as well.
    static const QRegularExpression id("0x[0-9a-fA-F]+");
    for (auto match = id.globalMatch(listed); match.hasNext();)
        windows.push_back(match.next().captured().toULong(nullptr, 16));
    return windows;
}

const FramedScreen* FramedScreen::Current() { return current; }

}  // namespace testing_support
