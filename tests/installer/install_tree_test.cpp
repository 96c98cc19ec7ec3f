/*
 * Runs the installer's install tree against small set-up scripts written for each test. The usual
 * path is to copy a product, optionally replace INSTALL.INF, call Load, and then work on the tree
 * through free functions that find, check, size or move items. The selection, the install mode,
 * the language flags and the copy list are shared engine state, so the steps inside a test build
 * on each other and their order matters. Expected sizes and decisions follow from the numbers in
 * the script and from files put on disk beforehand.
 */
#include "InstallerFixture.h"

#include "installer/file_version.h"
#include "installer/install_paths.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>

using testing_support::WriteFile;

namespace {

// Gives the file the local time of the stamp.
void setFileTime(const std::string& path, const char* stamp) {
    // Access and modification time both get the stamp's value. The initialiser leaves the
    // nanoseconds at zero, so the later comparisons work on whole seconds.
    timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = FileTimeFromStamp(ParseFileStamp(stamp));
    // A failed assertion in a void helper leaves only the helper. The calling test would go on
    // with the file's old time, so look here first when a date decision is wrong.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

}  // namespace

using InstallTree = InstallerTest;

// The product has three leaves: PRGMAIN, and LANGENG and LANGGER below LANGS. Containers are not
// counted, so the root shows "0/3" at first. The check state is 0 for none, 1 for all and 2 for
// some of the leaves.
TEST_F(InstallTree, SelectionCountsLeaves) {
    CopyProduct();
    ASSERT_TRUE(Load());
    TItemNode* root = GetInstallTree();
    TItemNode* program = FindItem("PRGMAIN", nullptr, true);
    TItemNode* languages = FindItem("LANGS", nullptr, true);
    EXPECT_EQ(GetItemCheckState(root), 0);
    EXPECT_EQ(GetItemSelectedText(root), "0/3");

    // CheckItem returns the state the item has afterwards. One leaf of three is now selected,
    // which turns the root to the partial state 2.
    EXPECT_EQ(CheckItem(program, true), 1);
    EXPECT_EQ(GetItemCheckState(root), 2);
    EXPECT_EQ(GetItemSelectedText(root), "1/3");
    // Checking a container passes the mark down to its leaves, so the count jumps from 1 to 3.
    EXPECT_EQ(CheckItem(root, true), 1);
    EXPECT_EQ(GetItemSelectedText(root), "3/3");
    // Clearing one leaf works upwards as well: LANGS falls back to the partial state with 1 of its
    // 2 leaves, although the call named only LANGGER.
    EXPECT_EQ(CheckItem(FindItem("LANGGER", nullptr, true), false), 0);
    EXPECT_EQ(GetItemCheckState(languages), 2);
    EXPECT_EQ(GetItemSelectedText(languages), "1/2");
    EXPECT_EQ(GetItemSizeText(FindItem("LANGGER", nullptr, true)), "0.0 KB");
    // Nested means below a top-level item, not merely below the root: LANGS hangs directly on the
    // root and is not nested. The root itself has no top-level item, hence the nullptr.
    EXPECT_TRUE(IsNested(FindItem("LANGGER", nullptr, true)));
    EXPECT_FALSE(IsNested(languages));
    EXPECT_EQ(TopLevelItem(FindItem("LANGGER", nullptr, true)), languages);
    EXPECT_EQ(TopLevelItem(root), nullptr);
}

TEST_F(InstallTree, InstallTypesAndLanguages) {
    CopyProduct();
    ASSERT_TRUE(Load());
    TItemNode* root = GetInstallTree();
    auto selected = [](const char* section) { return FindItem(section, nullptr, true)->Selected; };

    // Only the container LANGS carries TYPICAL: every leaf below it is selected.
    SetInstallType(INSTALLTYPE_TYPICAL);
    EXPECT_EQ(GetInstallType(), INSTALLTYPE_TYPICAL);
    EXPECT_TRUE(selected("LANGENG"));
    EXPECT_TRUE(selected("LANGGER"));
    EXPECT_EQ(GetItemSelectedText(root), "3/3");
    SetInstallType(INSTALLTYPE_MINIMUM);
    EXPECT_EQ(GetItemSelectedText(root), "1/3");
    EXPECT_TRUE(selected("PRGMAIN"));
    // Adds a leaf by hand to the minimum selection, giving 2 of 3. Without it the custom type
    // below could not be told apart from one that selects the minimum again.
    CheckItem(FindItem("LANGGER", nullptr, true), true);
    SetInstallType(INSTALLTYPE_CUSTOM);  // keeps the selection
    EXPECT_EQ(GetItemSelectedText(root), "2/3");
    SetInstallType(INSTALLTYPE_FULL);
    EXPECT_EQ(GetItemSelectedText(root), "3/3");

    // The flags go by language position: English is on, German off. One installed language in a
    // list is enough, so "GER; ENG" holds in spite of the blank, while the empty entry in
    // "GER;;FRA" matches nothing.
    Engine().LanguageFlags = {"1", "0"};
    EXPECT_TRUE(IsLanguageInstalled("GER; ENG"));
    EXPECT_FALSE(IsLanguageInstalled("GER;;FRA"));
    // Runs while the full type has all three leaves selected, so a cleared mark on LANGGER can
    // come only from the language flags.
    SelectByLanguages();
    EXPECT_TRUE(selected("LANGENG"));
    EXPECT_FALSE(selected("LANGGER"));
    EXPECT_TRUE(selected("PRGMAIN"));  // no list: keeps its mark
}

// Sections are named so that a star in a pattern can be confused with a star in a name: PRG*X is a
// real section. Both it and PRGMAIN begin with PRG, and PRGMAIN comes first in the script.
TEST_F(InstallTree, Patterns) {
    CopyProduct();
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=/opt/x\nNOITEMS=3\nITEM1=PRGMAIN\nITEM2=PRG*X\nITEM3=LANGS\n"
                   "[PRGMAIN]\nNAMEENG=Program\nNOFILES=1\nFILES1=PRGFILES\n[PRG*X]\nNAMEENG=Extra\n"
                   "[LANGS]\nNAMEENG=Languages\nRequired=[PRG*][PRGM]\n[PRGFILES]\nNOFILES=1\nFILE1=a,A2\n");
    ASSERT_TRUE(Load());
    struct Case {
        const char* pattern;
        bool exact;
        const char* found;  // nullptr: none
    };
    // Without exact, a closing star stands for at least one character: "LANG*" finds LANGS but
    // "LANGS*" finds nothing. With exact, the star is an ordinary character, yet the beginning of
    // a name is enough, so "PRG" finds PRGMAIN. Case is ignored.
    const Case cases[] = {
        {"PRG*", false, "PRGMAIN"}, {"prg*", false, "PRGMAIN"}, {"PRG*", true, "PRG*X"},
        {"PRG", true, "PRGMAIN"},   {"LANGS*", false, nullptr}, {"LANG*", false, "LANGS"},
        {"MAIN", true, "MAIN"},     {"X", false, nullptr},
    };
    for (const Case& c : cases) {
        TItemNode* item = FindItem(c.pattern, nullptr, c.exact);
        EXPECT_EQ(item ? item->Section : "none", c.found ? c.found : "none") << c.pattern << " " << c.exact;
    }
    TItemNode* program = FindItem("PRGMAIN", nullptr, true);
    // The second argument is the item to go on from, and that item itself is left out. Starting at
    // PRGMAIN gives PRG*X, and starting there gives nullptr, which is how a loop over all matches
    // ends.
    EXPECT_EQ(FindItem("PRG*", program, false)->Section, "PRG*X");
    EXPECT_EQ(FindItem("PRG*", FindItem("PRG*X", nullptr, true), false), nullptr);
    EXPECT_EQ(FindFileList("PRG", nullptr, false)->Section, "PRGFILES");
    // A file is also found by the second field of its line, here A2, again without regard to case.
    EXPECT_EQ(FindFileByName("a2")->Name, "a");
    EXPECT_EQ(ItemNamesForPattern("PRG*"), "Program or Extra");

