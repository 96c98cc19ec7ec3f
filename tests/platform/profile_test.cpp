#include "platform/profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

std::string get(const char* section, const char* key, const char* def, const std::string& file, uint32_t size = 256) {
    std::string buf(size, 'X');
    uint32_t n = GetPrivateProfileString(section, key, def, buf.data(), size, file.c_str());
    EXPECT_EQ(buf[n], '\0');
    return std::string(buf.data(), n);
}

}  // namespace

TEST(Profile, ReadsWithWindowsSemantics) {
    TempDir dir;
    std::string ini = dir.file("t.ini");
    WriteFile(ini,
              "; comment\r\n[Intl]\r\n sDecimal = , \r\nsQuoted=\"  a b \"\r\nsSingle='x'\r\nsHalf=\"y\r\n"
              "iNum= -42abc\r\n[ Other ]\r\nk=v\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        uint32_t size;
        std::string expected;
    };
    const Case cases[] = {
        {"intl", "SDECIMAL", "", 256, ","},     // names without regard to case, blanks trimmed
        {"Intl", "sQuoted", "", 256, "  a b "},  // one pair of quotes stripped, inner blanks kept
        {"Intl", "sSingle", "", 256, "x"},
        {"Intl", "sHalf", "", 256, "\"y"},       // an unmatched quote stays
        {"Intl", "missing", "dflt  ", 256, "dflt"},  // default loses trailing blanks
        {"Nope", "k", nullptr, 256, ""},
        {"other", "K", "", 256, "v"},
        {"Intl", "sQuoted", "", 4, "  a"},       // cut to the buffer
    };
    for (const auto& c : cases) EXPECT_EQ(get(c.section, c.key, c.def, ini, c.size), c.expected) << c.key;

    EXPECT_EQ(GetPrivateProfileInt("Intl", "iNum", 7, ini.c_str()), -42);
    EXPECT_EQ(GetPrivateProfileInt("Intl", "nothing", 7, ini.c_str()), 7);
    EXPECT_EQ(GetPrivateProfileInt("Intl", "sDecimal", 7, ini.c_str()), 0);
}

TEST(Profile, EnumeratesSectionsAndKeys) {
    TempDir dir;
    std::string ini = dir.file("t.ini");
    WriteFile(ini, "[A]\nx=1\ny=2\n[B]\n");
    std::string buf(64, 'X');
    uint32_t n = GetPrivateProfileString("A", nullptr, "", buf.data(), 64, ini.c_str());
    EXPECT_EQ(std::string(buf.data(), n + 1), std::string("x\0y\0\0", 5));
    n = GetPrivateProfileString(nullptr, nullptr, "", buf.data(), 64, ini.c_str());
    EXPECT_EQ(std::string(buf.data(), n + 1), std::string("A\0B\0\0", 5));
    n = GetPrivateProfileString("A", nullptr, "", buf.data(), 3, ini.c_str());
    EXPECT_EQ(n, 1u);  // a cut list reports size - 2
}

