// The designer's program: a Qt application that runs the program entry. With no
// display it runs on Qt's offscreen platform and never waits for a person.
#include "TAppCommandClient.h"
#include "TNoDisplayStyle.h"
#include "services/startflags.h"
#include "doc_manager_factory.h"
#include "documents/document_link.h"
#include "program_entry.h"
#include "termination_signals.h"
#include "vordApp.h"
#include "platform/allocator.h"
#include "platform/display.h"
#include "platform/stop_request.h"
#include "printing/TVordBasePrinter.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

// Qt draws where nobody sees it: offscreen (also taken when there is no display) or minimal.
bool unseenPlatform() {
    const char* name = std::getenv("QT_QPA_PLATFORM");
    return name && platform::IsUnseenPlatform(name);
}

// QUORRA3_QUIT_AFTER_MS: a run for tests and smoke checks closes its main window by
// itself that many milliseconds after the message loop starts, or as soon after as the
// window is there (a slow start may not have made it yet).
void scheduleQuit() {
    const char* delay = std::getenv("QUORRA3_QUIT_AFTER_MS");
    if (!delay || !*delay) return;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QMainWindow")) {
                timer->stop();
                window->close();
            }
    });
    timer->start(std::atoi(delay));
}

}  // namespace

int main(int argc, char** argv) {
    CatchTerminationSignals();
    platform::KeepFreedMemoryForReuse();
    NoDisplay = !platform::HasDisplay();
    if (NoDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    InstallQtMessageRoute(unseenPlatform());
    QApplication application(argc, argv);
    if (NoDisplay) QApplication::setStyle(new TNoDisplayStyle);
    scheduleQuit();
    vordApp::SetDocManagerFactory(MakeDocManager);
    InstallCommandInterface();
    InstallTerminationSignals([] { return TVordBasePrinter::IsPrinting(); },
                              [] {
                                  if (vordApp* app = vordApp::Instance()) app->SaveForSignal();
                              });
    const int status = OwlMain(argc, argv);
    // A job that a signal stopped has finished what it printed and saved the settings as
    // a close does; the signal ends the program.
    if (const int signal = platform::StopRequested()) EndAsSignalled(signal);
    return status;
}
