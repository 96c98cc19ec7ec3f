/*
 * Tests packing and unpacking of SZDD data, in memory and from file to file. The same set of
 * samples goes through the program's own round trip and through the mscompress tools in both
 * directions, so an error shared by the packer and the unpacker would still show. The other tests
 * feed broken streams and unusable paths, and check that these are refused with the right result
 * and leave no partial file.
 */
#include "platform/szdd.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Texts that compress well and badly: repeats near and far, blanks at the start (the
// window starts filled with them), random bytes, and the empty file.
std::vector<std::pair<std::string, std::string>> samples() {
    // The fixed seed makes every call return the same data, which the tests need because they call
    // samples() again for each use.
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    std::string text;
    for (int i = 0; i < 400; ++i) text += "Label " + std::to_string(i % 37) + " prints at " + std::to_string(i) + "\n";
    // The order matters, as tests pick "text" by index 3 and "far" by index 5. In "far" the noise
    // returns only after the whole text, more than the 4096 bytes of the window later, so it
    // cannot be packed as a match with its first copy.
    return {
        {"empty", ""},
        {"one", "x"},
        {"blanks", std::string(40, ' ') + "after the blanks" + std::string(5000, ' ')},
        {"text", text},
        {"noise", noise},
        {"far", noise.substr(0, 3000) + text + noise.substr(0, 3000)},
        {"runs", std::string(10000, 'a') + std::string(3, 'b') + std::string(10000, 'a')},
    };
}

// True only for exit status 0, so a tool that is not installed fails the test as well.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

TEST(Szdd, RoundTrip) {
    for (const auto& [name, data] : samples()) {
        std::string packed = platform::CompressSzdd(data, 'T');
        uint32_t size = 0;
        char missing = 0;
        ASSERT_TRUE(platform::ReadSzddHeader(packed, size, missing)) << name;
        EXPECT_EQ(size, data.size()) << name;
        EXPECT_EQ(missing, 'T') << name;
        std::string back, reason;
        ASSERT_TRUE(platform::ExpandSzdd(packed, back, &reason)) << name << ": " << reason;
        EXPECT_EQ(back, data) << name;
    }
    // A packer that stored every byte as a literal would pass the round trip, so the repetitive
    // text must also shrink to under a third.
    EXPECT_LT(platform::CompressSzdd(samples()[3].second).size(), samples()[3].second.size() / 3);
}

// Debian's mscompress writes and reads the same files as COMPRESS.EXE and EXPAND.EXE.
TEST(Szdd, CrossCheckedWithMscompress) {
    TempDir dir;
    for (const auto& [name, data] : samples()) {
        std::string ours = dir.file(name + ".ours");
        WriteFile(ours, platform::CompressSzdd(data));
        ASSERT_TRUE(run("msexpand < '" + ours + "' > '" + ours + ".out' 2>/dev/null")) << name;
        EXPECT_EQ(ReadFile(ours + ".out"), data) << name;

        // mscompress 0.4 writes wrong streams for files under 16 bytes.
        if (data.size() < 16) continue;
        std::string original = dir.file(name + ".bin");
        WriteFile(original, data);
        // Runs inside the folder, where the tool leaves its result under the same name with an
        // underscore added.
        ASSERT_TRUE(run("cd '" + dir.path() + "' && mscompress '" + name + ".bin' >/dev/null 2>&1")) << name;
        std::string theirs = ReadFile(original + "_"), back, reason;
        ASSERT_TRUE(platform::ExpandSzdd(theirs, back, &reason)) << name << ": " << reason;
        EXPECT_EQ(back, data) << name;
    }
}

TEST(Szdd, BadStreamsFail) {
    std::string data = samples()[3].second;
    std::string packed = platform::CompressSzdd(data);
    std::string out, reason;

    // The header still declares the full size, so the missing five bytes must be noticed and not
    // taken for the end.
    EXPECT_FALSE(platform::ExpandSzdd(packed.substr(0, packed.size() - 5), out, &reason));
    EXPECT_EQ(reason, "truncated stream");

    // The first code a match that reaches back before anything was written.
    std::string early = packed.substr(0, 10) + std::string("\x03\x00\x00\x00\x00\xF0\xF0", 7);
    // The stream declares 3 bytes. Its flag byte 0 makes the first code a match, and F0 F0 means
    // window position 0xFF0 and length 3. Output starts at that very position, so nothing has been
    // written there yet.
    EXPECT_FALSE(platform::ExpandSzdd(early, out, &reason));
    EXPECT_EQ(reason, "a match reaches before the start of the output");

    // A header that declares less than the stream holds.
    std::string shorter = packed;
    size_t declared = data.size() - 100;
    // The declared size starts at byte 10 with its low byte first. The text is shorter than 65536
    // bytes, so changing two of the four bytes is enough.
    shorter[10] = static_cast<char>(declared & 0xFF);
    shorter[11] = static_cast<char>((declared >> 8) & 0xFF);
    EXPECT_FALSE(platform::ExpandSzdd(shorter, out, &reason));
    EXPECT_FALSE(platform::ExpandSzdd("SZDD", out, &reason));
    // Declares 0x7FFFFFFF bytes, about two gigabytes, with no codes behind the header.
    std::string huge = packed.substr(0, 10) + std::string("\xFF\xFF\xFF\x7F", 4);
    EXPECT_FALSE(platform::ExpandSzdd(huge, out, &reason));
}

TEST(Szdd, FilesAreExpandedWholeOrNotAtAll) {
    TempDir dir;
    std::string data = samples()[5].second;
    WriteFile(dir.file("a.bi_"), platform::CompressSzdd(data, 'n'));
    // The test does not create the "out" folder first, so expanding has to do it.
    EXPECT_EQ(platform::ExpandFile(dir.file("a.bi_"), dir.file("out/a.bin")), platform::LzResult::Ok);
    EXPECT_EQ(ReadFile(dir.file("out/a.bin")), data);

    // Any other file is copied as it is.
    WriteFile(dir.file("plain.txt"), "SZD no header");
    EXPECT_EQ(platform::ExpandFile(dir.file("plain.txt"), dir.file("out/plain.txt")), platform::LzResult::Ok);
    EXPECT_EQ(ReadFile(dir.file("out/plain.txt")), "SZD no header");

    std::string packed = platform::CompressSzdd(data);
    WriteFile(dir.file("cut.bi_"), packed.substr(0, packed.size() / 2));
    std::string reason;
    EXPECT_EQ(platform::ExpandFile(dir.file("cut.bi_"), dir.file("out/cut.bin"), &reason), platform::LzResult::Corrupt);
    // Half a stream yields some output before the error shows, but none of it may remain under the
    // target's name.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/cut.bin")));
    EXPECT_EQ(platform::ExpandFile(dir.file("missing"), dir.file("out/x")), platform::LzResult::CannotReadSource);
    // A plain file stands where the target's folder would have to be, so the folder cannot be
    // made.
    WriteFile(dir.file("blocker"), "file, not folder");
    EXPECT_EQ(platform::ExpandFile(dir.file("a.bi_"), dir.file("blocker/a.bin")), platform::LzResult::CannotWriteTarget);
}
