/*
 * Covers the way from the stub file to the finished install tree. OpenStubScript finds the set-up
 * folder, the source and the main section; Load then reads the product script and its included
 * scripts into items, file lists and files, and fills the engine settings. The tests replace
 * scripts in the set-up folder and load again, so each Load has to start afresh. Failures are
 * checked through the return value and the Messages list.
 */
#include "InstallerFixture.h"

#include "installer/TScriptIni.h"
#include "installer/install_paths.h"

#include <algorithm>

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Flattens the tree into one line per node in walking order, parents before children. One
// comparison then checks the kinds, names, nesting order and absence of extra nodes.
std::vector<std::string> sections(TInstallNode* node) {
    std::vector<std::string> out;
    WalkTree(node, [&](TInstallNode* n) {
        if (TItemNode* item = AsItem(n)) out.push_back("item " + item->Section);
        if (TFileListNode* list = AsFileList(n)) out.push_back("list " + list->Section);
        if (TFileNode* file = AsFile(n)) out.push_back("file " + file->Name);
    });
    return out;
}

}  // namespace

using InstallScript = InstallerTest;

// "C:\DIST\DISK1\" becomes "/DIST": the drive letter and the last separator go, and so does the
// DISK1 folder.
TEST_F(InstallScript, StubFileFindsTheDistribution) {
    CopyProduct("C:\\DIST\\DISK1\\");
    ASSERT_TRUE(OpenStubScript(InstallerPath()));
    EXPECT_EQ(GetSetupDir(), setup_.path());
    EXPECT_EQ(GetStubFileName(), "STUB.INF");
    EXPECT_EQ(Engine().MainSection, "MAIN");
    EXPECT_FALSE(Engine().Workstation);
    EXPECT_EQ(GetSourcePath(), "/DIST");  // disk images lie below the folder of DISK1
    EXPECT_EQ(GetScriptFileName(), "INSTALL.INF");
    EXPECT_EQ(GetWindowsDrive(), "/");

    WriteSetupFile("STUB.INF", "[Stub]\nSOURCE=" + setup_.path() + "/\n");
    ASSERT_TRUE(OpenStubScript(InstallerPath()));
    // Without a DISK1 folder at the end only the trailing slash is removed.
    EXPECT_EQ(GetSourcePath(), setup_.path());
    WriteSetupFile("STUB.INF", "[Stub]\nSOURCE=/\n");
    ASSERT_TRUE(OpenStubScript(InstallerPath()));
    // The root must stay "/" and not shrink to an empty path when its slash is trimmed.
    EXPECT_EQ(GetSourcePath(), "/");
}

TEST_F(InstallScript, WorkstationStub) {
    CopyProduct(setup_.path() + "/server/setup");
    // With STUB.INF renamed, WSTAT.INF is the only stub, and its presence alone selects the
    // workstation mode and the MAINWRK section.
    std::filesystem::rename(setup_.file("STUB.INF"), setup_.file("WSTAT.INF"));
    ASSERT_TRUE(OpenStubScript(InstallerPath()));
    EXPECT_TRUE(Engine().Workstation);
    EXPECT_EQ(Engine().MainSection, "MAINWRK");
    EXPECT_EQ(GetSourcePath(), setup_.path() + "/server");  // the parent of the set-up folder

    // Neither stub: STUB.INF is missing, and said so with its full path.
    std::filesystem::remove(setup_.file("WSTAT.INF"));
    EXPECT_FALSE(OpenStubScript(InstallerPath()));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Unable to open vital file \"" + setup_.file("STUB.INF") + "\".");

    // The switch asks for WSTAT.INF even where STUB.INF exists.
    CopyProduct();
    Engine().Parameters = {"/workstat"};
    EXPECT_FALSE(OpenStubScript(InstallerPath()));
    EXPECT_EQ(Messages.back(), "Unable to open vital file \"" + setup_.file("WSTAT.INF") + "\".");
}

