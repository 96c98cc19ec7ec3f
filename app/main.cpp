// The designer's program: a Qt application that runs the program entry. With no
// display it runs on Qt's offscreen platform and never waits for a person.
#include "TAppCommandClient.h"
#include "TNoDisplayStyle.h"
#include "services/startflags.h"
#include "doc_manager_factory.h"
#include "jobfiles.h"
#include "documents/document_link.h"
#include "program_entry.h"
#include "termination_signals.h"
#include "vordApp.h"
#include "platform/allocator.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "platform/stop_request.h"
#include "printing/TVordBasePrinter.h"
#include "workspace/TErrorDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A box open at a screen nobody looks at: what it says goes to the standard error, where
// the check reads it, page after page as a person would read them, and it is answered as
// its Esc key answers it. Any other dialog is only closed.
void answerBox(QWidget* box) {
    QStringList pages;
    if (auto* error = dynamic_cast<TErrorDialog*>(box)) {
        pages << error->MessageText()->text();
        while (error->Button(TErrorDialog::IDC_NEXT)->isEnabled()) {
            error->CmNext();
            pages << error->MessageText()->text();
        }
    } else if (auto* message = qobject_cast<QMessageBox*>(box)) {
        pages << message->text();
    }
    // Captioned once, as a message with nobody at the screen is written.
    const QString text = pages.join('\n');
    const QString title = box->windowTitle();
    if (!pages.isEmpty())
        std::fprintf(stderr, "%s\n", (text.startsWith(title + ':') ? text : title + ": " + text).toUtf8().constData());
    box->close();
}

// QUORRA3_QUIT_AFTER_MS: a run for tests and smoke checks closes its main window by
// itself that many milliseconds after the message loop starts, or as soon after as the
// window is there (a slow start may not have made it yet); the dialogs and boxes open
// then, or that the close opens, are answered first (answerBox), one each time, and a
// close the designer refuses (a print that runs) is asked again.
void scheduleQuit() {
    const char* delay = std::getenv("QUORRA3_QUIT_AFTER_MS");
    if (!delay || !*delay) return;
    auto* timer = new QTimer(QCoreApplication::instance());
    // The close runs outside the timer's own call, so that the timer answers the boxes the
    // close opens; meanwhile no other close is asked.
    auto closing = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [closing] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            answerBox(box);
            return;
        }
        if (*closing) return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QMainWindow") && window->isVisible()) {
                *closing = true;
                QTimer::singleShot(0, window, [window, closing] {
                    window->close();
                    *closing = false;
                });
            }
    });
    timer->start(std::atoi(delay));
}

}  // namespace

int main(int argc, char** argv) {
    CatchTerminationSignals();
    platform::KeepFreedMemoryForReuse();
    platform::TakeQtDisplayArguments(argc, argv);
    const std::vector<std::string> commandLine(argv + std::min(argc, 1), argv + argc);
    const std::string* job = JobFileArgument(commandLine);
    // Named before anything can stop it: Qt's start, or the look at the display, may wait.
    if (job) SetStoppedRunName("The job " + platform::NativePath(*job));
    // With no display named Qt could start no platform that shows anything; a display named
    // that does not answer is no display either, and a job takes no platform that needs a
    // device or opens a port.
    setenv("QT_QPA_PLATFORM", platform::ChooseQtPlatforms(job != nullptr).c_str(), 1);
    // What Qt says while it tries a display that may not answer is none of the suite's messages.
    InstallQtMessageRoute(true);
    QApplication application(argc, argv);
    // Whether anybody is at the screen is the platform's to say, once, whatever display is named.
    NoDisplay = !platform::AnybodyAtScreen();
    InstallQtMessageRoute(NoDisplay);
    if (NoDisplay) QApplication::setStyle(new TNoDisplayStyle);
    scheduleQuit();
    vordApp::SetDocManagerFactory(MakeDocManager);
    InstallCommandInterface();
    InstallTerminationSignals([] { return TVordBasePrinter::IsPrinting() || IsJobWaitingForLine(); },
                              [] {
                                  if (vordApp* app = vordApp::Instance()) app->SaveForSignal();
                              });
    const int status = OwlMain(argc, argv);
    // A job that a signal stopped has finished what it printed and saved the settings as
    // a close does; the signal ends the program.
    if (const int signal = platform::StopRequested()) EndAsSignalled(signal);
    return status;
}
