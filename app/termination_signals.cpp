#include "app/termination_signals.h"

#include "platform/leftover_files.h"
#include "platform/stop_request.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the message loop looks again whether a print has finished its stop.
constexpr int kPrintCheckMs = 50;
// Signals that come within this time of the first are the same request: `timeout` sends
// its signal to the program and then to its process group, a hangup reaches every
// process of the terminal, and a person may press Ctrl+C twice. A run stops at its next
// label well within it.
constexpr int64_t kGraceNs = 3'000'000'000;

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

int signalPipe[2] = {-1, -1};
std::function<bool()> printing;
std::function<void()> handler;
std::atomic<int64_t> firstSignalAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "a signal handler writes it");

int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Only what is safe in a signal handler: the request is raised and the message loop woken.
// A signal after the grace means the first could not stop the program (it waits in a call
// that does not return, on a FIFO or a stalled file system): it ends the program at once,
// as it would without a handler, leaving none of the files the run made for a while. The
// stop signals are blocked while the handler runs, so the raised one arrives as it returns.
void onSignal(int number) {
    const int savedErrno = errno;
    if (platform::StopRequested() != 0) {
        if (monotonicNs() - firstSignalAt.load() < kGraceNs) {
            errno = savedErrno;
            return;
        }
        platform::RemoveLeftoverFiles();
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(number, &fallback, nullptr);
        ::raise(number);
        errno = savedErrno;
        return;
    }
    firstSignalAt.store(monotonicNs());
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

void CatchTerminationSignals() {
    if (signalPipe[0] == -1 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int number : kStopSignals) sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (int number : kStopSignals) {
        // A signal the program was started to ignore (nohup, a script's background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
    }
}

void InstallTerminationSignals(std::function<bool()> printingNow, std::function<void()> beforeEnd) {
    if (signalPipe[0] == -1) return;
    printing = std::move(printingNow);
    handler = std::move(beforeEnd);
    // A signal caught before the message loop ran waits in the pipe: the loop takes it first.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        unsigned char byte = 0;
        if (::read(signalPipe[0], &byte, 1) != 1) return;
        // The first signal decides how the program ends; a second one ends it at once (onSignal).
        notifier->setEnabled(false);
        endWhenNotPrinting();
    });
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
