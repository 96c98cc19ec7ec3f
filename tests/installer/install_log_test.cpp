/*
 * These tests drive the install log, a text file in sections and the record tree it is read into.
 * One half parses hand-written logs and looks at the records; the other half builds records
 * through the Log and Remove calls, writes them out and reads them back. The tree and the current
 * application block are shared by all these calls, so SelectLogApplication has to come before a
 * recorder that writes into a block. Engine() settings steer parsing and removal too, and some
 * tests set them directly before the call they affect.
 */
#include "InstallerFixture.h"

#include "installer/install_log.h"

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Collects the children's names in their stored order, so a comparison with an expected list
// checks order and duplicates as well as presence. The record must not be null, as it is
// dereferenced at once.
std::vector<std::string> names(const TLogRecord* record) {
    std::vector<std::string> out;
    for (const auto& child : record->Children) out.push_back(child->Name);
    return out;
}

}  // namespace

// Fixture that empties the log around each test. The record tree is reached through free functions
// and outlives a single test, so blocks left over from one test would otherwise be found by the
// next.
class InstallLog : public InstallerTest {
protected:
    // The base fixture is set up first and torn down last, so both resets run while its folders
    // and engine settings are in place.
    void SetUp() override {
        InstallerTest::SetUp();
        ResetInstallLog();
    }
    void TearDown() override {
        ResetInstallLog();
        InstallerTest::TearDown();
    }
    // Writes the text as INSTALL.LOG in the set-up folder and parses it. It does not reset the
    // tree itself, so what happens to earlier records is left to ParseInstallLog; the test about
    // continuing after a removal depends on that.
    bool Read(const std::string& text) {
        WriteFile(setup_.file("INSTALL.LOG"), text);
        return ParseInstallLog(setup_.file("INSTALL.LOG"));
    }
};

TEST_F(InstallLog, ReadingEdgeCases) {
    ASSERT_TRUE(Read("[Groups]\r\nSETUP\r\nPRGMAIN\r\nPRGMAIN\r\n"
                     "[Application]\r\nSETUP\r\n[Languages]\r\nENG\r\n[Variables]\r\nwrkLocalInstall,TRUE\r\nA,first\r\n"
                     "[FileGroup]\r\nSETUP\r\n/opt/x/SETUP\r\nINSTALL.LOG,-1,0,,,\r\n"
                     "[Application]\r\nPRGMAIN\r\n[Languages]\r\nENG\r\nGER\r\n[Variables]\r\nA,second\r\n"
                     "[FileGroup]\r\nPRGMAIN\r\n/opt/x\r\nold.dll,100,TRUE,2001-03-02 10:00:00,ENG,REMOVEALL\r\n"
                     "old.dll,100,2,,,\r\n"
                     "[Registry]\r\n3\r\n/opt/x/unreg.sh -u,all\r\nHKEY_CURRENT_USER\\Software\\Key,Name\r\n"
                     "[Folders]\r\n/opt/x\r\n"
                     "[Unknown]\r\n/opt/x/after\r\n"
                     "[Other]\r\nALIAS,Labels,C:\\a,b\r\n"));
    // Repeated blocks of languages and variables keep each code and name once, with its first value.
    EXPECT_EQ(names(GetLogRoot(LOG_LANGUAGES)), (std::vector<std::string>{"ENG", "GER"}));
    // Three variable lines give two records: wrkLocalInstall, then A. The second A line adds
    // nothing, which is why index 1 still holds "first".
    ASSERT_EQ(GetLogRoot(LOG_VARIABLES)->Children.size(), 2u);
    EXPECT_EQ(GetLogRoot(LOG_VARIABLES)->Children[1]->Value, "first");
    // Parsing alone carries wrkLocalInstall,TRUE over to the engine; ApplyLoggedVariables is not
    // called here.
    EXPECT_TRUE(Engine().OptionalLocal);
    // Group records read from [Groups] are never merged.
    EXPECT_EQ(names(GetLogRoot(LOG_GROUPS)), (std::vector<std::string>{"SETUP", "PRGMAIN", "PRGMAIN"}));

    // Blocks are found whatever the case of the name: the log says PRGMAIN.
    TLogApplication* program = FindLogApplication("prgmain");
    ASSERT_NE(program, nullptr);
    const TLogRecord* group = program->Section(LOG_FILEGROUPS)->Children.at(0).get();
    EXPECT_EQ(group->Value, "/opt/x");
    ASSERT_EQ(group->Children.size(), 1u);
    const TLogRecord& file = *group->Children[0];
    EXPECT_EQ(file.UseCount, 3);  // "TRUE" counts 1, and a repeated record adds up
    EXPECT_EQ(file.Size, 100);
    EXPECT_TRUE(file.Stamp.IsZero());  // the last record's stamp
    // Only the use count accumulates. The second old.dll line has an empty languages field, and
    // that empty text replaces the ENG of the first line.
    EXPECT_EQ(file.Languages, "");

    // No "NEWREG": the whole line after the use-count line is a program to run at removal;
    // the rest reads as keys.
    const TLogRecord* registry = program->Section(LOG_REGISTRY);
    // The first line of the section is kept as the section's own value, not as a child record, so
    // the children start with the program line.
    EXPECT_EQ(registry->Value, "3");
    ASSERT_EQ(registry->Children.size(), 2u);
    EXPECT_EQ(registry->Children[0]->Name, "/opt/x/unreg.sh -u,all");
    EXPECT_EQ(registry->Children[0]->Value, "");
    EXPECT_EQ(registry->Children[0]->RecordKind, REGRECORD_PROGRAM);
    // For a key line the comma does separate: the part before it becomes the name and the part
    // after it the value, unlike the program line above.
    EXPECT_EQ(registry->Children[1]->Name, "HKEY_CURRENT_USER\\Software\\Key");
    EXPECT_EQ(registry->Children[1]->Value, "Name");
    EXPECT_EQ(registry->Children[1]->RecordKind, REGRECORD_KEY);

    // The lines of an unknown header go to the section before it.
    EXPECT_EQ(names(program->Section(LOG_FOLDERS)), (std::vector<std::string>{"/opt/x", "/opt/x/after"}));
    // An old [Other] line: the third field takes the rest of the line.
    const TLogRecord* other = program->Section(LOG_OTHERS)->Children.at(0).get();
    EXPECT_EQ(other->Value, "Labels");
    EXPECT_EQ(other->Extra, "C:\\a,b");

    // A missing file returns false and also drops the blocks read earlier, so a caller cannot go
    // on working with a stale log after a failure.
    EXPECT_FALSE(ParseInstallLog(setup_.file("missing.LOG")));
    EXPECT_TRUE(GetLogApplications().empty());
}

