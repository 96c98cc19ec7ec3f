/*
 * Writes trace logs into a temporary folder and reads them back to check their line format,
 * appending, length limit and character encoding. The log is shared state: StartTraceLog names the
 * file and writes a first "LOG FILE BEGIN" line, later calls add to it, and StopTraceLog ends it.
 * That first line is why the expected line counts are one higher than the messages written.
 * Messages come in through TraceLog, TraceLogLine, and the platform's message box and notice,
 * which log what they show.
 */
#include "services/tracelog.h"

#include "platform/TOutwardText.h"
#include "platform/message_service.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <regex>
#include <thread>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// Groups 1 to 4 are hours, minutes, seconds and four-digit milliseconds, group 5 the milliseconds
// since the line before, padded to six digits, and group 6 the message.
const std::regex kLine(R"((\d{1,2}):(\d\d):(\d\d):(\d{4}):\*(\d{6,})\* (.*))");

// Splits at CR LF and drops the line ends. A last piece without a line end is kept, and a text
// that ends in one gives no empty line after it.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

class TraceLogTest : public ::testing::Test {
protected:
    // The log would otherwise stay on for the next test and point into a folder that is removed
    // with dir_.
    void TearDown() override { StopTraceLog(); }
    TempDir dir_;
};

TEST_F(TraceLogTest, OffUntilStartedAndNothingIsCreated) {
    StopTraceLog();
    TraceLog("..InitInstance BEGIN\r\n");
    EXPECT_TRUE(TraceLogFileName().empty());
    EXPECT_TRUE(ReadFile(dir_.file("VORDRUN.LOG")).empty());
}

