#include "stop_request.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {

std::atomic<int> stopSignal{0};
std::atomic<bool> stopReached{false};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler writes it");
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads it");

}  // namespace

void RequestStop(int signal) noexcept {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

int StopRequested() noexcept { return stopSignal.load(std::memory_order_relaxed); }

void StopReached() noexcept {
    if (StopRequested()) stopReached.store(true);
}

bool IsStopReached() noexcept { return stopReached.load(); }

void ClearStopRequest() noexcept {
    stopSignal.store(0, std::memory_order_relaxed);
    stopReached.store(false);
}

std::string SignalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

}  // namespace platform
