#include "controls/TProfileIO.h"

#include "controls/message_ids.h"
#include "platform/TXOwl.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A record with one field of every typed operation, moved by one reader/writer pair
// as the persisted classes do.
struct Record {
    int i = 0;
    unsigned int u = 0;
    unsigned short us = 0;
    short s = 0;
    Long32 l;
    double d = 0;
    double big = 0;
    ULong32 ul;
    char c = 0;
    unsigned char uc = 0;
    bool b = false;
    char text[64] = {};
    std::string str;
    TColor color;
    uint8_t raw[70] = {};
    uint8_t rawLong[3] = {};

    void Write(TIO& io) const {
        io.Write(i);
        io.Write(u);
        io.Write(us);
        io.Write(s);
        io.Write(l);
        io.Write(d);
        io.Write(big);
        io.Write(ul);
        io.Write(c);
        io.Write(uc);
        io.Write(b);
        io.Write(static_cast<const char*>(text));
        io.Write(str);
        io.Write(color);
        io.Write(static_cast<const void*>(raw), int(sizeof raw));
        io.Write(static_cast<const void*>(rawLong), Long32(sizeof rawLong));
    }
    void Read(TIO& io) {
        io.Read(i);
        io.Read(u);
        io.Read(us);
        io.Read(s);
        io.Read(l);
        io.Read(d);
        io.Read(big);
        io.Read(ul);
        io.Read(c);
        io.Read(uc);
        io.Read(b);
        io.Read(text, int(sizeof text));
        io.Read(str);
        io.Read(color);
        io.Read(static_cast<void*>(raw), int(sizeof raw));
        io.Read(static_cast<void*>(rawLong), Long32(sizeof rawLong));
    }
};

Record sampleRecord() {
    Record r;
    r.i = -123456;
    r.u = 4000000000u;
    r.us = 65535;
    r.s = -32768;
    r.l = std::numeric_limits<int32_t>::min();
    r.d = -1234.56789012;
    r.big = 1e300;
    r.ul = 4294967295u;
    r.c = '\xF0';
    r.uc = 250;
    r.b = true;
    std::strcpy(r.text, " A\r\nB\\C \"q\" ");
    r.str = std::string(5000, 'x');
    r.color = TColor::FromSysIndex(18);
    for (int k = 0; k < 70; ++k) r.raw[k] = uint8_t(k * 7);
    r.rawLong[0] = 0xAB;
    r.rawLong[2] = 0xFF;
    return r;
}

// The keys a stream takes from here on, in order.
std::vector<std::string> nextKeys(TProfileIO& io, int n) {
    std::vector<std::string> keys;
    for (int k = 0; k < n; ++k) {
        io.GetNextTopic();
        keys.push_back(io.GetCurrentKey());
    }
    return keys;
}

}  // namespace

