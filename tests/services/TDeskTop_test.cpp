/*
 * Checks how TDeskTop reads its settings from a registry with a user part and a machine part, and
 * what it writes back. A typical test seeds values through the put helpers, calls Load, compares
 * the public fields, calls Save, and reads the result with a helper that sees the user part only.
 * Several tests then load a second TDeskTop, so a value has to pass through the registry and not
 * just stay in memory. Seeding comes before Load, and Save relies on a Load that succeeded,
 * because after a failed one it writes nothing. The run mode and the definition reader are shared
 * by all objects, so the fixture resets both after each test.
 */
#include "services/TDeskTop.h"
#include "services/startflags.h"
#include "services/tracelog.h"

#include "services/TRegProfile.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"
#include "platform/message_service.h"
#include "platform/registry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using testing_support::ReadFile;
using testing_support::ScopedSettingsFolder;
using testing_support::TempDir;

namespace {

// The trailing backslash lets a section name be appended directly, and both parts of the registry
// use this same path.
constexpr char kSettings[] = "Software\\Brimvale\\QK\\3.0\\";

// Opens the section, or creates it if it is absent, and hands the open key to the caller. The
// check is EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one.
HKEY userSection(const std::string& section) {
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (kSettings + section).c_str(), 0, "", 0, KEY_READ | KEY_WRITE,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

// The machine part is written through the setup call instead of RegCreateKeyEx. Values put here
// act as fallbacks where the user part has none.
HKEY machineSection(const std::string& section) {
    HKEY key = 0;
    EXPECT_EQ(platform::CreateMachineKeyForSetup((kSettings + section).c_str(), &key), ERROR_SUCCESS);
    return key;
}

// Stores the characters without a closing zero. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void putText(HKEY key, const char* name, const std::string& text) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text.data()),
                            static_cast<uint32_t>(text.size())),
              ERROR_SUCCESS);
}

void putInt(HKEY key, const char* name, int value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // The bytes are laid out lowest first by hand, whatever the byte order of the host: 1000 is
    // 0x3E8 and becomes E8 03 00 00. A negative value has already become its two's complement in
    // the unsigned copy.
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_DWORD, bytes, 4), ERROR_SUCCESS);
}

// The stored value as "<type>:<text or number>", or "missing".
std::string stored(const std::string& section, const char* name) {
    HKEY key = 0;
    // Only the user part is opened, so "missing" can also mean that the value exists in the
    // machine part alone.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, (kSettings + section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "missing";
    uint8_t data[600] = {};
    // On input size is the room in the buffer; after the query it is the length of the value,
    // which sets how much text is returned.
    uint32_t size = sizeof data, type = REG_NONE;
    const int32_t r = RegQueryValueEx(key, name, nullptr, &type, data, &size);
    // Closed before the result is looked at, so the key is released on the failing path too.
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) return "missing";
    // Rebuilds the number from its lowest byte up. The top byte is widened to unsigned before the
    // shift, since a set high bit would not fit an int, and the final cast brings negative numbers
    // back.
    if (type == REG_DWORD)
        return "int:" + std::to_string(static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                            static_cast<uint32_t>(data[3]) << 24));
    // Every type other than REG_DWORD ends up here, so the prefix tells a number from the rest and
    // nothing finer.
    return "text:" + std::string(reinterpret_cast<const char*>(data), size);
}

// Fails the load at the point where the character formats are read.
class FailingDefinitions : public TDefinitionFiles {
public:
    // The count shows that the load got as far as the pictures before the next step threw.
    void ReadPictures(TDeskTop&) override { ++pictures; }
    void ReadDefinitions(TDeskTop&) override { throw TXOwl(1063); }
    int pictures = 0;
};

class TDeskTopTest : public ::testing::Test {
protected:
    // Both settings are static or global and would carry over into the next test. The definition
    // reader may also be a local of the test body, which is gone by now, so the pointer must be
    // dropped before anything loads again.
    void TearDown() override {
        AutomationRun = false;
        TDeskTop::SetDefinitionFiles(nullptr);
    }

    // Members are built in this order and destroyed in reverse, so the settings folder is in place
    // before desk_ exists and outlives it.
    ScopedSettingsFolder settings_;
    TDeskTop desk_;
};

