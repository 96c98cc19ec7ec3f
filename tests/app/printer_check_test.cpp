/*
 * Checks how GetCXPrinterInfo fills the printer table, which printers it tests and what it
 * remembers of those that fail. A typical test sets a default printer, a set of failing names or a
 * file on disk, runs the check, then compares the table, the bad printer file and the recorded
 * calls. The fixture's probe decides which printers pass, so no real driver takes part. The last
 * test covers the printer settings dialog instead.
 */
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "app/TSplashDialog.h"
#include "services/messages.h"
#include "app/printer_check.h"
#include "printing/printer_properties.h"
#include "printing/printer_table.h"
#include "platform/RecordingDriver.h"
#include "platform/file_lock.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Two registered printers and the built-in PDF printer make 3 when nothing fails. The registered
// drivers, the probe, the message answerer and the bad printer list are shared by the whole
// process, so TearDown has to undo them or the next test starts with leftovers.
class PrinterCheck : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        previousSystemDir_ = DeskTop().SystemDir;
        DeskTop().SystemDir = system_.path();
        for (const char* name : {"Lab", "Lab 2"}) AddPrinter(name);
        SetPrinterProbe([this](const platform::PrinterEntry& printer, const DEVMODE*) {
            tried_.push_back(printer.name);
            return failing_.count(printer.name) == 0;
        });
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
            messages_.push_back(title + "|" + text);
            return platform::IDOK;
        });
        InitPrinterTable();
    }
    void TearDown() override {
        // Both callbacks hold a pointer to this fixture and must go before it is destroyed.
        SetPrinterProbe(nullptr);
        platform::SetMessageAnswerer(nullptr);
        for (const std::string& name : added_) platform::UnregisterOwnDriver(name);
        platform::SetSystemPrintersEnabled(true);
        DeskTop().SystemDir = previousSystemDir_;
        BadPrinterList().clear();
        ExitPrinterTable();
    }

    void AddPrinter(const std::string& name) {
        platform::RegisterOwnDriver(name, std::make_shared<platform::RecordingDriver>());
        added_.push_back(name);
    }
    static void SetDefault(const char* name) {
        WriteProfileString("windows", "device", (std::string(name) + ",VORD,PDF:").c_str());
    }
    // The settings size is the third line of a bad printer record, after name and driver. A record
    // with another size no longer holds for the printer.
    static std::string Size(const char* name) {
        return std::to_string(platform::DefaultDevMode(name)->TotalSize());
    }
    std::vector<std::string> Table() const {
        std::vector<std::string> names;
        for (int i = 0; i < PrinterTableCount(); ++i)
            names.push_back(PrinterTable()[i].PrinterName + (PrinterTable()[i].IsDefault ? "*" : ""));
        return names;
    }

    testing_support::ScopedSettingsFolder settings_;
    testing_support::TempDir system_;
    std::string previousSystemDir_;
    std::vector<std::string> added_;
    std::set<std::string> failing_;
    std::vector<std::string> tried_;
    std::vector<std::string> messages_;
};

TEST_F(PrinterCheck, APrinterThatFailsItsTestIsLeftOutAndNeverTriedAgain) {
    SetDefault("Lab 2");
    failing_ = {"Lab"};
    EXPECT_EQ(GetCXPrinterInfo(nullptr), 2);
    EXPECT_EQ(Table(), (std::vector<std::string>{"Lab 2*", "PDF"}));
    EXPECT_EQ(ReadFile(BadPrinterListPath()), "Lab\nVORD\n" + Size("Lab") + "\n");
    EXPECT_FALSE(IsPrinterInstalled("Lab"));
    EXPECT_TRUE(IsPrinterInstalled("lab 2"));
    EXPECT_TRUE(IsPrinterInstalled("pdf"));

    // With failing_ empty Lab would now pass, so its absence from tried_ shows that the saved
    // record alone keeps it out.
    tried_.clear();
    failing_.clear();
    EXPECT_EQ(GetCXPrinterInfo(nullptr), 2);
    EXPECT_EQ(tried_, std::vector<std::string>{"Lab 2"}) << "a bad printer costs no test";
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PrinterCheck, ACrashGuardLeftByADeadTestBadListsItsPrinter) {
    // A guard has the same three lines as a bad printer record. No printer is set to fail here, so
    // Lab can only be left out because of this file.
    WriteFile(CrashGuardPath(), "Lab\nVORD\n" + Size("Lab") + "\n");
    EXPECT_EQ(GetCXPrinterInfo(nullptr), 2);
    EXPECT_EQ(ReadFile(CrashGuardPath()), "") << "the guard file is gone";
    EXPECT_EQ(ReadFile(BadPrinterListPath()), "Lab\nVORD\n" + Size("Lab") + "\n");
    EXPECT_EQ(std::count(tried_.begin(), tried_.end(), "Lab"), 0);
}

// Two programs started together: the second waits while the first tests its printers,
// so it never takes the first's guard for one left by a crash.
TEST_F(PrinterCheck, AStartWaitsWhileAnotherTestsThePrinters) {
    platform::FileLock first;
    ASSERT_EQ(first.Take(PrinterCheckLockPath()), platform::FileLock::Result::Held);
    WriteFile(CrashGuardPath(), "Lab\nVORD\n" + Size("Lab") + "\n");
    std::atomic<bool> done{false};
    int count = 0;
    std::thread second([&] {
        count = GetCXPrinterInfo(nullptr);
        done = true;
    });
    // Gives the thread time to reach the lock; without it done would be false simply because the
    // thread had not begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the second start did not wait";
    // The guard must go before the lock does: the waiting start would otherwise put Lab on the bad
    // list and count 2 instead of 3.
    std::remove(CrashGuardPath().c_str());
    first.Release();
    second.join();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ReadFile(BadPrinterListPath()), "");
}

