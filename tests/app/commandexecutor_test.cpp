/*
 * Feeds single job lines to ExecuteCommand and checks what they do to a fake client, to global
 * settings and to the messages shown. The fixture installs a small message table, an answerer that
 * records message boxes, temporary folders and a trace log, and it puts the globals back
 * afterwards. Run hands a line to ExecuteCommand; the tests then read the fake's Calls, the list
 * shown_, the trace log or captured stderr. A return of true lets the job go on to its next line,
 * false stops it. State carries over between the lines of one test, so a label must be open or
 * active before a line that prints.
 */
#include "FakeCommandClient.h"

#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "app/commandexecutor.h"
#include "services/messages.h"
#include "services/tracelog.h"

#include "platform/message_service.h"
#include "platform/paths.h"

#include "OutsideReaders.h"
#include "TestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include <sys/stat.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

struct Shown {
    std::string title, text;
};

// The language module, the answerer, the DeskTop settings and PrintJobName are shared by the whole
// process. A test that changes another global has to save and restore it here too, or the change
// reaches the tests that run after it.
class CommandExecutorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A line of this table is a message number, a tab and the text. Tests look for the text,
        // so an error set as 1021 is recognised by "Out of range". A test that provokes a further
        // message needs its number added here.
        module_ = TLanguageModule::FromText("LEXRES3.dll",
                                            "1002\tError\n1137\tSyntax error\n1138\tBad argument\n"
                                            "1141\tNo label\n1169\tCannot import\n1275\tSession open\n"
                                            "1276\tNo session\n1289\tNo such printer\n5506\tNot in a test run\n"
                                            "15019\tVariable %s not set\n1021\tOut of range\n6515\tAborted\n");
        SetLanguageModule(module_.get());
        // The answerer stands in for a real message box: it returns at once, so no test waits for
        // a user. It captures this, so it must be removed before the fixture is destroyed.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
            shown_.push_back({title, text});
            return platform::IDOK;
        });
        ErrorStack().Clear();
        // The values are matched to the members of saved_ by position. Swapping the two strings or
        // the two bools would still compile and would restore the wrong settings.
        saved_ = {DeskTop().LabelsDir, DeskTop().ImportDir, DeskTop().NoDDEWarning, DeskTop().Silent,
                  DeskTop().ImportFilterCount};
        DeskTop().LabelsDir = dir_.path();
        DeskTop().ImportDir = dir_.path();
        DeskTop().NoDDEWarning = false;
        DeskTop().Silent = false;
        // With no import filter IMPORTLABEL is refused with "Cannot import", so the import tests
        // raise this count first.
        DeskTop().ImportFilterCount = 0;
        PrintJobName.clear();
        // The log has a folder of its own, so listings of dir_ show only what the test and its job
        // lines put there.
        StartTraceLog(log_.file("VORDRUN.LOG"));
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the log is stopped while its folder
        // object still exists.
        StopTraceLog();
        platform::SetMessageAnswerer(nullptr);
        // The global holds a plain pointer to what module_ owns; it has to be dropped before the
        // unique_ptr frees the module.
        SetLanguageModule(nullptr);
        ErrorStack().Clear();
        DeskTop().LabelsDir = saved_.labels;
        DeskTop().ImportDir = saved_.import;
        DeskTop().NoDDEWarning = saved_.quiet;
        DeskTop().Silent = saved_.silent;
        DeskTop().ImportFilterCount = saved_.filters;
        PrintJobName.clear();
    }

    // The last argument asks for conversion from the OEM code page, and the UTF-8 argument keeps
    // its default. A line given to Run is therefore read in code page 850 until OEMTOANSI OFF has
    // run.
    bool Run(const char* line, int source = kJobRun) { return ExecuteCommand(app_, source, line, true); }
    // LABEL looks for a real file, so one must exist on disk even though the fake does the
    // opening. The full path is returned because that is the form the fake records in Calls.
    std::string Label(const std::string& name) {
        WriteFile(dir_.file(name), "label");
        return dir_.file(name);
    }
    std::string Trace() const { return ReadFile(log_.file("VORDRUN.LOG")); }
    bool ShownOnce(const std::string& text) const {
        // The size is tested first, so front() is never reached on an empty list; two messages
        // count as a failure just as none does.
        return shown_.size() == 1 && shown_.front().text.find(text) != std::string::npos;
    }

    struct {
        std::string labels, import;
        bool quiet = false, silent = false;
        int filters = 0;
    } saved_;
    TempDir dir_, log_;
    std::unique_ptr<TLanguageModule> module_;
    std::vector<Shown> shown_;
    FakeCommandClient app_;
};

TEST_F(CommandExecutorTest, LabelFindsBareNamesInTheLabelsFolder) {
    const std::string demo = Label("demo.lbl");
    // The line gives no folder, no extension and another case, and still has to lead to demo.lbl
    // in LabelsDir.
    EXPECT_TRUE(Run("LABEL Demo"));
    ASSERT_NE(app_.Command(), nullptr);
    EXPECT_EQ(app_.Command()->Path, demo);
    // Owned tells that the job itself opened the label. A label that was already open and is only
    // adopted leaves it false, as a later test checks.
    EXPECT_TRUE(app_.Owned);
    EXPECT_EQ(app_.View, FakeCommandClient::ViewOf(app_.Command()));

    // The same file again keeps the label open; a mixed-case extension is an extension.
    EXPECT_TRUE(Run("LABEL DEMO.Lbl"));
    EXPECT_EQ(app_.OpenCount(), 1);
    // The whole list is compared, so a second open of the same file would show up here.
    EXPECT_EQ(app_.Calls, std::vector<std::string>{"open " + demo});
}