TEST_F(InstallScript, ProductKeysAndLanguages) {
    CopyProduct();
    ASSERT_TRUE(Load());
    // A reference to the shared settings, so the change of language further down shows through it
    // without fetching it again.
    TInstallEngine& e = Engine();
    EXPECT_EQ(e.DiskCount, 1);
    EXPECT_EQ(e.DefaultGroup, "Label Suite");
    EXPECT_EQ(e.UninstallIcon, "Remove Label Suite");
    EXPECT_EQ(e.InstVer, "3.0");
    EXPECT_EQ(e.AppVer, "3.0.1");
    EXPECT_EQ(e.Publisher, "Brimvale");
    EXPECT_EQ(e.SetupFolderName, "SETUP");
    EXPECT_EQ(e.InstallKind, INSTALLKIND_NORMAL);
    EXPECT_EQ(e.LanguageCodes, (std::vector<std::string>{"ENG", "GER"}));
    // Codes, flags and names are parallel lists: index 1 is GER, flagged "1" and called German.
    EXPECT_EQ(e.LanguageFlags, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(e.LanguageNames, (std::vector<std::string>{"English", "German"}));
    EXPECT_EQ(GetLanguageSection(), "ENG");
    EXPECT_EQ(GetScriptTitle(), "Label Suite Setup");
    EXPECT_EQ(GetReadMeFile(), setup_.file("README.TXT"));
    EXPECT_EQ(GetLicenseFile(), setup_.file("LICENSE.TXT"));
    EXPECT_TRUE(e.LanguageDependent);
    // These defaults fill the fields that a file line leaves out; the README checks in the
    // FileLines test rely on the same stamp and version check.
    EXPECT_EQ(FormatFileStamp(e.FileDefaults.FileStamp), "2001-03-02 10:00:00");
    EXPECT_EQ(e.FileDefaults.VersionCheck, VERSIONCHECK_VERSION);

    // Switching the language renews the title, the language names and the item names in the loaded
    // tree. A missing text falls back to another language's, and in the end to the section name.
    SetCurrentLanguage("GER");
    EXPECT_EQ(GetScriptTitle(), "Label Suite Installation");
    EXPECT_EQ(e.LanguageNames, (std::vector<std::string>{"Englisch", "Deutsch"}));
    EXPECT_EQ(FindItem("PRGMAIN", nullptr, true)->Name, "Programm");
    EXPECT_EQ(FindItem("LANGENG", nullptr, true)->Name, "English texts");  // NAMEENG without NAMEGER
    EXPECT_EQ(FindItem("LANGS", nullptr, true)->Description, "LANGS");     // no DESC at all
}

TEST_F(InstallScript, TreeOfItemsListsAndFiles) {
    CopyProduct();
    ASSERT_TRUE(Load());
    TItemNode* root = GetInstallTree();
    ASSERT_NE(root, nullptr);
    // An item with sub-items has no file lists of its own; the included script's files come first.
    EXPECT_EQ(sections(root), (std::vector<std::string>{
                                  "item MAIN", "item PRGMAIN", "list PRGFILES", "file libtrinket3.so", "file quorra3",
                                  "file README", "item LANGS", "item LANGENG", "list ENGFILES", "file LEXRES3.txt",
                                  "item LANGGER", "list GERFILES", "file LEXGER3.txt"}));
    // Only items without sub-items count as leaves: PRGMAIN, LANGENG and LANGGER make 3, and LANGS
    // itself does not count.
    EXPECT_EQ(root->LeafCount, 3);
    EXPECT_EQ(FindItem("LANGS", nullptr, true)->LeafCount, 2);
    // The root is left out: PRGMAIN, LANGS, LANGENG and LANGGER make 4.
    EXPECT_EQ(CountItems(), 4);
    EXPECT_EQ(FindItem("LANGENG", nullptr, true)->Index, 1);

    EXPECT_EQ(root->Destination, prefix_.path() + "/brimvale");
    EXPECT_TRUE(root->OwnDestination);
    EXPECT_EQ(GetDestinationDir(), prefix_.path() + "/brimvale");
    // A file list can be asked for its path as well as an item; the result lies below the root's
    // destination.
    EXPECT_EQ(GetItemDestPath(FindFileList("ENGFILES", nullptr, true)), prefix_.path() + "/brimvale/resources/lang");
    EXPECT_EQ(GetItemSourcePath(FindFileList("ENGFILES", nullptr, true)), "/LANG");

    // The root's actions: a lower-case keyword is known, a split one and one without a blank are dropped;
    // each SUBDIR key becomes an action.
    ASSERT_EQ(root->Actions.size(), 3u);
    EXPECT_EQ(root->Actions[0].Code, ACTION_FIRSTINSTALL);
    EXPECT_EQ(root->Actions[1].Code, ACTION_REGWRITE);
    // The parameters are stored as written in the script. ParseParam undoes the doubling of "]",
    // so "[a]]b]" gives "a]b" as the third parameter.
    EXPECT_EQ(root->Actions[1].Params, "[HKEY_CURRENT_USER\\Software\\Brimvale][Name][a]]b]");
    std::vector<std::string> params;
    ASSERT_TRUE(ParseParam(root->Actions[1].Params, params));
    EXPECT_EQ(params.at(2), "a]b");
    EXPECT_EQ(root->Actions[2].Code, ACTION_SUBDIR);
    EXPECT_EQ(root->Actions[2].Params, "labels");
}

TEST_F(InstallScript, FileLines) {
    CopyProduct();
    ASSERT_TRUE(Load());
    // Only a name: every other field from the defaults.
    TFileNode* readme = FindFileByName("README");
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(readme->SecondName, "");
    EXPECT_TRUE(readme->FileTime.IsZero());
    // Number fields that are missing read as -2, which keeps them apart from a given 0. Disk is
    // different and reads 0.
    EXPECT_EQ(readme->Field3, -2);
    EXPECT_EQ(readme->Size, -2);
    EXPECT_EQ(FormatFileStamp(readme->Stamp), "2001-03-02 10:00:00");
    EXPECT_TRUE(readme->Compress);
    EXPECT_TRUE(readme->Decompress);
    EXPECT_EQ(readme->Attributes, 0u);
    EXPECT_EQ(readme->VersionCheck, VERSIONCHECK_VERSION);
    EXPECT_EQ(readme->OverWrite, OVERWRITE_ASK);
    EXPECT_FALSE(readme->Backup);
    EXPECT_EQ(readme->Disk, 0);
    EXPECT_EQ(readme->Platforms, PLATFORMS_DEFAULT);
    EXPECT_TRUE(readme->Copy);
    // No size has been worked out at this point; -1 marks that.
    EXPECT_EQ(readme->BytesNeeded, -1);

    TFileNode* program = FindFileByName("quorra3");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->Size, 1000);
    EXPECT_EQ(program->VersionText, "3.0.0.0");
    EXPECT_EQ(program->Disk, 1);
    EXPECT_EQ(FindFileByName("LEXGER3.txt")->Languages, "GER");

    // Every field, and fields beyond the twentieth ignored.
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=/opt/x\nNOFILES=1\nFILES1=L\n[L]\nNOFILES=1\n"
                   "FILE1=a.dll,b.dll,2000-01-01 00:00:00,5,123,2002-02-02 02:02:02,3,FALSE,FALSE,SHARED;VITAL,DATE,"
                   "NEVER,TRUE,1.2.3.4,2,WIN95,*GROUP*,Caption,7,ENG;GER,extra,more\n");
    ASSERT_TRUE(Load());
    // The line gives all twenty fields, each with a value unlike its default where possible, so a
    // field read from the wrong position shows up. DiskNumber is the seventh field (3) and Disk
    // the fifteenth (2).
    TFileNode* f = FindFileByName("b.dll");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name, "a.dll");
    EXPECT_EQ(FormatFileStamp(f->FileTime), "2000-01-01 00:00:00");
    EXPECT_EQ(f->Field3, 5);
    EXPECT_EQ(f->Size, 123);
    EXPECT_EQ(FormatFileStamp(f->Stamp), "2002-02-02 02:02:02");
    EXPECT_EQ(f->DiskNumber, 3);
    EXPECT_FALSE(f->Compress);
    EXPECT_FALSE(f->Decompress);
    // The names separated by semicolons are combined into one set of bits.
    EXPECT_EQ(f->Attributes, ATTR_SHARED | ATTR_VITAL);
    EXPECT_EQ(f->VersionCheck, VERSIONCHECK_DATE);
    EXPECT_EQ(f->OverWrite, OVERWRITE_NEVER);
    EXPECT_TRUE(f->Backup);
    EXPECT_EQ(f->VersionText, "1.2.3.4");
    EXPECT_EQ(f->Disk, 2);
    // Naming a platform replaces the default set: only the bit of WIN95 is on.
    EXPECT_EQ(f->Platforms, 1u << PLATFORM_WIN95);
    EXPECT_EQ(f->Group, "*GROUP*");
    EXPECT_EQ(f->Caption, "Caption");
    EXPECT_EQ(f->ShortcutValue, 7);
    EXPECT_EQ(f->Languages, "ENG;GER");
    EXPECT_EQ(FindFileByName("a.dll"), nullptr);  // a lookup by name uses the second name
}

