// One stop signal ends the program wherever it waits: a run that has not come to a point
// where it stops by the end of the grace is ended as the signal would end it, the files it
// made for a while removed; a run that has, finishes, and a signal after the grace ends it
// at once. Each run is a process of its own, which the test watches end.
#include "app/termination_signals.h"

#include "TestSupport.h"

#include "platform/leftover_files.h"
#include "platform/stop_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr auto kGrace = std::chrono::seconds(3);
// The time a run that came to its stop has after the grace to finish.
constexpr auto kFinish = std::chrono::seconds(5);
// The time a process of the test takes to end once its end is due, on a busy machine.
constexpr auto kEnding = std::chrono::seconds(2);

int64_t Now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

std::chrono::nanoseconds Since(const std::string& file) {
    return std::chrono::nanoseconds(Now() - std::stoll(ReadFile(file)));
}

class TerminationSignals : public ::testing::Test {
protected:
    // The run's process is a copy of the test's, which shares its folder.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    // In the process of a run: the signals are caught as the program catches them, the run
    // is named, a file made for a while is watched, and the moment of the first signal is
    // written down.
    void StopNow(int signal) {
        SetStoppedRunName("The job orders.job");
        CatchTerminationSignals();
        WriteFile(dir_.file("temporary"), "half");
        made_.Watch(dir_.file("temporary"), false);
        WriteFile(dir_.file("signalled"), std::to_string(Now()));
        std::raise(signal);
    }

    TempDir dir_;
    platform::TLeftoverFile made_;
};

// The run waits in a read that nothing ends, which the signal does not interrupt; a second
// signal within the grace is the same request.
TEST_F(TerminationSignals, OneSignalEndsARunThatWaitsAtTheEndOfTheGrace) {
    EXPECT_EXIT(
        {
            StopNow(SIGTERM);
            std::raise(SIGTERM);
            int never[2];
            char byte = 0;
            if (::pipe(never) == 0) (void)!::read(never[0], &byte, 1);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGTERM),
        "^The job orders\\.job was stopped by SIGTERM before it ended: it waited where no stop reaches it, and was "
        "ended at the end of the grace\\.\n$");
    const auto took = Since(dir_.file("signalled"));
    EXPECT_GE(took, kGrace);
    EXPECT_LT(took, kGrace + kEnding);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("temporary"))) << "what the run made for a while is removed";
}

// The run came to its stop and is finishing what it made past the grace: it is not ended
// then, but a signal after the grace ends it at once, with that signal's status.
TEST_F(TerminationSignals, ARunThatCameToItsStopFinishesButASignalAfterTheGraceEndsIt) {
    EXPECT_EXIT(
        {
            StopNow(SIGTERM);
            platform::StopReached();
            std::this_thread::sleep_for(kGrace + std::chrono::milliseconds(500));
            std::raise(SIGINT);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGINT),
        "^The job orders\\.job was stopped by SIGINT before it ended: another signal after the grace ended it at "
        "once\\.\n$");
    const auto took = Since(dir_.file("signalled"));
    EXPECT_GE(took, kGrace + std::chrono::milliseconds(500));
    EXPECT_LT(took, kGrace + kEnding);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("temporary")));
}

// A run that came to its stop but takes longer than a finish takes is ended too, saying so.
TEST_F(TerminationSignals, ARunThatTakesTooLongToFinishIsEnded) {
    EXPECT_EXIT(
        {
            StopNow(SIGHUP);
            platform::StopReached();
            std::this_thread::sleep_for(std::chrono::minutes(1));
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGHUP),
        "^The job orders\\.job was stopped by SIGHUP before it ended: it took too long to finish what it made, and was "
        "ended\\.\n$");
    const auto took = Since(dir_.file("signalled"));
    EXPECT_GE(took, kGrace + kFinish);
    EXPECT_LT(took, kGrace + kFinish + kEnding);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("temporary")));
}

}  // namespace
