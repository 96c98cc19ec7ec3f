#pragma once
// Files a run makes only for a while: the lock file that holds a print's name while the
// print is written, the temporary file of a replacement. A program that ends at once (a
// stop signal the run could not stop at in time) runs no destructor, so each such file is
// watched while it lives, and RemoveLeftoverFiles, safe in a signal handler, removes
// those still there: nothing the run made for a while is left behind.
#include <string>

namespace platform {

class TLeftoverFile {
public:
    TLeftoverFile() = default;
    ~TLeftoverFile() { Forget(); }
    TLeftoverFile(TLeftoverFile&& other) noexcept;
    TLeftoverFile& operator=(TLeftoverFile&& other) noexcept;
    TLeftoverFile(const TLeftoverFile&) = delete;
    TLeftoverFile& operator=(const TLeftoverFile&) = delete;

    // Watches the file that `path` names now, however many others are watched. With
    // `onlyEmpty` it is removed only while it is still empty (a lock file, which nothing
    // fills). A file that is not there, or a name longer than a path may be, is not watched.
    void Watch(const std::string& path, bool onlyEmpty);
    // The file is the run's own no more: renamed into its place, removed, or given up.
    void Forget() noexcept;

    struct TSlot;

private:
    TSlot* slot_ = nullptr;
};

// Removes every watched file that its name still leads to. Only calls that are safe in
// a signal handler.
void RemoveLeftoverFiles() noexcept;

}  // namespace platform