// MAIN names both sub-items and a file list here. The items are kept and list L does not enter the
// tree, so an item holds either sub-items or lists.
TEST_F(InstallScript, SubItemsWinOverFileLists) {
    CopyProduct();
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=/opt/x\nNOITEMS=2\nITEM1=A\nITEM2=B\nNOFILES=1\nFILES1=L\n"
                   "[A]\n[B]\n[L]\nNOFILES=1\nFILE1=x\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(sections(GetInstallTree()), (std::vector<std::string>{"item MAIN", "item A", "item B"}));
}

TEST_F(InstallScript, IncludedScriptsMustExistAndNotRepeat) {
    CopyProduct();
    std::filesystem::remove(setup_.file("more.INF"));
    EXPECT_FALSE(Load());
    // A failed load leaves no tree at all, so no half-read product can be installed by mistake.
    EXPECT_EQ(GetInstallTree(), nullptr);
    EXPECT_EQ(Messages.back(), "Unable to open vital file \"" + setup_.file("more.INF") + "\".");

    // A chain that comes back to a script being read fails the load, naming that script.
    WriteSetupFile("more.INF", "[PRGFILES]\nFILE=loop\nNOFILES=1\nFILE1=a\n");
    WriteSetupFile("loop.INF", "[PRGFILES]\nFILE=more\n");
    // The chain runs more, loop, more. The message names the script that was met a second time,
    // not the one that asked for it.
    EXPECT_FALSE(Load());
    EXPECT_EQ(Messages.back(), "The script \"" + setup_.file("more.INF") + "\" includes itself through FILE=.");
    // The shortest loop, a script that includes itself, gives the same message.
    WriteSetupFile("more.INF", "[PRGFILES]\nFILE=more\n");
    EXPECT_FALSE(Load());
    EXPECT_EQ(Messages.back(), "The script \"" + setup_.file("more.INF") + "\" includes itself through FILE=.");

    // An item named twice on one branch would never end.
    WriteSetupFile("INSTALL.INF", "[MAIN]\nNOITEMS=1\nITEM1=A\n[A]\nNOITEMS=1\nITEM1=MAIN\n");
    // MAIN contains A and A contains MAIN again; building the tree would recurse without end, so
    // the load stops and names the repeated item.
    EXPECT_FALSE(Load());
    EXPECT_EQ(Messages.back(), "The item \"MAIN\" is named more than once in the script.");
}