TEST_F(CommandExecutorTest, LabelPathsGoThroughThePathLayer) {
    std::filesystem::create_directories(dir_.file("Jobs"));
    // The file is Jobs/shelf.lbt and the line says C:\JOBS\Shelf.LBT. The drive has to be mapped
    // to the test folder, the backslashes turned into separators, and both folder and file found
    // in spite of their case.
    const std::string shelf = Label("Jobs/shelf.lbt");
    ::setenv("BRIMVALE_DRIVE_C", dir_.path().c_str(), 1);
    EXPECT_TRUE(Run("LABEL C:\\JOBS\\Shelf.LBT"));
    ::unsetenv("BRIMVALE_DRIVE_C");
    // The drive mapping is already removed at this point, so a fatal failure here cannot leave the
    // variable set for later tests.
    ASSERT_NE(app_.Command(), nullptr);
    EXPECT_EQ(app_.Command()->Path, shelf);

    const std::string other = Label("Jobs/other.lbl");
    // A quoted path of this system takes the same route: jobs/OTHER has the wrong case and no
    // extension, and Jobs/other.lbl is found.
    EXPECT_TRUE(Run(("LABEL \"" + dir_.file("jobs/OTHER") + "\"").c_str()));
    EXPECT_EQ(app_.Command()->Path, other);
    // The label the job opened was closed when the next one came.
    EXPECT_FALSE(app_.Documents.front().Open);
}

TEST_F(CommandExecutorTest, LabelAdoptsAnOpenLabelAndKeepsARefusingOne) {
    const std::string mine = Label("mine.lbl");
    FakeDocument* user = app_.AddDocument(mine);
    // The path found for "mine" is that of a document already open, so that document becomes the
    // command label. Nothing is opened, and Owned stays false because the job did not open it.
    EXPECT_TRUE(Run("LABEL mine"));
    EXPECT_EQ(app_.Command(), user);
    EXPECT_FALSE(app_.Owned);
    EXPECT_TRUE(app_.Calls.empty());

    Label("a.lbl");
    Label("b.lbl");
    EXPECT_TRUE(Run("LABEL a"));
    FakeDocument* a = app_.Command();
    // From here the fake refuses to close a, which LABEL b has to do first because the job opened
    // a itself.
    a->RefuseClose = true;
    // A label that refuses to close stays the command label and the job goes on.
    EXPECT_TRUE(Run("LABEL b"));
    EXPECT_EQ(app_.Command(), a);
    EXPECT_TRUE(app_.Owned);
    // The line returned true, so the trace log has to tell that b was passed over.
    EXPECT_NE(Trace().find("is not opened"), std::string::npos);

    // A missing file stops the job, saying so.
    a->RefuseClose = false;
    EXPECT_FALSE(Run("LABEL missing"));
    // After a missing file there is no command label at all; the job does not fall back to a.
    EXPECT_EQ(app_.Doc, nullptr);
    EXPECT_NE(Trace().find("LABEL: cannot open the label " + dir_.file("missing.lbl")), std::string::npos);
}

TEST_F(CommandExecutorTest, SetNeedsALabelAndReportsTheVariable) {
    EXPECT_FALSE(Run("SET Name=1"));
    EXPECT_TRUE(ShownOnce("No label"));
    shown_.clear();

    Label("demo.lbl");
    ASSERT_TRUE(Run("LABEL demo"));
    // Variable names are cut to 13 characters: the 16 letters A to P arrive as A to M. The two
    // numbers after the value are passed on unchanged.
    EXPECT_TRUE(Run("SET ABCDEFGHIJKLMNOP=x,1,2"));
    EXPECT_EQ(app_.Calls.back(), "set " + dir_.file("demo.lbl") + " ABCDEFGHIJKLM=x,1,2");

    // The fake fails this variable with error 1021, which the message table turns into "Out of
    // range".
    app_.VariableErrors["Name"] = 1021;
    EXPECT_FALSE(Run("SET Name=\"99\""));
    // Cause and consequence come in a single box: the text of the error and the "Variable %s not
    // set" message with the name filled in.
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].text.find("Out of range"), std::string::npos);
    EXPECT_NE(shown_[0].text.find("Variable Name not set"), std::string::npos);

    // With "NoDDEWarning" a failed SET is passed over in silence.
    shown_.clear();
    DeskTop().NoDDEWarning = true;
    EXPECT_TRUE(Run("SET Name=99"));
    EXPECT_TRUE(shown_.empty());
}

TEST_F(CommandExecutorTest, SetValuesStayUnconvertedAfterOemToAnsiOff) {
    Label("demo.lbl");
    ASSERT_TRUE(Run("LABEL demo"));
    // Byte 0x81 is ü in code page 850, and ü is 0xFC in Windows-1252. The comma in the searched
    // text ends the value, so the check also proves that nothing follows the one byte.
    ASSERT_TRUE(Run("SET V=\x81"));
    EXPECT_NE(app_.Calls.back().find("V=\xFC,"), std::string::npos);
    ASSERT_TRUE(Run("OEMTOANSI OFF"));
    ASSERT_TRUE(Run("SET V=\x81"));
    EXPECT_NE(app_.Calls.back().find("V=\x81,"), std::string::npos);
    // The switch holds for every later job of the run, even when a caller asks to convert.
    EXPECT_TRUE(ExecuteCommand(app_, kJobRun, "SET V=\x81", true));
    EXPECT_NE(app_.Calls.back().find("V=\x81,"), std::string::npos);
    // The switch outranks the caller's argument in this direction too: after ON the next line
    // passes false and its byte is converted all the same.
    ASSERT_TRUE(Run("OEMTOANSI on"));
    EXPECT_TRUE(ExecuteCommand(app_, kJobRun, "SET V=\x81", false));
    EXPECT_NE(app_.Calls.back().find("V=\xFC,"), std::string::npos);
}

