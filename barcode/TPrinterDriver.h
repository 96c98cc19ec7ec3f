#pragma once
// What the engine knows about one printer: its resolution, whether it is one of the
// suite's own drivers, and that driver's answers on the barcode types it prints
// itself. Making one costs a printer device context and up to 48 escapes, so the
// module object keeps one cached for a print run.
#include "TPrinterCapability.h"
#include "TBarcodeLimits.h"

#include <cstdint>
#include <string>
#include <vector>

class TComboBoxData;
struct BarDialogXfer;
class TPrinter;

class TPrinterDriver {
public:
    // Queries the printer; null: a plain printer.
    explicit TPrinterDriver(TPrinter* printer);
    ~TPrinterDriver();
    TPrinterDriver(const TPrinterDriver&) = delete;
    TPrinterDriver& operator=(const TPrinterDriver&) = delete;

    bool IsOwnDriver() const { return ownDriver_; }
    // The driver version, less 500 when above 500.
    int GetDriverVersion() const;
    int GetResolution() const { return resolution_; }
    // -1 outside 0 to 46; 11 for ids 26, 29 and 34; otherwise the id.
    static int SlotOfType(int typeId);
    // An own driver that prints the type itself.
    bool PrintsType(int typeId) const;
    // The driver's capability record for the type; null for an unknown slot.
    const TPrinterCapability* Capability(int typeId) const;
    // One exchange with the driver (the escape goes to the printer by its device name);
    // returns the escape's result, reply taking the answer word.
    int PassThrough(int code, int length, void* data, int* reply);

    // Capability tests; a plain printer here means not an own driver, or graphics forced.
    int GetHumanAlign(int typeId, bool forced) const;
    bool CapsD2(int typeId, bool forced) const;
    bool CapsBits01(int typeId, bool forced) const;
    bool CapsBits45(int typeId, bool forced) const;
    bool CapsB0(int typeId, bool forced) const;
    bool CapsB1(int typeId, bool forced) const;
    bool CapsC6(int typeId, bool forced) const;
    bool CapsNative(int typeId, bool forced) const;
    bool OffersRatio(int typeId) const;

    // The module widths or heights the printer takes for the symbology, in the order the
    // dialog lists them; `FromRecord` when they are the own driver's.
    struct TModuleSteps {
        std::vector<int> Values;
        bool FromRecord = false;
    };
    TModuleSteps ModuleWidthSteps(int typeId, int ratioIndex, bool forced) const;
    TModuleSteps ModuleHeightSteps(int typeId, bool forced) const;

    // The value lists of the barcode dialog.
    void FillModuleWidths(int typeId, TComboBoxData& list, int current, int ratioIndex, bool forced) const;
    void FillModuleHeights(int typeId, TComboBoxData& list, int current, bool forced) const;
    void FillSecurityLevels(int typeId, TComboBoxData& list, int current) const;
    void FillRatios(int typeId, TComboBoxData& list, int ratioIndex, bool forced) const;
    void FillGapValues(int typeId, TComboBoxData& list, int current, bool forced) const;
    void FillRowsColumns(TComboBoxData& rows, TComboBoxData& columns, int currentRows, int currentColumns) const;
    void FillPharmaSizes(int typeId, TComboBoxData& list, bool forced, int current) const;
    // Every value list of the dialog's record for the type, each selecting the record's value.
    void FillDialogLists(int typeId, BarDialogXfer& xfer, bool forced) const;
    // The first ratio row of the record for the ratio index (2 1:2, 3 2:5, else 1:3); -1 when none.
    static int FindRatioRow(const TPrinterCapability& record, int ratioIndex);

    // The printer-query flag of bsVordInit: nonzero never asks own drivers.
    static void SetQueryDisabled(bool disabled);
    static bool IsQueryDisabled();

private:
    // Own driver, graphics not forced and a record that answers for the type.
    const TPrinterCapability* PrinterPath(int typeId, bool forced) const;
    // An own driver: its version from the tail of the settings' driver bytes, and the
    // escapes the engine speaks written back into it.
    void TakeOwnDriverTail(uint8_t* tailBytes);
    void QueryDriver();

    TPrinter* printer_ = nullptr;
    std::string device_;
    bool ownDriver_ = false;
    uint8_t code8_[8] = {};
    int16_t driverVersion_ = 0;
    int16_t driverSubVersion_ = 0;
    int resolution_ = 0;
    TPrinterCapability capabilities_[BarcodeSlotCount] = {};
    bool printsNatively_[BarcodeSlotCount] = {};
    bool mode256_ = false;
};