// The counts claim two billion entries, but one key of each kind exists, and not always the first:
// ITEM2, ACTION3, FILES1 and FILE9. Loading has to go by the keys present; a loop up to the count
// would take far too long. Gaps in the numbering do no harm.
TEST_F(InstallScript, HugeCountsCostNothing) {
    CopyProduct();
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=/opt/x\nNOITEMS=2000000000\nITEM2=A\nNOACTIONS=2000000000\nACTION3=ICON [x]\n"
                   "[A]\nNOFILES=2000000000\nFILES1=L\n[L]\nNOFILES=2000000000\nFILE9=f\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(sections(GetInstallTree()),
              (std::vector<std::string>{"item MAIN", "item A", "list L", "file f"}));
    EXPECT_EQ(GetInstallTree()->Actions.size(), 1u);
}

TEST_F(InstallScript, PathMacros) {
    CopyProduct();
    ASSERT_TRUE(Load());
    const TInstallEngine& e = Engine();
    EXPECT_EQ(e.ProgramFilesDir, prefix_.path());
    // Backslashes of the script become slashes along with the expansion.
    EXPECT_EQ(ExpandScriptPath("*PRGFILES*\\brimvale\\bin"), prefix_.path() + "/brimvale/bin");
    EXPECT_EQ(ExpandScriptPath("*prgfiles*/x"), prefix_.path() + "/x");
    EXPECT_EQ(ExpandScriptPath("*COMMONFILES*"), prefix_.path() + "/common");
    EXPECT_EQ(ExpandScriptPath("*WINDIR*\\VORD.INI"), settings_.path() + "/VORD.INI");
    EXPECT_EQ(ExpandScriptPath("*WINSYSDIR*"), settings_.path() + "/system");
    // The drive letter and the trailing separator are dropped, leaving an absolute path.
    EXPECT_EQ(ExpandScriptPath("C:\\Data\\Labels\\"), "/Data/Labels");
    // A macro counts only at the start of the path; further in, the text stays as it is.
    EXPECT_EQ(ExpandScriptPath("sub\\*PRGFILES*x"), "sub/*PRGFILES*x");
    // Empty stays empty and does not turn into the root.
    EXPECT_EQ(ExpandScriptPath(""), "");

    // In a server installation the macros take their server values.
    WriteSetupFile("INSTALL.INF",
                   "[SETUP]\nNETSETUP=NETSET\n[MAIN]\nDESTPATH=*PRGFILES*\\Labels\nNOITEMS=1\nITEM1=SYS\n"
                   "[SYS]\nDESTPATH=*WINSYSDIR*\n");
    ASSERT_TRUE(Load());
    // A NETSETUP key makes this a server installation and gives the name of its set-up folder.
    EXPECT_EQ(e.InstallKind, INSTALLKIND_SERVER);
    EXPECT_EQ(e.SetupFolderName, "NETSET");
    // The server values are placeholders for the paths of a later workstation, not folders of this
    // machine. *WINSYSDIR* becomes the plain word winsys, without a leading slash.
    EXPECT_EQ(GetInstallTree()->Destination, "/SERVER/DISK/Labels");
    EXPECT_EQ(FindItem("SYS", nullptr, true)->Destination, "winsys");
}