// A line of a job in UTF-8 gives its value in UTF-8 whatever OEMTOANSI says; a value
// holding a character Windows-1252 cannot hold is refused, never set with a '?'.
TEST_F(CommandExecutorTest, SetValuesComeInTheJobsEncoding) {
    struct Case {
        const char* line;
        bool utf8;
        const char* oem;  // an OEMTOANSI line run before, or null
        const char* set;  // the value set (Windows-1252), or null when the line fails
    };
    // For the UTF-8 rows OEMTOANSI makes no difference; for the others it chooses the code page.
    // Byte 0xB0 shows this: in code page 850 it is a shaded block, which Windows-1252 lacks, so
    // the line fails. After OFF it is already Windows-1252 and passes unchanged.
    const Case cases[] = {
        {"SET V=M\xC3\xBCller", true, nullptr, "M\xFCller"},
        {"SET V=\"\xE2\x82\xAC 5\"", true, "OEMTOANSI ON", "\x80 5"},
        {"SET V=M\xC3\xBCller", true, "OEMTOANSI OFF", "M\xFCller"},
        {"SET V=Cafe\xCC\x81", true, nullptr, "Caf\xE9"},  // e and a combining acute: é
        {"SET V=Cafx\xCC\x81", true, nullptr, nullptr},    // an acute on x has no place
        {"SET V=\xE6\x9D\xB1", true, nullptr, nullptr},
        {"SET V=a\xF0\x9F\x99\x82", true, nullptr, nullptr},
        {"SET V=M\x81ller", false, nullptr, "M\xFCller"},
        {"SET V=a\xB0", false, nullptr, nullptr},
        {"SET V=a\xB0", false, "OEMTOANSI OFF", "a\xB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.oem ? std::string(" after ") + c.oem : std::string()));
        // A new client also forgets the OEMTOANSI OFF of an earlier row. Without this the row with
        // byte 0x81 would no longer be converted and would fail.
        app_ = FakeCommandClient();
        Label("demo.lbl");
        ASSERT_TRUE(Run("LABEL demo"));
        if (c.oem) {
            ASSERT_TRUE(Run(c.oem));
        }
        // The capture starts only after the fatal checks. GoogleTest allows one stderr capture at
        // a time, so returning from the test with one still running would break the next one.
        testing::internal::CaptureStderr();
        const bool goesOn = ExecuteCommand(app_, kJobRun, c.line, true, c.utf8);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(goesOn, c.set != nullptr);
        if (c.set) {
            // A SET line without a position reaches the client with -9999 in both places.
            EXPECT_EQ(app_.Calls.back(), "set " + dir_.file("demo.lbl") + " V=" + c.set + ",-9999,-9999");
            EXPECT_TRUE(said.empty()) << said;
        } else {
            // Searching backwards from position 0 tests whether the text starts with "set "; the
            // last call must still be the one that opened the label.
            EXPECT_NE(app_.Calls.back().rfind("set ", 0), 0u) << "nothing is set";
            EXPECT_NE(said.find("the label's code page (Windows-1252) cannot hold; the value is refused."),
                      std::string::npos)
                << said;
            // A return of false is not enough to tell a failure, since RETURN ends a job with
            // false as well; JobFailed has to be set too.
            EXPECT_TRUE(app_.JobFailed);
        }
    }
}

// Every text of a line is read in its job's encoding, once: the names of labels, ports,
// print jobs and files are the UTF-8 names of this system, a message is shown as
// written, and what goes into the label (a variable's name and value, a printer's name)
// is in the labels' code page. "Größe" in UTF-8, in code page 850 and in Windows-1252.
TEST_F(CommandExecutorTest, EveryTextOfALineIsReadInItsEncoding) {
    struct Case {
        const char* name;
        std::string word;  // "Größe" as the job file writes it
        bool utf8;
        const char* oem;  // an OEMTOANSI line run before, or null
    };
    // The literals are split before the "e" because a hex escape takes in all hex digits that
    // follow it, and "e" is one of them.
    const Case cases[] = {
        {"utf8",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         true, nullptr},
        {"utf8 after OEMTOANSI OFF",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         true, "OEMTOANSI OFF"},
        {"dos",
         "Gr\x94\xE1"
         "e",
         false, nullptr},
        {"windows",
         "Gr\xF6\xDF"
         "e",
         false, "OEMTOANSI OFF"},
    };
    // Whatever the encoding of the line, the results have two forms: UTF-8 for files, port and
    // print job name, and Windows-1252 for what goes to the label or into a message box.
    const std::string word = "Größe", inLabel =
                                          "Gr\xF6\xDF"
                                          "e";
    const std::string label = Label(word + ".lbl"), port = dir_.file(word + ".pdf");
    const std::string made = dir_.file(word + ".new"), gone = dir_.file(word + ".old");
    // One filter is enough for the import below, which names no library and therefore uses index
    // 0.
    DeskTop().ImportFilterCount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_ = FakeCommandClient();
        // The fake gets the printer under its Windows-1252 name, so PRINTER succeeds only if the
        // name was converted.
        app_.Printers.insert(inLabel);
        shown_.clear();
        PrintJobName.clear();
        // The case before deleted this file and created the other one. Both are reset, since
        // CREATEFILE keeps an existing file and a leftover would hide a line that did nothing.
        WriteFile(gone, "old");
        std::filesystem::remove(made);
        const std::string w = c.word;
        const auto run = [&](const std::string& line) {
            return ExecuteCommand(app_, kJobRun, line.c_str(), true, c.utf8);
        };
        if (c.oem) {
            ASSERT_TRUE(run(c.oem));
        }
        ASSERT_TRUE(run("LABEL " + w));
        // A name of twelve characters, fourteen bytes in UTF-8.
        EXPECT_TRUE(run("SET " + w + "nangabe=\"" + w + " 1\""));
        EXPECT_TRUE(run("PRINTER " + w));
        EXPECT_TRUE(run("PORT \"" + dir_.file(w) + ".pdf\""));
        EXPECT_TRUE(run("PRINT 1"));
        EXPECT_TRUE(run("PRINTJOBNAME " + w));
        EXPECT_TRUE(run("CREATEFILE " + dir_.file(w) + ".new"));
        EXPECT_TRUE(run("DELETEFILE " + dir_.file(w) + ".old"));
        EXPECT_TRUE(run("IMPORTLABEL " + dir_.file(w) + ".dat," + dir_.file(w) + ".lbl"));
        EXPECT_TRUE(run("MESSAGEBOX \"" + w + " done\"," + w));
        // The name Größenangabe must arrive whole. It has 12 characters and so stays below the cut
        // at 13, but counted as 14 bytes of UTF-8 it would lose its last letter. The lines that
        // leave no call, such as PORT and CREATEFILE, are checked through the port in the print
        // call or by the checks that follow.
        EXPECT_EQ(app_.Calls, (std::vector<std::string>{
                                  "open " + label,
                                  "set " + label + " " + inLabel + "nangabe=" + inLabel + " 1,-9999,-9999",
                                  "printer " + label + " " + inLabel,
                                  "print " + label + " 1,0 port=" + port + " source=1",
                                  "import 0,0 " + dir_.file(word + ".dat"),
                                  "save " + label,
                              }));
        EXPECT_EQ(PrintJobName, word);
        EXPECT_EQ(ReadFile(made), "VORD Label");
        EXPECT_FALSE(std::filesystem::exists(gone));
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].text, inLabel + " done");
        EXPECT_EQ(shown_[0].title, inLabel);
        EXPECT_FALSE(app_.JobFailed);
    }
}

