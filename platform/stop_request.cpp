#include "stop_request.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler writes it");

}  // namespace

void RequestStop(int signal) noexcept {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

int StopRequested() noexcept { return stopSignal.load(std::memory_order_relaxed); }

void ClearStopRequest() noexcept { stopSignal.store(0, std::memory_order_relaxed); }

std::string SignalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

}  // namespace platform
