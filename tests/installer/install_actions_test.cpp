/*
 * Runs the script's install actions against a test product and checks what they leave in the
 * registry. Distribution describes the product; its three lists hold the actions of the root, of
 * PROGRAM and of EXTRA. Prepare and RunActions follow, and Value or RegistryRecords read back the
 * result. INSTALL.INF is changed between Distribution and Prepare, the install tree after Prepare.
 * A test that installs several times calls ResetInstallLog between the rounds.
 */
#include "ProductFixture.h"

#include "installer/TRegistrySave.h"
#include "installer/TScriptIni.h"
#include "installer/install_actions.h"

#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"

#include "platform/paths.h"

#include <optional>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// These paths carry the name of the root key, as the script actions and Value take it;
// SetMachineValue and SetUserValue take a path without it.
constexpr const char* kLabelKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label";
constexpr const char* kUninstallKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Label";
constexpr const char* kDesignerKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\QK\\3.0";

}  // namespace

using InstallActions = ProductTest;

TEST_F(InstallActions, TheRootsKeysDescribeTheInstallation) {
    struct Case {
        const char* appVer;
        const char* major;
        const char* minor;
    };
    // A missing part of the version is written as 0; the rest is always written.
    const Case cases[] = {{"3.0.1", "#3", "#0"}, {"3.0", "#3", "#0"}, {"4", "#4", "#0"}, {"", "#0", "#0"}};
    for (const Case& c : cases) {
        Distribution({"FIRSTINSTALL [" + std::string(kLabelKey) + "]",
                      "REGUNINSTALL [" + std::string(kUninstallKey) + "][Label Suite]"},
                     {});
        TScriptIni(setup_.file("INSTALL.INF")).WriteString("SETUP", "APPVER", c.appVer);
        Prepare();
        ASSERT_TRUE(RunActions(nullptr)) << c.appVer;
        // The # sets a value stored as a number apart from plain text such as Publisher. Of 3.0.1
        // only the first two parts are used here, while APPVER below keeps the version whole.
        EXPECT_EQ(Value(kUninstallKey, "VersionMajor"), c.major) << c.appVer;
        EXPECT_EQ(Value(kUninstallKey, "VersionMinor"), c.minor) << c.appVer;
        EXPECT_EQ(Value(kUninstallKey, "Publisher"), "Brimvale");
        EXPECT_EQ(Value(kUninstallKey, "InstallLocation"), Destination());
        EXPECT_EQ(Value(kUninstallKey, "DisplayName"), "Label Suite");
        EXPECT_EQ(Value(kUninstallKey, "UninstallString"), "\"" + Destination() + "/SETUP/Install\" /u");
        EXPECT_EQ(Value(kLabelKey, "DESTINATION"), Destination());
        EXPECT_EQ(Value(kLabelKey, "APPVER"), c.appVer);
        EXPECT_EQ(Value(kLabelKey, "LANGUAGE"), "ENG");
        ResetInstallLog();
    }
}

TEST_F(InstallActions, AKeyThatWasThereIsRecordedByItsValues) {
    SetUserValue("Software\\Other", "Kept", "theirs");
    Distribution({}, {"REGWRITE [HKEY_CURRENT_USER\\Software\\Other][Mine][1]",
                      "REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale\\New][Mine][2]"});
    Prepare();
    ASSERT_TRUE(RunActions(nullptr));
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Other", "Mine"), "1");
    // A record holds the key, the value name and a number, parted by bars. Other existed before
    // the run, so only the value Mine is logged. New was created by its action, so its record
    // leaves the name blank and stands for the key itself. The records follow the order of the
    // script.
    EXPECT_EQ(RegistryRecords("PROGRAM"), (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Other|Mine|0",
                                                                    "HKEY_CURRENT_USER\\Software\\Brimvale\\New||0"}));
}

TEST_F(InstallActions, OnlySelectedLeafItemsAct) {
    // FIRSTINSTALL acts on the root itself, while REGWRITE takes effect only in an item that has
    // no items below it.
    Distribution({"FIRSTINSTALL [" + std::string(kLabelKey) + "]",
                  "REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale][Root][x]"},
                 {"REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale][Program][x]"},
                 {"REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale][Extra][x]"});
    Prepare(INSTALLTYPE_TYPICAL);  // EXTRA is not selected
    ASSERT_TRUE(RunActions(nullptr));
    EXPECT_EQ(Value(kLabelKey, "DESTINATION"), Destination());
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Program"), "x");
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Root"), "(none)");  // the root has items
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Extra"), "(none)");
}

