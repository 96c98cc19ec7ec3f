/*
 * Loads the program's settings from the profile sections into one shared object and writes them
 * back. Load reads section by section, then takes a snapshot of each value Save can write: loaded_
 * holds it as the load left it, found_ as the user part held it. Save builds the same list again
 * from the current members and compares the two, so that it writes what changed here and leaves
 * alone what another program has written meanwhile. Saving does nothing until a load has finished.
 */
#include "TDeskTop.h"

#include "startflags.h"
#include "textcompare.h"
#include "tracelog.h"
#include "utilities.h"

#include "TRegProfile.h"
#include "TVordError.h"
#include "controls/TUnit.h"
#include "controls/message_ids.h"
#include "messages.h"
#include "platform/TOutwardText.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace {

// Borrowed, never deleted here, and shared by all desks. Load skips both of its calls while this
// is null.
TDefinitionFiles* definitionFiles = nullptr;

constexpr int kValueLength = 255;            // folder, colour and name values are read up to this length
constexpr char kSystemColorText[] = "xxxx";  // "use the system window colour" (black for custom colours)

// The unit a new user starts with, from the measurement setting of the user's locale
// (LC_MEASUREMENT, as the C library and Qt read it): inches where it measures in the
// U.S. system, else centimetres. The one default taken from the host's locale;
// read at each load, so that the setting of the moment counts.
int localeUnit() {
    // The first variable that is set and not empty decides, in this order of precedence. With
    // LC_ALL unset and LC_MEASUREMENT=en_US the unit is inches, whatever LANG says; en_GB measures
    // in the UK system and gives centimetres.
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (name.isEmpty()) continue;
        return QLocale(name).measurementSystem() == QLocale::ImperialUSSystem ? TUnit::Inch : TUnit::Centimetre;
    }
    return TUnit::Centimetre;
}

std::string readString(TRegProfile& profile, const char* name, const char* def) {
    // One byte more than the length passed on, for the closing null.
    char buffer[kValueLength + 1];
    profile.GetString(name, buffer, kValueLength, def);
    return buffer;
}

// Any text other than TRUE reads as false, "1" and "yes" included. The default applies where no
// value is stored.
bool readTrue(TRegProfile& profile, const char* name, const char* def) {
    return CompareTextNoCase(readString(profile, name, def).c_str(), "TRUE") == 0;
}

void traceMalformed(const char* section, const char* name, const std::string& value) {
    TraceLog(".....Setting %s\\%s skipped, not a number: %s\r\n", section, name, value.c_str());
}

// Looks only at the start: " -.5" and "12abc" pass, while an empty text, "-" and "xxxx" do not. It
// tells a real 0 from a text that the parsers cannot read.
bool startsWithNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// A decimal COLORREF text as atol reads it; nothing for a text that is no number or
// lies outside 32 bits.
std::optional<TColor> parseColor(const std::string& text) {
    if (!startsWithNumber(text)) return std::nullopt;
    const int64_t value = platform::ParseInteger(text);
    // The range covers both the signed and the unsigned way of writing 32 bits, so "-1" and
    // "4294967295" give the same colour value.
    if (value < INT32_MIN || value > UINT32_MAX) return std::nullopt;
    return TColor(static_cast<uint32_t>(value));
}

// The colour, or the default's colour (black for "xxxx") when the text is no number.
TColor readColor(TRegProfile& profile, const char* section, const char* name, const char* def) {
    const std::string text = readString(profile, name, def);
    if (std::optional<TColor> color = parseColor(text)) return *color;
    // "xxxx" is a legal setting and falls back quietly; any other unreadable text leaves a trace.
    if (text != kSystemColorText) traceMalformed(section, name, text);
    return parseColor(def).value_or(TColor::Black);
}

std::string colorText(TColor color) { return std::to_string(color.GetValue()); }

// Reads a length that is taken to be in the given unit already; nothing is converted. A text that
// is no number, or a value that is not finite, is traced and replaced by the default, which must
// itself be a number.
TUnit readGridLength(TRegProfile& profile, const char* name, const char* def, int unit) {
    const std::string text = readString(profile, name, def);
    double value = platform::ParseDouble(text);
    if (!startsWithNumber(text) || !std::isfinite(value)) {
        traceMalformed("GRID", name, text);
        value = platform::ParseDouble(def);
    }
    TUnit length;
    length.unit = unit;
    length.value = value;
    length.resolution = TDeskTop::GridResolution;
    return length;
}