// What labels cannot hold refuses a line that would put it into the label; a name of a
// file may hold it.
TEST_F(CommandExecutorTest, NamesOfFilesHoldWhatLabelsCannot) {
    Label("demo.lbl");
    ASSERT_TRUE(ExecuteCommand(app_, kJobRun, "LABEL demo", true, true));
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";
    EXPECT_TRUE(ExecuteCommand(app_, kJobRun, ("CREATEFILE " + dir_.file(tokyo)).c_str(), true, true));
    EXPECT_EQ(ReadFile(dir_.file(tokyo)), "VORD Label");
    // A box-drawing character of code page 850 in a name is that character.
    EXPECT_TRUE(Run(("CREATEFILE " + dir_.file("a\xB0"
                                               "b"))
                        .c_str()));
    EXPECT_EQ(ReadFile(dir_.file("a\xE2\x96\x91"
                                 "b")),
              "VORD Label");
    testing::internal::CaptureStderr();
    // The refusal quotes the first character that does not fit, here the first of the two, while
    // the line itself is repeated in full.
    EXPECT_FALSE(ExecuteCommand(app_, kJobRun, ("SET " + tokyo + "=1").c_str(), true, true));
    EXPECT_FALSE(ExecuteCommand(app_, kJobRun, ("PRINTER " + tokyo).c_str(), true, true));
    EXPECT_FALSE(
        Run("PRINTER a\xB0"
            "b"));
    // The third line was read in code page 850, yet the message shows its byte 0xB0 as UTF-8, the
    // same form in which file names are made.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "SET " + tokyo +
                  "=1: the value holds \"\xE6\x9D\xB1\", which the label's code page (Windows-1252) "
                  "cannot hold; the value is refused.\n"
                  "PRINTER " +
                  tokyo +
                  ": the value holds \"\xE6\x9D\xB1\", which the label's code page (Windows-1252) "
                  "cannot hold; the value is refused.\n"
                  "PRINTER a\xE2\x96\x91"
                  "b: the value holds \"\xE2\x96\x91\", which the label's code page "
                  "(Windows-1252) cannot hold; the value is refused.\n");
    // Only the opening of the label is recorded: the refused SET and PRINTER lines never reached
    // the client.
    EXPECT_EQ(app_.Calls, std::vector<std::string>{"open " + dir_.file("demo.lbl")});
}