// A log edited by hand keeps what it says whatever the editor wrote: the mark of UTF-8
// before it, lines ended by CR LF, LF or a CR alone.
TEST_F(InstallLog, EveryLineEndAndTheMarkReadTheSame) {
    // Two marks times three line ends make six texts with the same content, and each has to give
    // the same records.
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        for (const char* end : {"\r\n", "\n", "\r"}) {
            // For "\r\n" the second character is the line feed, so end[1] is true; for "\r" it is
            // the terminating zero, which leaves plain CR. LF is tested first by its first
            // character.
            SCOPED_TRACE(std::string(*mark ? "mark, " : "") + (*end == '\n' ? "LF" : end[1] ? "CR LF" : "CR"));
            // Without this reset, records from the previous combination could make a failed read
            // look right.
            ResetInstallLog();
            std::string text = mark;
            for (const char* line : {"[Groups]", "SETUP", "PRGMAIN", "[Application]", "PRGMAIN", "[Languages]", "ENG",
                                     "GER", "[Folders]", "/opt/x"})
                text += std::string(line) + end;
            ASSERT_TRUE(Read(text));
            EXPECT_EQ(names(GetLogRoot(LOG_GROUPS)), (std::vector<std::string>{"SETUP", "PRGMAIN"}));
            EXPECT_EQ(names(GetLogRoot(LOG_LANGUAGES)), (std::vector<std::string>{"ENG", "GER"}));
            TLogApplication* program = FindLogApplication("PRGMAIN");
            ASSERT_NE(program, nullptr);
            EXPECT_EQ(names(program->Section(LOG_FOLDERS)), (std::vector<std::string>{"/opt/x"}));
        }
    }
}