TEST_F(InstallScript, ProgramFilesFromTheStore) {
    // A value of blanks keeps the default; the common files follow the program files.
    SetMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "   ");
    SetMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir", "C:\\Shared");
    // The store is read when the engine is initialised, so both values have to be set before this
    // call.
    InitInstallEngine();
    // The default depends on who runs the test: /opt for root, a folder below the home folder for
    // others.
    std::string expected = ::geteuid() == 0 ? "/opt" : JoinPath(std::getenv("HOME"), ".local/opt");
    EXPECT_EQ(Engine().ProgramFilesDir, expected);
    EXPECT_EQ(Engine().CommonFilesDir, "/Shared");
    EXPECT_EQ(Engine().WindowsDir, settings_.path());
    EXPECT_EQ(Engine().MachineWindowsDir, settings_.path());
}

TEST_F(InstallScript, Destinations) {
    CopyProduct();
    WriteSetupFile("INSTALL.INF",
                   "[MAIN]\nDESTPATH=/opt/x\nNOITEMS=4\nITEM1=REL\nITEM2=ABS\nITEM3=FORCED\nITEM4=NOTOWN\n"
                   "[REL]\nDESTPATH=rel\n[ABS]\nDESTPATH=C:\\abs\n[FORCED]\nDESTPATH=forced\nHASDEST=true\n"
                   "[NOTOWN]\nDESTPATH=/y\nHASDEST=FALSE\n");
    ASSERT_TRUE(Load());
    struct Case {
        const char* section;
        bool own;
        const char* destination;
        const char* path;
    };
    const Case cases[] = {
        {"REL", false, "rel", "/opt/x/rel"},
        {"ABS", true, "/abs", "/abs"},
        {"FORCED", true, "/forced", "/forced"},  // its own destination on the Windows drive
        {"NOTOWN", false, "/y", "/y"},           // absolute all the same
    };
    // An absolute DESTPATH gives an item its own destination, and HASDEST overrides that either
    // way. FORCED turns "forced" into "/forced". Only a relative destination is joined to the
    // parent's: "rel" below /opt/x gives /opt/x/rel.
    for (const Case& c : cases) {
        TItemNode* item = FindItem(c.section, nullptr, true);
        ASSERT_NE(item, nullptr) << c.section;
        EXPECT_EQ(item->OwnDestination, c.own) << c.section;
        EXPECT_EQ(item->Destination, c.destination) << c.section;
        EXPECT_EQ(GetItemDestPath(item), c.path) << c.section;
    }
}

// Script files hold one byte per character, while the program works in UTF-8, so texts are
// converted in both directions.
TEST(ScriptIni, TextsAreWindows1252) {
    TempDir dir;
    // The literal is split before the "e" because a hex escape takes all the hex digits that
    // follow, and "e" is one of them.
    WriteFile(dir.file("t.inf"), "[S]\nname=Gr\xfc\xdf" "e\nnum=12x\n");
    TScriptIni ini(dir.file("t.inf"));
    // Section and key are found in any case. The bytes fc and df become c3 bc and c3 9f.
    EXPECT_EQ(ini.ReadString("s", "NAME", ""), "Gr\xc3\xbc\xc3\x9f" "e");
    // "12x" is not a number as a whole, so the default 5 comes back and not 12.
    EXPECT_EQ(ini.ReadInteger("S", "num", 5), 5);
    EXPECT_EQ(ini.ReadInteger("S", "missing", 5), 5);
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
    // The default applies only to a missing key. A value that is present but is not a yes or no
    // reads as false, although the default given is true.
    EXPECT_FALSE(ini.ReadBool("S", "name", true));
    // The section does not exist yet and is created by the write. The two UTF-8 bytes of the
    // letter go back into the file as the single byte fc.
    EXPECT_TRUE(ini.WriteString("Stub", "Restart", "\xc3\xbc"));
    EXPECT_NE(testing_support::ReadFile(dir.file("t.inf")).find("Restart=\xfc"), std::string::npos);
}