// The pattern must hold exactly one %d: "Color%d" with 3 gives "Color3". Keys longer than 63
// characters would be cut.
std::string formatKey(const char* pattern, int n) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, n);
    return key;
}

std::string trueFalse(bool value) { return value ? "TRUE" : "FALSE"; }
std::string oneZero(bool value) { return value ? "1" : "0"; }

}  // namespace

TDeskTop::TDeskTop() = default;

TDeskTop::~TDeskTop() {
    // The loop runs by reference because GlobalFree returns null on success, which clears the
    // slot.
    for (HGLOBAL& block : ObjectDefaults)
        if (block) block = GlobalFree(block);
}

void TDeskTop::SetDefinitionFiles(TDefinitionFiles* files) { definitionFiles = files; }

// The error code keeps an unreadable path from throwing; it then counts as no directory, and the
// program folder is used.
std::string TDeskTop::DefaultSystemFolder(const std::string& programFolder) {
    const std::string system = platform::NativePath(platform::JoinPath(programFolder, "system"));
    std::error_code ec;
    return std::filesystem::is_directory(system, ec) ? system : programFolder;
}

void TDeskTop::SetToolBoxLayout(TSize extent, int location) {
    ToolBoxExtent = extent;
    ToolBoxLocation = location;
}

void TDeskTop::SetToolBoxEnabled(bool enabled) { ToolBoxEnabled = enabled; }

