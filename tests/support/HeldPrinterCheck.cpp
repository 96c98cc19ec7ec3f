/*
 * Prepares the system folder, names it in the settings file and only then takes the lock, whose
 * file lies in that folder; WaitedOnBy finds the waiting run through /proc.
 */
#include "HeldPrinterCheck.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace testing_support {

HeldPrinterCheck::HeldPrinterCheck(const std::string& folder, const std::string& settings) {
    const std::string system = folder + "/system";
    CopyProgramSystemFolder(system);
    const std::string file = settings + "/HKEY_CURRENT_USER.reg";
    EXPECT_FALSE(std::filesystem::exists(file)) << "the run's settings are written here";
    WriteFile(file,
              "; Brimvale registry store: HKEY_CURRENT_USER\n[Software\\Brimvale\\QK\\3.0\\DESKTOP]\n"
              "\"System directory\"=\"" +
                  system + "\"\n");
    lockPath_ = system + "/chkprint.lck";
    EXPECT_EQ(lock_.Take(lockPath_), platform::FileLock::Result::Held);
}

// An open descriptor on the lock file is the sign of waiting. The links give absolute, resolved
// paths, so the folder must have been named that way. A pid that has ended lists nothing, and the
// loop runs on to its deadline.
bool HeldPrinterCheck::WaitedOnBy(int pid) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
            if (std::filesystem::read_symlink(fd.path(), error).native() == lockPath_) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace testing_support