TEST_F(TDeskTopTest, EmptyProfileGivesEveryDefault) {
    desk_.Load();
    EXPECT_TRUE(desk_.SettingsLoaded);
    EXPECT_TRUE(desk_.ToolBoxEnabled);
    EXPECT_EQ(desk_.ToolBoxPosition, TPoint(200, 50));
    EXPECT_EQ(desk_.ToolBoxExtent, TSize(10, 10));
    EXPECT_EQ(desk_.ToolBoxLocation, 3);
    // One entry for each of the five bars, by index. Bars 2 and 4 share the default place 430, 0.
    const bool enabled[] = {true, false, false, true, true};
    const int x[] = {0, 0, 430, 0, 430}, location[] = {1, 2, 1, 4, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(desk_.ControlBarEnabled[i], enabled[i]) << i;
        EXPECT_EQ(desk_.ControlBars[i].X, x[i]) << i;
        EXPECT_EQ(desk_.ControlBars[i].Y, 0) << i;
        EXPECT_EQ(desk_.ControlBars[i].W, 10) << i;
        EXPECT_EQ(desk_.ControlBars[i].H, 10) << i;
        EXPECT_EQ(desk_.ControlBars[i].Location, location[i]) << i;
    }
    EXPECT_FALSE(desk_.RulersEnabled);
    EXPECT_EQ(desk_.DefaultZoom, 1);
    EXPECT_TRUE(desk_.SysBackground);
    EXPECT_EQ(desk_.Background.GetValue(), TColor::SysWindow.Rgb());
    // Colours hold red in the lowest byte, then green, then blue: 8454143 is 0x80FFFF, so red 255,
    // green 255 and blue 128.
    EXPECT_EQ(desk_.Media.GetValue(), 8454143u);
    EXPECT_EQ(desk_.Label.GetValue(), 16777215u);
    EXPECT_EQ(desk_.Inactive.GetValue(), 12632256u);
    // The other folders follow the labels folder when they are empty, so with no labels folder all
    // of them stay empty. The system folder has a default of its own and is checked apart.
    for (const std::string* folder : {&desk_.LabelsDir, &desk_.JobFileDir, &desk_.GraphicsDir, &desk_.PictureDir,
                                      &desk_.StockDir, &desk_.GlobalsDir, &desk_.DatabaseDir, &desk_.DatabaseLastDir,
                                      &desk_.ImportDir, &desk_.ExportDir, &desk_.PrintFileDir, &desk_.FormsDir})
        EXPECT_EQ(*folder, "");
    // The build makes "system" in the program folder; the working folder plays no part.
    EXPECT_EQ(desk_.SystemDir, platform::JoinPath(platform::ProgramFolder(), "system"));
    EXPECT_TRUE(desk_.WysiwygFull);
    // The unit comes from the locale when none is stored, so this expects a locale that does not
    // measure in U.S. units.
    EXPECT_EQ(desk_.CurrentUnit, 0);
    EXPECT_TRUE(desk_.SavePreview && desk_.PreviewBarcode && desk_.PreviewLoad && desk_.PreviewLoadGraphics);
    EXPECT_FALSE(desk_.GridVisible);
    EXPECT_FALSE(desk_.SnapToGrid);
    for (const auto* length : {&desk_.GridXOffset, &desk_.GridYOffset, &desk_.GridXStep, &desk_.GridYStep}) {
        EXPECT_EQ(length->unit, 0);
        EXPECT_EQ(length->resolution, 300);
    }
    EXPECT_EQ(double(desk_.GridXOffset.value), 0.0);
    EXPECT_EQ(double(desk_.GridXStep.value), 0.1);
    EXPECT_EQ(double(desk_.GridYStep.value), 0.1);
    EXPECT_EQ(desk_.NumberOfLanguages, 1);
    // The arrays count from 0 while languages count from 1: entry 0 is language 1.
    EXPECT_EQ(desk_.LanguageNames[0], "ENGLISH");
    EXPECT_EQ(desk_.ModuleNames[0], "LEXRES.DLL");
    EXPECT_EQ(desk_.LanguageIds[0], 1);
    EXPECT_EQ(desk_.CurrentModule, "LEXRES.DLL");
    EXPECT_EQ(desk_.CurrentLanguage, 1);
    for (const TColor& color : desk_.CustomColors) EXPECT_EQ(color.GetValue(), 0u);
    EXPECT_FALSE(desk_.SplitJob);
    EXPECT_EQ(desk_.SplitCount, 1);
    EXPECT_TRUE(desk_.MergeDevMode && desk_.SystemTables && desk_.UpdateDateVariable);
    EXPECT_FALSE(desk_.EnableCopies || desk_.NoDDEWarning || desk_.TableCheck || desk_.Version135 ||
                 desk_.AlwaysEnableExportToPocket);
    EXPECT_FALSE(desk_.EasyProduction);
    EXPECT_TRUE(desk_.LabelSetupWizard && desk_.DefaultOSE && desk_.PrintInvalidElements);
    EXPECT_FALSE(desk_.StandardChecking || desk_.ViewVariableNames || desk_.ExpandedProgress ||
                 desk_.AdvancedProductionDialog);
    EXPECT_FALSE(desk_.ViewParagraphs || desk_.ViewLocked || desk_.ViewPrinterElements || desk_.ViewPrinterCounters);
    EXPECT_EQ(desk_.VariableViewMode, 0);
    EXPECT_EQ(desk_.ImportFilterCount, 0);
    EXPECT_TRUE(desk_.ImportFilters.empty());
    EXPECT_FALSE(desk_.OEM);
}