TEST(TProfileIO, RoundTripLosesOnlyWhatTheFormLoses) {
    TempDir dir;
    std::string file = dir.file("label.lbt");
    const Record written = sampleRecord();
    {
        TProfileIO out(file.c_str());
        out.SetVersion(29);
        out.SetSection("GENERAL", "label");
        written.Write(out);
        EXPECT_FALSE(std::filesystem::exists(file)) << "the writes reach the disk once, at the end";
    }
    std::string ini = ReadFile(file);
    for (const char* line : {"Magic=-123456\r\n", "Version=4000000000\r\n", "PrnDevice=-1234.567890\r\n",
                             "PrnResX=4294967295\r\n", "PrnResY=-16\r\n", "nPromptVariables=250\r\n",
                             "nClockVariables=TRUE\r\n", "nGenVariables=\" A\\r\\nB\\hC \"q\" \"\r\n",
                             "nConcFunctions=2147483666\r\n", "nSubsetFunctions_3=c0c7ced5dce3\r\n",
                             "nLinFuncFunctions_1=ab00ff\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;

    Record read;
    TProfileIO in(file.c_str());
    in.SetVersion(29);
    in.SetSection("GENERAL", "label");
    read.Read(in);

    EXPECT_EQ(read.i, written.i);
    EXPECT_EQ(read.u, written.u);
    EXPECT_EQ(read.us, written.us);
    EXPECT_EQ(read.s, written.s);
    EXPECT_EQ(int32_t(read.l), int32_t(written.l));
    EXPECT_EQ(read.d, -1234.56789) << "six decimals";
    EXPECT_EQ(read.big, 1e300) << "a number of 308 characters reads whole";
    EXPECT_EQ(uint32_t(read.ul), 4294967295u);
    EXPECT_EQ(read.c, written.c);
    EXPECT_EQ(read.uc, written.uc);
    EXPECT_EQ(read.b, written.b);
    EXPECT_STREQ(read.text, written.text);
    EXPECT_EQ(read.str, written.str) << "a string reads whole, as in the binary form";
    EXPECT_EQ(read.color, written.color) << "a system colour with its high bit comes back";
    EXPECT_EQ(0, std::memcmp(read.raw, written.raw, sizeof read.raw));
    EXPECT_EQ(0, std::memcmp(read.rawLong, written.rawLong, sizeof read.rawLong));
}

TEST(TProfileIO, MissingKeysReadAsDefaults) {
    TempDir dir;
    std::string file = dir.file("empty.lbt");
    Record r = sampleRecord();
    TProfileIO in(file.c_str());
    in.SetSection("GENERAL", "label");
    r.Read(in);
    EXPECT_EQ(r.i, 0);
    EXPECT_EQ(uint32_t(r.ul), 0u);
    EXPECT_EQ(r.d, 0.0);
    EXPECT_EQ(r.c, 0);
    EXPECT_FALSE(r.b);
    EXPECT_STREQ(r.text, "");
    EXPECT_EQ(r.str, "");
    EXPECT_EQ(r.color, TColor(0u));
    EXPECT_EQ(r.raw[69], 0);
    EXPECT_FALSE(std::filesystem::exists(file)) << "reading creates no file";
}

// A record written where a reader stands gives the values of the keys its file leaves
// out; the keys the file has, and the keys before that place, read as the file says.
TEST(TProfileIO, KeysLeftOutReadAsARecordWrittenInTheirPlace) {
    TempDir dir;
    const std::string file = dir.file("partial.lbt");
    WriteFile(file, "[SPARE]\nnPromptVariables=7\nnGenVariables=9\nParam002=\"given\"\n");
    TProfileIO in(file.c_str());
    in.SetSection("SPARE", "varonly");
    int first = -1;
    in.Read(first);

    const std::unique_ptr<TProfileIO> defaults = TProfileIO::Follow(in);
    for (int value : {2, 3, 4}) defaults->Write(value);
    for (const char* text : {"one", "two", " blanks kept "}) defaults->Write(std::string(text));
    EXPECT_TRUE(defaults->FlushFile());
    EXPECT_EQ(ReadFile(file), "[SPARE]\nnPromptVariables=7\nnGenVariables=9\nParam002=\"given\"\n")
        << "a stream on no file writes nothing";

    in.SetMissingKeyValues(&defaults->GetWritten());
    int ints[3] = {};
    for (int& value : ints) in.Read(value);
    std::string texts[3];
    for (std::string& text : texts) in.Read(text);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(std::vector<int>(std::begin(ints), std::end(ints)), (std::vector<int>{2, 9, 4}));
    EXPECT_EQ(std::vector<std::string>(std::begin(texts), std::end(texts)),
              (std::vector<std::string>{"one", "given", " blanks kept "}));

    in.SetMissingKeyValues(nullptr);
    in.SetSection("SPARE", "varonly");
    for (int& value : ints) in.Read(value);
    EXPECT_EQ(ints[1], 0) << "without them the default of the type again";
}

TEST(TProfileIO, VersionFilterSkipsKeysOutsideTheirVersions) {
    TempDir dir;
    std::string file = dir.file("v.lbt");
    struct Case {
        int version;
        std::string afterPrnResY;
    };
    for (const Case& c : {Case{29, "nPromptVariables"}, Case{24, "nDatabases"}, Case{-1, "nDatabases"}}) {
        TProfileIO io(file.c_str());
        io.SetVersion(c.version);
        io.SetSection("GENERAL", "LABEL");
        std::vector<std::string> keys = nextKeys(io, 10);
        EXPECT_EQ(keys[8], "PrnResY");
        EXPECT_EQ(keys[9], c.afterPrnResY) << c.version;
    }
}

TEST(TProfileIO, SpareKeysAfterTheGroupEnds) {
    TempDir dir;
    std::string file = dir.file("s.lbt");
    TProfileIO io(file.c_str());
    io.SetSection("GENERAL", "varonly");
    EXPECT_EQ(nextKeys(io, 6), (std::vector<std::string>{"nPromptVariables", "nClockVariables", "nGenVariables",
                                                          "nDBVariables", "Param001", "Param002"}));
    io.SetSection("OTHER", "no such group");
    EXPECT_EQ(nextKeys(io, 5).back(), "Param001") << "an unknown group keeps the rows, from their start";

    {
        TProfileIO out(file.c_str());
        out.SetSection("X", "varonly");
        for (int k = 0; k < 7; ++k) out.Write(k);
    }
    TProfileIO in(file.c_str());
    in.SetSection("X", "varonly");
    int v = -1;
    for (int k = 0; k < 7; ++k) in.Read(v);
    EXPECT_EQ(v, 6) << "spare keys read back in the order written";
}

TEST(TProfileIO, CountedLists) {
    TempDir dir;
    std::string file = dir.file("c.lbt");
    {
        TProfileIO out(file.c_str());
        out.SetSection("ALGO1", "algof");
        out.Write(7);  // ID
        out.Write("check");  // Name
        out.Write(1);  // OperatorKind
        out.Write(2);  // nInputVars
        out.StartCounter(1);
        out.Write(11);
        out.Write(12);
        out.StopCounter();
        out.Write(0);  // nOutputVars
        out.StartCounter(1);  // OutVar, no items
        out.StopCounter();
        out.Write(true);
    }
    std::string ini = ReadFile(file);
    EXPECT_EQ(ini,
              "[ALGO1]\r\nID=7\r\nName=\"check\"\r\nOperatorKind=1\r\nnInputVars=2\r\nInVar1=11\r\nInVar2=12\r\n"
              "nOutputVars=0\r\nBasedOnQuantity=TRUE\r\n");

    TProfileIO io(file.c_str());
    io.SetSection("S", "variable");
    io.StartCounter(2);
    EXPECT_EQ(nextKeys(io, 4), (std::vector<std::string>{"ID1", "PromptOrder1", "ID2", "PromptOrder2"}));
    io.StopCounter();
    EXPECT_EQ(nextKeys(io, 1)[0], "Name");
}

// Flags read as users write them; a value that is none of them is refused, naming it.
TEST(TProfileIO, FlagsReadAsUsersWriteThem) {
    TempDir dir;
    const std::string file = dir.file("b.lbt");
    const struct {
        const char* value;
        bool expected;
    } cases[] = {{"TRUE", true},   {"true", true},   {"1", true},  {"yes", true}, {"YES", true}, {" True ", true},
                 {"FALSE", false}, {"false", false}, {"0", false}, {"no", false}, {"No", false}, {"", false}};
    for (const auto& c : cases) {
        WriteFile(file, std::string("[S]\nMagic=") + c.value + "\n");
        TProfileIO in(file.c_str());
        in.SetSection("S", "label");
        bool b = !c.expected;
        in.Read(b);
        EXPECT_EQ(b, c.expected) << "\"" << c.value << "\"";
    }
    for (const char* value : {"2", "maybe", "TRUEISH", "-1"}) {
        WriteFile(file, std::string("[S]\nMagic=") + value + "\n");
        TProfileIO in(file.c_str());
        in.SetSection("S", "label");
        bool b = false;
        try {
            in.Read(b);
            ADD_FAILURE() << value << " read as " << b;
        } catch (const TXOwl& refused) {
            EXPECT_EQ(refused.TextId(), TextReadFailed) << value;
            EXPECT_EQ(refused.Detail(), std::string("[S] Magic is ") + value + ", not TRUE or FALSE");
        }
    }
    WriteFile(file, "[S]\n");
    TProfileIO in(file.c_str());
    in.SetSection("S", "label");
    bool missing = true;
    in.Read(missing);
    EXPECT_FALSE(missing) << "a missing key without a value given for it";
}

// Counts and their sections: a count that is no whole number, and sections the count
// leaves out or names without the file having them, are damage naming the count's key.
TEST(TProfileIO, CountsNameExactlyTheirSections) {
    TempDir dir;
    const std::string file = dir.file("counts.lbt");
    const struct {
        const char* name;
        const char* text;
        int count;  // -1: refused
        const char* detail;
    } cases[] = {
        {"whole", "[GENERAL]\nMagic=2\n[TEXT1]\n[TEXT2]\n[TEXTS]\n[OTHER1]\n", 2, ""},
        {"signed", "[GENERAL]\nMagic=+1\n[text1]\n", 1, ""},
        {"missing key", "[GENERAL]\n", 0, ""},
        {"letters", "[GENERAL]\nMagic=abc\n[TEXT1]\n", -1, "[GENERAL] Magic is abc, not a whole number"},
        {"trailing letters", "[GENERAL]\nMagic=2x\n", -1, "[GENERAL] Magic is 2x, not a whole number"},
        {"empty", "[GENERAL]\nMagic=\n", -1, "[GENERAL] Magic is empty, not a whole number"},
        {"fraction", "[GENERAL]\nMagic=1.5\n", -1, "[GENERAL] Magic is 1.5, not a whole number"},
        {"negative", "[GENERAL]\nMagic=-1\n", -1, "Magic is -1, outside 0 to 32767"},
        {"section left out", "[GENERAL]\nMagic=1\n[TEXT1]\n[TEXT2]\n", -1,
         "Magic is 1, and the file also has section TEXT2"},
        {"section zero", "[GENERAL]\nMagic=1\n[TEXT0]\n[TEXT1]\n", -1,
         "Magic is 1, and the file also has section TEXT0"},
        {"section missing", "[GENERAL]\nMagic=3\n[TEXT1]\n[TEXT3]\n", -1,
         "Magic is 3, and the file has no section TEXT2"},
    };
    for (const auto& c : cases) {
        WriteFile(file, c.text);
        TProfileIO in(file.c_str());
        in.SetSection("GENERAL", "label");
        try {
            const int count = ReadCount(in);
            in.CheckCountedSections("TEXT%d", count);
            EXPECT_EQ(count, c.count) << c.name;
        } catch (const TXOwl& refused) {
            EXPECT_EQ(c.count, -1) << c.name << ": " << refused.Detail();
            EXPECT_EQ(refused.TextId(), TextReadFailed) << c.name;
            EXPECT_EQ(refused.Detail(), c.detail) << c.name;
        }
    }
}

TEST(TProfileIO, TextEscapes) {
    TempDir dir;
    std::string file = dir.file("t.lbt");
    WriteFile(file, "[S]\nMagic=\"a\\xb\\\"\nVersion=  plain  \nPrinterNotDefined=\"0123456789\"\n");
    TProfileIO in(file.c_str());
    in.SetSection("S", "label");
    char buffer[16];
    in.Read(buffer, 16);
    EXPECT_STREQ(buffer, "ab") << "an unknown escape and a lone backslash drop out";
    std::string s;
    in.Read(s);
    EXPECT_EQ(s, "plain");
    char small[5] = "x";
    try {
        in.Read(small, 5);
        ADD_FAILURE() << "read as " << small;
    } catch (const TXOwl& refused) {
        EXPECT_EQ(refused.TextId(), TextTooLong) << "refused as the binary form refuses it, not cut";
        EXPECT_EQ(refused.Detail(), "[S] PrinterNotDefined holds 10 characters, 4 fit");
    }
}

// A text of the most a text object holds, in lines, with escapes, comes back whole: its
// escaped form is longer than any read buffer of the old form.
TEST(TProfileIO, LongTextsWithEscapesReadWhole) {
    TempDir dir;
    const std::string file = dir.file("long.lbt");
    std::string text;
    for (int line = 0; line < 99; ++line)
        text += std::string(line ? 39 : 41, char('A' + line % 26)) + (line < 98 ? "\r\n" : "");
    text += std::string(4095 - text.size(), '\\');
    ASSERT_EQ(text.size(), 4095u);
    {
        TProfileIO out(file.c_str());
        out.SetSection("S", "label");
        out.Write(text.c_str());
    }
    TProfileIO in(file.c_str());
    in.SetSection("S", "label");
    std::vector<char> buffer(4096);
    in.Read(buffer.data(), int(buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), text);
}

TEST(TProfileIO, RawBlocksTake32BytesPerKey) {
    TempDir dir;
    std::string file = dir.file("r.lbt");
    {
        TProfileIO out(file.c_str());
        out.SetSection("S", "varonly");
        uint8_t block[33];
        for (int k = 0; k < 33; ++k) block[k] = uint8_t(0xF0 + k % 16);
        out.Write(static_cast<const void*>(block), 0);
        out.Write(static_cast<const void*>(block), 33);
    }
    EXPECT_EQ(ReadFile(file),
              "[S]\r\nnClockVariables_1=f0f1f2f3f4f5f6f7f8f9fafbfcfdfefff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff\r\n"
              "nClockVariables_2=f0\r\n");

    WriteFile(file, "[S]\nnPromptVariables_1=1Zff\n");
    TProfileIO in(file.c_str());
    in.SetSection("S", "varonly");
    uint8_t got[3] = {9, 9, 9};
    in.Read(static_cast<void*>(got), 3);
    EXPECT_EQ(got[0], 0x01) << "a pair converts up to its first non-hex character";
    EXPECT_EQ(got[1], 0xFF);
    EXPECT_EQ(got[2], 0x00) << "a missing pair gives 0";
}

TEST(TProfileIO, LayeredStreamsShareTheFile) {
    TempDir dir;
    std::string file = dir.file("l.lbt");
    {
        TProfileIO outer(file.c_str());
        outer.SetVersion(24);
        outer.SetSection("GENERAL", "label");
        outer.Write(1);
        {
            TProfileIO inner(outer);
            inner.SetSection("TEXT1", "text");
            inner.Write(301);
            inner.SetSection("OTHER", "label");
            EXPECT_EQ(nextKeys(inner, 10)[9], "nDatabases") << "the version filter comes along";
        }
        EXPECT_FALSE(std::filesystem::exists(file));
        outer.Write(29);
        EXPECT_TRUE(outer.FlushFile());
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_EQ(ReadFile(file), "[GENERAL]\r\nMagic=1\r\nVersion=29\r\n[TEXT1]\r\nKind=301\r\n");
}

TEST(TProfileIO, NothingHappensBeforeASectionIsChosen) {
    TempDir dir;
    std::string file = dir.file("n.lbt");
    TProfileIO io(file.c_str());
    io.Write(5);
    int v = 7;
    io.Read(v);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(io.FlushFile());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(TProfileIO, NumbersIgnoreACommaDecimalLocale) {
    TempDir dir;
    std::string file = dir.file("locale.lbt");
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps generates this locale";
    {
        TProfileIO out(file.c_str());
        out.SetSection("S", "varonly");
        out.Write(1.5);
        out.Write(Long32(-1234567));
    }
    std::string ini = ReadFile(file);
    WriteFile(file, ini + "[T]\nnPromptVariables=2.25\n");
    TProfileIO in(file.c_str());
    in.SetSection("S", "varonly");
    double d = 0;
    Long32 l;
    in.Read(d);
    in.Read(l);
    in.SetSection("T", "varonly");
    double e = 0;
    in.Read(e);
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(ini.find("nPromptVariables=1.500000\r\n"), std::string::npos) << ini;
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(int32_t(l), -1234567);
    EXPECT_EQ(e, 2.25);
}