// A line read in UTF-8 names what it names as written, however many different
// characters beyond the labels' code page it holds: generated names of print jobs, each
// of up to 240 characters drawn from ASCII, Windows-1252's upper half, Chinese and emoji
// (beyond Unicode's first plane), with one to all of them different; PORT and
// PRINTJOBNAME read them back whole, the seed of a failing name printed.
TEST_F(CommandExecutorTest, ALineReadsAsWrittenHoweverManyOfItsCharactersDiffer) {
    const auto pick = [](std::mt19937& random, int kind) -> char32_t {
        switch (kind) {
            // The set has exactly 16 characters, so the index cannot reach the terminating null.
            // It holds no double quote, because the name is put between quotes in the lines below.
            case 0: return U"abcXYZ019 ,=-_.\\"[random() % 16];
            case 1: return char32_t(0xC0 + random() % 0x40);
            case 2: return char32_t(0x4E00 + random() % 0x5000);
            // Characters in this range take two units in UTF-16 and four bytes in UTF-8, so code
            // that counts units as characters would split them.
            default: return char32_t(0x1F300 + random() % 0x300);
        }
    };
    for (unsigned seed = 1; seed <= 80; ++seed) {
        // The generator is made anew for each seed, so a failing name depends on its own seed and
        // not on the names before it.
        std::mt19937 random(seed);
        const int length = 1 + int(random() % 240);
        // A pool of `different` characters, from which the name draws.
        const int different = 1 + int(random() % unsigned(length));
        std::u32string pool;
        // Duplicates are drawn again, so the pool ends with exactly the wanted number of different
        // characters. The loop ends because the ranges hold far more than the 240 that can be
        // asked for.
        while (int(pool.size()) < different) {
            const char32_t c = pick(random, int(random() % 4));
            if (pool.find(c) == std::u32string::npos) pool += c;
        }
        // The name starts as the whole pool, so each pool character occurs at least once. With a
        // length of 10 and 3 different characters, 7 more are drawn from the pool; the shuffle
        // then hides where the pool ended.
        std::u32string name = pool;
        while (int(name.size()) < length) name += pool[random() % pool.size()];
        std::shuffle(name.begin(), name.end(), random);
        const std::string text = QString::fromStdU32String(name).toStdString();
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + text);
        // Both values still hold the previous name and are emptied, so that a line without effect
        // cannot pass for a correct one.
        PrintJobName.clear();
        app_.CmdPort().clear();
        ASSERT_TRUE(ExecuteCommand(app_, kJobRun, ("PRINTJOBNAME \"" + text + "\"").c_str(), true, true));
        ASSERT_TRUE(ExecuteCommand(app_, kJobRun, ("PORT \"" + text + "\"").c_str(), true, true));
        EXPECT_EQ(PrintJobName, text);
        EXPECT_EQ(app_.CmdPort(), text);
    }
}

// Every byte of code page 850, and of Windows-1252 after OEMTOANSI OFF, names a file as
// the C library reads it, and goes into a label as the C library writes it in
// Windows-1252, or is refused where Windows-1252 has no such character.
TEST_F(CommandExecutorTest, EveryByteOfTheOldCodePagesReadsAsTheSystemReadsIt) {
    Label("demo.lbl");
    ASSERT_TRUE(Run("LABEL demo"));
    // The order matters: OEMTOANSI OFF stays in force for this client, so code page 850 has to be
    // tested before it is switched off.
    for (const char* codePage : {"CP850", "CP1252"}) {
        if (std::string(codePage) == "CP1252") {
            ASSERT_TRUE(Run("OEMTOANSI OFF"));
        }
        for (int i = 0x80; i < 0x100; ++i) {
            const std::string byte(1, static_cast<char>(i));
            const std::optional<std::string> utf8 = testing_support::SystemConverted(byte, codePage, "UTF-8");
            // Bytes that the code page leaves undefined, such as 0x81 in Windows-1252, have no
            // expected result and are skipped.
            if (!utf8) continue;
            SCOPED_TRACE(std::string(codePage) + " byte " + std::to_string(i));
            // A folder for each byte keeps the listing down to one name, and keeps a name from
            // meeting an earlier one that differs only in case.
            const std::string folder = dir_.file(std::string(codePage) + "-" + std::to_string(i));
            std::filesystem::create_directory(folder);
            EXPECT_TRUE(Run(("CREATEFILE " + folder + "/n" + byte).c_str()));
            EXPECT_EQ(testing_support::FolderEntries(folder), std::vector<std::string>{"n" + *utf8});
            // An empty optional means that Windows-1252 lacks the character; the SET line must
            // then return false and leave Calls empty.
            const std::optional<std::string> inLabel = testing_support::SystemConverted(*utf8, "UTF-8", "CP1252");
            app_.Calls.clear();
            testing::internal::CaptureStderr();
            EXPECT_EQ(Run(("SET V=v" + byte).c_str()), inLabel.has_value());
            // The captured text is dropped on purpose: it only keeps the many refusals out of the
            // test output.
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(app_.Calls, inLabel ? std::vector<std::string>{"set " + dir_.file("demo.lbl") + " V=v" +
                                                                     *inLabel + ",-9999,-9999"}
                                          : std::vector<std::string>{});
        }
    }
}

TEST_F(CommandExecutorTest, PrintTakesTheActiveLabelAndThePort) {
    // There is neither a command label nor an active one yet, so PRINT has nothing to print.
    EXPECT_FALSE(Run("PRINT 5"));
    EXPECT_TRUE(ShownOnce("No label"));

    FakeDocument* active = app_.AddDocument("/somewhere/active.lbl");
    app_.Active = active;
    EXPECT_TRUE(Run("PORT out.pdf"));
    EXPECT_TRUE(Run("PRINT 5,2"));
    EXPECT_EQ(app_.Calls.back(), "print /somewhere/active.lbl 5,2 port=out.pdf source=1");
    // PRINT made the active label the command label, but did not take ownership, since the user
    // had opened it.
    EXPECT_EQ(app_.Command(), active);
    EXPECT_FALSE(app_.Owned);
    EXPECT_FALSE(app_.CommandPrintRunning);

    // UNLIMITED reaches the client as -1, while a negative number written in the line prints
    // nothing, as the next test shows.
    EXPECT_TRUE(Run("PRINT UNLIMITED"));
    EXPECT_EQ(app_.Calls.back(), "print /somewhere/active.lbl -1,0 port=out.pdf source=1");

    app_.PrintClient = false;
    EXPECT_FALSE(Run("PRINT 1"));
}

