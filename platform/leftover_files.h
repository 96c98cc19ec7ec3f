#pragma once
// Files a run makes only for a while: the empty file that holds a print's name until the
// print is renamed over it, the temporary file of a replacement. A program that ends at
// once (a second stop signal, while the first has not stopped the run) runs no
// destructor, so each such file is watched while it lives, and RemoveLeftoverFiles, safe
// in a signal handler, removes those still there: no empty or half-written file is left
// behind under a name the run chose.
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

    // Watches the file that `path` names now. With `onlyEmpty` it is removed only while it
    // is still empty (a placeholder that nothing filled). A name too long to keep, or more
    // files watched at once than there is room for, leave the file unwatched.
    void Watch(const std::string& path, bool onlyEmpty);
    // The file is the run's own no more: renamed into its place, removed, or given up.
    void Forget() noexcept;

private:
    int slot_ = -1;
};

// Removes every watched file that its name still leads to. Only calls that are safe in
// a signal handler.
void RemoveLeftoverFiles() noexcept;

}  // namespace platform
