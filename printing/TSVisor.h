#pragma once
// The designer's side of the suite's own printer drivers, one per label, bound to
// the label's printer object. It recognises an own driver by the tail of the
// printer's DEVMODE, reads the driver's capability records through the
// pass-through escape, plans which counters the printer steps itself, orders the
// functions of a print run, matches printer fonts and carries the per-sheet
// exchange of the print-out. With an ordinary driver it fills the same records with
// fixed values, so that callers never need to ask which kind of driver they have.
#include "own_driver_records.h"
#include "print_plan.h"

#include "platform/DevModeBlock.h"
#include "platform/gdi.h"
#include "platform/own_driver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAxisData;
class TDC;
class TVordPrinter;

class TSVisor {
public:
    // What the own-driver interface needs of the label that owns it.
    class TOwner {
    public:
        virtual ~TOwner() = default;
        // The label's printer device context; null when it has none.
        virtual TDC* GetPrinterDC() = 0;
        // Replaces the label's printer formats (ids 1000 to 1999) by the driver's.
        virtual void UpdateFormats(const std::vector<TBarcodeInputFormat>& formats) = 0;
    };

    // The answers of MatchPrinterFont beside the font record and the two size lists.
    struct TFontMatch {
        bool KeepAspect = false;
        bool IsVordFont = false;
        int FontKind = 3;  // 1 fixed sizes in the printer, 2 scalable printer font, 3 ordinary scalable font
        int FormatId = 0;
        int SpacingMin = 0;
        int SpacingMax = 0;
        bool ScaleSpacing = false;
        char ScreenFace[32] = {};
        int InternalLeading = 0;
        bool DriverPrintsFont = false;
    };

    // Set once by the program's start-up: the command-line option "novord" (own
    // drivers are then treated as ordinary ones) and the current user-interface
    // language number, which drivers from version 7 on are told.
    static void SetStartOptions(bool noVord, int languageNumber);
    // Readies an own driver's DEVMODE for the designer: its mode word, and the language
    // number written into the driver's settings table where the table lies wholly inside
    // the driver's bytes. False, nothing changed, for a DEVMODE of an ordinary driver.
    static bool PrepareOwnDriverDevMode(platform::DevModeBlock& devMode);

    // `label` may be null: formats then go nowhere and fonts are measured on a
    // temporary printer context.
    explicit TSVisor(TOwner* label);
    ~TSVisor();
    TSVisor(const TSVisor&) = delete;
    TSVisor& operator=(const TSVisor&) = delete;

    // One exchange with the attached printer's driver: `length` bytes of `record`
    // go out and come back answered; `answer` gets the answer word, sign-extended.
    // Drivers of raw version above 500 take the extended escape and a release block.
    // Negative on failure (no printer, no own driver, driver refused); the record
    // and the answer are then left as they were.
    int DriverEscape(int subCode, int length, void* record, int32_t* answer);

    // Binds the printer and recognises an own driver by the tail of its DEVMODE,
    // whose mode word (and, from version 7 on, language word) it rewrites there.
    void AttachPrinter(TVordPrinter* printer);
    // Loads every capability record (the defaults of an ordinary driver), marks the
    // printer object as running an own driver or not, and hands the driver's formats
    // to the label. Null: the attached printer.
    void QueryDriver(TVordPrinter* printer = nullptr);

    bool IsDriverPresent() const { return DriverPresent; }
    // The version of the escape interface: above 500, 500 taken off.
    int GetDriverVersion() const;
    int GetDriverSubVersion() const { return DriverSubVersion; }

    TCounterCaps GetCounterCaps() const { return CounterCaps; }
    TDriverLimits GetDriverLimits() const { return DriverLimits; }
    TCopiesInfo GetCopiesInfo() const { return CopiesInfo; }
    TDriverCaps GetDriverCaps() const { return DriverCaps; }
    TLineLimits GetLineLimits() const { return LineLimits; }
    TInverseLimits GetInverseLimits() const { return InverseLimits; }
    TDriverWords GetDriverWords() const { return DriverWords; }
    TTextCaps GetTextCaps() const { return TextCaps; }
    TGraphicsCaps GetGraphicsCaps() const { return GraphicsCaps; }
    TDriverInfo GetDriverInfo() const { return DriverInfo; }
    TAxisFormatInfo GetAxisFormatInfo() const { return AxisFormatInfo; }
    TInternalFonts GetInternalFonts() const { return InternalFonts; }
    const std::vector<TAxisFormatEntry>& GetXAxisFormats() const { return XAxisFormats; }
    const std::vector<TAxisFormatEntry>& GetYAxisFormats() const { return YAxisFormats; }
    const std::vector<TBarcodeInputFormat>& GetPrinterFormats() const { return PrinterFormats; }
    const std::vector<TInternalFontRecord>& GetInternalFontRecords() const { return InternalFontRecords; }
    const std::vector<TEnumeratedRecord>& GetEnumeratedRecords() const { return EnumeratedRecords; }

