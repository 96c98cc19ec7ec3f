/*
 * Runs a small product through the real installer phases and reads back what they left.
 * Distribution writes the script and the compressed source files, Prepare loads that script and
 * sizes the items, Install runs the phases and writes the log, and FindInstallation then plays a
 * later run that has to find the result. They are meant to be called in that order. The engine,
 * its item tree, the log and the restart list are shared by the whole process, so they are reset
 * around each test.
 */
#pragma once
// A small product installed from a distribution in a temporary folder into the test's
// prefix, with menus below the test's shell folders: two items, PROGRAM (two files,
// one with a shortcut) and EXTRA, three languages of which the designer's texts exist
// for English and French.
#include "InstallerFixture.h"

#include "installer/copy_engine.h"
#include "installer/install_log.h"
#include "installer/install_phases.h"
#include "installer/install_paths.h"
#include "installer/modal_gate.h"
#include "installer/restart_list.h"
#include "installer/startup_checks.h"

#include "platform/szdd.h"
#include "platform/trace.h"

class ProductTest : public InstallerTest {
protected:
    // The base class comes first because it starts the engine and sets the program-files prefix;
    // the shell folders are then added to the same settings store.
    void SetUp() override {
        InstallerTest::SetUp();
        UseShellFolders();
        ResetInstallLog();
        ClearRestartList();
        platform::SetTraceSink([this](const std::string& line) { Traces.push_back(line); });
    }
    // The trace sink captures this fixture and is removed first. The base teardown, which shuts
    // the engine down, comes last.
    void TearDown() override {
        platform::SetTraceSink(nullptr);
        SetDialogDriver(nullptr);
        ResetInstallLog();
        ClearRestartList();
        InstallerTest::TearDown();
    }

    // A fresh engine and the script, with these actions for the main section, PROGRAM and EXTRA, and these
    // further lines of [SETUP].
    void Distribution(const std::vector<std::string>& main, const std::vector<std::string>& program,
                      const std::vector<std::string>& extra = {}, const std::string& setupLines = "") {
        InitInstallEngine();
        // Numbers the actions from 1 as the script expects: {"A", "B"} gives NOACTIONS=2,
        // ACTION1=A and ACTION2=B, and an empty list gives NOACTIONS=0.
        auto actions = [](const std::vector<std::string>& list) {
            std::string text = "NOACTIONS=" + std::to_string(list.size()) + "\n";
            for (size_t i = 0; i < list.size(); ++i) text += "ACTION" + std::to_string(i + 1) + "=" + list[i] + "\n";
            return text;
        };
        WriteSetupFile("STUB.INF", "[Stub]\r\nSOURCE=" + source_.path() + "\r\nINF=INSTALL.INF\r\n");
        // `setupLines` is inserted directly before the [Languages] header, so it must end with a
        // line break or the header would be joined to its last line. The actions follow the other
        // keys of their section for the same reason: they belong to the header above them.
        WriteSetupFile("INSTALL.INF",
                       "[SETUP]\nMAXDISK=1\nINSTVER=3.0\nAPPVER=3.0.1\nPUBLISHER=Brimvale\nDEFAULTGRP=Label Suite\n"
                       "UNINSTICON=Remove Label Suite\n" + setupLines +
                       "[Languages]\nENG=1\nGER=4\nFRA=5\n"
                       "[ENG]\nTitle=Label Suite Setup\nENG=English\nGER=German\nFRA=French\nVORDDLL=LXENG.DLL\n"
                       "[GER]\nVORDDLL=LXGER.DLL\n[FRA]\nVORDDLL=LXFRA.DLL\n"
                       "[Default settings]\nFileStamp=2001-03-02 10:00:00\n"
                       "[MAIN]\nDESTPATH=" + Destination() + "\nNOITEMS=2\nITEM1=PROGRAM\nITEM2=EXTRA\n" +
                           actions(main) +
                           "[PROGRAM]\nNAMEENG=Program\nTYPICAL=1\nSOURCEPATH=APP\nNOFILES=3\nFILES1=PRGFILES\n"
                           "FILES2=LANGFILES\nFILES3=SYSFILES\n" +
                           actions(program) +
                           "[EXTRA]\nNAMEENG=Extra\nSOURCEPATH=EXTRA\nDESTPATH=extra\nNOFILES=1\nFILES1=EXTFILES\n" +
                           actions(extra) +
                           "[PRGFILES]\nNOFILES=1\nFILE1=quorra3,,,,7,,,,,,,,,,1,,Label Suite,Label Designer,0\n"
                           "[LANGFILES]\nDESTPATH=resources\\lang\nNOFILES=2\nFILE1=LXENG.txt,,,,4,,,,,,,,,,1\n"
                           "FILE2=LXFRA.txt,,,,4,,,,,,,,,,1\n"
                           "[SYSFILES]\nDESTPATH=SYSTEM\nNOFILES=1\nFILE1=SETTINGS.TDB,,,,8,,,,,,,,,,1\n"
                           "[EXTFILES]\nNOFILES=1\nFILE1=extra.txt,,,,5,,,,,,,,,,1\n");
        // The lengths agree with the fifth field of the FILE lines: "program" is 7, each language
        // text 4, "settings" 8 and "extra" 5. Change a text and its number together.
        Put("APP/quorra3", "program");
        Put("APP/LXENG.txt", "1\tA\n");
        Put("APP/LXFRA.txt", "1\tB\n");
        Put("APP/SETTINGS.TDB", "settings");
        Put("EXTRA/extra.txt", "extra");
    }
    void Put(const std::string& path, const std::string& data) {
        // Just the file name is turned into its compressed form; the folder stays as it is. For a
        // path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
        // taken as the name.
        const size_t slash = path.rfind('/');
        testing_support::WriteFile(source_.file(path.substr(0, slash + 1) + CompressedName(path.substr(slash + 1), true)),
                                   platform::CompressSzdd(data));
    }

