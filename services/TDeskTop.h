#pragma once
// The designer's global settings: layout of the toolbox and the control bars,
// colours, folders, grid, units, languages, custom colours, production and special
// options, import filters and branding. Loaded once at start-up from the registry
// profile (with the definition files), saved at shut-down; the rest of the designer
// reads the fields directly.
#include "controls/TUnit.h"
#include "platform/TColor.h"
#include "platform/geometry.h"
#include "platform/global_memory.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TDeskTop;
class TRegProfile;

// The definition files read with the settings (pictures, character formats, help
// ids, currencies, object defaults); the subsystem that owns their lists supplies it.
class TDefinitionFiles {
public:
    virtual ~TDefinitionFiles() = default;
    // PICTURES.DEF, read after the grid values.
    virtual void ReadPictures(TDeskTop& desk) = 0;
    // FORMATS.DEF, XHELPS.DEF, EURO.DEF, DEFVER.DV and the object-default files, read
    // after the import filters; throws TXOwl (1063, 32761) when the load must fail.
    virtual void ReadDefinitions(TDeskTop& desk) = 0;
};

class TDeskTop {
public:
    static constexpr int ControlBarCount = 5;
    static constexpr int MaxLanguages = 25;
    static constexpr int CustomColorCount = 16;
    static constexpr int ObjectDefaultKinds = 7;  // box, line, inverse area, text, picture, barcode, paragraph
    static constexpr int MaxImportFilters = 256;
    static constexpr int GridResolution = 300;

    struct ControlBarLayout {
        int X = 0, Y = 0, W = 0, H = 0;
        int Location = 0;  // 0 floating, 1 top, 2 bottom, 3 left, 4 right
    };

    TDeskTop();
    ~TDeskTop();
    TDeskTop(const TDeskTop&) = delete;
    TDeskTop& operator=(const TDeskTop&) = delete;

    // Reads every section and the definition files; throws TXOwl with a text id when
    // the settings cannot be loaded, leaving SettingsLoaded clear.
    void Load();
    // Writes the DESKTOP, GRID, CustomColors and Production values, and with
    // `saveLanguage` the current module and language id. Nothing unless loaded. Only
    // what the run changed since the load is written, and what the user part lacked or
    // held otherwise at the load, unless another program wrote it since (a silent run
    // writes only what it changed): a value another program saved meanwhile stays. A
    // save that cannot be written is reported once (ReportNotSaved).
    void Save(bool saveLanguage);
    // Says once in a run, with the settings file and the system's reason, that the
    // settings could not be saved: in a message box at a screen, on the standard error
    // with nobody there.
    void ReportNotSaved();

    void SetToolBoxLayout(TSize extent, int location);
    void SetToolBoxEnabled(bool enabled);
    // The snap flag, inverted while Alt is held down.
    bool IsSnapToGrid() const;
    bool IsSnapToGrid(bool altHeld) const { return altHeld ? !SnapToGrid : SnapToGrid; }

    // The reader of the definition files; without one they are not read.
    static void SetDefinitionFiles(TDefinitionFiles* files);
    // The default "System directory": "system" in the program folder (found without
    // regard to case) when that folder exists, else the program folder.
    static std::string DefaultSystemFolder(const std::string& programFolder);

    // Toolbox and control bars.
    bool ToolBoxEnabled = false;
    TPoint ToolBoxPosition{-1, -1};
    TSize ToolBoxExtent{};
    int ToolBoxLocation = 4;
    std::array<ControlBarLayout, ControlBarCount> ControlBars{};
    std::array<bool, ControlBarCount> ControlBarEnabled{true, true, true, true, true};
    bool RulersEnabled = true;
    bool SettingsLoaded = false;

    // Colours; the background follows the system window colour while SysBackground is set.
    bool SysBackground = true;
    TColor Background{128, 128, 128};
    TColor Media{255, 255, 192};
    TColor Label{255, 255, 255};
    TColor Inactive{192, 192, 192};
    int DefaultZoom = 0;