TEST_F(PrinterCheck, ARecordThatNoLongerMatchesIsTriedAgainAndDropped) {
    // The first record has size 1 instead of Lab's real size, the second names a printer that is
    // not installed. Both are dropped, and Lab, Lab 2 and PDF make 3.
    WriteFile(BadPrinterListPath(), "Lab\nVORD\n1\nGone\nVORD\n" + Size("Lab") + "\n");
    EXPECT_EQ(GetCXPrinterInfo(nullptr), 3);
    EXPECT_EQ(ReadFile(BadPrinterListPath()), "");
}

TEST_F(PrinterCheck, TheDefaultIsTheSystemDefaultElseTheFirstUsablePrinter) {
    struct Case {
        const char* device;
        std::vector<std::string> table;
    } cases[] = {
        {"Lab 2", {"Lab", "Lab 2*", "PDF"}},
        {"Lab", {"Lab*", "Lab 2", "PDF"}},
        {"Elsewhere", {"Lab*", "Lab 2", "PDF"}},
    };
    for (const Case& c : cases) {
        SetDefault(c.device);
        GetCXPrinterInfo(nullptr);
        EXPECT_EQ(Table(), c.table) << c.device;
    }
}

TEST_F(PrinterCheck, ABadListedSystemDefaultIsReportedOnEveryCheck) {
    SetDefault("Lab");
    failing_ = {"Lab"};
    GetCXPrinterInfo(nullptr);
    EXPECT_TRUE(messages_.empty()) << "the first failure is only recorded";
    // Three checks give two messages: the first puts Lab on the list, the next two find it there
    // as the system default.
    GetCXPrinterInfo(nullptr);
    GetCXPrinterInfo(nullptr);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[0].find("(Lab) can not be used"), std::string::npos) << messages_[0];
    EXPECT_EQ(Table(), (std::vector<std::string>{"Lab 2*", "PDF"}));
}

TEST_F(PrinterCheck, TheBuiltInPdfPrinterIsAlwaysListed) {
    // The size in this record is the right one, so it is not a mismatch that lets PDF back into
    // the table.
    WriteFile(BadPrinterListPath(), "PDF\nPDF\n" + Size("PDF") + "\n");
    failing_ = {"Lab", "Lab 2", "PDF"};
    EXPECT_EQ(GetCXPrinterInfo(nullptr), 1);
    EXPECT_EQ(Table(), std::vector<std::string>{"PDF*"});
    EXPECT_EQ(std::count(tried_.begin(), tried_.end(), "PDF"), 0) << "it needs no driver test";
}

TEST_F(PrinterCheck, TheTableHoldsTheFirst256AndDropsRecordsOfTheRest) {
    // With Lab, Lab 2 and PDF this makes 301 printers for 256 places. Lab and Lab 2 take places 0
    // and 1, so P000 is at 2 and P253 at 255. P290 lies beyond the end, and its record goes
    // although its size matches.
    for (int i = 0; i < 298; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d", i);
        AddPrinter(name);
    }
    WriteFile(BadPrinterListPath(), "P290\nVORD\n" + Size("P290") + "\n");
    EXPECT_EQ(GetCXPrinterInfo(nullptr), 256);
    EXPECT_EQ(PrinterTable()[255].PrinterName, "P253");
    EXPECT_EQ(ReadFile(BadPrinterListPath()), "");
}

TEST_F(PrinterCheck, EachTestedPrinterShowsInTheSplashWindow) {
    TSplashDialog splash(nullptr, TSplashDialog::ResourceId);
    std::vector<std::string> shown;
    // Replaces the fixture's probe and reads the status during the test, so the name has to be
    // shown before the probe is called. PDF is shown without being probed, which makes it the last
    // status.
    SetPrinterProbe([&](const platform::PrinterEntry&, const DEVMODE*) {
        shown.push_back(splash.GetStatus());
        return true;
    });
    GetCXPrinterInfo(&splash);
    EXPECT_EQ(shown, (std::vector<std::string>{"Checking printer: Lab", "Checking printer: Lab 2"}));
    EXPECT_EQ(splash.GetStatus(), "Checking printer: PDF");
}

TEST_F(PrinterCheck, EveryListedPrinterKeepsItsDefaultSettings) {
    GetCXPrinterInfo(nullptr);
    for (int i = 0; i < PrinterTableCount(); ++i) {
        EXPECT_NE(PrinterTable()[i].DevMode, 0u) << PrinterTable()[i].PrinterName;
        EXPECT_EQ(PrinterTable()[i].Access, 1);
    }
    EXPECT_EQ(PrinterTable()[0].PortName, "PDF:");
}

}  // namespace

namespace {

// The settings are compared as a whole, so a cancelled dialog may not alter any part of them. Null
// settings give false as well.
TEST(PrinterProperties, NobodyAtTheScreenCancelsTheDialogAndKeepsTheSettings) {
    std::optional<platform::DevModeBlock> settings = platform::DefaultDevMode("PDF");
    ASSERT_TRUE(settings);
    const platform::DevModeBlock before = *settings;
    EXPECT_FALSE(EditPrinterDevMode(nullptr, settings->Get()));
    EXPECT_EQ(*settings, before);
    EXPECT_FALSE(EditPrinterDevMode(nullptr, nullptr));
}

}  // namespace
