#pragma once
// A place where a run of the program waits before its first line, as long as the test
// wants: a system folder of the run's own (a copy of the program's), named by the run's
// settings, whose printer check another designer is taking (the test holds the check's
// lock). A run that counts the printers at its start (one whose default printer is not the
// built-in "PDF" one) waits there, after it has read its settings, until the lock is let go.
#include "platform/file_lock.h"

#include <string>

namespace testing_support {

class HeldPrinterCheck {
public:
    // Makes `folder`/system and writes the settings file of the settings folder `settings`,
    // which must hold none yet, naming it; then holds the check's lock.
    HeldPrinterCheck(const std::string& folder, const std::string& settings);

    // Whether the program `pid` waits for the check now; false when it did not come to it
    // within a minute.
    bool WaitedOnBy(int pid) const;
    // The other designer has checked its printers: the run goes on.
    void Release() { lock_.Release(); }

private:
    std::string lockPath_;
    platform::FileLock lock_;
};

}  // namespace testing_support