    // LANGS requires some PRG* item, and PRGMAIN by an exact match.
    std::string name, missing;
    // Requirements count only for selected items. Nothing is selected yet, so the check passes
    // although LANGS could not have its own met.
    EXPECT_TRUE(CheckRequiredItems(name, missing));
    CheckItem(FindItem("LANGS", nullptr, true), true);
    EXPECT_FALSE(CheckRequiredItems(name, missing));
    EXPECT_EQ(name, "Languages");
    // The first unmet requirement is reported, and its pattern is spelled out as the names of the
    // items that could meet it.
    EXPECT_EQ(missing, "Program or Extra");
    // Asks the question from the other side: whether a selected item needs this one. The name is
    // that of the item that needs it, and the missing text is that of the item passed in.
    EXPECT_FALSE(CheckRequiredBy(program, name, missing));
    EXPECT_EQ(name, "Languages");
    EXPECT_EQ(missing, "Program");
    // Matched exactly, "PRG*" finds PRG*X by its star and not PRGMAIN.
    EXPECT_FALSE(CheckRequiredBy(FindItem("PRG*X", nullptr, true), name, missing));
    EXPECT_EQ(missing, "Extra");
    // PRG*X meets [PRG*] but not [PRGM], since its name does not begin with PRGM. The check
    // therefore still fails, now on the second requirement, until PRGMAIN is selected too.
    CheckItem(FindItem("PRG*X", nullptr, true), true);
    EXPECT_TRUE(IsPatternSelected("PRG*"));
    EXPECT_FALSE(IsPatternSelected("PRGM*"));
    EXPECT_FALSE(CheckRequiredItems(name, missing));
    EXPECT_EQ(missing, "Program");
    CheckItem(program, true);
    EXPECT_TRUE(CheckRequiredItems(name, missing));
}

