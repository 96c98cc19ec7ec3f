#include "leftover_files.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

enum SlotState : int { Free, Filling, Watched };

// A slot is filled while it is taken and read only once it says Watched, so that a signal
// handler never reads a half-written name. Slots are made as more files are watched at
// once than there are slots, and kept for the next files: a handler walks them without
// a lock, so none is ever freed.
struct TLeftoverFile::TSlot {
    std::atomic<int> State{Free};
    dev_t Device = 0;
    ino_t Inode = 0;
    bool OnlyEmpty = false;
    char Path[PATH_MAX] = {};
    TSlot* Next = nullptr;  // set once, before the slot is put in the list
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads it");

namespace {

using TSlot = TLeftoverFile::TSlot;
static_assert(std::atomic<TSlot*>::is_always_lock_free, "a signal handler reads it");

std::atomic<TSlot*> slots{nullptr};

// A free slot, taken for filling: one of the list, else a new one put at its head.
TSlot& takeSlot() {
    for (TSlot* slot = slots.load(); slot; slot = slot->Next) {
        int free = Free;
        if (slot->State.compare_exchange_strong(free, Filling)) return *slot;
    }
    auto* made = new TSlot;
    made->State.store(Filling);
    made->Next = slots.load();
    while (!slots.compare_exchange_weak(made->Next, made)) {}
    return *made;
}

}  // namespace

TLeftoverFile::TLeftoverFile(TLeftoverFile&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}

TLeftoverFile& TLeftoverFile::operator=(TLeftoverFile&& other) noexcept {
    if (this != &other) {
        Forget();
        slot_ = std::exchange(other.slot_, nullptr);
    }
    return *this;
}

void TLeftoverFile::Watch(const std::string& path, bool onlyEmpty) {
    Forget();
    struct stat file {};
    if (path.size() >= PATH_MAX || ::stat(path.c_str(), &file) != 0) return;
    TSlot& slot = takeSlot();
    std::memcpy(slot.Path, path.c_str(), path.size() + 1);
    slot.Device = file.st_dev;
    slot.Inode = file.st_ino;
    slot.OnlyEmpty = onlyEmpty;
    slot.State.store(Watched);
    slot_ = &slot;
}

void TLeftoverFile::Forget() noexcept {
    if (!slot_) return;
    slot_->State.store(Free);
    slot_ = nullptr;
}

void RemoveLeftoverFiles() noexcept {
    for (TSlot* slot = slots.load(); slot; slot = slot->Next) {
        if (slot->State.load() != Watched) continue;
        // Another file put under the name since (the finished print) stays.
        struct stat file {};
        if (::stat(slot->Path, &file) != 0 || file.st_dev != slot->Device || file.st_ino != slot->Inode) continue;
        if (slot->OnlyEmpty && file.st_size != 0) continue;
        ::unlink(slot->Path);
    }
}

}  // namespace platform
