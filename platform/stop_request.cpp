/*
 * Keeps a process-wide stop request in two lock-free atomics, one for the signal that asked and
 * one for the run having reached a stopping point. Waiting code alternates WaitOneLook with
 * StopRequested, and messages are built from the signal's name.
 */
#include "stop_request.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> stopSignal{0};
std::atomic<bool> stopReached{false};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler writes it");
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads it");

}  // namespace

void RequestStop(int signal) noexcept {
    int none = 0;
    // The exchange succeeds only while the value is still 0, so with SIGTERM followed by SIGINT
    // the stored signal stays SIGTERM.
    stopSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

int StopRequested() noexcept { return stopSignal.load(std::memory_order_relaxed); }

void StopReached() noexcept {
    // Without a pending request this does nothing, so callers may report every stopping point
    // unconditionally.
    if (StopRequested()) stopReached.store(true);
}

bool IsStopReached() noexcept { return stopReached.load(); }

bool WaitOneLook(int fd) noexcept {
    // A negative descriptor is not watched: the look's time alone passes.
    pollfd ready{fd, POLLIN, 0};
    // An interrupted poll returns -1 and so counts as false, which sends the caller back to its
    // check for a stop.
    return ::poll(&ready, 1, static_cast<int>(kStopLook.count())) > 0;
}

void ClearStopRequest() noexcept {
    stopSignal.store(0, std::memory_order_relaxed);
    stopReached.store(false);
}

std::string SignalName(int signal) {
    const char* abbreviation = SignalAbbreviation(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// glibc's table lookup: no lock, no allocation.
const char* SignalAbbreviation(int signal) noexcept { return sigabbrev_np(signal); }

void WriteToStandardError(const char* text) noexcept {
    size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        // A signal that interrupts the write before any byte went out is no failure, so the same
        // bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

}  // namespace platform