TEST_F(InstallActions, FailuresFailThePhase) {
    struct Case {
        std::string action;
        bool refuseWrites;
    };
    // Each action is the only one its round adds, so the failure can be laid to it. The third case
    // is the second with its missing parameter supplied, which leaves the refused write as the
    // reason to fail.
    const Case cases[] = {
        {"REGWRITEZEV [x]", false},
        {"REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale][a]", false},  // too few parameters
        {"REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale][a][b]", true},
        {"BDECONFIGFILEPATH [\\DRIVERS][PATH][NOSUCHITEM]", false},
        {"LOGFILEITEM [DIR][..][x][1][][]", false},
    };
    for (const Case& c : cases) {
        Distribution({}, {c.action});
        Prepare();
        {
            // A file-size limit of nothing: the store cannot write its file.
            std::optional<testing_support::ScopedFileSizeLimit> full;
            // The end of the block lifts the limit again, before the next round has to write its
            // files.
            if (c.refuseWrites) full.emplace(0);
            EXPECT_FALSE(RunActions(nullptr)) << c.action;
        }
        ResetInstallLog();
    }
    // The root's own actions do not count for the phase, but fail as well.
    Distribution({"FIRSTINSTALL [HKEY_CURRENT_USER\\Software\\Brimvale]"}, {});
    Prepare();
    // The result is read from this flag, and the rounds above ended in failure. It has to be true
    // first, or the check at the end would prove nothing about this action.
    SetActionsOk(true);
    {
        testing_support::ScopedFileSizeLimit full(0);
        ExecuteAction(GetInstallTree(), GetInstallTree()->Actions.at(0));
    }
    EXPECT_FALSE(GetActionsOk());
}

TEST_F(InstallActions, LanguageNumbersStayConsecutive) {
    // Of the four codes asked for, only ENG and FRA end up registered. French stands third in the
    // list but gets number 2, so a reader can go from 1 up to the count without a gap. The ID is
    // not renumbered: French has 5 under the name ID2.
    Distribution({}, {"REGWRITEVORD [" + std::string(kDesignerKey) + "][ENG,GER,FRA,XXX]"});
    Prepare();
    ASSERT_TRUE(RunCopy(nullptr));
    // A module of an earlier run is gone afterwards.
    SetMachineValue("SOFTWARE\\Brimvale\\QK\\3.0\\LANGUAGE", "MODULE3", "OLD.DLL");
    ASSERT_TRUE(RunActions(nullptr));
    const std::string language = std::string(kDesignerKey) + "\\LANGUAGE";
    const std::pair<const char*, const char*> expected[] = {
        {"NUMBER OF LANGUAGES", "2"}, {"LANGUAGE1", "English"}, {"MODULE1", "LXENG.DLL"}, {"ID1", "1"},
        {"LANGUAGE2", "French"},      {"MODULE2", "LXFRA.DLL"}, {"ID2", "5"},           {"MODULE3", "(none)"},
        {"CURRENT MODULE", "LXENG.DLL"}, {"CURRENT ID", "1"}};
    for (const auto& [name, value] : expected) EXPECT_EQ(Value(language, name), value) << name;
    const std::string desktop = std::string(kDesignerKey) + "\\DESKTOP";
    // The placeholder is stored unexpanded; it is replaced when TDeskTop loads the settings, as
    // checked further down.
    EXPECT_EQ(Value(desktop, "LABELS DIRECTORY"), "%MyDocumentsDir%\\My Labels\\Labels");
    EXPECT_EQ(Value(desktop, "SYSTEM DIRECTORY"), Destination() + "/SYSTEM");
    EXPECT_EQ(Value(kDesignerKey, "DESTINATION"), Destination());
    EXPECT_EQ(Value(kDesignerKey, "APPVER"), "3.0.1");

    // The designer reads the machine's values when the user has none of their own.
    TDeskTop desk;
    desk.Load();
    ASSERT_TRUE(desk.SettingsLoaded);
    EXPECT_EQ(desk.NumberOfLanguages, 2);
    EXPECT_EQ(desk.CurrentModule, "LXENG.DLL");
    // The registry counts languages from 1 and these arrays from 0, so MODULE2 and ID2 appear at
    // index 1.
    EXPECT_EQ(desk.ModuleNames[1], "LXFRA.DLL");
    EXPECT_EQ(desk.LanguageIds[1], 5);
    EXPECT_EQ(desk.SystemDir, Destination() + "/SYSTEM");
    EXPECT_EQ(desk.GlobalsDir, Destination() + "/SYSTEM");
    EXPECT_EQ(desk.LabelsDir.find("%MyDocumentsDir%"), std::string::npos) << desk.LabelsDir;
    EXPECT_NE(desk.LabelsDir.find("My Labels"), std::string::npos) << desk.LabelsDir;
    auto module = TLanguageModule::Load(desk.CurrentModule, Destination() + "/resources/lang");
    ASSERT_NE(module, nullptr);
}

