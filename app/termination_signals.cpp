#include "app/termination_signals.h"

#include "platform/leftover_files.h"
#include "platform/stop_request.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the message loop looks again whether a print or a job's wait has come to its stop.
constexpr int kBusyCheckMs = 50;
// Signals that come within this time of the first are the same request: `timeout` sends
// its signal to the program and then to its process group, a hangup reaches every
// process of the terminal, and a person may press Ctrl+C twice. A run stops at its next
// label well within it; one that has not come to a point where it stops by its end waits
// where a stop cannot reach it (a FIFO, a stalled file system, a query that runs on).
constexpr int64_t kGraceNs = 3'000'000'000;
// A run that came to its stop within the grace has this much longer to finish what it
// made (the pages of its print, the settings); a finish that waits longer is ended too.
constexpr int64_t kFinishNs = 5'000'000'000;

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The grace's timer signals this when it runs out.
constexpr int kGraceSignal = SIGALRM;

// Why a run was ended at once, said after "<run> was stopped by <signal> before it ended".
constexpr char kWaitedTooLong[] = ": it waited where no stop reaches it, and was ended at the end of the grace.\n";
constexpr char kFinishedTooLong[] = ": it took too long to finish what it made, and was ended.\n";
constexpr char kSignalAfterGrace[] = ": another signal after the grace ended it at once.\n";

// The name of the run, written whole into the slot not in use before it is taken, so that
// a handler never reads a half-written one.
constexpr size_t kRunNameSize = 1024;
char runNames[2][kRunNameSize] = {"The designer", ""};
std::atomic<int> runNameSlot{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads it");

int signalPipe[2] = {-1, -1};
timer_t graceTimer{};
bool graceTimerMade = false;
std::function<bool()> busy;
std::function<void()> handler;
// When the first stop signal came (0 while none did): the one exchange that sets it
// decides which signal was first.
std::atomic<int64_t> firstSignalAt{0};
// The grace ran out on a run that had come to its stop: it is finishing.
std::atomic<bool> finishing{false};
static_assert(std::atomic<int64_t>::is_always_lock_free, "a signal handler writes it");
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler writes it");

int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Safe in a signal handler: the grace's timer runs out `ns` from now.
void armGraceTimer(int64_t ns) {
    if (!graceTimerMade) return;
    itimerspec once{};
    once.it_value.tv_sec = time_t(ns / 1'000'000'000);
    once.it_value.tv_nsec = long(ns % 1'000'000'000);
    ::timer_settime(graceTimer, 0, &once, nullptr);
}

// Ends the program at once, as `number` would without a handler, leaving none of the
// files the run made for a while, and says so with `why`. Only calls that are safe in a
// signal handler.
[[noreturn]] void endAtOnce(int number, const char* why) {
    platform::RemoveLeftoverFiles();
    platform::WriteToStandardError(runNames[runNameSlot.load()]);
    platform::WriteToStandardError(" was stopped by ");
    if (const char* abbreviation = platform::SignalAbbreviation(number)) {
        platform::WriteToStandardError("SIG");
        platform::WriteToStandardError(abbreviation);
    } else {
        platform::WriteToStandardError("a signal");
    }
    platform::WriteToStandardError(" before it ended");
    platform::WriteToStandardError(why);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(number);
    // A signal whose default is not to end the program.
    ::_exit(128 + number);
}

// Only what is safe in a signal handler. The first signal raises the request, starts the
// grace and wakes the message loop; one in the grace is the same request; one after it,
// while the first has not ended the program, ends it at once. The stop signals are blocked
// while the handler runs, so the raised one arrives as it returns.
void onSignal(int number) {
    const int savedErrno = errno;
    const int64_t now = std::max<int64_t>(monotonicNs(), 1);
    int64_t first = 0;
    if (firstSignalAt.compare_exchange_strong(first, now)) {
        platform::RequestStop(number);
        armGraceTimer(kGraceNs);
        const unsigned char byte = static_cast<unsigned char>(number);
        const ssize_t written = ::write(signalPipe[1], &byte, 1);
        (void)written;
    } else if (now - first >= kGraceNs) {
        endAtOnce(number, kSignalAfterGrace);
    }
    errno = savedErrno;
}

// The grace ran out: a run that came to its stop finishes what it made, in the time a
// finish takes; any other waits where the stop cannot reach it, and ends as a signal after
// the grace ends it.
void onGraceEnd(int) {
    const int savedErrno = errno;
    if (!platform::IsStopReached()) endAtOnce(platform::StopRequested(), kWaitedTooLong);
    if (!finishing.exchange(true)) {
        armGraceTimer(kFinishNs);
        errno = savedErrno;
        return;
    }
    endAtOnce(platform::StopRequested(), kFinishedTooLong);
}

// A print that runs stops at its next label and finishes what it printed, and a job that
// waits for its next line says that it was stopped; the program ends once they have.
void endWhenIdle() {
    if (busy && busy()) {
        QTimer::singleShot(kBusyCheckMs, QCoreApplication::instance(), endWhenIdle);
        return;
    }
    platform::StopReached();
    if (handler) std::exchange(handler, nullptr)();
    EndAsSignalled(platform::StopRequested());
}

// The timer of the grace, made before any signal can come: a handler cannot make one.
void makeGraceTimer() {
    struct sigaction action {};
    action.sa_handler = onGraceEnd;
    sigemptyset(&action.sa_mask);
    for (int number : kStopSignals) sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    if (::sigaction(kGraceSignal, &action, nullptr) != 0) return;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = kGraceSignal;
    graceTimerMade = ::timer_create(CLOCK_MONOTONIC, &event, &graceTimer) == 0;
}

}  // namespace

void CatchTerminationSignals() {
    if (signalPipe[0] == -1 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    if (!graceTimerMade) makeGraceTimer();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int number : kStopSignals) sigaddset(&action.sa_mask, number);
    sigaddset(&action.sa_mask, kGraceSignal);
    action.sa_flags = SA_RESTART;
    for (int number : kStopSignals) {
        // A signal the program was started to ignore (nohup, a script's background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
    }
}

void InstallTerminationSignals(std::function<bool()> busyNow, std::function<void()> beforeEnd) {
    if (signalPipe[0] == -1) return;
    busy = std::move(busyNow);
    handler = std::move(beforeEnd);
    // A signal caught before the message loop ran waits in the pipe: the loop takes it first.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        unsigned char byte = 0;
        if (::read(signalPipe[0], &byte, 1) != 1) return;
        // The first signal decides how the program ends; a later one ends it at once (onSignal).
        notifier->setEnabled(false);
        endWhenIdle();
    });
}

void SetStoppedRunName(const std::string& name) {
    const int next = 1 - runNameSlot.load();
    const size_t length = std::min(name.size(), kRunNameSize - 1);
    std::memcpy(runNames[next], name.data(), length);
    runNames[next][length] = '\0';
    runNameSlot.store(next);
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
