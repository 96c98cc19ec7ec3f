/*
 * Routes barcode calls through function pointers that stay null until BindEntryPoints fills them.
 * The plain wrappers test their slot, pass the arguments on and hand back the engine's result.
 * Three go further: TypeDefaults works on the engine's server object, the cache pair first looks
 * at the state of the printer, and InputFormats calls EnumFormats twice to build a list.
 */
#include "TBSModule.h"

#include "TVordPrinter.h"

#include <algorithm>

TBSModule::~TBSModule() = default;

void TBSModule::BindEntryPoints() {
    InitEntry = &bsVordInit;
    UnloadEntry = &bsVordUnload;
    DefineBarcodeEntry = &bsVordDefineBarcode;
    ProcessBarcodeEntry = &bsVordProcessBarcode;
    StartPrinterCacheEntry = &bsVordStartPrinterCache;
    EndPrinterCacheEntry = &bsVordEndPrinterCache;
    ResizeBarcodeEntry = &bsVordResizeBarcode;
    PaintEntry = &bsVordPaint;
    LoadEntry = &bsVordLoad;
    SaveEntry = &bsVordSave;
    EnumFormatsEntry = &bsVordEnumFormats;
    DefaultsEntry = &bsVordDefaults;
    BarcodeStandardEntry = &bsBarcodeStandard;
    GetBarcodePropertyEntry = &bsGetBarcodeProperty;
    GetServerEntry = &GetVordBarServer;
}

int TBSModule::Init(int language, const char* folder, TAlgo* algo, bool noVord) {
    // The engine keeps the low byte of the flag.
    return InitEntry ? InitEntry(language, folder, algo, static_cast<uint8_t>(noVord)) : 0;
}

int TBSModule::Unload() { return UnloadEntry ? UnloadEntry() : 0; }

int TBSModule::Defaults(TDeviceScale* device, TBarcodeData* data, int reserved) {
    return DefaultsEntry ? DefaultsEntry(device, data, reserved) : 0;
}

// Uses the server object because the Defaults entry takes no type. The checks run in order: an
// unbound slot gives 0, no server object gives BS_NOT_INITIALISED, and a null device or data gives
// BS_NO_TYPE, since both are dereferenced for the call.
int TBSModule::TypeDefaults(TDeviceScale* device, TBarcodeData* data, int typeId) {
    if (!GetServerEntry) return 0;
    TBarServer* server = GetServerEntry();
    if (!server) return BS_NOT_INITIALISED;
    if (!device || !data) return BS_NO_TYPE;
    return server->WriteDefaults(typeId, *device, *data);
}

int TBSModule::DefineBarcode(TDeviceScale* device, TVordPrinter* printer, TBarcodeData* data, TWindow* parent,
                             int unit, bool* previewEnabled) {
    return DefineBarcodeEntry ? DefineBarcodeEntry(device, printer, data, parent, unit, previewEnabled) : 0;
}

int TBSModule::ProcessBarcode(TDeviceScale* device, TVordPrinter* printer, TBarcodeData* data, const char* text,
                              int length, TAxisData* x, TAxisData* y, int size[2], int reserved) {
    return ProcessBarcodeEntry ? ProcessBarcodeEntry(device, printer, data, text, length, x, y, size, reserved) : 0;
}

int TBSModule::BarcodeStandard(TDeviceScale* device, TBarcodeData* data, const char* text, int length,
                               TBarcodeLimits* limits) {
    return BarcodeStandardEntry ? BarcodeStandardEntry(device, data, text, length, limits) : 0;
}

std::string TBSModule::GetBarcodeProperty(TBarcodeData* data, const std::string& name) {
    std::string out;
    // The entry's own result is dropped, so the caller sees what was written to `out`, and an
    // empty string when nothing was.
    if (GetBarcodePropertyEntry) GetBarcodePropertyEntry(&out, data, name);
    return out;
}

int TBSModule::ResizeBarcode(TDeviceScale* device, TBarcodeData* data, const TSize* newSize, int reserved) {
    return ResizeBarcodeEntry ? ResizeBarcodeEntry(device, data, newSize, reserved) : 0;
}

int TBSModule::Paint(TDeviceScale* device, TDC* dc, const TRect* bounds, const TPoint* offset, TBarcodeData* data,
                     const char* text, int length, int reserved) {
    return PaintEntry ? PaintEntry(device, dc, bounds, offset, data, text, length, reserved) : 0;
}

int TBSModule::Load(TIO* stream, TBarcodeData* data, int reserved) {
    return LoadEntry ? LoadEntry(stream, data, reserved) : 0;
}

int TBSModule::Save(TIO* stream, TBarcodeData* data, int reserved) {
    return SaveEntry ? SaveEntry(stream, data, reserved) : 0;
}

int TBSModule::EnumFormats(TBarcodeInputFormat* items) { return EnumFormatsEntry ? EnumFormatsEntry(items) : 0; }

// A null printer may not cache either, so both cache calls answer 0 for it without reaching the
// engine.
bool TBSModule::MayCache(const TVordPrinter* printer) const { return printer && !printer->IsInSetupDialog(); }

int TBSModule::StartPrinterCache(TVordPrinter* printer) {
    return StartPrinterCacheEntry && MayCache(printer) ? StartPrinterCacheEntry(printer) : 0;
}

// The engine's entry takes no printer; it is passed here for the same test as at the start. The
// printer's dialog state must therefore be the same at both ends of a pair, or one of the two
// calls is left out.
int TBSModule::EndPrinterCache(TVordPrinter* printer) {
    return EndPrinterCacheEntry && MayCache(printer) ? EndPrinterCacheEntry() : 0;
}

std::vector<TBarcodeInputFormat> TBSModule::InputFormats() {
    const int count = EnumFormats(nullptr);
    if (count <= 0) return {};
    std::vector<TBarcodeInputFormat> formats(static_cast<size_t>(count));
    const int filled = EnumFormats(formats.data());
    // The second call may fill fewer records than were counted, or fail: with 12 counted, 10
    // filled leaves 10 and -1 leaves none. The upper bound keeps the list from growing by blank
    // records.
    formats.resize(static_cast<size_t>(std::clamp(filled, 0, count)));
    return formats;
}
