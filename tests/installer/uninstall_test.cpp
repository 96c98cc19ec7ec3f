/*
 * Removes an installation and checks both what goes and what stays. One test makes a real
 * installation first; the others write an INSTALL.LOG by hand, with files and registry values to
 * match, so that each record's effect shows by itself. Remove then takes the log through the
 * removal steps in order: registry, other entries, icons, files, backups and folders. The
 * selection in the install tree decides which parts stay, and the parsed log and the Engine()
 * flags are shared by the steps, so tests that repeat a removal reset them between rounds.
 */
#include "ProductFixture.h"

#include "installer/MyMessage.h"
#include "installer/install_actions.h"
#include "installer/program_groups.h"
#include "installer/startup_checks.h"
#include "installer/uninstall.h"

#include <QDialog>
#include <QPushButton>

#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Values below this key are named by a file's full path and hold its use count as a DWORD.
constexpr const char* kShared = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

void SetSharedCount(const std::string& path, uint32_t count) {
    HKEY key = 0;
    ASSERT_EQ(platform::CreateMachineKeyForSetup(kShared, &key), ERROR_SUCCESS);
    RegSetValueEx(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&count), sizeof count);
    RegCloseKey(key);
}

// Gives -1 when the key or the value is missing, which keeps "no count" apart from a count of 0.
int64_t SharedCount(const std::string& path) {
    HKEY key = 0;
    // The query reads size as the room available, so it must hold the buffer's size before the
    // call.
    uint32_t count = 0, size = sizeof count, type = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kShared, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    int32_t r = RegQueryValueEx(key, path.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(&count), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? static_cast<int64_t>(count) : -1;
}

// A field of the log holding a comma or a quote.
std::string Quoted(const std::string& field) {
    std::string out = "\"";
    // A quote inside the field is doubled, so a"b is written as "a""b".
    for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Every path below the folder, relative to it.
std::set<std::string> Tree(const std::string& folder) {
    // A set is sorted, so two snapshots compare equal whatever order the file system lists entries
    // in.
    std::set<std::string> paths;
    std::error_code ec;
    // With the error code, a folder that does not exist gives the end iterator at once and so an
    // empty set. Linked folders are listed but not entered.
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
        paths.insert(fs::relative(it->path(), folder).native());
    return paths;
}

}  // namespace

class Uninstall : public ProductTest {
protected:
    // A later run of the installer that found the installation, with nothing selected.
    void FindInstallation() {
        ProductTest::FindInstallation();
        DeselectAll();
    }
    // Nothing stays: the removal takes every part.
    void DeselectAll() {
        // Only the items directly below the root are unchecked here; children that are no items
        // are passed over.
        for (const auto& child : GetInstallTree()->Children)
            if (TItemNode* item = AsItem(child.get())) CheckItem(item, false);
    }
    // The log as text, with the script loaded and the main destination set.
    void Log(const std::string& text) {
        // The script is loaded before the selection is cleared and the log read, since both work
        // on what it sets up.
        ASSERT_TRUE(Load());
        DeselectAll();
        WriteFile(LogPath(), text);
        ASSERT_TRUE(ParseInstallLog(LogPath()));
    }

    // The removal as the copy page runs it: the items still selected stay.
    void Remove() {
        ClearUninstallLists();
        // Everything is marked first, then the parts still selected are taken back below.
        // Reversing the two would lose the parts to keep.
        MarkGroupsForRemoval();
        WalkTree(GetInstallTree(), [](TInstallNode* node) {
            TItemNode* item = AsItem(node);
            // The walk reaches deeper nodes too, but a logged group belongs to an item directly
            // below the root.
            if (item && item->Parent == GetInstallTree() && item->Selected) KeepLoggedGroup(item->Section, false);
        });
        ComputeRemovedBlocks();
        bool all = true;
        // One block that stays is enough to make this a partial removal. With no blocks at all,
        // the result remains true.
        for (const auto& block : GetLogApplications()) all = all && block->Removed;
        if (all) {
            SetSetupMode(SETUPMODE_REMOVEALL);
        } else {
            KeepLoggedGroup("SETUP", false);
            // As long as another part stays, the SETUP block is held back as well and is counted
            // neither as removed nor as in use.
            if (TLogApplication* setup = FindLogApplication("SETUP")) setup->Removed = setup->InUse = false;
        }
        EXPECT_TRUE(UndoRegistryEntries());
        ComputeInUseBlocks();
        EXPECT_TRUE(DeleteOtherEntries());
        EXPECT_TRUE(DeleteIconsAndGroups());
        // Files go before backups return, because a backup takes the name of the file it replaces.
        // Folders come later still, once they have been emptied.
        EXPECT_TRUE(DeleteInstalledFiles());
        EXPECT_TRUE(RestoreBackupFiles());
        EXPECT_TRUE(DeleteInstalledFolders());
        EXPECT_TRUE(DropRemovedBlocks());
        EXPECT_TRUE(RemoveEmptyFolders());
        // The set-up's own files go last, and only when nothing of the product stays.
        if (all) RemoveSetupFiles();
    }
    // Answers each shared-file question with the button named.
    void Answer(const char* button) {
        SetDialogDriver([this, button](QDialog& dialog) {
            // The title is recorded before the click, so Questions counts the dialogs actually
            // shown.
            Questions.push_back(dialog.windowTitle().toStdString());
            SaveGrab(dialog, "uninstall-shared-" + std::to_string(Questions.size()));
            dialog.findChild<QPushButton*>(button)->click();
        });
    }
    std::vector<std::string> Questions;
};

TEST_F(Uninstall, RemovingLeavesWhatWasThereBefore) {
    // What the machine held before: files beside the installation, a shortcut on the
    // desktop, a menu of another program, a value in a key the product writes to.
    WriteFile(prefix_.file("before.txt"), "mine");
    WriteFile(shell_.file("Desktop/Other.desktop"), "[Desktop Entry]\n");
    WriteFile(shell_.file("user/applications/Other/x.desktop"), "[Desktop Entry]\n");
    SetUserValue("Software\\Other", "Kept", "theirs");
    // Taken after the foreign files are in place and before anything is installed, so the removal
    // has to bring back exactly this state.
    const auto prefixBefore = Tree(prefix_.path());
    const auto shellBefore = Tree(shell_.path());

    // The actions leave traces of several kinds: a value in another program's key, keys of the
    // product's own, a desktop launcher and an added folder.
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]",
                  "REGUNINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Label]"
                  "[Label Suite]"},
                 {"REGWRITE [HKEY_CURRENT_USER\\Software\\Other][Mine][1]",
                  "REGWRITEVORD [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\QK\\3.0][ENG,FRA]",
                  "ADDDESKTOPICON [quorra3][PROGRAM][0][Label Designer]", "SUBDIR labels\\new"},
                 {"REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale\\Extra][Name][x]"});
    Prepare();
    ASSERT_TRUE(Install());
    // Shows that the installation really took place; otherwise the comparisons below would pass
    // without anything having been removed.
    ASSERT_TRUE(fs::exists(Destination() + "/extra/extra.txt"));
    ASSERT_TRUE(fs::exists(shell_.file("Desktop/Label Designer.desktop")));
    ASSERT_EQ(Value("HKEY_CURRENT_USER\\Software\\Other", "Mine"), "1");

    FindInstallation();
    Remove();
    EXPECT_EQ(GetSetupMode(), SETUPMODE_REMOVEALL);
    // Comparing whole trees catches both a leftover file and one deleted by mistake.
    EXPECT_EQ(Tree(prefix_.path()), prefixBefore) << Traced();
    EXPECT_EQ(Tree(shell_.path()), shellBefore);
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Other", "Kept"), "theirs");
    // The product's value goes from the shared key, while the key itself stays for the sake of
    // Kept.
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Other", "Mine"), "(none)");
    for (const char* key : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale", "HKEY_CURRENT_USER\\Software\\Brimvale",
                            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"})
        EXPECT_FALSE(KeyExists(key)) << key;
    EXPECT_TRUE(GetLogApplications().empty());
}