    // Loads the script with every item selected.
    void Prepare(int type = INSTALLTYPE_FULL) {
        // A failed assertion leaves this method but not the test that called it. The sizes are
        // recalculated after the install type is set, so that they reflect it.
        ASSERT_TRUE(Load());
        SetInstallType(type);
        RecalcItemSizes(GetInstallTree(), true);
    }
    // A later run of the installer: the script loaded and the installation found.
    void FindInstallation() {
        // The log in memory is emptied first, so the installation has to be found from what the
        // earlier run left behind. The versions are required by the call and not used here.
        InitInstallEngine();
        ResetInstallLog();
        Prepare();
        std::string instVer, appVer;
        ASSERT_TRUE(LocateInstalledApplication(instVer, appVer));
    }
    // Every phase of an installation, and the log written.
    bool Install() {
        SelectLogApplication("SETUP");
        // The call stands to the left of && so that a phase runs even when an earlier one failed;
        // with `ok` first it would be skipped. The log is likewise written in any case, and the
        // result is true only if everything succeeded.
        bool ok = RunCopy(nullptr);
        ok = RunActions(nullptr) && ok;
        ok = CreateGroupsAndIcons(nullptr) && ok;
        ok = CreateSubdirFolders() && ok;
        ok = RunPostInstallActions() && ok;
        RebuildGroups();
        return WriteInstallLog(LogPath()) && ok;
    }

    // Also written into the script as DESTPATH, so the log path below lies inside the installed
    // product.
    std::string Destination() const { return prefix_.file("suite"); }
    std::string LogPath() const { return prefix_.file("suite/SETUP/INSTALL.LOG"); }
    // A string value of the store, or "(none)".
    static std::string Value(const std::string& key, const std::string& name) {
        // A value that exists but is empty gives "", which keeps it apart from "(none)" for a
        // missing key or value. A REG_DWORD of 1 comes back as "#1".
        std::string text;
        HKEY root = 0, opened = 0;
        std::string path;
        if (!ParseRegistryRoot(key, root, path) || RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &opened))
            return "(none)";
        uint32_t type = 0, size = 0;
        // The first query asks for the size alone, the second fills a buffer of that size. The key
        // is closed on both ways out.
        if (RegQueryValueEx(opened, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            RegCloseKey(opened);
            return "(none)";
        }
        std::string data(size, '\0');
        RegQueryValueEx(opened, name.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(data.data()), &size);
        RegCloseKey(opened);
        if (type == REG_DWORD) return "#" + std::to_string(*reinterpret_cast<const uint32_t*>(data.data()));
        // The stored size usually counts the terminating zero, so the text is cut at the first
        // one; of a list of strings this keeps the first.
        return data.substr(0, data.find('\0'));
    }
    static bool KeyExists(const std::string& key) {
        HKEY root = 0, opened = 0;
        std::string path;
        if (!ParseRegistryRoot(key, root, path) || RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &opened)) return false;
        RegCloseKey(opened);
        return true;
    }
    // The registry records of a block, as "key|value name|kind".
    static std::vector<std::string> RegistryRecords(const std::string& block) {
        std::vector<std::string> records;
        // The block must exist in the log, since the result of the search is used unchecked. Value
        // holds the name of the registry value, not its data.
        for (const auto& r : FindLogApplication(block)->Section(LOG_REGISTRY)->Children)
            records.push_back(r->Name + "|" + r->Value + "|" + std::to_string(r->RecordKind));
        return records;
    }

    // The trace lines so far, one a line.
    std::string Traced() const {
        // Joined into one string so that a test can search across all lines at once.
        std::string all;
        for (const std::string& line : Traces) all += line + "\n";
        return all;
    }

    testing_support::TempDir source_;
    std::vector<std::string> Traces;
};
