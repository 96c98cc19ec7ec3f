#include "leftover_files.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

enum SlotState : int { Free, Filling, Watched };

// A slot is filled while it is taken and read only once it says Watched, so that a signal
// handler never reads a half-written name.
struct TSlot {
    std::atomic<int> State{Free};
    dev_t Device = 0;
    ino_t Inode = 0;
    bool OnlyEmpty = false;
    char Path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads it");

// Prints and saves at the same time: a job's print and session, the settings, a label.
constexpr size_t kSlots = 16;
std::array<TSlot, kSlots> slots;

}  // namespace

TLeftoverFile::TLeftoverFile(TLeftoverFile&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

TLeftoverFile& TLeftoverFile::operator=(TLeftoverFile&& other) noexcept {
    if (this != &other) {
        Forget();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void TLeftoverFile::Watch(const std::string& path, bool onlyEmpty) {
    Forget();
    struct stat file {};
    if (path.size() >= PATH_MAX || ::stat(path.c_str(), &file) != 0) return;
    for (size_t i = 0; i < kSlots; ++i) {
        TSlot& slot = slots[i];
        int free = Free;
        if (!slot.State.compare_exchange_strong(free, Filling)) continue;
        std::memcpy(slot.Path, path.c_str(), path.size() + 1);
        slot.Device = file.st_dev;
        slot.Inode = file.st_ino;
        slot.OnlyEmpty = onlyEmpty;
        slot.State.store(Watched);
        slot_ = static_cast<int>(i);
        return;
    }
}

void TLeftoverFile::Forget() noexcept {
    if (slot_ < 0) return;
    slots[static_cast<size_t>(slot_)].State.store(Free);
    slot_ = -1;
}

void RemoveLeftoverFiles() noexcept {
    for (TSlot& slot : slots) {
        if (slot.State.load() != Watched) continue;
        // Another file put under the name since (the finished print) stays.
        struct stat file {};
        if (::stat(slot.Path, &file) != 0 || file.st_dev != slot.Device || file.st_ino != slot.Inode) continue;
        if (slot.OnlyEmpty && file.st_size != 0) continue;
        ::unlink(slot.Path);
    }
}

}  // namespace platform