TEST_F(TraceLogTest, LinesCarryTimeOfDayAndDelta) {
    const std::string path = dir_.file("VORDRUN.LOG");
    StartTraceLog(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    TraceLog("..InitInstance %s\r\n", "BEGIN");
    TraceLog("Initializing ODBC");
    TraceLog("....ConstructGlobals BEGIN\r\n");

    const auto all = lines(ReadFile(path));
    // Three calls and the opening line make only three lines, because "Initializing ODBC" brings
    // no line end and the call after it continues the same line.
    ASSERT_EQ(all.size(), 3u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(all[0], m, kLine)) << all[0];
    EXPECT_EQ(m[6], "LOG FILE BEGIN");
    // The first delta is the time of day in milliseconds.
    const long long timeOfDay = std::stoll(m[1]) * 3600000 + std::stoll(m[2]) * 60000 + std::stoll(m[3]) * 1000 +
                                std::stoll(m[4]);
    // For a header of 1:02:03:0004 the sum is 3600000 + 120000 + 3000 + 4 = 3723004.
    EXPECT_EQ(std::stoll(m[5]), timeOfDay);
    EXPECT_LT(std::stoi(m[1]), 24);

    ASSERT_TRUE(std::regex_match(all[1], m, kLine)) << all[1];
    EXPECT_EQ(m[6], "..InitInstance BEGIN");
    // The second delta counts from the opening line, so it holds at least the 250 ms slept; the
    // upper bound leaves room for a slow machine.
    EXPECT_GE(std::stoll(m[5]), 250);
    EXPECT_LT(std::stoll(m[5]), 5000);
    // A message without a line end runs on into the next header.
    ASSERT_TRUE(std::regex_match(all[2], m, kLine)) << all[2];
    EXPECT_TRUE(std::regex_search(all[2], std::regex(R"(^\d+:\d\d:\d\d:\d{4}:\*\d{6}\* Initializing ODBC\d+:\d\d:\d\d:\d{4}:\*\d{6}\* \.\.\.\.ConstructGlobals BEGIN$)")))
        << all[2];
}

TEST_F(TraceLogTest, SecondRunAppends) {
    const std::string path = dir_.file("VORDRUN.LOG");
    StartTraceLog(path);
    TraceLog(".first run\r\n");
    StopTraceLog();
    StartTraceLog(path);
    TraceLog(".second run\r\n");
    const auto all = lines(ReadFile(path));
    // Two lines per run, so the second run's opening line stands at index 2 and the first run's
    // lines are still in front of it.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_NE(all[0].find("* LOG FILE BEGIN"), std::string::npos);
    EXPECT_NE(all[2].find("* LOG FILE BEGIN"), std::string::npos);
}

TEST_F(TraceLogTest, LongMessagesAreCutAndUnattendedMessagesAreLogged) {
    const std::string path = dir_.file("VORDRUN.LOG");
    StartTraceLog(path);
    const std::string longText(5000, 'x');
    TraceLog("%s", longText.c_str());
    TraceLog("\r\n");
    platform::MessageBox("Out of memory", "Error", platform::MB_OK);
    const auto all = lines(ReadFile(path));
    ASSERT_EQ(all.size(), 3u);
    // Of the 5000 characters exactly 1023 arrive: a run of 1023 is found, one of 1024 is not.
    EXPECT_NE(all[1].find(std::string(1023, 'x')), std::string::npos);
    EXPECT_EQ(all[1].find(std::string(1024, 'x')), std::string::npos);
    EXPECT_NE(all[2].find("* Error: Out of memory"), std::string::npos) << all[2];
}

// A message quoting a label's Windows-1252 text reaches the log in UTF-8, and a message
// cut at the length of a line is cut before a character, never inside one.
TEST_F(TraceLogTest, TheLogIsUtf8) {
    const std::string path = dir_.file("VORDRUN.LOG");
    StartTraceLog(path);
    platform::MessageBox("The value \"M\xFCller \x80\" is refused.", "Error", platform::MB_OK);
    const std::string letters[] = {"\xC3\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const std::string& letter : letters) {
        // Fills the message so that it ends with the letter at exactly 1023 bytes, for the
        // two-byte letter 1021 + 2. The extra x in the second message makes 1024, so the whole
        // letter has to go, not just its last byte.
        const std::string fits(1023 - letter.size(), 'x');
        TraceLog("%s%s", fits.c_str(), letter.c_str());
        TraceLog("\r\n");
        TraceLog("x%s%s", fits.c_str(), letter.c_str());
        TraceLog("\r\n");
    }
    const auto all = lines(ReadFile(path));
    // The opening line, the message box and two lines for each of the three letters. Letter i has
    // its fitting line at 2 + 2i and its cut one at 3 + 2i.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_NE(all[1].find("* Error: The value \"M\xC3\xBCller \xE2\x82\xAC\" is refused."), std::string::npos)
        << all[1];
    for (size_t i = 0; i < std::size(letters); ++i) {
        const std::string fits(1023 - letters[i].size(), 'x');
        EXPECT_NE(all[2 + 2 * i].find("* " + fits + letters[i]), std::string::npos) << letters[i];
        // The cut message is followed by the header of the next line.
        const std::string& cut = all[3 + 2 * i];
        const size_t at = cut.find("* x" + fits);
        ASSERT_NE(at, std::string::npos) << letters[i];
        // Skips "* x", three characters, and the filling. A digit there is the hour of the next
        // header, so no stray byte of the letter was left behind.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(cut[at + 3 + fits.size()]))) << letters[i];
    }
}

// What a message holds from outside reaches the log with its control characters written
// out, by every road into it: a formatted line, an outward line, a message written out.
TEST_F(TraceLogTest, ControlCharactersReachTheLogWrittenOut) {
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"title\x1b]0;owned\x07", "title\\x1b]0;owned\\x07"},
        {"csi \xc2\x9b" "31m", "csi \\u009b31m"},
        {"back\rover", "back\\x0dover"},
        {"tab\tkept", "tab\tkept"},
        {"del\x7f", "del\\x7f"},
    };
    const std::string path = dir_.file("VORDRUN.LOG");
    StartTraceLog(path);
    testing::internal::CaptureStderr();
    std::string written;
    for (const Case& c : cases) {
        // The line end comes from the format and stays a line end, while a carriage return inside
        // the text is written out as \x0d.
        TraceLog("%s\r\n", c.text);
        TraceLogLine(platform::TOutwardText::Utf8(c.text));
        platform::WriteNotice(platform::TOutwardText::Utf8(c.text));
        written += std::string(c.logged) + "\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), written) << "the standard error writes them out alike";
    const auto all = lines(ReadFile(path));
    ASSERT_EQ(all.size(), 1 + 3 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        for (size_t road = 0; road < 3; ++road) {
            // Skips the opening line, then three lines per case: for case 2 and road 1 that is 1 +
            // 6 + 1 = 8.
            const std::string& line = all[1 + 3 * i + road];
            SCOPED_TRACE(line);
            EXPECT_TRUE(line.ends_with(std::string("* ") + cases[i].logged)) << "road " << road;
        }
}

TEST_F(TraceLogTest, AnUnwritableLogLosesTheLineQuietly) {
    StartTraceLog(dir_.file("missing-folder/VORDRUN.LOG"));
    TraceLog(".lost\r\n");
    // The name stays set although its folder is missing and nothing could be written.
    EXPECT_EQ(TraceLogFileName(), dir_.file("missing-folder/VORDRUN.LOG"));
}

}  // namespace