TEST(Profile, WritesKeepOtherLinesAndDelete) {
    TempDir dir;
    std::string ini = dir.file("sub/t.ini");
    WriteFile(ini, "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("C", "w", "4", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("B", "y", nullptr, ini.c_str()));
    EXPECT_EQ(ReadFile(ini), "; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\n[C]\r\nw=4\r\n");
    ASSERT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(ReadFile(ini), "; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[C]\r\nw=4\r\n");
}

// A schema file written elsewhere in UTF-8 (with or without its mark) reads as the
// model's Windows-1252, and a write keeps the file's encoding and what it does not touch.
TEST(Profile, UtfEightFilesReadAsWindows1252AndKeepTheirEncoding) {
    struct Case {
        const char* name;
        std::string mark;
    };
    for (const Case& c : {Case{"no mark", ""}, Case{"mark", "\xEF\xBB\xBF"}}) {
        TempDir dir;
        const std::string sch = dir.file("GOODS.SCH");
        WriteFile(sch, c.mark + "; \xE6\x9D\xB1\xE4\xBA\xAC\r\n[g\xC3\xBCter.csv]\r\nField1=Gr\xC3\xB6\xC3\x9F" "e,CHAR,5,0,0\r\n");
        EXPECT_EQ(get("G\xFCter.csv", "field1", "", sch), "Gr\xF6\xDF" "e,CHAR,5,0,0") << c.name;
        std::string buf(64, 'X');
        const uint32_t n = GetPrivateProfileString(nullptr, nullptr, "", buf.data(), 64, sch.c_str());
        EXPECT_EQ(std::string(buf.data(), n + 1), std::string("g\xFCter.csv\0\0", 11)) << c.name;
        ASSERT_TRUE(WritePrivateProfileString("g\xFCter.csv", "Field2", "Stra\xDF" "e,CHAR,3,0,5", sch.c_str()));
        EXPECT_EQ(ReadFile(sch), c.mark + "; \xE6\x9D\xB1\xE4\xBA\xAC\r\n[g\xC3\xBCter.csv]\r\nField1=Gr\xC3\xB6\xC3\x9F" "e,CHAR,5,0,0\r\n"
                                           "Field2=Stra\xC3\x9F" "e,CHAR,3,0,5\r\n")
            << c.name;
    }
    // A file in Windows-1252 stays so.
    TempDir dir;
    const std::string sch = dir.file("OLD.SCH");
    WriteFile(sch, "[old]\r\nField1=Gr\xF6\xDF" "e,CHAR,5,0,0\r\n");
    EXPECT_EQ(get("old", "Field1", "", sch), "Gr\xF6\xDF" "e,CHAR,5,0,0");
    ASSERT_TRUE(WritePrivateProfileString("old", "Field2", "M\xFCller,CHAR,3,0,5", sch.c_str()));
    EXPECT_EQ(ReadFile(sch), "[old]\r\nField1=Gr\xF6\xDF" "e,CHAR,5,0,0\r\nField2=M\xFCller,CHAR,3,0,5\r\n");
}

TEST(Profile, SessionKeepsOneCopyAndWritesOnce) {
    TempDir dir;
    std::string ini = dir.file("batch.ini");
    {
        platform::ProfileSession session(ini);
        for (int i = 0; i < 100; ++i)
            WritePrivateProfileString("S", ("k" + std::to_string(i)).c_str(), std::to_string(i).c_str(), ini.c_str());
        EXPECT_EQ(ReadFile(ini), "");  // nothing on disk yet
        EXPECT_EQ(GetPrivateProfileInt("S", "k42", -1, ini.c_str()), 42);  // reads see unsaved writes
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "k99", -1, ini.c_str()), 99);
}

TEST(Profile, WritesThatChangeNothingLeaveTheFileAlone) {
    TempDir dir;
    const std::string ini = dir.file("same.ini");
    WriteFile(ini, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(ini, old);
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "1", ini.c_str()));
    {
        platform::ProfileSession session(ini);
        WritePrivateProfileString("B", nullptr, nullptr, ini.c_str());
        WritePrivateProfileString("B", "y", "2", ini.c_str());
    }
    EXPECT_EQ(std::filesystem::last_write_time(ini), old) << "the same text is not written again";
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "3", ini.c_str()));
    EXPECT_EQ(ReadFile(ini), "[A]\r\nx=3\r\n[B]\r\ny=2\r\n");

    const std::string absent = dir.file("absent.ini");
    ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, absent.c_str()));
    EXPECT_TRUE(std::filesystem::exists(absent)) << "a write makes a missing file, as before";
}

