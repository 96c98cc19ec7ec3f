#pragma once
// The designer's one way into the barcode engine: a table of the engine's fourteen
// entry points and its module object's, and one wrapper per entry point. The engine library is a load-time
// dependency; BindEntryPoints fills the table from its exported functions. A wrapper
// whose entry is not bound calls nothing and returns 0, as a success would.
//
// Calling order over a run of the designer: construction, BindEntryPoints, Init,
// InputFormats, then any number of object calls, with StartPrinterCache and
// EndPrinterCache in pairs around groups of them, and last Unload.
#include "barcode/TBarServer.h"
#include "barcode/linum3.h"

#include <string>
#include <vector>

class TVordPrinter;

class TBSModule {
public:
    // The entry points' own types.
    using TInit = decltype(&bsVordInit);
    using TUnload = decltype(&bsVordUnload);
    using TDefineBarcode = decltype(&bsVordDefineBarcode);
    using TProcessBarcode = decltype(&bsVordProcessBarcode);
    using TStartPrinterCache = decltype(&bsVordStartPrinterCache);
    using TEndPrinterCache = decltype(&bsVordEndPrinterCache);
    using TResizeBarcode = decltype(&bsVordResizeBarcode);
    using TPaint = decltype(&bsVordPaint);
    using TLoad = decltype(&bsVordLoad);
    using TSave = decltype(&bsVordSave);
    using TEnumFormats = decltype(&bsVordEnumFormats);
    using TDefaults = decltype(&bsVordDefaults);
    using TBarcodeStandard = decltype(&bsBarcodeStandard);
    using TGetBarcodeProperty = decltype(&bsGetBarcodeProperty);
    using TGetServer = decltype(&GetVordBarServer);

    // All slots empty.
    TBSModule() = default;
    virtual ~TBSModule();
    TBSModule(const TBSModule&) = delete;
    TBSModule& operator=(const TBSModule&) = delete;

    // Stores the engine's functions in their slots.
    void BindEntryPoints();
    // Whether the definition and encoding entries are bound: unbound, their wrappers
    // answer 0 without having defined or encoded anything.
    bool IsBound() const { return DefineBarcodeEntry && ProcessBarcodeEntry; }

    // `noVord`: the engine then asks no printer driver what it prints itself.
    int Init(int language, const char* folder, TAlgo* algo, bool noVord);
    int Unload();
    int Defaults(TDeviceScale* device, TBarcodeData* data, int reserved);
    // A new barcode of the type, with its symbology's defaults, as Defaults gives one of
    // Code 128; BS_NO_TYPE for a type the engine has no class for.
    int TypeDefaults(TDeviceScale* device, TBarcodeData* data, int typeId);
    int DefineBarcode(TDeviceScale* device, TVordPrinter* printer, TBarcodeData* data, TWindow* parent, int unit,
                      bool* previewEnabled);
    int ProcessBarcode(TDeviceScale* device, TVordPrinter* printer, TBarcodeData* data, const char* text, int length,
                       TAxisData* x, TAxisData* y, int size[2], int reserved);
    int BarcodeStandard(TDeviceScale* device, TBarcodeData* data, const char* text, int length,
                        TBarcodeLimits* limits);
    int ResizeBarcode(TDeviceScale* device, TBarcodeData* data, const TSize* newSize, int reserved);
    int Paint(TDeviceScale* device, TDC* dc, const TRect* bounds, const TPoint* offset, TBarcodeData* data,
              const char* text, int length, int reserved);
    int Load(TIO* stream, TBarcodeData* data, int reserved);
    int Save(TIO* stream, TBarcodeData* data, int reserved);
    // With null the number of formats; otherwise the records filled and their number.
    int EnumFormats(TBarcodeInputFormat* items);
    // The cache is opened and closed only for a printer that is not inside its setup
    // dialog, so the dialog never changes a printer under an open cache.
    int StartPrinterCache(TVordPrinter* printer);
    int EndPrinterCache(TVordPrinter* printer);

    // The engine's input formats: counted first, then fetched; none when it has none.
    std::vector<TBarcodeInputFormat> InputFormats();
    // A symbology property by name (bsGetBarcodeProperty); empty when unbound.
    std::string GetBarcodeProperty(TBarcodeData* data, const std::string& name);

private:
    bool MayCache(const TVordPrinter* printer) const;

    TInit InitEntry = nullptr;
    TUnload UnloadEntry = nullptr;
    TDefineBarcode DefineBarcodeEntry = nullptr;
    TProcessBarcode ProcessBarcodeEntry = nullptr;
    TStartPrinterCache StartPrinterCacheEntry = nullptr;
    TEndPrinterCache EndPrinterCacheEntry = nullptr;
    TResizeBarcode ResizeBarcodeEntry = nullptr;
    TPaint PaintEntry = nullptr;
    TLoad LoadEntry = nullptr;
    TSave SaveEntry = nullptr;
    TEnumFormats EnumFormatsEntry = nullptr;
    TDefaults DefaultsEntry = nullptr;
    TBarcodeStandard BarcodeStandardEntry = nullptr;
    TGetBarcodeProperty GetBarcodePropertyEntry = nullptr;
    TGetServer GetServerEntry = nullptr;
};