    // The driver's factor tables as the multiples of the two axes; `rotate` becomes 7,
    // the other two the driver's rotation and mirror capabilities. False, and nothing
    // changed, when the driver reported no internal-fonts block.
    bool SetAxisFormats(TAxisData& x, TAxisData& y, int& rotate, int& rotationCaps, int& mirrorCaps) const;
    // The internal font record of that name (without regard to case).
    bool FindPrinterFormat(std::string_view name, TInternalFontRecord& record) const;
    // The fonts the own driver's printer holds itself; none for an ordinary driver.
    std::vector<platform::TDeviceFont> GetDeviceFonts() const;
    // Finds the font of the record's face among the printer's fonts (a device font of
    // the own driver before a system font of the same face) and fills the size lists
    // and the answers: a device font of fixed sizes gives its widths and heights, and
    // the own driver is asked what it does with a device font. A face found in another
    // weight or slant takes the one found. A face that is not there becomes "Arial"
    // with the defaults (its height is kept). True when the face was found.
    bool MatchPrinterFont(LOGFONT& font, TAxisData& widths, TAxisData& heights, TFontMatch& match);

    // What the font enumeration of MatchPrinterFont gathers for one face (EnumAllFonts'
    // data): the fonts found, whether one has the weight and slant wanted, and of
    // those, how the printer offers them.
    struct TFontSearch {
        TSVisor* Visor = nullptr;  // asked about device fonts when its driver is an own one
        int Weight = FW_NORMAL;
        bool Italic = false;
        int Matches = 0;
        bool Exact = false;
        int FoundWeight = FW_NORMAL;  // of the first font found
        bool FoundItalic = false;
        int FontKind = 3;
        std::vector<int> Widths, Heights;  // of a font of fixed sizes, in printer dots
        bool Answered = false;             // the own driver answered the font query
        TDriverFontInfo Answer;
    };

    // Marks the counters the own driver steps itself; false, with no counter
    // marked, when there are more than the printer holds.
    bool PlanPrinterPrompts(TPrintPlan& plan) const;
    // Gives every variable and function its evaluation level; the highest level.
    static int ComputeFunctionLevels(TPrintPlan& plan);

    // The sheet's items the driver wants next: their number (0 ends the sheet), or
    // a negative value when the sheet must be aborted.
    int RequestWantedItems(std::vector<TWantedItem>& items);

private:
    template <class TRecord>
    void Ask(int subCode, TRecord& record);
    template <class TRecord>
    std::vector<TRecord> AskList(int subCode);
    template <class TRecord>
    std::vector<TRecord> AskTable(int subCode, int count);

    void ResetRecords();
    void QueryOwnDriver();
    void SetOrdinaryDefaults(TVordPrinter* printer);
    void EnumerateRecords();
    TDC* FontContext(std::unique_ptr<TDC>& temporary);
    TFontSearch SearchFonts(const std::string& face, int weight, bool italic);

    TOwner* Label;
    TVordPrinter* Printer = nullptr;
    bool DriverPresent = false;
    int DriverVersion = 0;  // as the DEVMODE holds it
    int DriverSubVersion = 0;
    TCounterCaps CounterCaps;
    TDriverLimits DriverLimits;
    TDriverCaps DriverCaps;
    TLineLimits LineLimits;
    TInverseLimits InverseLimits;
    TDriverWords DriverWords;
    TTextCaps TextCaps;
    TGraphicsCaps GraphicsCaps;
    TDriverInfo DriverInfo;
    TAxisFormatInfo AxisFormatInfo;
    TCopiesInfo CopiesInfo;
    TInternalFonts InternalFonts;
    std::vector<TAxisFormatEntry> XAxisFormats;
    std::vector<TAxisFormatEntry> YAxisFormats;
    std::vector<TBarcodeInputFormat> PrinterFormats;
    std::vector<TInternalFontRecord> InternalFontRecords;
    std::vector<TEnumeratedRecord> EnumeratedRecords;
};

// The font-enumeration callback of TSVisor::MatchPrinterFont; `data` is its
// TSVisor::TFontSearch. Counts the fonts, keeps the sizes of a font of fixed sizes in
// the weight and slant wanted, and asks the own driver about its device fonts.
int EnumAllFonts(const LOGFONT* font, const TEXTMETRIC* metrics, int fontType, intptr_t data);
