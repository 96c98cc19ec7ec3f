#include "platform/text_encoding.h"

#include <gtest/gtest.h>

// Text files made elsewhere: UTF-8 by their mark or by valid UTF-8 beyond ASCII, else
// Windows-1252 as they stand; what Windows-1252 lacks reads as '?'. Shown, a text keeps its
// characters as the file writes them; read as Windows-1252, an accent is composed first.
TEST(TextFiles, AreReadAsUtf8OnlyWhenTheySayOrProveIt) {
    using platform::TextEncoding;
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
        std::string shown;  // UTF-8 of the text shown as it stands
    };
    const Case cases[] = {
        {"ASCII only", "Code,Name\r\n", TextEncoding::Ansi, "Code,Name\r\n", "Code,Name\r\n"},
        {"UTF-8 letters", "M\xC3\xBCller,\xC3\x86r\xC3\xB8", TextEncoding::Utf8, "M\xFCller,\xC6r\xF8",
         "M\xC3\xBCller,\xC3\x86r\xC3\xB8"},
        {"UTF-8 beyond Windows-1252", "\xE6\x9D\xB1\xE4\xBA\xAC 1", TextEncoding::Utf8, "?? 1",
         "\xE6\x9D\xB1\xE4\xBA\xAC 1"},
        {"UTF-8 with a combining accent", "Cafe\xCC\x81 1", TextEncoding::Utf8, "Caf\xE9 1", "Cafe\xCC\x81 1"},
        {"Windows-1252 letters", "M\xFCller,\xC6r\xF8", TextEncoding::Ansi, "M\xFCller,\xC6r\xF8",
         "M\xC3\xBCller,\xC3\x86r\xC3\xB8"},
        {"a lead byte without its follower", "\xC3\x28", TextEncoding::Ansi, "\xC3\x28", "\xC3\x83\x28"},
        {"the mark before ASCII", "\xEF\xBB\xBF" "Code", TextEncoding::Utf8WithMark, "Code", "Code"},
        {"the mark before letters", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", TextEncoding::Utf8WithMark, "\xE9t\xE9",
         "\xC3\xA9t\xC3\xA9"},
        {"empty", "", TextEncoding::Ansi, "", ""},
    };
    for (const Case& c : cases) {
        const TextEncoding found = platform::DetectTextEncoding(c.bytes);
        EXPECT_EQ(found, c.encoding) << c.name;
        EXPECT_EQ(platform::TextFileToAnsi(c.bytes, found), c.text) << c.name;
        EXPECT_EQ(platform::TextFileToUnicode(c.bytes).toStdString(), c.shown) << c.name;
    }
    EXPECT_EQ(platform::AnsiToTextFile("M\xFCller", TextEncoding::Utf8), "M\xC3\xBCller");
    EXPECT_EQ(platform::AnsiToTextFile("M\xFCller", TextEncoding::Ansi), "M\xFCller");
}

// The first bytes of a file tell its encoding as the whole file would, though the cut may
// fall inside a character of UTF-8, which is then left out.
TEST(TextFiles, TheirFirstBytesReadAsTheWholeFileWould) {
    const struct {
        const char* name;
        std::string head;
        std::string text;
    } cases[] = {
        {"UTF-8 cut after a lead byte", "M\xC3\xBCller K\xC3", "M\xFCller K"},
        {"UTF-8 cut inside three bytes", "\xC3\xA9 \xE2\x82", "\xE9 "},
        {"UTF-8 whole to the end", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
        {"the mark and a cut",
         "\xEF\xBB\xBF"
         "ab\xC3",
         "ab"},
        {"Windows-1252 ending in a letter", "M\xFCller K\xF6", "M\xFCller K\xF6"},
        {"Windows-1252 ending in what looks like a lead byte", "caf\xE9", "caf\xE9"},
        {"ASCII", "a,b\r\n", "a,b\r\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::TextFileHeadToAnsi(c.head), c.text) << c.name;
}