TEST_F(CommandExecutorTest, PrintOfNothingGoesOnAndSaysSo) {
    app_.Active = app_.AddDocument("/x/a.lbl");
    // Zero, a word and a negative number are treated alike: no call to the client, and the job
    // goes on.
    for (const char* line : {"PRINT 0", "PRINT abc", "PRINT -3"}) {
        EXPECT_TRUE(Run(line)) << line;
    }
    EXPECT_EQ(app_.Calls.size(), 0u);
    EXPECT_NE(Trace().find("PRINT 0: nothing is printed"), std::string::npos);
    EXPECT_NE(Trace().find("PRINT -3: nothing is printed"), std::string::npos);
}

TEST_F(CommandExecutorTest, FailedPrintStopsTheJobAndClearsItsFlag) {
    app_.Active = app_.AddDocument("/x/a.lbl");
    app_.PrintFailure = 6515;
    EXPECT_FALSE(Run("PRINT 3"));
    // The flag must come down on the failure path too, because the job stops here and no later
    // line would clear it.
    EXPECT_FALSE(app_.CommandPrintRunning);
    EXPECT_NE(Trace().find("PRINT failed: Aborted"), std::string::npos);
}

TEST_F(CommandExecutorTest, CloseDuringAPrintWaitsForIt) {
    Label("demo.lbl");
    ASSERT_TRUE(Run("LABEL demo"));
    // It starts as true so that the test also fails if the callback is never run.
    bool closedDuringPrint = true;
    // The callback runs in the middle of PRINT, so FILECLOSE is executed while the outer line is
    // still at work. It has to return true at once and leave the closing to PRINT.
    app_.DuringPrint = [&] {
        EXPECT_TRUE(Run("FILECLOSE"));
        closedDuringPrint = !app_.Documents.front().Open;
    };
    EXPECT_TRUE(Run("PRINT 1"));
    EXPECT_FALSE(closedDuringPrint);
    EXPECT_FALSE(app_.Documents.front().Open);
    EXPECT_EQ(app_.Doc, nullptr);
    // The postponed request must be used up by the close that followed the print.
    EXPECT_FALSE(app_.CloseRequested);

    // FILECLOSE closes a label the user opened too.
    FakeDocument* user = app_.AddDocument("/x/user.lbl");
    app_.Active = user;
    // The callback would run FILECLOSE inside the next print and close the label before LABELCLOSE
    // is tried.
    app_.DuringPrint = nullptr;
    ASSERT_TRUE(Run("PRINT 1"));
    EXPECT_TRUE(Run("LABELCLOSE"));
    EXPECT_FALSE(user->Open);
    EXPECT_TRUE(Run("FILECLOSE"));  // nothing left to close
}

TEST_F(CommandExecutorTest, SessionCommands) {
    Label("demo.lbl");
    ASSERT_TRUE(Run("LABEL demo"));
    EXPECT_FALSE(Run("SESSIONPRINT 1"));
    EXPECT_TRUE(ShownOnce("No session"));
    shown_.clear();

    ASSERT_TRUE(Run("PORT LPT1:"));
    EXPECT_TRUE(Run("SESSIONSTART"));
    EXPECT_TRUE(app_.SessionActive);
    // During a session the flag stays up between lines, unlike with PRINT, which lowers it before
    // it returns.
    EXPECT_TRUE(app_.CommandPrintRunning);
    EXPECT_EQ(app_.Calls.back(), "sessionstart " + dir_.file("demo.lbl") + " port=LPT1: source=1");

    // The commands that would disturb the session are refused.
    for (const char* line : {"LABEL demo", "PRINT 1", "QUIT", "RETURN", "PORT x", "FILECLOSE", "PRINTER PDF",
                             "PRINTJOBNAME x"}) {
        shown_.clear();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_TRUE(ShownOnce("Session open")) << line;
    }
    // QUIT was among the refused lines; its return of false looks like a normal end, so the window
    // shows that it did nothing.
    EXPECT_TRUE(app_.MainWindowOpen);
    // SET is still allowed, so values can change between two SESSIONPRINT lines of the same
    // session.
    EXPECT_TRUE(Run("SET V=1"));
    EXPECT_TRUE(Run("SESSIONPRINT 3,1"));
    EXPECT_EQ(app_.Calls.back(), "sessionprint 3,1");

    // A second SESSIONSTART ends the open session first.
    const size_t before = app_.Calls.size();
    EXPECT_TRUE(Run("SESSIONSTART"));
    // Exactly two calls are added: the end of the old session and the start of the new one.
    ASSERT_EQ(app_.Calls.size(), before + 2);
    EXPECT_EQ(app_.Calls[before], "sessionend");
    EXPECT_TRUE(app_.SessionActive);
    EXPECT_NE(Trace().find("SESSIONSTART: the open print session is ended first"), std::string::npos);

    EXPECT_TRUE(Run("SESSIONEND"));
    EXPECT_FALSE(app_.SessionActive);
    EXPECT_FALSE(app_.CommandPrintRunning);
    EXPECT_EQ(app_.Calls.back(), "sessionend");
}