TEST_F(Uninstall, SharedFilesAreCountedDownAndAskedAbout) {
    Distribution({}, {});
    for (const char* name : {"a.so", "b.so", "c.so", "d.so"}) WriteFile(JoinPath(Destination(), name), "abc");
    // The fields after the name are the size and the number of uses this installation added: a.so
    // has 3 bytes and two uses, the others one use each.
    const std::string log = "[Groups]\r\nPROGRAM\r\n[Application]\r\nPROGRAM\r\n[FileGroup]\r\nPROGRAM\r\n" +
                            Destination() + "\r\na.so,3,2,,,\r\nb.so,3,1,,,\r\nc.so,3,1,,,\r\nd.so,3,1,,,\r\n";
    struct Case {
        const char* button;
        std::vector<bool> kept;  // b, c, d
        size_t questions;
    };
    // None and All settle the remaining files with a single question, while No and Yes answer for
    // one file, so three files bring three questions.
    const Case cases[] = {
        {"ButtonNone", {true, true, true}, 1},  // None once keeps the rest without asking
        {"ButtonAll", {false, false, false}, 1},
        {"ButtonNo", {true, true, true}, 3},
        {"ButtonYes", {false, false, false}, 3},
    };
    for (const Case& c : cases) {
        // An earlier round may have deleted these files and lowered their counts, so both are put
        // back each time.
        for (const char* name : {"b.so", "c.so", "d.so"}) {
            WriteFile(JoinPath(Destination(), name), "abc");
            SetSharedCount(JoinPath(Destination(), name), 1);
        }
        SetSharedCount(JoinPath(Destination(), "a.so"), 3);
        Log(log);
        Questions.clear();
        Answer(c.button);
        Remove();
        // Two uses of three go: the file stays, counted once.
        EXPECT_TRUE(fs::exists(JoinPath(Destination(), "a.so"))) << c.button;
        EXPECT_EQ(SharedCount(JoinPath(Destination(), "a.so")), 1) << c.button;
        EXPECT_EQ(Questions.size(), c.questions) << c.button;
        const char* names[] = {"b.so", "c.so", "d.so"};
        for (size_t i = 0; i < 3; ++i) {
            const std::string path = JoinPath(Destination(), names[i]);
            EXPECT_EQ(fs::exists(path), c.kept[i]) << c.button << " " << names[i];
            // A file the user keeps stays with a count of 0, while a deleted file loses its value
            // altogether, read here as -1.
            EXPECT_EQ(SharedCount(path), c.kept[i] ? 0 : -1) << c.button << " " << names[i];
        }
        ResetInstallLog();
    }
    EXPECT_EQ(Questions.front(), "Delete shared file");
}

