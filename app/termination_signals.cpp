#include "app/termination_signals.h"

#include "platform/stop_request.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the message loop looks again whether a print has finished its stop.
constexpr int kPrintCheckMs = 50;

int signalPipe[2] = {-1, -1};
std::function<bool()> printing;
std::function<void()> handler;

// Only what is safe in a signal handler: the request is raised and the message loop woken.
// A second signal means the first could not stop the program (it waits in a call that does
// not return, on a FIFO or a stalled file system): it ends the program at once, as it would
// without a handler. The signal is blocked while its handler runs, so the raised one arrives
// as the handler returns.
void onSignal(int number) {
    const int savedErrno = errno;
    if (platform::StopRequested() != 0) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(number, &fallback, nullptr);
        ::raise(number);
        errno = savedErrno;
        return;
    }
    platform::RequestStop(number);
    const unsigned char byte = static_cast<unsigned char>(number);
    const ssize_t written = ::write(signalPipe[1], &byte, 1);
    (void)written;
    errno = savedErrno;
}

// A print that runs stops at its next label and finishes what it printed; the program
// ends once it has.
void endWhenNotPrinting() {
    if (printing && printing()) {
        QTimer::singleShot(kPrintCheckMs, QCoreApplication::instance(), endWhenNotPrinting);
        return;
    }
    if (handler) std::exchange(handler, nullptr)();
    EndAsSignalled(platform::StopRequested());
}

}  // namespace

void InstallTerminationSignals(std::function<bool()> printingNow, std::function<void()> beforeEnd) {
    if (signalPipe[0] == -1 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    printing = std::move(printingNow);
    handler = std::move(beforeEnd);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        unsigned char byte = 0;
        if (::read(signalPipe[0], &byte, 1) != 1) return;
        // The first signal decides how the program ends; a second one ends it at once (onSignal).
        notifier->setEnabled(false);
        endWhenNotPrinting();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        // A signal the program was started to ignore (nohup, a script's background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
    }
}

void EndAsSignalled(int signal) {
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    // A signal whose default is not to end the program.
    std::_Exit(128 + signal);
}