TEST_F(InstallLog, RecordersAddOnlyWhatIsNew) {
    EXPECT_EQ(LogFolder("/opt/x"), nullptr);  // no current block: nothing is kept
    // Creates the block if the log has none of that name and makes it current. The recorders and
    // FindLogSection below all work on this block.
    SelectLogApplication("PRGMAIN");
    // A file group is identified by name and folder together, both compared without regard to
    // case. A second call with the same pair returns the existing record, while another folder
    // gives a new one.
    TLogRecord* group = LogFileGroup("PRGMAIN", "/opt/x");
    EXPECT_EQ(LogFileGroup("prgmain", "/OPT/X"), group);
    EXPECT_NE(LogFileGroup("PRGMAIN", "/opt/y"), group);

    // Logging a .hlp file also adds records for the .GID and .FTS files of the same base name,
    // placed before it, so help.hlp ends up at index 2. The companions get size -1. Blanks around
    // the attributes and languages are trimmed.
    LogFile(group, "help.hlp", 500, 1, " SHARED ", " ENG ", "2001-03-02 10:00:00");
    EXPECT_EQ(names(group), (std::vector<std::string>{"help.GID", "help.FTS", "help.hlp"}));
    EXPECT_EQ(group->Children[0]->Size, -1);
    EXPECT_EQ(group->Children[2]->Attributes, "SHARED");
    EXPECT_EQ(group->Children[2]->Languages, "ENG");
    // The same file under another case updates its record: the use count goes from 1 to 1 + 1 = 2
    // and the size becomes 600. A stamp that cannot be read as a date gives a zero stamp instead
    // of keeping the old one.
    LogFile(group, "HELP.HLP", 600, 1, "", "", "short");
    EXPECT_EQ(group->Children.size(), 3u);
    EXPECT_EQ(group->Children[2]->UseCount, 2);
    EXPECT_EQ(group->Children[2]->Size, 600);
    EXPECT_TRUE(group->Children[2]->Stamp.IsZero());

    LogMovedFile("/opt/x/BACKUP", "/opt/x/a.dll", -1);
    LogMovedFile("/elsewhere", "/opt/x/b.dll", 7);
    // The moved file's path identifies the record, so this call changes the size of a.dll from -1
    // to 9 and adds no third record.
    LogMovedFile("/elsewhere", "/opt/x/a.dll", 9);
    TLogRecord* moved = FindLogSection(LOG_MOVEDFILES);
    EXPECT_EQ(moved->Value, "/opt/x/BACKUP");  // the first backup folder stays
    EXPECT_EQ(moved->Children.size(), 2u);
    EXPECT_EQ(moved->Children[0]->Size, 9);
    RemoveMovedFile("/opt/x/b.dll");
    EXPECT_EQ(moved->Children.size(), 1u);

    LogRegistryKey(REGRECORD_KEY, "HKEY_CURRENT_USER\\A", "");
    // Name and value identify a registry record, compared without case; the kind is not part of
    // the match. Asking for a program record therefore returns the key record logged just before.
    EXPECT_EQ(LogRegistryKey(REGRECORD_PROGRAM, "hkey_current_user\\a", ""), FindLogSection(LOG_REGISTRY)->Children[0].get());
    LogRegistryKey(REGRECORD_KEY, "HKEY_CURRENT_USER\\A", "Value");
    EXPECT_EQ(FindLogSection(LOG_REGISTRY)->Children.size(), 2u);
    // The value has to match as well, so one of the two records for this key goes and the other
    // stays.
    RemoveRegistryRecord("HKEY_CURRENT_USER\\A", "");
    EXPECT_EQ(FindLogSection(LOG_REGISTRY)->Children.size(), 1u);

    TLogRecord* pm = LogProgramGroup("Brimvale", false);
    // The flag belongs to a program group's identity: the same name with true and with false gives
    // two records.
    EXPECT_NE(LogProgramGroup("Brimvale", true), pm);
    EXPECT_NE(LogProgramItem(pm, "Designer"), nullptr);
    // A repeated item yields null, not the existing record as LogFileGroup does. A caller must be
    // ready for null even when nothing failed.
    EXPECT_EQ(LogProgramItem(pm, "designer"), nullptr);
    RemoveProgramItem(pm, "Designer");
    EXPECT_TRUE(pm->Children.empty());
    RemoveProgramGroup("Brimvale", true);
    EXPECT_EQ(FindLogSection(LOG_PMGROUPS)->Children.size(), 1u);

    LogOther("ALIAS", "Labels", "/opt/x/db");
    // The first two fields identify the record without regard to case, so a different third field
    // does not make a new one.
    LogOther("ALIAS", "labels", "ignored");
    EXPECT_EQ(FindLogSection(LOG_OTHERS)->Children.size(), 1u);
    RemoveOther("ALIAS", "LABELS");
    EXPECT_TRUE(FindLogSection(LOG_OTHERS)->Children.empty());

    LogVariable("wrkLocalInstall", "FALSE");
    // The first value stays: the later TRUE is ignored, and applying the variables switches
    // OptionalLocal off.
    LogVariable("wrkLocalInstall", "TRUE");
    ApplyLoggedVariables();
    EXPECT_FALSE(Engine().OptionalLocal);
}

