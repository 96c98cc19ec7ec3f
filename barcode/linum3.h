#pragma once
// The barcode engine's exported interface: the only way the designer reaches the
// engine. Plain functions with C linkage; some take C++ types, so this is a C++
// header. Every call carries the barcode's definition record; the engine builds an
// object of the symbology from it, works on it and writes it back. The calls return
// the codes of engine_results.h.
#include "TBarcodeData.h"
#include "TBarcodeInputFormat.h"
#include "TBarcodeLimits.h"
#include "engine_results.h"

#include "platform/TWindow.h"
#include "platform/geometry.h"

#include <string>

class QPicture;
class TAlgo;
class TAxisData;
class TBarServer;
class TDC;
class TDeviceScale;
class TIO;
class TPrinter;

// A recorded drawing, owned by the caller once handed out.
using HMETAFILE = QPicture*;

extern "C" {

// Creates the module object: BARCODE.DEF from `folder` (or its resources/ folder), the
// language texts by `language` (1 to 26; others: English), the check-digit set. The
// low byte of `flag` nonzero: never ask the suite's own printer drivers. A second call
// changes only the flag. BS_NOT_INITIALISED when the object cannot be made.
int bsVordInit(int language, const char* folder, TAlgo* algo, int flag);
// Deletes the module object; BS_OK, also when there is none.
int bsVordUnload();
// No effect; BS_OK.
int bsWinInit();
int bsWinUnload();

// A default barcode (Code 128, automatic) sized for the device, written into `out`.
int bsVordDefaults(TDeviceScale* device, TBarcodeData* out, int reserved);
// The barcode property dialog: 0 done, 1 cancelled, -1 failure, BS_NO_TYPE no object from
// its result.
int bsVordDefineBarcode(TDeviceScale* device, TPrinter* printer, TBarcodeData* data, TWindow* parent, int unit,
                        bool* previewEnabled);
// Keep one printer's driver answers for a series of calls (a print run); in pairs.
int bsVordStartPrinterCache(TPrinter* printer);
int bsVordEndPrinterCache();
// Validates and encodes the value, fills the two axes with the sizing choices, writes
// the symbol's size in label units into `size` and everything else into the record.
int bsVordProcessBarcode(TDeviceScale* device, TPrinter* printer, TBarcodeData* data, const char* text, int length,
                         TAxisData* x, TAxisData* y, int size[2], int reserved);
// Fits the symbol to a new size in label units.
int bsVordResizeBarcode(TDeviceScale* device, TBarcodeData* data, const TSize* newSize, int reserved);
// Paints the barcode stretched into `bounds` (label units) shifted by minus `offset`
// (device units), mirrored as the record says.
int bsVordPaint(TDeviceScale* device, TDC* dc, const TRect* bounds, const TPoint* offset, TBarcodeData* data,
                const char* text, int length, int reserved);
// Paints the barcode into a new recorded drawing handed to the caller in `out`, with
// the symbol's size in device units in `size`.
int bsWinPaint(TDeviceScale* device, int reserved, HMETAFILE* out, int size[2], TBarcodeData* data,
               const char* text, int length, int reserved2);
// The symbology's stream part after the record's own fields. A short stream lets the
// stream's exception (text id 10003) reach the caller.
int bsVordLoad(TIO* stream, TBarcodeData* data, int reserved);
int bsVordSave(TIO* stream, TBarcodeData* data, int reserved);
// The input-character formats of the symbologies: with null the room needed (6),
// otherwise the records filled and their number. 0 when not initialised.
int bsVordEnumFormats(TBarcodeInputFormat* items);
// The symbol's size against its BARCODE.DEF slot (copied into `limits`): 0 fits, 1 below
// a minimum, 2 above a maximum, 3 both.
int bsBarcodeStandard(TDeviceScale* device, TBarcodeData* data, const char* text, int length,
                      TBarcodeLimits* limits);
// A symbology property by name as text in `out` (empty when unknown); returns `out`.
// Every symbology answers UnmadeSettingProperty.
std::string* bsGetBarcodeProperty(std::string* out, TBarcodeData* data, const std::string& name);
// The library's exit procedure; 1.
int WEP(int);

}  // extern "C"

// The property that names, in the engine's language, a setting of the barcode that is
// never printed whatever the data, and says why; empty when every setting prints. A
// refusal of characters (BS_BAD_DATA) of such a barcode is the setting's.
inline constexpr const char* UnmadeSettingProperty = "UnmadeSetting";
// The property that gives the symbol's narrowest module across its bars, in device
// units, as a whole number; empty when the symbology's modules have no one width.
inline constexpr const char* ModuleWidthProperty = "ModuleWidth";
// The property that gives the clear space the symbol needs on each side beyond what it
// draws, in device units, as two whole numbers: before and after its row of bars, then
// above and below them; empty when it needs none beyond what it draws.
inline constexpr const char* QuietZoneProperty = "QuietZone";

// The module object, or null before bsVordInit and after bsVordUnload.
TBarServer* GetVordBarServer();
