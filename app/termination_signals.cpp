#include "app/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
std::function<void()> handler;

// Only what is safe in a signal handler: the signal's number goes down the pipe.
void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    const ssize_t written = ::write(signalPipe[1], &byte, 1);
    (void)written;
}

void endWith(int number) {
    if (handler) std::exchange(handler, nullptr)();
    // The signal ends the program as it would have, its status telling which it was.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

}  // namespace

void InstallTerminationSignals(std::function<void()> beforeEnd) {
    if (signalPipe[0] == -1 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    handler = std::move(beforeEnd);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char byte = 0;
        if (::read(signalPipe[0], &byte, 1) == 1) endWith(byte);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP}) ::sigaction(number, &action, nullptr);
}
