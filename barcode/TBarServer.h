#pragma once
// The engine's module object: the language texts, the BARCODE.DEF limits, the cached
// printer driver and the caller's check-digit set. One exists between bsVordInit and
// bsVordUnload; every engine call makes its symbology objects through its factory.
#include "TBarcodeLimits.h"

#include <map>
#include <memory>
#include <string>

class TAlgo;
class TBarcodeBase;
class TBarcodeData;
class TDeviceScale;
class TPrinter;
class TPrinterDriver;
struct BarDialogXfer;

class TBarServer {
public:
    TBarServer(int language, const std::string& folder, TAlgo* algo);
    ~TBarServer();
    TBarServer(const TBarServer&) = delete;
    TBarServer& operator=(const TBarServer&) = delete;

    // Chooses the language module by the language number (1 to 26); any other number,
    // or a module that cannot be read, leaves the engine's own English texts.
    void LoadLanguage(int language);
    // The text of an id; "Unknown string %d." when the module has none.
    std::string LoadString(int id) const;
    // The name of the language module in use ("LINUM.DLL" for the engine's own).
    const std::string& GetModuleName() const { return moduleName_; }

    // The name text of the type, or "Unknown barcode".
    void GetBarcodeName(int typeId, std::string& name) const;
    static bool IsKnownType(int typeId);

    // The factory: an object of the record's type built from it (BarID 0: a default
    // EAN-13), a default object of a type, an object of the dialog's chosen type.
    // Null for a type without a class.
    std::unique_ptr<TBarcodeBase> CreateFromData(TBarcodeData& data);
    std::unique_ptr<TBarcodeBase> CreateBarcode(int typeId);
    std::unique_ptr<TBarcodeBase> CreateFromXfer(BarDialogXfer& xfer);
    // A new barcode of the type, sized for the device, written into the record: its
    // symbology's defaults. BS_NO_TYPE for a type without a class.
    int WriteDefaults(int typeId, TDeviceScale& device, TBarcodeData& out);

    // The BARCODE.DEF slot 0 to 46.
    const TBarcodeLimits& GetLimits(int slot) const { return limits_[slot]; }
    TAlgo* GetAlgo() const { return algo_; }

    // The printer cache: one driver, one level of nesting remembered.
    TPrinterDriver* GetPrinterDriver() const { return driver_.get(); }
    void StartPrinterCache(TPrinter* printer);
    void EndPrinterCache();
    // Replaces any cached driver (null: none cached).
    void SetPrinterDriver(std::unique_ptr<TPrinterDriver> driver);
    std::unique_ptr<TPrinterDriver> TakePrinterDriver();

private:
    std::map<int, std::string> texts_;  // the language module's; empty for the engine's own
    std::string moduleName_;
    bool cacheNested_ = false;
    std::unique_ptr<TPrinterDriver> driver_;
    TBarcodeLimits limits_[BarcodeSlotCount] = {};
    TAlgo* algo_ = nullptr;
};

// The module object, or null before bsVordInit and after bsVordUnload.
TBarServer* GetVordBarServer();
void SetVordBarServer(std::unique_ptr<TBarServer> server);

// The text of an id from the module object, or from the engine's own texts when there
// is none.
std::string EngineText(int id);