// Each file name tells the case it stands for. The files on disk all have 100 bytes and the same
// time, so a decision depends only on what the script line says. The file "missing" is left out of
// the list on purpose.
TEST_F(InstallTree, CopyDecisions) {
    CopyProduct();
    std::string dest = prefix_.file("x");
    const char* existing[] = {"ver_newer", "ver_same", "shared_same", "date_newer", "date_size", "date_older",
                              "date_filetime", "none_size", "none_same", "always", "never", "win95", "german", "lg"};
    for (const char* name : existing) {
        WriteFile(JoinPath(dest, name), std::string(100, 'x'));
        setFileTime(JoinPath(dest, name), "2001-03-02 10:00:00");
    }
    // In a FILE line, field 5 is the size and field 6 the time. Field 11 picks the comparison,
    // field 12 forces or forbids the copy, field 13 asks for a backup and field 14 holds the
    // version. Field 3 can give a time as well, as date_filetime shows. One comma too many moves a
    // value into another field and changes the case.
    WriteSetupFile("INSTALL.INF",
                   "[Languages]\nENG=1\nGER=4\n"
                   "[MAIN]\nDESTPATH=" + dest + "\nNOFILES=2\nFILES1=L\nFILES2=LG\n"
                   "[L]\nNOFILES=14\n"
                   "FILE1=ver_newer,,,,100,,,,,,VERSION,,,1.0\n"
                   "FILE2=ver_same,,,,100,2001-03-02 10:00:00,,,,,VERSION,,,0.0\n"
                   "FILE3=shared_same,,,,100,2001-03-02 10:00:00,,,,SHARED,VERSION,,,0.0\n"
                   "FILE4=date_newer,,,,100,2001-03-02 11:00:00,,,,,DATE\n"
                   "FILE5=date_size,,,,150,2001-03-02 10:00:01,,,,,DATE\n"
                   "FILE6=date_older,,,,100,2001-03-02 09:00:00,,,,,DATE\n"
                   "FILE7=date_filetime,,2001-03-02 12:00:00,,100,,,,,,DATE\n"
                   "FILE8=none_size,,,,200\n"
                   "FILE9=none_same,,,,100\n"
                   "FILE10=always,,,,300,,,,,,,ALWAYS,TRUE\n"
                   "FILE11=never,,,,100,,,,,,,NEVER\n"
                   "FILE12=win95,,,,100,,,,,,,ALWAYS,,,,WIN95\n"
                   "FILE13=german,,,,100,,,,,,,,,,,,,,,GER\n"
                   "FILE14=missing,,,,100\n"
                   "[LG]\nLANGUAGE=GER\nNOFILES=1\nFILE1=lg,,,,100\n");
    ASSERT_TRUE(Load());
    Engine().LanguageFlags = {"1", "0"};
    // Makes the recalculation keep one line for each file, in the order of the lists, so the index
    // in CopyListLines is the FILE number less one.
    Engine().CopyListWanted = true;
    TItemNode* root = GetInstallTree();

    auto line = [&](const char* name, const char* decision) { return JoinPath(dest, name) + ": " + decision; };
    RecalcItemSizes(root, true);
    // The existing files are plain text without version info, so 1.0 is newer and 0.0 is not.
    // date_size differs by one second, which counts as the same time, and the size 150 against 100
    // decides. Where no comparison is named, a different size alone leads to a copy.
    EXPECT_EQ(Engine().CopyListLines,
              (std::vector<std::string>{
                  line("ver_newer", "copy: YES, newer version info"),
                  line("ver_same", "copy: NO, installation file is older than existing file."),
                  line("shared_same", "copy: NO, installation file is older than existing file."),
                  line("date_newer", "copy: YES, newer file time"),
                  line("date_size", "copy: YES, same file time, SIZE DIFFERENT"),
                  line("date_older", "copy: NO, installation file is older than existing file."),
                  line("date_filetime", "copy: YES, newer file time"),
                  line("none_size", "copy: YES, no version or time control"),
                  line("none_same", "copy: NO, installation file is older than existing file."),
                  line("always", "copy: YES, flag \"always rewrite\""),
                  line("never", "copy: NO, flag \"never rewrite\""),
                  line("win95", "copy: NO, Not for this platform"),
                  line("german", "copy: NO, Not for installed languages (file)"),
                  line("missing", "copy: YES, GetFileProperties failed"),
                  line("lg", "copy: NO, Not for installed languages (fileList)"),
              }));
    // The space each needs: the growth of a replaced file, a backup's full size, nothing for a skipped one.
    EXPECT_EQ(FindFileByName("none_size")->BytesNeeded, 100);
    // Without the backup the growth would be 300 - 100 = 200. The old file stays on disk as the
    // backup, so the whole 300 is needed.
    EXPECT_EQ(FindFileByName("always")->BytesNeeded, 300);
    EXPECT_EQ(FindFileByName("win95")->BytesNeeded, 0);
    EXPECT_EQ(FindFileByName("missing")->BytesNeeded, 100);
    EXPECT_EQ(FindFileByName("date_older")->BytesNeeded, 0);
    EXPECT_TRUE(root->Examined);
    // The total takes the listed size of each of the 15 files, whether copied or not: twelve of
    // 100 bytes plus 150, 200 and 300 make 1850.
    EXPECT_EQ(root->BytesTotal, 100 * 12 + 150 + 200 + 300);
    // Only copied files count here, in script order: ver_newer, date_newer and date_filetime
    // replace 100 bytes by 100 and add 0, date_size adds 50, none_size 100, always 300 and missing
    // 100, together 550.
    EXPECT_EQ(root->BytesToCopy, 0 + 0 + 50 + 0 + 100 + 300 + 100);

    // A reinstall copies what is there, and compares shared files all the same.
    SetSetupMode(SETUPMODE_REINSTALL);
    RecalcItemSizes(root, true);
    // A reference, not a copy: the recalculations further down change what these checks read.
    const std::vector<std::string>& lines = Engine().CopyListLines;
    EXPECT_EQ(lines[1], line("ver_same", "imReinst: copy: YES, Reinstall"));
    EXPECT_EQ(lines[2], line("shared_same", "imReinst: copy: YES, newer version info"));
    EXPECT_EQ(lines[5], line("date_older", "imReinst: copy: YES, Reinstall"));
    // The never flag is stronger than a reinstall, and its line has no "imReinst" mark.
    EXPECT_EQ(lines[10], line("never", "copy: NO, flag \"never rewrite\""));

    // Without a full scan nothing is looked at.
    SetSetupMode(SETUPMODE_FIRST);
    RecalcItemSizes(root, false);
    EXPECT_EQ(lines[0], line("ver_newer", "copy: YES, FAST SCAN"));
    // The platform and language tests need nothing from the disk, so they still turn files away in
    // a fast scan.
    EXPECT_EQ(lines[11], line("win95", "copy: NO, Not for this platform"));
    EXPECT_EQ(lines[12], line("german", "copy: NO, Not for installed languages (file)"));
    EXPECT_EQ(FindFileByName("always")->BytesNeeded, 300);

    // Without switch c no line is kept.
    Engine().CopyListWanted = false;
    RecalcItemSizes(root, true);
    // The lines of the scan before must be gone too, not just new ones left out.
    EXPECT_TRUE(lines.empty());
}