// Fills the log with texts that need quoting, such as commas, quotes, outer blanks and brackets,
// then writes, parses and writes again. Equal output from both writes covers every section without
// checking each record by hand.
TEST_F(InstallLog, WrittenAndReadBackWhole) {
    LogLanguage("ENG");
    LogVariable("wrkLocalInstall", "FALSE");
    LogVariable("Note", "a, \"quoted\" text ");
    GetLogRoot(LOG_GROUPS)->Add(std::make_unique<TLogRecord>(LOG_GROUP, "SETUP"));
    SelectLogApplication("SETUP");
    LogFolder("/opt/x/SETUP");
    LogFile(LogFileGroup("SETUP", "/opt/x/SETUP"), "INSTALL.LOG", -1, 0, "", "", "");
    SelectLogApplication("PRGMAIN");
    LogFolder("/opt/x, the suite");
    // Unquoted, this folder would read back as a section header; the writer has to put it in
    // quotes.
    LogFolder("[bracketed]");
    TLogRecord* group = LogFileGroup("PRGMAIN", "/opt/x");
    LogFile(group, "a,b.txt", 10, 1, "REMOVEALL", "ENG;GER", "2001-03-02 10:00:00");
    LogFile(group, " edge.txt", 20, 0, "", "", "");
    LogMovedFile("/opt/x/BACKUP", "/opt/x/old,er.dll", 5);
    SetRegistryUseCountLine("HKEY_LOCAL_MACHINE\\Software\\Brimvale,Count");
    LogRegistryKey(REGRECORD_SERVER, "HKEY_CURRENT_USER\\Software\\Brimvale,Inc", "Value, with comma");
    LogProgramItem(LogProgramGroup("Brimvale, Label", true), "Designer \"3\"");
    LogOther("ALIAS", "Labels", "/opt/x/a,b");

    std::string path = setup_.file("SETUP/INSTALL.LOG");
    ASSERT_TRUE(WriteInstallLog(path));
    std::string written = ReadFile(path);
    // The file's field order is name, size, use count, stamp, languages, attributes. LogFile takes
    // attributes before languages and the stamp last, so the two orders must not be mixed up.
    EXPECT_NE(written.find("\r\n\"a,b.txt\",10,1,2001-03-02 10:00:00,ENG;GER,REMOVEALL\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\n\"[bracketed]\"\r\n"), std::string::npos);
    // Quotes inside a value are doubled, and the outer quotes protect the blank at its end.
    EXPECT_NE(written.find("\r\nNote,\"a, \"\"quoted\"\" text \"\r\n"), std::string::npos);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. It fixes [Groups] as the first section and SETUP's block as the first block.
    EXPECT_EQ(written.rfind("[Groups]\r\nSETUP\r\n[Application]\r\nSETUP\r\n[Folders]\r\n", 0), 0u);

    ASSERT_TRUE(ParseInstallLog(path));
    std::string again = setup_.file("again.LOG");
    ASSERT_TRUE(WriteInstallLog(again));
    EXPECT_EQ(ReadFile(again), written);
    const TLogRecord* files = FindLogApplication("PRGMAIN")->Section(LOG_FILEGROUPS)->Children[0].get();
    EXPECT_EQ(names(files), (std::vector<std::string>{"a,b.txt", " edge.txt"}));

    // INSTALL.LOG is a plain file here, so nothing can be created below it. The writer reports
    // that by throwing, not by returning false.
    EXPECT_THROW(WriteInstallLog(setup_.file("SETUP/INSTALL.LOG/inside")), EInOutError);
}