TEST_F(CommandExecutorTest, SessionFailuresLeaveNothingRunning) {
    Label("demo.lbl");
    ASSERT_TRUE(Run("LABEL demo"));

    // A failed start must leave neither flag set, or the lines after it would be refused as if a
    // session were open.
    app_.SessionStartFailure = 32742;
    EXPECT_FALSE(Run("SESSIONSTART"));
    EXPECT_FALSE(app_.SessionActive);
    EXPECT_FALSE(app_.CommandPrintRunning);
    app_.SessionStartFailure = 0;

    ASSERT_TRUE(Run("SESSIONSTART"));
    app_.PrintFailure = 32742;
    EXPECT_FALSE(Run("SESSIONPRINT 4"));
    // The failing SESSIONPRINT ends the session itself, so the job needs no SESSIONEND after it.
    EXPECT_EQ(app_.Calls.back(), "sessionend");
    EXPECT_FALSE(app_.SessionActive);
    EXPECT_FALSE(app_.CommandPrintRunning);
    app_.PrintFailure = 0;

    ASSERT_TRUE(Run("SESSIONSTART"));
    app_.SessionEndFailure = 32742;
    // A failure to end the session does not stop the job, and the session still counts as over.
    EXPECT_TRUE(Run("SESSIONEND"));
    EXPECT_FALSE(app_.SessionActive);
    EXPECT_FALSE(app_.CommandPrintRunning);
    EXPECT_TRUE(Run("PRINT 1"));  // no session left to refuse it
}

TEST_F(CommandExecutorTest, TestRunsSkipPortJobNameAndSessions) {
    app_.Active = app_.AddDocument("/x/a.lbl");
    // In a test run PORT and PRINTJOBNAME are accepted and return true, but store nothing, so the
    // PRINT below goes out with no port.
    EXPECT_TRUE(Run("PORT out.pdf", kTestRun));
    EXPECT_TRUE(app_.Port.empty());
    EXPECT_TRUE(Run("PRINTJOBNAME Orders", kTestRun));
    EXPECT_TRUE(PrintJobName.empty());
    EXPECT_TRUE(Run("PRINT 2", kTestRun));
    EXPECT_EQ(app_.Calls.back(), "print /x/a.lbl 2,0 port=(none) source=3");
    EXPECT_TRUE(Run("SESSIONSTART", kTestRun));
    EXPECT_FALSE(app_.SessionActive);
    // SESSIONSTART was passed over without a session being opened, so this line finds none and
    // stops the job.
    EXPECT_FALSE(Run("SESSIONPRINT 1", kTestRun));
    EXPECT_TRUE(ShownOnce("No session"));

    shown_.clear();
    EXPECT_FALSE(Run("QUIT", kTestRun));
    EXPECT_TRUE(ShownOnce("Not in a test run"));
    EXPECT_TRUE(app_.MainWindowOpen);
    // FILEEXIT returns false with or without Silent. The difference is in the window: it stays
    // open after the refusal above and is closed here.
    DeskTop().Silent = true;
    EXPECT_FALSE(Run("FILEEXIT", kTestRun));
    EXPECT_FALSE(app_.MainWindowOpen);
}

TEST_F(CommandExecutorTest, QuitReturnAndPrintJobName) {
    EXPECT_TRUE(Run("PRINTJOBNAME \"Orders 12\""));
    EXPECT_EQ(PrintJobName, "Orders 12");
    // RETURN and QUIT both stop the job with false; only QUIT closes the main window.
    EXPECT_FALSE(Run("RETURN"));
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(app_.MainWindowOpen);
    EXPECT_FALSE(Run("QUIT"));
    EXPECT_FALSE(app_.MainWindowOpen);
    EXPECT_TRUE(Run("LOGIN user,42"));
}

TEST_F(CommandExecutorTest, SyntaxAndArgumentErrors) {
    EXPECT_FALSE(Run("LABLE demo"));
    ASSERT_TRUE(ShownOnce("Syntax error"));
    EXPECT_NE(shown_[0].text.find("LABLE demo"), std::string::npos);
    shown_.clear();
    // No label is open, yet the message is about the argument: the line's form is checked before
    // the label is looked for.
    EXPECT_FALSE(Run("SET Name="));
    EXPECT_TRUE(ShownOnce("Bad argument"));

    // While one such message is on screen a second one is not stacked on it.
    shown_.clear();
    platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
        shown_.push_back({title, text});
        // The inner line fails while the outer message is still being answered. It must return
        // false without calling the answerer again, which would otherwise recurse.
        EXPECT_FALSE(Run("ALSO WRONG"));
        return platform::IDOK;
    });
    EXPECT_FALSE(Run("WRONG"));
    EXPECT_EQ(shown_.size(), 1u);

    shown_.clear();
    DeskTop().NoDDEWarning = true;
    // NoDDEWarning silences these errors but does not let the job go on, unlike a SET whose
    // variable is refused.
    EXPECT_FALSE(Run("WRONG"));
    EXPECT_FALSE(Run("SET Name="));
    EXPECT_TRUE(shown_.empty());
    // A silenced error must not stay on the stack, where a later message could pick it up.
    EXPECT_EQ(ErrorStack().GetCount(), 0);
}

TEST_F(CommandExecutorTest, PrinterBindsOrReportsTheName) {
    Label("demo.lbl");
    EXPECT_FALSE(Run("PRINTER PDF"));
    EXPECT_TRUE(ShownOnce("No label"));
    shown_.clear();
    ASSERT_TRUE(Run("LABEL demo"));
    EXPECT_TRUE(Run("PRINTER PDF"));
    EXPECT_FALSE(Run("PRINTER \"Big Office\""));
    ASSERT_TRUE(ShownOnce("No such printer"));
    EXPECT_NE(shown_[0].text.find("PRINTER \"Big Office\""), std::string::npos) << "the line is named";

    // With the print system out of reach no printer of it is known: the line says so.
    shown_.clear();
    // The same name now fails for another reason, and the line reports it on stderr in place of
    // the "No such printer" box.
    app_.PrintSystemDown = "The CUPS server x.sock cannot be reached: Connection refused.";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Run("PRINTER \"Big Office\""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "PRINTER \"Big Office\" failed: The CUPS server x.sock cannot be reached: Connection refused.\n");
    EXPECT_TRUE(shown_.empty());
}