TEST_F(InstallTree, SizeTexts) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // The unit is chosen from the bytes before rounding: 1048575 is one byte short of a megabyte,
    // stays in KB and rounds up to "1024.0 KB". Negative sizes show as zero.
    const Case cases[] = {{1048575, "1024.0 KB"}, {1048576, "1.0 MB"}, {0, "0.0 KB"},          {-5, "0.0 KB"},
                          {1536, "1.5 KB"},       {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}};
    for (const Case& c : cases) EXPECT_EQ(FormatSize(c.bytes), c.text) << c.bytes;
}

TEST_F(InstallTree, DiskSummary) {
    CopyProduct();
    std::string dest = prefix_.file("suite");
    WriteFile(JoinPath(dest, "old.txt"), std::string(400, 'o'));
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=" + dest + "\nNOITEMS=3\nITEM1=A\nITEM2=B\nITEM3=C\n"
                   "[A]\nNOFILES=1\nFILES1=LA\n[B]\nNOFILES=1\nFILES1=LB\n[C]\n"
                   "[LA]\nNOFILES=1\nFILE1=new.txt,,,,1000\n[LB]\nNOFILES=1\nFILE1=old.txt,,,,400,,,,,,,ALWAYS\n");
    ASSERT_TRUE(Load());
    CheckItem(FindItem("A", nullptr, true), true);
    RecalcItemSizes(GetInstallTree(), true);
    TDiskSummary summary = GetDiskSummary(GetInstallTree());
    // A installs 1000 bytes; B, not selected, is on disk and frees its 400; C has nothing.
    EXPECT_EQ(summary.ItemsToInstall, 1);
    EXPECT_EQ(summary.ItemsToRemove, 1);
    EXPECT_EQ(summary.BytesNeeded, 1000 + (0 - 400));
    EXPECT_EQ(summary.Root, DriveOfPath(dest));
    EXPECT_GT(summary.FreeBytes, 0);
    // The text covers the selected 1000 bytes, 1000 / 1024 = 0.98 rounded to 1.0. With B's 400
    // bytes it would read "1.4 KB".
    EXPECT_EQ(GetItemSizeText(GetInstallTree()), "1.0 KB");

    // For a single item the bytes are those of that item, but the counts still cover the whole
    // tree: B lies outside A and is counted as one to remove.
    TDiskSummary inA = GetDiskSummary(FindItem("A", nullptr, true));
    EXPECT_EQ(inA.BytesNeeded, 1000);
    EXPECT_EQ(inA.ItemsToRemove, 1);
    CheckItem(FindItem("C", nullptr, true), true);
    EXPECT_EQ(GetDiskSummary(GetInstallTree()).ItemsToInstall, 2);  // C has no bytes at all
}