// Reads the Alt key at the moment of the call and leaves the decision to the overload that takes
// its state.
bool TDeskTop::IsSnapToGrid() const {
    return IsSnapToGrid(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

std::string* TDeskTop::savedFolder(SavedFolder folder) {
    // The switch exists once, in the const overload. Casting the const away is legal because this
    // overload runs only on an object that is not const.
    return const_cast<std::string*>(std::as_const(*this).savedFolder(folder));
}

const std::string* TDeskTop::savedFolder(SavedFolder folder) const {
    switch (folder) {
        case Labels: return &LabelsDir;
        case Graphics: return &GraphicsDir;
        case Stock: return &StockDir;
        case Globals: return &GlobalsDir;
        case Database: return &DatabaseDir;
        case Import: return &ImportDir;
        case Export: return &ExportDir;
        // Callers in this file use the result without a check, so they may pass only the folders
        // listed above.
        default: return nullptr;
    }
}

// The order matters: loadView sets CurrentUnit before loadGrid uses it, and loadFolders sets
// SystemDir before loadBranding joins the logo to it. rememberLoaded comes after all of them,
// since a value altered after the snapshot would look like a change by the user. SettingsLoaded
// stays false meanwhile, so a Save during the load writes nothing.
void TDeskTop::Load() {
    SettingsLoaded = false;
    TRegProfile desktop("DESKTOP", true, true);
    TRegProfile language("LANGUAGE", true, true);
    TRegProfile grid("GRID", true, false);
    TRegProfile colors("CustomColors", true, false);
    TRegProfile special("Special", false, false);
    TRegProfile production("Production", true, true);
    TRegProfile import("Import", false, false);
    TRegProfile other("OTHER", false, false);

    loadDesktop(desktop);
    loadFolders(desktop);
    loadView(desktop);
    loadGrid(grid);
    if (definitionFiles) definitionFiles->ReadPictures(*this);
    loadLanguages(language);
    loadColors(colors);
    loadOptions(special, production, import);
    if (definitionFiles) definitionFiles->ReadDefinitions(*this);
    loadBranding(other);
    rememberLoaded();
    SettingsLoaded = true;
}

void TDeskTop::loadDesktop(TRegProfile& desktop) {
    ToolBoxEnabled = desktop.GetInt("ToolBoxEnabled", 1) != 0;
    ToolBoxPosition = {desktop.GetInt("ToolBoxX", 200), desktop.GetInt("ToolBoxY", 50)};
    ToolBoxExtent = {desktop.GetInt("ToolBoxExtSizeX", 10), desktop.GetInt("ToolBoxExtSizeY", 10)};
    ToolBoxLocation = desktop.GetInt("ToolBoxLocation", 3);
    for (int i = 0; i < ControlBarCount; ++i) {
        ControlBarLayout& bar = ControlBars[static_cast<size_t>(i)];
        // Bar 2 is never shown; bar 1 starts hidden.
        ControlBarEnabled[static_cast<size_t>(i)] =
            desktop.GetInt(formatKey("ControlBar%dEnabled", i).c_str(), i == 1 ? 0 : 1) != 0 && i != 2;
        bar.X = desktop.GetInt(formatKey("ControlBar%dX", i).c_str(), i == 2 || i == 4 ? 430 : 0);
        bar.Y = desktop.GetInt(formatKey("ControlBar%dY", i).c_str(), 0);
        // A bar stored on top of the text bar moves out of its way.
        const ControlBarLayout& first = ControlBars[0];
        // Bar 0 has been read in the first round, so its place is known here. If bars 0 and 4 are
        // both stored at 0, 0, bar 4 moves to 0, 30.
        if (i == 2 && bar.X == first.X && bar.Y == first.Y) bar.X = 430, bar.Y = 0;
        if (i == 4 && bar.X == first.X && bar.Y == first.Y) bar.X = 0, bar.Y = 30;
        bar.W = desktop.GetInt(formatKey("ControlBar%dW", i).c_str(), 10);
        bar.H = desktop.GetInt(formatKey("ControlBar%dH", i).c_str(), 10);
        bar.Location = desktop.GetInt(formatKey("ControlBar%dLoc", i).c_str(), i == 1 ? 2 : (i == 3 ? 4 : 1));
    }
    RulersEnabled = desktop.GetInt("RulersEnabled", 0) != 0;
    DefaultZoom = desktop.GetInt("Default Zoom", 1);
    const std::string background = readString(desktop, "Background", kSystemColorText);
    const std::optional<TColor> picked = parseColor(background);
    if (!picked && background != kSystemColorText) traceMalformed("DESKTOP", "Background", background);
    // Every text that is no colour number selects the system window colour, and Background then
    // holds that colour's present value.
    SysBackground = !picked;
    Background = picked ? *picked : TColor(TColor::SysWindow.Rgb());
    Media = readColor(desktop, "DESKTOP", "Media", "8454143");
    Label = readColor(desktop, "DESKTOP", "Label", "16777215");
    Inactive = readColor(desktop, "DESKTOP", "Inactive", "12632256");
}

void TDeskTop::loadFolders(TRegProfile& desktop) {
    // Keeps the text exactly as stored, before any macro in it is replaced. storedValues needs
    // this form to write the macro back.
    auto read = [&](SavedFolder folder, const char* name) {
        std::string& value = *savedFolder(folder);
        value = readString(desktop, name, "");
        storedFolders_[folder] = value;
    };
    // Notes the folder after expansion. A later difference from this note is how storedValues sees
    // that the folder was changed.
    auto expand = [&](SavedFolder folder) {
        ExpandMyDocumentsFolder(*savedFolder(folder));
        loadedFolders_[folder] = *savedFolder(folder);
    };
    read(Labels, "Labels directory");
    expand(Labels);
    FormsDir = readString(desktop, "Forms directory", "");
    ExpandMyDocumentsFolder(FormsDir);
    // These two have no setting of their own here and start from the labels folder, so they must
    // be set after its expansion.
    JobFileDir = PrintFileDir = LabelsDir;
    read(Graphics, "Graphics directory");
    expand(Graphics);
    PictureDir = GraphicsDir;
    read(Stock, "Stock directory");
    expand(Stock);
    read(Globals, "Globals directory");
    // This folder is not expanded, so its note is taken directly.
    loadedFolders_[Globals] = GlobalsDir;
    const std::pair<SavedFolder, const char*> following[] = {
        {Database, "Database directory"}, {Export, "Export directory"}, {Import, "Import directory"}};
    // These come after the labels folder because an empty one copies it.
    for (const auto& [folder, name] : following) {
        read(folder, name);
        // An empty folder follows the labels folder, macro included.
        if (savedFolder(folder)->empty()) {
            *savedFolder(folder) = LabelsDir;
            // Copying the stored text too lets the macro survive: if the labels folder was stored
            // with the macro, an empty database folder is later written with the same macro text
            // and not with the expanded path.
            storedFolders_[folder] = storedFolders_[Labels];
        }
        expand(folder);
    }
    DatabaseLastDir = DatabaseDir;
    // Where the definition files are never depends on the folder the program was started in.
    SystemDir = readString(desktop, "System directory", "");
    if (SystemDir.empty()) SystemDir = DefaultSystemFolder(platform::ProgramFolder());
}

void TDeskTop::loadView(TRegProfile& desktop) {
    WysiwygFull = readTrue(desktop, "WYSIWYG Full", "TRUE");
    // The locale's unit counts only while the user has no stored unit.
    CurrentUnit = desktop.GetInt("Current unit", localeUnit());
    SavePreview = readTrue(desktop, "Save preview", "TRUE");
    PreviewBarcode = readTrue(desktop, "Preview barcode", "TRUE");
    PreviewLoad = readTrue(desktop, "Preview load", "TRUE");
    PreviewLoadGraphics = readTrue(desktop, "Preview load graphics", "TRUE");
}

// The grid starts hidden at each load. Its lengths take CurrentUnit, so loadView has to run first.
void TDeskTop::loadGrid(TRegProfile& grid) {
    GridVisible = false;
    SnapToGrid = readTrue(grid, "Snap to grid", "FALSE");
    GridXOffset = readGridLength(grid, "X offset", "0", CurrentUnit);
    GridYOffset = readGridLength(grid, "Y offset", "0", CurrentUnit);
    GridXStep = readGridLength(grid, "X size", "0.1", CurrentUnit);
    GridYStep = readGridLength(grid, "Y size", "0.1", CurrentUnit);
}

// Returns a position from 1, not an index from 0. The first match wins when a module is listed
// twice, and an unknown module gives 1, the first language.
int TDeskTop::findCurrentLanguage() const {
    for (int i = 0; i < NumberOfLanguages; ++i)
        if (CompareText(ModuleNames[static_cast<size_t>(i)].c_str(), CurrentModule.c_str()) == 0) return i + 1;
    return 1;
}

void TDeskTop::loadLanguages(TRegProfile& language) {
    const int stored = language.GetInt("Number of languages", 1);
    // At least one language remains, so slot 0 is always filled and the fallback of
    // findCurrentLanguage has a row to point to. A stored 0 becomes 1.
    NumberOfLanguages = std::clamp(stored, 1, MaxLanguages);
    if (NumberOfLanguages != stored)
        TraceLog(".....Setting LANGUAGE\\Number of languages %d outside 1 to %d\r\n", stored, MaxLanguages);
    for (int i = 1; i <= NumberOfLanguages; ++i) {
        const size_t slot = static_cast<size_t>(i - 1);
        LanguageNames[slot] = readString(language, formatKey("Language%d", i).c_str(), "ENGLISH");
        ModuleNames[slot] = readString(language, formatKey("Module%d", i).c_str(), "LEXRES.DLL");
        LanguageIds[slot] = language.GetInt(formatKey("ID%d", i).c_str(), i);
    }
    CurrentModule = readString(language, "Current Module", "LEXRES.DLL");
    CurrentLanguage = findCurrentLanguage();
    // Takes the module from the row that was found, so that CurrentModule and CurrentLanguage
    // agree even when the stored module is not in the list.
    CurrentModule = ModuleNames[static_cast<size_t>(CurrentLanguage - 1)];
}

void TDeskTop::loadColors(TRegProfile& colors) {
    for (int i = 1; i <= CustomColorCount; ++i)
        CustomColors[static_cast<size_t>(i - 1)] =
            readColor(colors, "CustomColors", formatKey("Color%d", i).c_str(), kSystemColorText);
}

void TDeskTop::loadOptions(TRegProfile& special, TRegProfile& production, TRegProfile& import) {
    SplitJob = special.GetInt("SplitJob", 0) != 0;
    SplitCount = special.GetInt("SplitCount", 1);
    MergeDevMode = special.GetInt("MergeDevMode", 1) != 0;
    EnableCopies = special.GetInt("EnableCopies", 0) != 0;
    NoDDEWarning = special.GetInt("NoDDEWarning", 0) != 0;
    TableCheck = special.GetInt("TableCheck", 0) != 0;
    SystemTables = special.GetInt("SystemTables", 1) != 0;
    Version135 = special.GetInt("135Version", 0) != 0;
    UpdateDateVariable = special.GetInt("UpdateDateVariable", 1) != 0;
    AlwaysEnableExportToPocket = special.GetInt("AlwaysEnableExportToPocket", 0) != 0;

    EasyProduction = production.GetInt("Easy production", 0) != 0;
    LabelSetupWizard = production.GetInt("LabelSetupWizard", 1) != 0;
    DefaultOSE = production.GetInt("Default OSE", 1) != 0;
    PrintInvalidElements = production.GetInt("Print invalid elements", 1) != 0;
    StandardChecking = production.GetInt("Standard Checking", 0) != 0;
    // These four views are off after every load.
    ViewParagraphs = ViewLocked = ViewPrinterElements = ViewPrinterCounters = false;
    ViewVariableNames = production.GetInt("View Variable Names", 0) != 0;
    // An automation run keeps the mode it has already set; storedValues leaves the value out under
    // the same condition, so that mode does not reach the user's settings.
    if (!AutomationRun) VariableViewMode = production.GetInt("Variable View Mode", 0);
    ExpandedProgress = production.GetInt("Expanded Progress", 0) != 0;
    AdvancedProductionDialog = production.GetInt("Advanced Production Dialog", 0) != 0;

    const int count = import.GetInt("nFilters", 0);
    // A negative count becomes 0 and gives no filters.
    ImportFilterCount = std::clamp(count, 0, MaxImportFilters);
    if (ImportFilterCount != count)
        TraceLog(".....Setting Import\\nFilters %d outside 0 to %d\r\n", count, MaxImportFilters);
    // Without this a second load would append the filters to those of the first.
    ImportFilters.clear();
    for (int i = 1; i <= ImportFilterCount; ++i)
        ImportFilters.push_back(readString(import, formatKey("Filter%d", i).c_str(), ""));
}

void TDeskTop::loadBranding(TRegProfile& other) {
    OEM = other.GetInt("OEM", 0) != 0;
    // With the flag off the other branding members keep the values they had.
    if (!OEM) return;
    // A name is taken in the system folder; a full path stands as it is.
    const std::string logo = readString(other, "OEMLOGO", "");
    OEMLogo = platform::IsAbsolutePath(logo) ? logo : platform::JoinPath(SystemDir, logo);
    OEMHttp = readString(other, "OEMHTTP", "");
    OEMText = readString(other, "OEMTEXT", "");
    OEMMail = readString(other, "OEMMAIL", "");
    OEMAddress = readString(other, "OEMADDRESS", "");
    OEMTimeOut = other.GetInt("OEMTimeOut", 0);
}

// Lists what Save may write, each value with its section, name, registry type and bytes.
// rememberLoaded and Save both use this list, so the two sides of the comparison are formatted
// alike. A setting that is not added here is neither remembered nor saved.
std::vector<TDeskTop::TStoredValue> TDeskTop::storedValues(bool saveLanguage) const {
    std::vector<TStoredValue> values;
    const auto integer = [&](const char* section, std::string name, int value) {
        const auto v = static_cast<uint32_t>(value);
        // The bytes go lowest first on any host: 430 is 0x1AE and becomes AE 01 00 00.
        const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                               static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
        values.push_back({section, std::move(name), {REG_DWORD, std::string(bytes, sizeof bytes)}});
    };
    const auto text = [&](const char* section, std::string name, const std::string& value) {
        values.push_back({section, std::move(name), {REG_SZ, value}});
    };
    integer("DESKTOP", "ToolBoxEnabled", ToolBoxEnabled);
    integer("DESKTOP", "ToolBoxX", ToolBoxPosition.x);
    integer("DESKTOP", "ToolBoxY", ToolBoxPosition.y);
    integer("DESKTOP", "ToolBoxExtSizeX", ToolBoxExtent.cx);
    integer("DESKTOP", "ToolBoxExtSizeY", ToolBoxExtent.cy);
    integer("DESKTOP", "ToolBoxLocation", ToolBoxLocation);
    for (int i = 0; i < ControlBarCount; ++i) {
        const ControlBarLayout& bar = ControlBars[static_cast<size_t>(i)];
        // Bar 2 is written as hidden, in line with the load.
        integer("DESKTOP", formatKey("ControlBar%dEnabled", i), i != 2 && ControlBarEnabled[static_cast<size_t>(i)]);
        integer("DESKTOP", formatKey("ControlBar%dX", i), bar.X);
        integer("DESKTOP", formatKey("ControlBar%dY", i), bar.Y);
        integer("DESKTOP", formatKey("ControlBar%dW", i), bar.W);
        integer("DESKTOP", formatKey("ControlBar%dH", i), bar.H);
        integer("DESKTOP", formatKey("ControlBar%dLoc", i), bar.Location);
    }
    integer("DESKTOP", "RulersEnabled", RulersEnabled);
    integer("DESKTOP", "Default Zoom", DefaultZoom);
    // The system colour is not written as a number, because the next load would take it for a
    // colour the user had picked.
    if (!SysBackground) text("DESKTOP", "Background", colorText(Background));
    text("DESKTOP", "Media", colorText(Media));
    text("DESKTOP", "Label", colorText(Label));
    text("DESKTOP", "Inactive", colorText(Inactive));

    const std::pair<SavedFolder, const char*> folders[] = {
        {Labels, "Labels directory"},     {Graphics, "Graphics directory"}, {Stock, "Stock directory"},
        {Globals, "Globals directory"},   {Database, "Database directory"}, {Import, "Import directory"},
        {Export, "Export directory"}};
    for (const auto& [folder, name] : folders) {
        const std::string& current = *savedFolder(folder);
        // A folder given with the My Documents macro keeps it while it is unchanged.
        const bool keepMacro = current == loadedFolders_[folder] && storedFolders_[folder].starts_with(kMyDocumentsMacro);
        // If the user picks another folder, its plain path replaces the macro text.
        text("DESKTOP", name, keepMacro ? storedFolders_[folder] : current);
    }
    text("DESKTOP", "WYSIWYG Full", trueFalse(WysiwygFull));
    text("DESKTOP", "Save preview", trueFalse(SavePreview));
    text("DESKTOP", "Preview barcode", trueFalse(PreviewBarcode));
    text("DESKTOP", "Preview load", trueFalse(PreviewLoad));
    text("DESKTOP", "Preview load graphics", trueFalse(PreviewLoadGraphics));
    integer("DESKTOP", "Current unit", CurrentUnit);

    text("GRID", "Visible", trueFalse(GridVisible));
    text("GRID", "Snap to grid", trueFalse(SnapToGrid));
    // Lengths are compared in this form with three decimals, so a change too small to alter the
    // text does not count as one.
    text("GRID", "X offset", platform::FormatFixed(GridXOffset.value, 3));
    text("GRID", "Y offset", platform::FormatFixed(GridYOffset.value, 3));
    text("GRID", "X size", platform::FormatFixed(GridXStep.value, 3));
    text("GRID", "Y size", platform::FormatFixed(GridYStep.value, 3));

    if (saveLanguage) {
        text("LANGUAGE", "Current Module", CurrentModule);
        // The ID is looked up afresh from CurrentModule, so it follows a module switched since the
        // load.
        const int current = std::clamp(findCurrentLanguage(), 1, MaxLanguages);
        text("LANGUAGE", "Current ID", std::to_string(LanguageIds[static_cast<size_t>(current - 1)]));
    }

    for (int i = 1; i <= CustomColorCount; ++i)
        text("CustomColors", formatKey("Color%d", i), colorText(CustomColors[static_cast<size_t>(i - 1)]));

    text("Production", "Easy production", oneZero(EasyProduction));
    text("Production", "LabelSetupWizard", oneZero(LabelSetupWizard));
    text("Production", "Default OSE", oneZero(DefaultOSE));
    text("Production", "Print invalid elements", oneZero(PrintInvalidElements));
    text("Production", "Standard checking", oneZero(StandardChecking));
    text("Production", "View Paragraphs", oneZero(ViewParagraphs));
    text("Production", "View Locked", oneZero(ViewLocked));
    text("Production", "View Printer Elements", oneZero(ViewPrinterElements));
    text("Production", "View Printer Counters", oneZero(ViewPrinterCounters));
    text("Production", "View Variable Names", oneZero(ViewVariableNames));
    // Skipped under the same condition as in loadOptions.
    if (!AutomationRun) integer("Production", "Variable View Mode", VariableViewMode);
    text("Production", "Expanded Progress", oneZero(ExpandedProgress));
    text("Production", "Advanced Production Dialog", oneZero(AdvancedProductionDialog));
    return values;
}

// What the load left, and what the user part held then, for every value Save writes.
void TDeskTop::rememberLoaded() {
    loaded_.clear();
    found_.clear();
    std::map<std::string, std::unique_ptr<TRegProfile>> sections;
    // Asks for the language values too, so that they have a snapshot whichever argument Save gets
    // later.
    for (TStoredValue& value : storedValues(true)) {
        std::unique_ptr<TRegProfile>& profile = sections[value.Section];
        // One profile is opened for each section, when its first value comes up.
        if (!profile) profile = std::make_unique<TRegProfile>(value.Section, true, false, false);
        const std::string key = value.Section + std::string("\\") + value.Name;
        found_[key] = profile->ReadStored(value.Name.c_str());
        loaded_[key] = std::move(value.Stored);
    }
}

void TDeskTop::Save(bool saveLanguage) {
    // Before a finished load the members do not hold the user's settings, and writing them would
    // overwrite the stored ones.
    if (!SettingsLoaded) return;
    std::map<std::string, std::unique_ptr<TRegProfile>> sections;
    bool failed = false;
    for (TStoredValue& value : storedValues(saveLanguage)) {
        const std::string key = value.Section + std::string("\\") + value.Name;
        std::unique_ptr<TRegProfile>& profile = sections[value.Section];
        if (!profile) profile = std::make_unique<TRegProfile>(value.Section, true, false);
        // Compares with the snapshot and not with the registry, so a change made here wins over
        // whatever is stored now.
        const bool changed = loaded_[key] != value.Stored;
        if (!changed) {
            // A value this run did not change is written only to complete or correct what
            // the user part held at the load, never over what another program wrote since;
            // a silent run (a job) writes nothing it did not change.
            const std::optional<TStored> now = profile->ReadStored(value.Name.c_str());
            // Take a grid size stored as "0.1" whose text here is "0.100". If the registry still
            // holds "0.1", it is corrected to "0.100"; if another program has written "0.5" since
            // the load, that stays. A value that was missing at the load and is still missing is
            // filled in. One that already matches needs no write.
            if (Silent || now != found_[key] || now == value.Stored) continue;
        }
        if (!profile->WriteStored(value.Name.c_str(), value.Stored.first, value.Stored.second)) {
            // The other values are still tried. The snapshot of this one stays as it was, so a
            // changed value counts as changed again at the next Save.
            failed = true;
            continue;
        }
        // The written value becomes the new basis for later saves. This copy must come before the
        // next line moves the value away.
        found_[key] = value.Stored;
        loaded_[key] = std::move(value.Stored);
    }
    // One report covers all values that failed in this pass.
    if (failed) ReportNotSaved();
}

void TDeskTop::ReportNotSaved() {
    if (notSavedReported_) return;
    // Set before the message is shown, so that each desk reports at most once, even if another
    // save fails while the message is open.
    notSavedReported_ = true;
    const std::string failure = platform::LastRegistryWriteFailure();
    ErrorStack().PushPath("The settings are not saved", failure);
    ShowMessageById(nullptr, TextWriteFailed);
}

TDeskTop& DeskTop() {
    // Created at the first call and shared by all callers. It holds no stored settings until Load
    // has run.
    static TDeskTop desk;
    return desk;
}