TEST_F(CommandExecutorTest, FilesAreDeletedAndCreatedWithoutStoppingTheJob) {
    const std::string marker = dir_.file("marker.txt");
    EXPECT_TRUE(Run(("CREATEFILE " + marker).c_str()));
    EXPECT_EQ(ReadFile(marker), "VORD Label");
    // The content is changed so that the second CREATEFILE would be noticed if it wrote the file
    // again.
    WriteFile(marker, "kept");
    EXPECT_TRUE(Run(("CREATEFILE " + marker).c_str()));
    EXPECT_EQ(ReadFile(marker), "kept");

    EXPECT_TRUE(Run(("DELETEFILE " + marker).c_str()));
    EXPECT_FALSE(std::filesystem::exists(marker));
    // Deleting a file that is already gone is no failure: the line returns true and only the trace
    // log tells of it.
    EXPECT_TRUE(Run(("DELETEFILE " + marker).c_str()));
    EXPECT_NE(Trace().find("DELETEFILE " + marker + ": No such file or directory"), std::string::npos);

    const std::string nowhere = dir_.file("no/such/folder/marker.txt");
    EXPECT_TRUE(Run(("CREATEFILE " + nowhere).c_str()));
    EXPECT_NE(Trace().find("CREATEFILE " + nowhere + ": No such file or directory"), std::string::npos);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(CommandExecutorTest, MessageBoxShowsTextAndCaption) {
    // The comma inside the quotes belongs to the text; the one after the closing quote separates
    // the caption.
    EXPECT_TRUE(Run("MESSAGEBOX \"Labels printed, 12\",Done"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "Labels printed, 12");
    EXPECT_EQ(shown_[0].title, "Done");
}

TEST_F(CommandExecutorTest, ImportLabelChecksTheLibraryIndex) {
    EXPECT_FALSE(Run("IMPORTLABEL a.dat,b.lbl"));
    EXPECT_TRUE(ShownOnce("Cannot import"));
    DeskTop().ImportFilterCount = 2;
    shown_.clear();
    // Valid library indexes run from 0 to one less than the count. With 2 filters, -1 and 2 are
    // refused and the 1 used below is accepted.
    EXPECT_FALSE(Run("IMPORTLABEL a.dat,b.lbl,-1"));
    EXPECT_FALSE(Run("IMPORTLABEL a.dat,b.lbl,2"));
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_TRUE(app_.Calls.empty());

    const std::string target = dir_.file("b.lbl");
    EXPECT_TRUE(Run(("IMPORTLABEL a.dat," + target + ",1,3").c_str()));
    ASSERT_EQ(app_.Calls.size(), 2u);
    EXPECT_EQ(app_.Calls[1], "save " + target);
    // The library writes to a temporary file in ImportDir whose name starts with "vimp". The
    // client then saves to the target, and the temporary file is removed.
    EXPECT_EQ(std::filesystem::path(app_.ImportedTo).parent_path(), std::filesystem::path(dir_.path()));
    EXPECT_EQ(std::filesystem::path(app_.ImportedTo).filename().native().substr(0, 4), "vimp");
    EXPECT_FALSE(std::filesystem::exists(app_.ImportedTo));

    // A failed save does not stop the job; a failed conversion does.
    app_.SaveImportSucceeds = false;
    EXPECT_TRUE(Run(("IMPORTLABEL a.dat," + target + ",1").c_str()));
    app_.ImportSucceeds = false;
    EXPECT_FALSE(Run(("IMPORTLABEL a.dat," + target + ",1").c_str()));
    EXPECT_FALSE(std::filesystem::exists(app_.ImportedTo));
}

// The source that IMPORTLABEL hands to the library passes the check every file a job names
// passes: one that is no file is refused before the library is asked (a FIFO that nobody
// writes would hold it for good). A conversion that throws fails the line, naming it and
// what failed, and leaves no converted file behind either.
TEST_F(CommandExecutorTest, ImportLabelReadsOnlyAFileAndLeavesNoConvertedFile) {
    DeskTop().ImportFilterCount = 1;
    const std::string stalled = dir_.file("stalled.dat");
    // Opening a FIFO for reading blocks until someone writes to it, so the check has to look at
    // the file's type without opening it that way.
    ASSERT_EQ(::mkfifo(stalled.c_str(), 0600), 0);
    const std::string target = dir_.file("b.lbl");
    WriteFile(dir_.file("a.dat"), "converted by the library");
    // The fixture points ImportDir at dir_, so converted files left behind would be found in this
    // folder.
    const auto leftovers = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            count += entry.path().filename().native().starts_with("vimp");
        return count;
    };

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Run(("IMPORTLABEL " + stalled + "," + target + ",0").c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "IMPORTLABEL: cannot import " + stalled + ": it is a FIFO, not a file\n");
    EXPECT_TRUE(app_.Calls.empty());
    EXPECT_TRUE(app_.JobFailed);

    // The same client is used again, so the flag of the first failure is lowered before the second
    // is tested.
    app_.JobFailed = false;
    app_.ImportThrows = "the library ran out of memory";
    const std::string line = "IMPORTLABEL " + dir_.file("a.dat") + "," + target + ",0";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Run(line.c_str()));
    // The exception is caught inside ExecuteCommand and becomes a return of false, with the whole
    // line in front of its text.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + ": the line failed: the library ran out of memory\n");
    EXPECT_TRUE(app_.JobFailed);
    EXPECT_EQ(leftovers(), 0);
    // The import was asked for, but no save follows a conversion that threw.
    EXPECT_EQ(app_.Calls, std::vector<std::string>{"import 0,0 " + dir_.file("a.dat")});
}

}  // namespace