TEST_F(InstallLog, GroupsAndBlocks) {
    CopyProduct();
    ASSERT_TRUE(Load());
    SetInstallType(INSTALLTYPE_MINIMUM);
    CheckItem(FindItem("LANGGER", nullptr, true), true);
    // Rebuilds the group records from the selected items, with SETUP in front. LANGENG is not
    // selected and so gets no record, which the LANGS block below makes use of.
    RebuildGroups();
    EXPECT_EQ(names(GetLogRoot(LOG_GROUPS)), (std::vector<std::string>{"SETUP", "PRGMAIN", "LANGGER"}));

    SelectLogApplication("SETUP");
    LogFileGroup("SETUP", "/opt/x/SETUP");
    SelectLogApplication("PRGMAIN");
    LogFileGroup("PRGMAIN", "/opt/x");
    SelectLogApplication("LANGS");
    LogFileGroup("LANGGER", "/opt/x/lang");
    LogFileGroup("LANGENG", "/opt/x/lang");
    SelectLogApplication("EMPTY");

    // The order matters: first every group is marked, then the ones to keep are unmarked by name,
    // and only then are the blocks worked out from the marks. KeepLoggedGroup returns false for a
    // name the log does not hold.
    EXPECT_TRUE(MarkGroupsForRemoval());
    EXPECT_TRUE(KeepLoggedGroup("PRGMAIN", true));
    EXPECT_FALSE(KeepLoggedGroup("NOTLOGGED", false));
    EXPECT_FALSE(ComputeRemovedBlocks());
    EXPECT_TRUE(FindLogApplication("SETUP")->Removed);
    EXPECT_FALSE(FindLogApplication("PRGMAIN")->Removed);
    EXPECT_TRUE(FindLogApplication("LANGS")->Removed);   // LANGENG has no group record
    EXPECT_TRUE(FindLogApplication("EMPTY")->Removed);   // no file groups
    EXPECT_FALSE(ComputeInUseBlocks());
    EXPECT_TRUE(FindLogApplication("PRGMAIN")->InUse);

    // With RemoveAllForced not yet set, the block disappears as a whole; the same call below
    // empties only part of it.
    DropLogApplication("LANGS");
    EXPECT_EQ(FindLogApplication("LANGS"), nullptr);
    // A forced removal of another installer version keeps the block's registry and moved files.
    Engine().RemoveAllForced = true;
    SelectLogApplication("PRGMAIN");
    LogFolder("/opt/x");
    LogRegistryKey(REGRECORD_KEY, "HKEY_CURRENT_USER\\A", "");
    DropLogApplication("PRGMAIN");
    ASSERT_NE(FindLogApplication("PRGMAIN"), nullptr);
    EXPECT_TRUE(FindLogApplication("PRGMAIN")->Section(LOG_FOLDERS)->Children.empty());
    EXPECT_TRUE(FindLogApplication("PRGMAIN")->Section(LOG_FILEGROUPS)->Children.empty());
    EXPECT_EQ(FindLogApplication("PRGMAIN")->Section(LOG_REGISTRY)->Children.size(), 1u);

    // Reinstall and add/remove start from what the log says is installed.
    SetInstallType(INSTALLTYPE_FULL);
    // Selection follows the logged groups and not the install type set just before: LANGENG has no
    // group record, so it ends up unselected.
    SelectInstalledItems();
    EXPECT_TRUE(FindItem("PRGMAIN", nullptr, true)->Selected);
    EXPECT_TRUE(FindItem("LANGGER", nullptr, true)->Selected);
    EXPECT_FALSE(FindItem("LANGENG", nullptr, true)->Selected);

    EXPECT_TRUE(SyncLanguageFlags());  // no languages logged: every one is marked
    EXPECT_EQ(Engine().LanguageFlags, (std::vector<std::string>{"1", "1"}));
    LogLanguage("GER");
    EXPECT_TRUE(SyncLanguageFlags());
    // The flags run parallel to the language codes ENG and GER, so "0","1" means German only.
    EXPECT_EQ(Engine().LanguageFlags, (std::vector<std::string>{"0", "1"}));
    RemoveLanguage("ger");
    LogLanguage("FRA");
    // FRA is now the only logged language and the product does not offer it, so there is nothing
    // to match and the result is false.
    EXPECT_FALSE(SyncLanguageFlags());
}

// ContinuingAfterRemoval makes a parse add to the tree, so KEPT survives beside READ.
// FoundByForceUninstall overrides it: the next parse clears the tree first and KEPT is gone,
// although the first flag is still set.
TEST_F(InstallLog, ContinuingAfterARemovalKeepsTheModel) {
    SelectLogApplication("KEPT");
    Engine().ContinuingAfterRemoval = true;
    ASSERT_TRUE(Read("[Application]\r\nREAD\r\n"));
    EXPECT_NE(FindLogApplication("KEPT"), nullptr);
    EXPECT_NE(FindLogApplication("READ"), nullptr);
    Engine().FoundByForceUninstall = true;
    ASSERT_TRUE(Read("[Application]\r\nREAD\r\n"));
    EXPECT_EQ(FindLogApplication("KEPT"), nullptr);
}