TEST_F(Uninstall, OnlyUnchangedFilesGo) {
    Distribution({}, {});
    struct Case {
        const char* line;  // of the log
        const char* name;
        const char* data;
        const char* time;  // the file's modification time, or empty for now
        bool kept;
    };
    // A file goes when its size and time match the log, and a size of -1 or an empty time matches
    // anything. "data!" has 5 bytes against the 4 logged, so it stays. Two seconds of difference
    // count as the same time, five do not.
    const Case cases[] = {
        {"same.txt,4,0,2001-03-02 10:00:00,,", "same.txt", "data", "2001-03-02 10:00:00", false},
        {"grown.txt,4,0,,,", "grown.txt", "data!", "", true},
        {"later.txt,4,0,2001-03-02 10:00:00,,", "later.txt", "data", "2001-03-02 10:00:05", true},
        {"close.txt,4,0,2001-03-02 10:00:00,,", "close.txt", "data", "2001-03-02 10:00:02", false},
        {"any.txt,-1,0,,,", "any.txt", "whatever", "", false},
    };
    std::string log = "[Groups]\r\nPROGRAM\r\n[Application]\r\nPROGRAM\r\n[FileGroup]\r\nPROGRAM\r\n" + Destination() + "\r\n";
    for (const Case& c : cases) {
        const std::string path = JoinPath(Destination(), c.name);
        WriteFile(path, c.data);
        // Set after writing, because writing the file gives it the current time.
        if (*c.time) SetFileTimeFromStamp(path, ParseFileStamp(c.time));
        log += std::string(c.line) + "\r\n";
    }
    Log(log);
    Remove();
    for (const Case& c : cases) EXPECT_EQ(fs::exists(JoinPath(Destination(), c.name)), c.kept) << c.name;
}