// A new user's "Current unit" follows the measurement setting of the locale, read as
// the C library reads it (LC_ALL before LC_MEASUREMENT before LANG): inches where it
// measures in the U.S. system, centimetres elsewhere; a stored unit wins.
TEST_F(TDeskTopTest, TheFirstUnitFollowsTheLocalesMeasurement) {
    using Value = std::optional<std::string>;
    // Each row sets up to three variables and gives the unit expected. In the first,
    // LC_MEASUREMENT en_US beats LANG de_DE and gives 1; in the fifth, LC_ALL C.UTF-8 beats
    // LC_MEASUREMENT en_US and gives 0. The last leaves all of them out and still gets 0.
    const struct {
        Value all, measurement, lang;
        int unit;
    } cases[] = {
        {std::nullopt, "en_US.UTF-8", "de_DE.UTF-8", 1}, {std::nullopt, "de_DE.UTF-8", "en_US.UTF-8", 0},
        {std::nullopt, std::nullopt, "en_US.UTF-8", 1},  {std::nullopt, "en_GB.UTF-8", std::nullopt, 0},
        {"C.UTF-8", "en_US.UTF-8", std::nullopt, 0},     {"en_US", "C", std::nullopt, 1},
        {std::nullopt, std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        testing_support::ScopedEnvironment locale{
            {"LC_ALL", c.all}, {"LC_MEASUREMENT", c.measurement}, {"LANG", c.lang}};
        // A new object for each row, and none is saved, so no stored unit can decide the next row.
        TDeskTop desk;
        desk.Load();
        EXPECT_EQ(desk.CurrentUnit, c.unit)
            << c.all.value_or("-") << " " << c.measurement.value_or("-") << " " << c.lang.value_or("-");
        // The grid's steps are tenths of that unit.
        EXPECT_EQ(desk.GridXStep.unit, c.unit);
    }
    // This locale alone would give 1, so the 0 read below can only come from the stored unit.
    testing_support::ScopedEnvironment us{{"LC_ALL", std::nullopt}, {"LC_MEASUREMENT", "en_US.UTF-8"}};
    putInt(userSection("DESKTOP"), "Current unit", 0);
    desk_.Load();
    EXPECT_EQ(desk_.CurrentUnit, 0);
}

TEST_F(TDeskTopTest, SaveWritesTheListedValues) {
    desk_.Load();
    // Bars 1 and 2 are switched on and bar 3 off, each against its default. Bar 2 is set to show
    // that its flag is not stored as given.
    desk_.ControlBarEnabled = {true, true, true, false, true};
    // The order is X, Y, W, H, Location, as the five ControlBar3 rows below show.
    desk_.ControlBars[3] = {12, 34, 56, 78, 3};
    desk_.GridVisible = true;
    desk_.GridXStep.value = 0.25;
    desk_.StandardChecking = true;
    desk_.VariableViewMode = 2;
    desk_.CustomColors[15] = TColor(1, 2, 3);
    desk_.Save(false);

    // Untouched defaults such as ToolBoxX are written as well. Flags come in three forms that must
    // not be mixed up: numbers for the bars, TRUE or FALSE for the grid and preview, and the texts
    // 0 or 1 under Production. Grid lengths have three decimals, so 0.25 becomes 0.250. Stored
    // names count from 1 for colours, so CustomColors[15] is Color16, and TColor(1, 2, 3) is 1 + 2
    // * 256 + 3 * 65536 = 197121.
    const struct {
        const char* section;
        const char* name;
        const char* value;
    } cases[] = {
        {"DESKTOP", "ToolBoxEnabled", "int:1"},       {"DESKTOP", "ToolBoxX", "int:200"},
        {"DESKTOP", "ToolBoxLocation", "int:3"},      {"DESKTOP", "ControlBar1Enabled", "int:1"},
        {"DESKTOP", "ControlBar2Enabled", "int:0"},   // bar 2 is always stored hidden
        {"DESKTOP", "ControlBar3Enabled", "int:0"},   {"DESKTOP", "ControlBar3X", "int:12"},
        {"DESKTOP", "ControlBar3Y", "int:34"},        {"DESKTOP", "ControlBar3W", "int:56"},
        {"DESKTOP", "ControlBar3H", "int:78"},        {"DESKTOP", "ControlBar3Loc", "int:3"},
        {"DESKTOP", "RulersEnabled", "int:0"},        {"DESKTOP", "Default Zoom", "int:1"},
        {"DESKTOP", "Background", "missing"},         // follows the system colour
        {"DESKTOP", "Media", "text:8454143"},         {"DESKTOP", "Inactive", "text:12632256"},
        {"DESKTOP", "Labels directory", "text:"},     {"DESKTOP", "Export directory", "text:"},
        {"DESKTOP", "Forms directory", "missing"},    {"DESKTOP", "System directory", "missing"},
        {"DESKTOP", "WYSIWYG Full", "text:TRUE"},     {"DESKTOP", "Preview load graphics", "text:TRUE"},
        {"DESKTOP", "Current unit", "int:0"},         {"GRID", "Visible", "text:TRUE"},
        {"GRID", "Snap to grid", "text:FALSE"},       {"GRID", "X offset", "text:0.000"},
        {"GRID", "X size", "text:0.250"},             {"GRID", "Y size", "text:0.100"},
        {"LANGUAGE", "Current Module", "missing"},    {"CustomColors", "Color1", "text:0"},
        {"CustomColors", "Color16", "text:197121"},   {"Production", "Easy production", "text:0"},
        {"Production", "LabelSetupWizard", "text:1"}, {"Production", "Default OSE", "text:1"},
        {"Production", "Standard Checking", "text:1"},  // names match without regard to case
        {"Production", "View Paragraphs", "text:0"},  {"Production", "View Printer Counters", "text:0"},
        {"Production", "Variable View Mode", "int:2"}, {"Production", "Advanced Production Dialog", "text:0"},
    };
    for (const auto& c : cases) EXPECT_EQ(stored(c.section, c.name), c.value) << c.section << "\\" << c.name;

    // A second object has no memory of the changes, so what it shows was read from the registry.
    TDeskTop again;
    again.Load();
    EXPECT_TRUE(again.ControlBarEnabled[1]);
    EXPECT_FALSE(again.ControlBarEnabled[3]);
    EXPECT_TRUE(again.StandardChecking);
    EXPECT_FALSE(again.GridVisible);  // the grid always starts hidden
    EXPECT_EQ(double(again.GridXStep.value), 0.25);
    EXPECT_EQ(again.CustomColors[15], TColor(1, 2, 3));
}

TEST_F(TDeskTopTest, BarsStoredOnTopOfTheTextBarMoveAway) {
    HKEY desktop = userSection("DESKTOP");
    putInt(desktop, "ControlBar2Enabled", 1);
    // Bars 0, 2 and 4 all get the place 55, 66, which puts 2 and 4 on top of bar 0.
    for (int bar : {0, 2, 4}) {
        putInt(desktop, ("ControlBar" + std::to_string(bar) + "X").c_str(), 55);
        putInt(desktop, ("ControlBar" + std::to_string(bar) + "Y").c_str(), 66);
    }
    RegCloseKey(desktop);
    desk_.Load();
    EXPECT_FALSE(desk_.ControlBarEnabled[2]);
    EXPECT_EQ(desk_.ControlBars[2].X, 430);
    EXPECT_EQ(desk_.ControlBars[2].Y, 0);
    // Bar 4 does not return to its default 430, 0, where bar 2 has just been put, but goes to 0,
    // 30.
    EXPECT_EQ(desk_.ControlBars[4].X, 0);
    EXPECT_EQ(desk_.ControlBars[4].Y, 30);
    desk_.Save(false);
    // The 1 seeded above is overwritten, so the stored flag agrees with the hidden bar.
    EXPECT_EQ(stored("DESKTOP", "ControlBar2Enabled"), "int:0");
}

TEST_F(TDeskTopTest, BackgroundFollowsTheSystemUntilPicked) {
    desk_.Load();
    desk_.Save(false);
    EXPECT_EQ(stored("DESKTOP", "Background"), "missing");
    // While this flag is set, Save leaves the colour out. The picked colour is stored only once
    // the flag is cleared.
    desk_.SysBackground = false;
    desk_.Background = TColor(0, 0, 255);
    desk_.Save(false);
    // Blue is the highest of the three bytes: 255 * 65536 = 16711680. On the next load the
    // presence of this value is what clears SysBackground.
    EXPECT_EQ(stored("DESKTOP", "Background"), "text:16711680");
    TDeskTop again;
    again.Load();
    EXPECT_FALSE(again.SysBackground);
    EXPECT_EQ(again.Background, TColor(0, 0, 255));
}

TEST_F(TDeskTopTest, LanguageTableAndCurrentModule) {
    HKEY language = machineSection("LANGUAGE");
    // Language 1 is left out on purpose, and its name must still come from the default, ENGLISH.
    putInt(language, "Number of languages", 2);
    putText(language, "Language2", "GERMAN");
    putText(language, "Module2", "LEXGER.DLL");
    // The ID differs from the position in the table: the language is number 2 and its ID is 4.
    // CurrentLanguage holds the position, while Save writes the ID.
    putInt(language, "ID2", 4);
    putText(language, "Current Module", "LEXGER.DLL");
    RegCloseKey(language);
    desk_.Load();
    // The position is found by looking up the current module among the module names.
    EXPECT_EQ(desk_.CurrentLanguage, 2);
    EXPECT_EQ(desk_.CurrentModule, "LEXGER.DLL");
    EXPECT_EQ(desk_.LanguageNames[0], "ENGLISH");

    desk_.CurrentModule = "LEXGER.DLL";
    // The argument matters here: with true the module and its ID go to the user part.
    desk_.Save(true);
    EXPECT_EQ(stored("LANGUAGE", "Current Module"), "text:LEXGER.DLL");
    EXPECT_EQ(stored("LANGUAGE", "Current ID"), "text:4");

    // The user part wins over the module named in the machine part. As no table entry has this
    // name, the load falls back to the first language and its module.
    putText(userSection("LANGUAGE"), "Current Module", "LEXNONE.DLL");
    desk_.Load();
    EXPECT_EQ(desk_.CurrentLanguage, 1);
    EXPECT_EQ(desk_.CurrentModule, "LEXRES.DLL");
}

TEST_F(TDeskTopTest, BadValuesAreSkippedOrClamped) {
    TempDir logDir;
    // The log must be running before Load, since the skipped values are reported there.
    StartTraceLog(logDir.file("VORDRUN.LOG"));
    HKEY desktop = userSection("DESKTOP");
    putText(desktop, "Media", "yellow");
    // Too large for 32 bits, whose highest value is 4294967295, so the value is dropped and the
    // background keeps following the system.
    putText(desktop, "Background", "99999999999");
    putText(desktop, "Label", "255");
    HKEY grid = userSection("GRID");
    putText(grid, "X size", "wide");
    // A C number parser would accept this as infinity, but a grid step has to be finite, so the
    // default 0.1 stays.
    putText(grid, "Y size", "inf");
    // A leading blank is allowed, and the value reads as 2.5.
    putText(grid, "X offset", " 2.5");
    HKEY language = userSection("LANGUAGE");
    // Counts are cut to the maximum, not dropped. Entries without stored values are still filled:
    // index 24 gets the name ENGLISH and the ID 25, its own position.
    putInt(language, "Number of languages", 1000);
    putText(language, "Current Module", "LEXRES.DLL");
    HKEY import = machineSection("Import");
    putInt(import, "nFilters", 2000000000);
    putText(import, "Filter1", "Text files");
    for (HKEY key : {desktop, grid, language, import}) RegCloseKey(key);

    desk_.Load();
    // The log is stopped before its file is read further down.
    StopTraceLog();
    EXPECT_EQ(desk_.Media.GetValue(), 8454143u);
    EXPECT_TRUE(desk_.SysBackground);
    EXPECT_EQ(desk_.Label.GetValue(), 255u);
    EXPECT_EQ(double(desk_.GridXStep.value), 0.1);
    EXPECT_EQ(double(desk_.GridYStep.value), 0.1);
    EXPECT_EQ(double(desk_.GridXOffset.value), 2.5);
    EXPECT_EQ(desk_.NumberOfLanguages, TDeskTop::MaxLanguages);
    EXPECT_EQ(desk_.LanguageNames[24], "ENGLISH");
    EXPECT_EQ(desk_.LanguageIds[24], 25);
    EXPECT_EQ(desk_.ImportFilterCount, TDeskTop::MaxImportFilters);
    // Filter1 is entry 0. Using at() makes an empty list fail the test with an exception instead
    // of reading out of bounds.
    EXPECT_EQ(desk_.ImportFilters.at(0), "Text files");
    const std::string log = ReadFile(logDir.file("VORDRUN.LOG"));
    // Both the dropped values and the two cut counts have to be named in the log.
    for (const char* skipped : {"DESKTOP\\Media", "DESKTOP\\Background", "GRID\\X size", "GRID\\Y size",
                                "Number of languages", "nFilters"})
        EXPECT_NE(log.find(skipped), std::string::npos) << skipped;
}

TEST_F(TDeskTopTest, MachinePartFillsInMissingUserValues) {
    HKEY desktop = machineSection("DESKTOP");
    putInt(desktop, "ToolBoxX", 321);
    putText(desktop, "Labels directory", "/srv/labels");
    HKEY special = machineSection("Special");
    putInt(special, "SplitJob", 1);
    putInt(special, "SplitCount", 5);
    HKEY other = machineSection("OTHER");
    putInt(other, "OEM", 1);
    putText(other, "OEMLOGO", "logo.bmp");
    putInt(other, "OEMTimeOut", 7);
    for (HKEY key : {desktop, special, other}) RegCloseKey(key);
    desk_.Load();
    EXPECT_EQ(desk_.ToolBoxPosition.x, 321);
    EXPECT_EQ(desk_.LabelsDir, "/srv/labels");
    EXPECT_EQ(desk_.DatabaseDir, "/srv/labels");  // empty folders follow the labels folder
    EXPECT_EQ(desk_.JobFileDir, "/srv/labels");
    EXPECT_TRUE(desk_.SplitJob);
    EXPECT_EQ(desk_.SplitCount, 5);
    EXPECT_TRUE(desk_.OEM);
    // A bare file name is joined to the system folder.
    EXPECT_EQ(desk_.OEMLogo, platform::JoinPath(desk_.SystemDir, "logo.bmp"));
    EXPECT_EQ(desk_.OEMTimeOut, 7);
}

// A logo named by its full path stands as it is; a name is taken in the system folder.
TEST_F(TDeskTopTest, AnOemLogoGivenWithItsPathKeepsIt) {
    // The same object loads three times, so each load must replace the logo left by the one
    // before. The loop variable hides the stored() helper inside this loop. A path with a drive
    // letter counts as full on any platform.
    for (const std::string stored : {"/srv/brand/logo.bmp", "C:\\Brand\\logo.bmp", "logo.bmp"}) {
        HKEY other = machineSection("OTHER");
        putInt(other, "OEM", 1);
        putText(other, "OEMLOGO", stored);
        RegCloseKey(other);
        desk_.Load();
        const std::string held = stored == "logo.bmp" ? platform::JoinPath(desk_.SystemDir, stored) : stored;
        EXPECT_EQ(desk_.OEMLogo, held) << stored;
    }
}

TEST_F(TDeskTopTest, AFailedLoadSavesNothing) {
    FailingDefinitions definitions;
    TDeskTop::SetDefinitionFiles(&definitions);
    TDeskTop fresh;
    try {
        fresh.Load();
        // Reached only if nothing was thrown; it records the failure and leaves the test.
        FAIL() << "the load should fail";
    } catch (const TXOwl& e) {
        EXPECT_EQ(e.TextId(), 1063);
    }
    EXPECT_FALSE(fresh.SettingsLoaded);
    EXPECT_EQ(definitions.pictures, 1);
    // The whole file is compared, so a change to any value of the user part would show. Save(true)
    // is used so that the language values are covered too.
    const std::string before = ReadFile(platform::JoinPath(settings_.path(), "HKEY_CURRENT_USER.reg"));
    fresh.Save(true);
    EXPECT_EQ(ReadFile(platform::JoinPath(settings_.path(), "HKEY_CURRENT_USER.reg")), before);
}

TEST_F(TDeskTopTest, AutomationRunLeavesTheVariableViewModeAlone) {
    putInt(userSection("Production"), "Variable View Mode", 3);
    AutomationRun = true;
    desk_.Load();
    // The stored 3 is not taken over in an automation run, and the change to 1 below is not
    // written, so 3 is still there for the next normal run.
    EXPECT_EQ(desk_.VariableViewMode, 0);
    desk_.VariableViewMode = 1;
    desk_.Save(false);
    EXPECT_EQ(stored("Production", "Variable View Mode"), "int:3");
    AutomationRun = false;
    desk_.Load();
    EXPECT_EQ(desk_.VariableViewMode, 3);
}

// Two programs with the same settings: each save writes what its run changed, and a
// value another program saved since the load stays, also in a run that fills in values
// the user part lacked.
TEST_F(TDeskTopTest, ASaveWritesWhatTheRunChangedAndNothingOverANewerValue) {
    desk_.Load();
    TDeskTop other;
    // Both objects load before either saves, so both start from ToolBoxX 200. That shared start is
    // what lets the later save see that 200 is unchanged in its own run and leave 777 alone.
    other.Load();
    other.ToolBoxPosition = {777, 88};
    other.Save(false);
    ASSERT_EQ(stored("DESKTOP", "ToolBoxX"), "int:777");

    desk_.GridXStep.value = 0.25;
    desk_.Save(false);
    EXPECT_EQ(stored("DESKTOP", "ToolBoxX"), "int:777") << "the other program's newer place stays";
    EXPECT_EQ(stored("DESKTOP", "ToolBoxY"), "int:88");
    EXPECT_EQ(stored("GRID", "X size"), "text:0.250") << "this run's change";
    // A repeated save must not take its old 200 for a change just because 777 is now stored.
    desk_.Save(false);
    EXPECT_EQ(stored("DESKTOP", "ToolBoxX"), "int:777") << "and at every later save";

    desk_.ToolBoxPosition.x = 5;
    desk_.Save(false);
    EXPECT_EQ(stored("DESKTOP", "ToolBoxX"), "int:5") << "a change of this run is the newest";
}

// A silent run (a job) writes only what it changed, not the values it read as defaults.
TEST_F(TDeskTopTest, ASilentRunWritesOnlyWhatItChanged) {
    // Set before Load, so that the load already runs as silent.
    desk_.Silent = true;
    desk_.Load();
    desk_.StandardChecking = true;
    desk_.Save(false);
    EXPECT_EQ(stored("Production", "Standard checking"), "text:1");
    // A run that is not silent would store these, for example 200 for ToolBoxX.
    for (const char* name : {"ToolBoxX", "ControlBar2Enabled", "Media", "Labels directory"})
        EXPECT_EQ(stored("DESKTOP", name), "missing") << name;
    EXPECT_EQ(stored("GRID", "X size"), "missing");
}

// No user part can be made (a folder stands where its file would be, which stops the
// superuser too): the installer's machine part gives the values, and the saves that
// cannot be written are said once, with the file and the reason.
TEST_F(TDeskTopTest, WithoutAUserPartTheMachinePartIsReadAndAFailedSaveIsSaidOnce) {
    HKEY desktop = machineSection("DESKTOP");
    putInt(desktop, "ToolBoxX", 321);
    putText(desktop, "Labels directory", "/srv/labels");
    RegCloseKey(desktop);
    HKEY production = machineSection("Production");
    putInt(production, "Easy production", 1);
    RegCloseKey(production);
    const std::string user = platform::JoinPath(settings_.path(), "HKEY_CURRENT_USER.reg");
    std::filesystem::create_directory(user);
    std::vector<std::string> shown;
    // The answerer stands in for the message box: it notes the text and gives the default answer,
    // so the test does not wait for a user.
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned style) {
        shown.push_back(text);
        return platform::DefaultAnswer(style);
    });
    desk_.Load();
    EXPECT_EQ(desk_.ToolBoxPosition.x, 321);
    EXPECT_EQ(desk_.LabelsDir, "/srv/labels");
    EXPECT_TRUE(desk_.EasyProduction);
    desk_.GridXStep.value = 0.5;
    desk_.Save(false);
    // A second change gives the second save something to write as well, so the single message is
    // not due to there being nothing to do.
    desk_.SnapToGrid = true;
    desk_.Save(false);
    // Removed before the ASSERT, which may leave the test at once, because the lambda refers to
    // the local list.
    platform::SetMessageAnswerer(nullptr);
    ASSERT_EQ(shown.size(), 1u) << "said once";
    EXPECT_NE(shown[0].find("The settings are not saved: " + user + " cannot be read (Is a directory)"), std::string::npos) << shown[0];
    // The failed saves must not have replaced the folder with a file.
    EXPECT_TRUE(std::filesystem::is_directory(user));
}