// The four items cover a folder below the main one, a folder whose path merely starts with the
// same letters, an unrelated folder and a relative one.
TEST_F(InstallTree, MovingTheDestinationMovesWholeFolders) {
    CopyProduct();
    std::string a = prefix_.file("a");
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=" + a + "\nNOITEMS=4\nITEM1=X\nITEM2=AB\nITEM3=OTHER\nITEM4=REL\n"
                   "[X]\nDESTPATH=" + a + "/x\n[AB]\nDESTPATH=" + prefix_.file("ab/x") + "\n"
                   "[OTHER]\nDESTPATH=" + prefix_.file("other") + "\n[REL]\nDESTPATH=rel\n");
    ASSERT_TRUE(Load());
    ASSERT_TRUE(SetDestinationDir(prefix_.file("b"), false));
    EXPECT_EQ(GetDestinationDir(), prefix_.file("b"));
    EXPECT_EQ(GetInstallTree()->Destination, prefix_.file("b"));
    EXPECT_EQ(FindItem("X", nullptr, true)->Destination, prefix_.file("b/x"));
    // "ab/x" begins with the text "a" but does not lie in that folder. Comparing plain text
    // instead of whole folder names would move it by mistake.
    EXPECT_EQ(FindItem("AB", nullptr, true)->Destination, prefix_.file("ab/x"));
    EXPECT_EQ(FindItem("OTHER", nullptr, true)->Destination, prefix_.file("other"));
    // REL keeps its relative "rel", and the full path is put together when asked for, so it
    // follows the main folder without being changed.
    EXPECT_EQ(GetItemDestPath(FindItem("REL", nullptr, true)), prefix_.file("b/rel"));

    // An item without a destination of its own cannot be moved; a bad path is refused whole.
    EXPECT_FALSE(SetItemDestination(FindItem("REL", nullptr, true), prefix_.file("c"), false, false));
    EXPECT_FALSE(SetDestinationDir(prefix_.file("b*"), false));
    EXPECT_EQ(Messages.back(), "Path \"" + prefix_.file("b*") + "\" is write-protected, too long or not a valid path.");
    // The refused path must not leave half a move behind: the main folder and X both keep their
    // places from the first move.
    EXPECT_EQ(GetDestinationDir(), prefix_.file("b"));
    EXPECT_EQ(FindItem("X", nullptr, true)->Destination, prefix_.file("b/x"));
}