    // Folders; the last-used ones start as copies of a configured folder.
    std::string LabelsDir, JobFileDir, GraphicsDir, PictureDir, StockDir, GlobalsDir, SystemDir, DatabaseDir,
        DatabaseLastDir, ImportDir, ExportDir, PrintFileDir, FormsDir;

    // Run-time state, not stored.
    bool DownloadRunning = false;
    bool DrawingForPrint = false;
    bool Silent = false;
    bool HiddenStart = false;
    uint16_t ClipboardFormat = 0;
    HGLOBAL ClipboardData = 0;
    std::array<HGLOBAL, ObjectDefaultKinds> ObjectDefaults{};

    // Languages; CurrentLanguage is 1-based.
    std::string CurrentModule = "LEXRES32.DLL";
    int CurrentLanguage = 0;
    int NumberOfLanguages = 0;
    std::array<std::string, MaxLanguages> LanguageNames, ModuleNames;
    std::array<int, MaxLanguages> LanguageIds{};

    // View, units and grid.
    bool WysiwygFull = true;
    int CurrentUnit = 0;
    bool GridVisible = false;
    bool SnapToGrid = false;
    // Offsets and steps of the grid, in the current unit at the grid's resolution.
    TUnit GridXOffset{TUnit::Centimetre, 0, GridResolution}, GridYOffset{TUnit::Centimetre, 0, GridResolution};
    TUnit GridXStep{TUnit::Centimetre, 1000, GridResolution}, GridYStep{TUnit::Centimetre, 1000, GridResolution};

    std::array<TColor, CustomColorCount> CustomColors{};

    // Production.
    bool EasyProduction = false, DefaultOSE = false, PrintInvalidElements = false, LabelSetupWizard = false,
         StandardChecking = false, ViewParagraphs = true, ViewLocked = true, ViewPrinterElements = true,
         ViewPrinterCounters = true, ViewVariableNames = false;
    int VariableViewMode = 0;
    bool ExpandedProgress = false, AdvancedProductionDialog = false, PreviewBarcode = false, PreviewLoad = false,
         PreviewLoadGraphics = false, SavePreview = false;

    // Special options (machine part, never written).
    bool SplitJob = false;
    int SplitCount = 1;
    bool EnableCopies = false, NoDDEWarning = false, TableCheck = false, SystemTables = true, MergeDevMode = true,
         Version135 = false, MultipleUse = false, UpdateDateVariable = true, AlwaysEnableExportToPocket = false;

    // Import filters.
    int ImportFilterCount = 0;
    std::vector<std::string> ImportFilters;

    // Branding.
    bool OEM = false;
    std::string OEMLogo, OEMHttp, OEMText, OEMMail, OEMAddress;
    int OEMTimeOut = 0;

private:
    // A value as the registry stores it: its type and bytes.
    using TStored = std::pair<uint32_t, std::string>;
    struct TStoredValue {
        const char* Section;
        std::string Name;
        TStored Stored;
    };
    // Every value Save writes, as it would write it now.
    std::vector<TStoredValue> storedValues(bool saveLanguage) const;
    void rememberLoaded();
    // By "section\name": each value as the load left it, and as the user part held it then.
    std::map<std::string, TStored> loaded_;
    std::map<std::string, std::optional<TStored>> found_;
    bool notSavedReported_ = false;

    // Folders saved by Save, and the values they were loaded from, so that a folder
    // given with the My Documents macro keeps the macro until the user changes it.
    enum SavedFolder { Labels, Graphics, Stock, Globals, Database, Import, Export, SavedFolderCount };
    std::string* savedFolder(SavedFolder folder);
    const std::string* savedFolder(SavedFolder folder) const;
    std::array<std::string, SavedFolderCount> storedFolders_, loadedFolders_;

    void loadDesktop(TRegProfile& desktop);
    void loadFolders(TRegProfile& desktop);
    void loadView(TRegProfile& desktop);
    void loadGrid(TRegProfile& grid);
    void loadLanguages(TRegProfile& language);
    void loadColors(TRegProfile& colors);
    void loadOptions(TRegProfile& special, TRegProfile& production, TRegProfile& import);
    void loadBranding(TRegProfile& other);
    int findCurrentLanguage() const;
};

// The program's settings object.
TDeskTop& DeskTop();
