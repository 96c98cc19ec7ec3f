#include "platform/paths.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

using testing_support::FolderEntries;
using testing_support::ReadFile;
using testing_support::ScopedFileSizeLimit;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(Paths, WindowsPathsMapOntoThisMachine) {
    TempDir dir;
    WriteFile(dir.file("Labels/Orders/A.lbl"), "x");
    setenv("BRIMVALE_DRIVE_Q", dir.path().c_str(), 1);
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"Q:\\LABELS\\orders\\a.LBL", dir.path() + "/Labels/Orders/A.lbl"},  // drive mapped, case matched
        {"q:/Labels/Orders/new.lbl", dir.path() + "/Labels/Orders/new.lbl"},  // missing file keeps its name
        {"Q:\\missing\\A.lbl", dir.path() + "/missing/A.lbl"},
        {"relative\\name.txt", "relative/name.txt"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::NativePath(c.in), c.out) << c.in;
    unsetenv("BRIMVALE_DRIVE_Q");
    EXPECT_EQ(platform::NativePath("Z:\\tmp"), "/tmp");  // unmapped drives sit on the root
}

// A whole file's bytes, none for a file that cannot be opened; a path that names nothing
// is named with the system's reason.
TEST(Paths, WholeFilesAreReadAndMissingOnesSayWhy) {
    TempDir dir;
    WriteFile(dir.file("Labels/a.lbl"), std::string("bytes\0\r\n", 8));
    EXPECT_EQ(platform::ReadFileBytes(dir.file("Labels/a.lbl")), std::string("bytes\0\r\n", 8));
    EXPECT_EQ(platform::ReadFileBytes(dir.file("gone.lbl")), std::nullopt);

    const testing_support::ScopedEnvironment drive("BRIMVALE_DRIVE_Q", dir.path());
    EXPECT_EQ(platform::MissingFileReason("Q:\\labels\\A.LBL"), "");
    EXPECT_EQ(platform::MissingFileReason("Q:\\labels"), "");
    EXPECT_EQ(platform::MissingFileReason("Q:\\gone\\a.lbl"), dir.path() + "/gone/a.lbl: No such file or directory");
}

// Only a regular file is read, and anything else is refused at once, saying what it is: a
// FIFO that nobody writes, a device or a socket would keep a read waiting, a folder holds
// no bytes. Each road (the check alone, the open, the whole read) answers alike, also
// through a link, and never waits.
TEST(Paths, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
    TempDir dir;
    WriteFile(dir.file("label.lbl"), "bytes");
    WriteFile(dir.file("empty.lbl"), "");
    fs::create_directory(dir.file("folder.lbl"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.lbl").c_str(), 0600), 0);
    fs::create_symlink(dir.file("fifo.lbl"), dir.file("link.lbl"));
    fs::create_symlink("/dev/null", dir.file("device.lbl"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket.lbl");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: refused
        std::string reason;                // why, when refused
        int error;
    };
    const std::string fifo = "it is a FIFO, not a file";
    const Case cases[] = {
        {"label.lbl", "bytes", "", 0},
        {"empty.lbl", "", "", 0},
        {"folder.lbl", std::nullopt, "Is a directory", EISDIR},
        {"fifo.lbl", std::nullopt, fifo, EINVAL},
        {"link.lbl", std::nullopt, fifo, EINVAL},
        {"device.lbl", std::nullopt, "it is a device, not a file", EINVAL},
        {"socket.lbl", std::nullopt, "it is a socket, not a file", EINVAL},
        {"gone.lbl", std::nullopt, "No such file or directory", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        EXPECT_EQ(platform::NotAFileReason(path), c.error == ENOENT ? "" : c.reason);
        std::string reason;
        errno = 0;
        const std::optional<std::string> read = platform::ReadFileBytes(path, &reason);
        EXPECT_EQ(read, c.bytes);
        if (!c.bytes) {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(reason, c.reason);
        }
        QFile file;
        EXPECT_EQ(platform::OpenFileToRead(file, path), c.bytes.has_value());
        if (c.bytes) {
            EXPECT_EQ(file.readAll().toStdString(), *c.bytes);
        }
    }
    ::close(listening);
}

TEST(Paths, AtomicWriteReplacesWholeFile) {
    TempDir dir;
    std::string f = dir.file("a/b/c.txt");
    ASSERT_TRUE(platform::WriteFileAtomically(f, "first"));
    ASSERT_TRUE(platform::WriteFileAtomically(f, "second"));
    EXPECT_EQ(testing_support::ReadFile(f), "second");
    EXPECT_FALSE(platform::WriteFileAtomically("/proc/no/such/file", "x"));
}

// Settings, templates and definition files are replaced through links and keep who may
// read them.
TEST(Paths, AtomicWriteGoesThroughLinksAndKeepsThePermissionBits) {
    TempDir dir;
    const std::string real = dir.file("shared/VORD.INI");
    WriteFile(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir.file("VORD.INI");
    fs::create_symlink("shared/VORD.INI", link);

    ASSERT_TRUE(platform::WriteFileAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(dir.file("shared")), std::vector<std::string>{"VORD.INI"});
}

// A write past the file-size limit (a full disk) is a failure with its reason: the program
// goes on, the old file stays as it was and no temporary file is left behind.
TEST(Paths, AFailedAtomicWriteKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    const std::string file = dir.file("REGISTRY.DAT");
    WriteFile(file, "old");
    std::error_code reason;
    {
        ScopedFileSizeLimit limit(100);
        EXPECT_FALSE(platform::WriteFileAtomically(file, std::string(1000, 'x'), &reason));
    }
    EXPECT_EQ(reason, std::errc::file_too_large) << reason.message();
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"REGISTRY.DAT"});

    EXPECT_FALSE(platform::WriteFileAtomically(dir.file("REGISTRY.DAT/inside"), "x", &reason));
    EXPECT_EQ(reason, std::errc::not_a_directory) << reason.message();
}

TEST(Paths, SettingsFolderFollowsTheEnvironment) {
    testing_support::ScopedSettingsFolder settings;
    EXPECT_EQ(platform::SettingsFolder(), settings.path());
}