// What a session for the run writes is read by every later call of the run and never
// reaches the file, whether the file was there or not; a change of the file on disk is
// read again (the run's entries go with the copy they were in), and a write to the file
// keeps its own entries and the run's.
TEST(Profile, ASessionForTheRunLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file
    };
    const Case cases[] = {{"no file", std::nullopt},
                          {"LF lines, no such section", std::string("[windows]\ndevice=PDF,PDF,PDF:\n")},
                          {"the section there", std::string("[PrinterPorts]\r\nOld=VORD,PDF:,\r\n")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string ini = dir.file("WIN.INI");
        if (c.file) WriteFile(ini, *c.file);
        {
            const platform::ProfileSession session(ini, platform::ProfileSession::Writes::ForTheRun);
            WritePrivateProfileString("PrinterPorts", nullptr, nullptr, ini.c_str());
            WritePrivateProfileString("PrinterPorts", "PDF", "PDF,PDF:,", ini.c_str());
        }
        EXPECT_EQ(get("PrinterPorts", "PDF", "none", ini), "PDF,PDF:,");
        EXPECT_EQ(get("PrinterPorts", "Old", "none", ini), "none");
        EXPECT_EQ(std::filesystem::exists(ini), c.file.has_value());
        if (c.file) {
            EXPECT_EQ(ReadFile(ini), *c.file);
        }

        WriteFile(ini, "[windows]\r\ndevice=Office,CUPS,CUPS:\r\n[PrinterPorts]\r\nOffice=CUPS,CUPS:,\r\n");
        EXPECT_EQ(get("windows", "device", "none", ini), "Office,CUPS,CUPS:") << "the file, changed since";
        EXPECT_EQ(get("PrinterPorts", "PDF", "none", ini), "none");

        {
            const platform::ProfileSession session(ini, platform::ProfileSession::Writes::ForTheRun);
            WritePrivateProfileString("PrinterPorts", "PDF", "PDF,PDF:,", ini.c_str());
        }
        ASSERT_TRUE(WritePrivateProfileString("Intl", "sDecimal", ",", ini.c_str()));
        EXPECT_EQ(ReadFile(ini), "[windows]\r\ndevice=Office,CUPS,CUPS:\r\n[PrinterPorts]\r\nOffice=CUPS,CUPS:,\r\n"
                                 "PDF=PDF,PDF:,\r\n[Intl]\r\nsDecimal=,\r\n");
    }
}

// A write that cannot be stored says so, and the run goes on with what it wrote: later
// reads, within a session or without, see it.
TEST(Profile, WritesThatCannotBeStoredStayForTheRun) {
    TempDir dir;
    // Its folder is a file: nothing can be stored there, whoever runs the test.
    WriteFile(dir.file("plain"), "");
    const std::string ini = dir.file("plain/kept.ini");
    EXPECT_FALSE(WritePrivateProfileString("PrinterPorts", "PDF", "PDF,PDF:", ini.c_str()));
    EXPECT_EQ(get("PrinterPorts", "PDF", "", ini), "PDF,PDF:");
    {
        platform::ProfileSession session(ini);
        WritePrivateProfileString("windows", "device", "PDF,PDF,PDF:", ini.c_str());
    }
    EXPECT_EQ(get("windows", "device", "", ini), "PDF,PDF,PDF:");
    EXPECT_EQ(get("PrinterPorts", "PDF", "", ini), "PDF,PDF:");
    EXPECT_FALSE(std::filesystem::exists(ini));
}

// A file that is there but cannot be read (a FIFO, a device, a folder in its place) reads
// as empty and is never written over: a write fails and what stands there stays.
TEST(Profile, AFileThatCannotBeReadIsNotWrittenOver) {
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini"), folder = dir.file("folder.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    for (const std::string& ini : {fifo, folder}) {
        SCOPED_TRACE(ini);
        EXPECT_EQ(get("windows", "device", "none", ini), "none");
        EXPECT_FALSE(WritePrivateProfileString("windows", "device", "PDF,PDF,PDF:", ini.c_str()));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(Profile, FileWithoutFolderLivesInTheSettingsFolder) {
    testing_support::ScopedSettingsFolder settings;
    ASSERT_TRUE(WriteProfileString("windows", "device", "PDF,PDF,PDF:"));
    EXPECT_EQ(ReadFile(settings.path() + "/WIN.INI"), "[windows]\r\ndevice=PDF,PDF,PDF:\r\n");
}

TEST(Profile, NumbersIgnoreTheProcessLocale) {
    TempDir dir;
    std::string ini = dir.file("t.ini");
    WriteFile(ini, "[A]\nn=1234567\n");
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps generates this locale";
    EXPECT_EQ(GetPrivateProfileInt("A", "n", 0, ini.c_str()), 1234567);
    std::setlocale(LC_ALL, "C");
}