TEST_F(InstallActions, RegWriteIfFileFollowsTheCopy) {
    Distribution({}, {"REGWRITEIFFILE [QUORRA3][HKEY_CURRENT_USER\\Software\\Brimvale][Program][new]",
                      "REGWRITEIFFILE [extra.txt][HKEY_CURRENT_USER\\Software\\Brimvale][Extra][new]",
                      "REGWRITEIFFILE [none][HKEY_CURRENT_USER\\Software\\Brimvale][Absent][new]"});
    SetUserValue("Software\\Brimvale", "Program", "old");
    SetUserValue("Software\\Brimvale", "Extra", "old");
    Prepare();
    // The flags belong to the tree that Prepare sets up, so they are set after it. RunCopy is not
    // called here: the action goes by the flag, not by a finished copy.
    FindFileByName("quorra3")->Copy = true;
    FindFileByName("extra.txt")->Copy = false;
    ASSERT_TRUE(RunActions(nullptr));
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Program"), "new");
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Extra"), "old");
    // A known file that is not to be copied holds the write back; a name that matches no file does
    // not.
    EXPECT_EQ(Value("HKEY_CURRENT_USER\\Software\\Brimvale", "Absent"), "new");
}

TEST_F(InstallActions, TheEnginesKeyIsRebuiltAndItsValuesKept) {
    const std::string engineKey = "SOFTWARE\\Borland\\Database Engine";
    // Larger than 65535 bytes, so a rebuild that kept sizes in 16 bits or used a 64 KB buffer
    // would lose part of the value.
    const std::vector<uint8_t> large(70000, 0x5a);
    // Needed in both rounds: the first raises the count to 3 and replaces the path, and the second
    // must start from 2 again.
    auto prepareStore = [&] {
        SetMachineValue(engineKey, "UseCount", "2");
        SetMachineValue(engineKey, "DLLPATH", "/elsewhere");
        SetMachineValue(engineKey + "\\Settings", "Theirs", "kept");
        HKEY key = 0;
        platform::CreateMachineKeyForSetup((engineKey + "\\Settings").c_str(), &key);
        RegSetValueEx(key, "Blob", 0, REG_BINARY, large.data(), static_cast<uint32_t>(large.size()));
        RegCloseKey(key);
    };
    const std::string p0 = "HKEY_LOCAL_MACHINE\\" + engineKey;
    for (bool fresh : {false, true}) {
        prepareStore();
        Distribution({}, {"REGWRITEBDE [" + p0 + "][" + p0 + "\\BLAPI]"});
        TScriptIni(setup_.file("INSTALL.INF")).WriteString("PROGRAM", "VERSION", "500");
        Engine().Parameters = fresh ? std::vector<std::string>{"/bdenew"} : std::vector<std::string>{};
        Prepare();
        Engine().FoundVersion = "4.0";  // older than 500: the key is rebuilt
        ASSERT_TRUE(RunActions(nullptr));
        // The count goes on from 2 to 3 even when /bdenew drops the values under Settings.
        EXPECT_EQ(Value(p0, "UseCount"), "3");
        EXPECT_EQ(Value(p0, "DLLPATH"), Destination());
        EXPECT_EQ(Value(p0, "CONFIGFILE01"), Destination() + "/IDAPI.CFG");
        EXPECT_EQ(Value(p0 + "\\BLAPI", "LOCALE_LIB5"), Destination() + "/CEEUROPE.BLL");
        EXPECT_EQ(Value(p0 + "\\Settings", "Theirs"), fresh ? "(none)" : "kept");
        HKEY key = 0;
        uint32_t size = 0, type = 0;
        // A null data pointer asks only for the size, which is enough here: 70000 when the blob
        // was kept whole, 0 when the key or the value is gone.
        bool blob = RegOpenKeyEx(HKEY_LOCAL_MACHINE, (engineKey + "\\Settings").c_str(), 0, KEY_READ, &key) ==
                        ERROR_SUCCESS &&
                    RegQueryValueEx(key, "Blob", nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        EXPECT_EQ(blob ? size : 0u, fresh ? 0u : large.size());
        // The key was there before: the log names the values written, not the key.
        for (const std::string& record : RegistryRecords("PROGRAM"))
            EXPECT_NE(record, p0 + "||0");
        ResetInstallLog();
    }
}