TEST_F(TDeskTopTest, AltInvertsSnapToGrid) {
    desk_.SnapToGrid = true;
    // The argument tells whether Alt is down; without one the keyboard itself is asked.
    EXPECT_TRUE(desk_.IsSnapToGrid(false));
    EXPECT_FALSE(desk_.IsSnapToGrid(true));
    EXPECT_TRUE(desk_.IsSnapToGrid());  // no key is down in a test
}

TEST_F(TDeskTopTest, MyDocumentsMacroIsKeptUntilTheFolderChanges) {
    TempDir documents;
    HKEY shellFolders = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                             0, "", 0, KEY_READ | KEY_WRITE, nullptr, &shellFolders, nullptr),
              ERROR_SUCCESS);
    // This value is what %MyDocumentsDir% stands for in the folders below.
    putText(shellFolders, "Personal", documents.path());
    RegCloseKey(shellFolders);
    HKEY desktop = userSection("DESKTOP");
    putText(desktop, "Labels directory", "%MyDocumentsDir%\\Labels");
    putText(desktop, "Stock directory", "%MyDocumentsDir%\\Labels\\Stocks");
    RegCloseKey(desktop);
    desk_.Load();
    EXPECT_EQ(desk_.LabelsDir, documents.file("Labels"));
    // Backslashes in the stored text become separators of the platform when the macro is expanded.
    EXPECT_EQ(desk_.StockDir, documents.file("Labels/Stocks"));
    EXPECT_EQ(desk_.DatabaseDir, documents.file("Labels"));
    // Load also creates the folder, parents included, as the temporary folder starts out empty.
    EXPECT_TRUE(std::filesystem::is_directory(documents.file("Labels/Stocks")));

    desk_.StockDir = "/srv/stocks";
    desk_.Save(false);
    EXPECT_EQ(stored("DESKTOP", "Labels directory"), "text:%MyDocumentsDir%\\Labels");
    // Nothing was stored for this folder. It followed the labels folder at load, and it is saved
    // with the macro and not with the expanded path.
    EXPECT_EQ(stored("DESKTOP", "Database directory"), "text:%MyDocumentsDir%\\Labels");
    EXPECT_EQ(stored("DESKTOP", "Stock directory"), "text:/srv/stocks");
}

TEST(DefaultSystemFolder, SystemBesideTheProgramElseTheProgramFolder) {
    TempDir program;
    // With no system folder inside, the program folder itself is the answer.
    EXPECT_EQ(TDeskTop::DefaultSystemFolder(program.path()), program.path());
    std::filesystem::create_directory(program.file("SYSTEM"));
    // The name is matched without regard to case, and the result keeps the spelling found on disk.
    EXPECT_EQ(TDeskTop::DefaultSystemFolder(program.path()), program.file("SYSTEM"));
}

}  // namespace