TEST_F(Uninstall, SettingsTablesAndRemoveAllFiles) {
    struct Case {
        const char* name;
        bool removeAll;
        bool forced;
        bool workstation;
        bool settingsKept;
        bool removeAllFileKept;
    };
    // The settings file goes only in a full removal that is neither forced nor on a workstation.
    // The file marked REMOVEALL goes in a full removal unless that is forced; on a workstation it
    // still goes.
    const Case cases[] = {
        {"remove all", true, false, false, false, false},
        {"forced removal", true, true, false, true, true},
        {"workstation", true, false, true, true, false},
        {"one part", false, false, false, true, true},
    };
    for (const Case& c : cases) {
        Distribution({}, {});
        const std::string settings = JoinPath(Destination(), "SYSTEM/SETTINGS.TDB");
        const std::string fonts = JoinPath(Destination(), "extra/fonts.dat");
        WriteFile(settings, "settings");
        WriteFile(fonts, "fonts");
        WriteFile(JoinPath(Destination(), "extra/extra.txt"), "extra");
        Log("[Groups]\r\nPROGRAM\r\nEXTRA\r\n[Application]\r\nPROGRAM\r\n[FileGroup]\r\nPROGRAM\r\n" + Destination() +
            "\r\nSYSTEM/SETTINGS.TDB,8,0,,,\r\n[Application]\r\nEXTRA\r\n[FileGroup]\r\nEXTRA\r\n" + Destination() +
            "/extra\r\nfonts.dat,5,0,,,REMOVEALL\r\nextra.txt,5,0,,,\r\n");
        // Checking PROGRAM keeps that part, so just EXTRA is removed.
        if (!c.removeAll) CheckItem(FindItem("PROGRAM", nullptr, true), true);
        Engine().RemoveAllForced = c.forced;
        Engine().Workstation = c.workstation;
        Remove();
        EXPECT_EQ(fs::exists(settings), c.settingsKept) << c.name;
        EXPECT_EQ(fs::exists(fonts), c.removeAllFileKept) << c.name << Traced();
        // An ordinary file of EXTRA goes in all four cases, since that part is never kept.
        EXPECT_FALSE(fs::exists(JoinPath(Destination(), "extra/extra.txt"))) << c.name;
        ResetInstallLog();
        // Clears the flags set on the engine above, which would otherwise carry over into the next
        // case.
        InitInstallEngine();
    }
}

TEST_F(Uninstall, ARegistryUseCountKeepsTheEntries) {
    Distribution({}, {});
    SetUserValue("Software\\Brimvale", "Uses", "2");
    SetUserValue("Software\\Brimvale\\Data", "Value", "x");
    // The line before NEWREG names the key, the value holding the use count and the group. It
    // contains commas, so it is quoted to remain one field. In the record after it, 0 marks a
    // registry value.
    const std::string log = "[Groups]\r\nPROGRAM\r\n[Application]\r\nPROGRAM\r\n[Registry]\r\n" +
                            Quoted("HKEY_CURRENT_USER\\Software\\Brimvale,Uses,PROGRAM") +
                            "\r\nNEWREG\r\n0,HKEY_CURRENT_USER\\Software\\Brimvale\\Data,Value\r\n";
    Log(log);
    Remove();
    // The count falls from 2 to 1, so another user remains and the entries must stay.
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Uses"), "1");
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale\\Data", "Value"), "x");
    // The last user takes the entries with it, and the keys they leave empty.
    Log(log);
    Remove();
    // At 0 the Data key goes with its only value, but the count itself stays behind, and with it
    // the key that holds it.
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Uses"), "0");
    EXPECT_FALSE(KeyExists("HKEY_CURRENT_USER\\Software\\Brimvale\\Data"));
}