TEST_F(InstallTree, ExistingInstallationsSetDestinations) {
    CopyProduct();
    std::string old = prefix_.file("old"), fallback = prefix_.file("fallback"), ini = prefix_.file("ini");
    std::filesystem::create_directories(old);
    // A real library is needed here because V's test reads the version out of app.so; a text file
    // would have none.
    std::filesystem::copy_file(JoinPath(platform::ProgramFolder(), "libvordplatform.so"), JoinPath(old, "app.so"));
    SetMachineValue("SOFTWARE\\Brimvale\\Label", "DESTINATION", old);
    WriteProfileString("Brimvale", "Path", ini.c_str());
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=" + prefix_.file("main") + "\nNOITEMS=4\nITEM1=R\nITEM2=V\nITEM3=I\nITEM4=N\n"
                   "[R]\nDESTPATH=/r\nNOACTIONS=1\nACTION1=REGINSTALLTEST [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]\n"
                   "[V]\nDESTPATH=/v\nVERSION=400\nNOACTIONS=1\nACTION1=REGINSTALLTEST "
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label][][app.so][" + fallback + "][1]\n"
                   "[I]\nDESTPATH=/i\nNOACTIONS=1\nACTION1=INIINSTALLTEST [Brimvale][Path]\n"
                   "[N]\nDESTPATH=/n\nNOACTIONS=2\nACTION1=REGINSTALLTEST [HKEY_LOCAL_MACHINE\\SOFTWARE\\Nothing]\n"
                   "ACTION2=INIINSTALLTEST [Brimvale][Path\n");
    ASSERT_TRUE(Load());
    DetectExistingLocations();
    struct Case {
        const char* section;
        bool existing;
        std::string destination;
    };
    const Case cases[] = {
        {"R", true, old},
        {"V", true, fallback},  // 3.0 found, below the item's version 4.00: the folder of parameter 4
        {"I", true, ini},
        {"N", false, "/n"},
    };
    for (const Case& c : cases) {
        TItemNode* item = FindItem(c.section, nullptr, true);
        // The flag and the destination are set together: an item with nothing found keeps the path
        // from the script, as N keeps "/n".
        EXPECT_EQ(item->ExistingLocation, c.existing) << c.section;
        EXPECT_EQ(HasExistingLocation(item), c.existing) << c.section;
        EXPECT_EQ(item->Destination, c.destination) << c.section;
    }
    EXPECT_EQ(Engine().FoundVersion, "3.0.0.0");
    EXPECT_FALSE(IsExistingUnderMain());
    // The found folders are siblings of "main", so none is below it. With the main folder moved up
    // to their common parent they are.
    ASSERT_TRUE(SetDestinationDir(prefix_.path(), false));
    EXPECT_TRUE(IsExistingUnderMain());
}

TEST_F(InstallTree, ActionsAreWalkedDepthFirst) {
    CopyProduct();
    ASSERT_TRUE(Load());
    std::vector<std::string> seen;
    bool any = ForEachAction(GetInstallTree(), [&](TItemNode* item, const TInstallAction& action) {
        seen.push_back(item->Section + ":" + std::to_string(action.Code));
        return action.Code == ACTION_REGINSTALLTEST;
    });
    EXPECT_TRUE(any);
    // An item's own actions come before those of its children, and they keep the script's order:
    // 15, 2, 6 is not sorted by code.
    EXPECT_EQ(seen, (std::vector<std::string>{"MAIN:15", "MAIN:2", "MAIN:6", "PRGMAIN:4"}));
}