TEST_F(Uninstall, AnEditedLogTouchesNothingElse) {
    Distribution({}, {"REGEXECDELETE [mark.sh]"});
    WriteFile(prefix_.file("outside.txt"), "x");
    WriteFile(prefix_.file("elsewhere/file.txt"), "x");
    WriteFile(prefix_.file("target.txt"), "x");
    // The script leaves a file named ran beside itself, so whether it was started can be seen
    // afterwards.
    WriteFile(Destination() + "/mark.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    ::chmod((Destination() + "/mark.sh").c_str(), 0755);
    fs::create_directories(Destination() + "/sub");
    // Both links lead out of the destination, one straight to a file and one through a folder.
    fs::create_symlink(prefix_.file("target.txt"), Destination() + "/link.txt");
    fs::create_directory_symlink(prefix_.path(), Destination() + "/up");
    // The log tries to reach outside by "..", by an absolute path, by a link and through a linked
    // folder. Its registry records name two commands (kind 1) and a module (kind 2).
    Log("[Groups]\r\nPROGRAM\r\n[Application]\r\nPROGRAM\r\n[Folders]\r\n" + prefix_.path() + "\r\n" +
        prefix_.file("elsewhere") + "\r\n[FileGroup]\r\nPROGRAM\r\n" + Destination() +
        "\r\n../outside.txt,-1,0,,,\r\n" + prefix_.file("outside.txt") + ",-1,0,,,\r\nlink.txt,-1,0,,,\r\n"
        "up/target.txt,-1,0,,,\r\n[FileGroup]\r\nPROGRAM\r\n" + prefix_.file("elsewhere") +
        "\r\nfile.txt,-1,0,,,\r\n[Registry]\r\n\r\nNEWREG\r\n1," +
        Quoted("\"/bin/touch\" \"" + prefix_.file("touched") + "\"") + ",\r\n1," +
        Quoted("\"" + Destination() + "/mark.sh\"") + ",\r\n2," + prefix_.file("module.so") + ",\r\n");
    // All three records are read, so their having no effect later is the removal's decision and
    // not a failed parse.
    ASSERT_EQ(RegistryRecords("PROGRAM").size(), 3u);
    Remove();
    for (const char* kept : {"outside.txt", "target.txt"})
        EXPECT_TRUE(fs::exists(prefix_.file(kept))) << kept;
    // A file the log lists in a folder of its own goes, wherever that folder is.
    EXPECT_FALSE(fs::exists(prefix_.file("elsewhere")));
    // symlink_status looks at the link itself. A plain exists would follow it to target.txt, which
    // must survive.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Destination() + "/link.txt")));
    EXPECT_FALSE(fs::exists(prefix_.file("touched")));
    // The script's own command, but its program is no file this log installed.
    EXPECT_FALSE(fs::exists(Destination() + "/ran"));
    // Refused entries are not dropped silently: the trace names them.
    const std::string traced = Traced();
    for (const char* note : {"../outside.txt", "/bin/touch", "module.so"})
        EXPECT_NE(traced.find(note), std::string::npos) << note << "\n" << traced;
}

// The program runs only if the log lists it as an installed file and its size still matches.
// Unlike in the test above, mark.sh stands in a FileGroup here.
TEST_F(Uninstall, TheScriptsRemovalProgramRunsWhenUnchanged) {
    const std::string script = "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n";
    for (bool changed : {true, false}) {
        Distribution({}, {"REGEXECDELETE [mark.sh]"});
        WriteFile(Destination() + "/mark.sh", script + (changed ? "# edited\n" : ""));
        ::chmod((Destination() + "/mark.sh").c_str(), 0755);
        Log("[Groups]\r\nPROGRAM\r\n[Application]\r\nPROGRAM\r\n[FileGroup]\r\nPROGRAM\r\n" + Destination() +
            "\r\nmark.sh," + std::to_string(script.size()) + ",0,,,\r\n[Registry]\r\n\r\nNEWREG\r\n1," +
            Quoted("\"" + Destination() + "/mark.sh\"") + ",\r\n");
        Remove();
        EXPECT_EQ(fs::exists(Destination() + "/ran"), !changed);
        // Removes the mark so that the next round starts without it; removing a file that is not
        // there does no harm.
        fs::remove(Destination() + "/ran");
        ResetInstallLog();
    }
}

TEST_F(Uninstall, BackedUpFilesComeBack) {
    Distribution({}, {});
    const std::string backup = JoinPath(Destination(), "SETUP/BACKUP");
    WriteFile(JoinPath(Destination(), "a.txt"), "new");
    WriteFile(JoinPath(backup, "a.txt"), "old");
    WriteFile(prefix_.file("outside/b.txt"), "mine");
    WriteFile(JoinPath(backup, "b.txt"), "backup");
    // MovedFiles gives the backup folder first, then one line for each file with its original path
    // and the size of its backup: 3 for "old" and 6 for "backup".
    Log("[Groups]\r\nPROGRAM\r\n[Application]\r\nPROGRAM\r\n[Folders]\r\n" + backup + "\r\n[FileGroup]\r\nPROGRAM\r\n" +
        Destination() + "\r\na.txt,3,0,,,\r\n[MovedFiles]\r\n" + backup + "\r\n" + JoinPath(Destination(), "a.txt") +
        ",3\r\n" + prefix_.file("outside/b.txt") + ",6\r\n");
    Remove();
    ASSERT_TRUE(WriteRestartRenames());
    // The installed "new" matches its logged 3 bytes and goes, which frees the name for the
    // backup.
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "a.txt")), "old");
    // A record pointing outside the folders of the log's files restores nothing there, and
    // its backup stays.
    EXPECT_EQ(ReadFile(prefix_.file("outside/b.txt")), "mine");
    EXPECT_EQ(ReadFile(JoinPath(backup, "b.txt")), "backup");
    // A restored backup is moved, not copied, so nothing of it remains in the backup folder.
    EXPECT_FALSE(fs::exists(JoinPath(backup, "a.txt")));
}
