/*
 * Makes barcode objects from a type number, a stored record or the dialog's transfer struct, and
 * keeps what they share: language texts, size limits and a cached printer driver. One process-wide
 * slot owns the server, and GetVordBarServer gives null while that slot is empty. The two factory
 * switches work on the same type numbers, and an object made from a record is completed by
 * ReadData before it is handed out. StartPrinterCache and EndPrinterCache need to be paired around
 * work that shares one driver.
 */
#include "TBarServer.h"

#include "BarDialogXfer.h"
#include "T2DPharmacodeBarcode.h"
#include "TAztecBarcode.h"
#include "TBarcodeBase.h"
#include "TBarcodeData.h"
#include "TBooklandBarcode.h"
#include "TCBlockFBarcode.h"
#include "TCodabarBarcode.h"
#include "TCode128Barcode.h"
#include "TCode39.h"
#include "TCode93Barcode.h"
#include "TDataMatrixBarcode.h"
#include "TEanBarcode.h"
#include "TI2of5Barcode.h"
#include "TITF14Barcode.h"
#include "TKixBarcode.h"
#include "TMSIBarcode.h"
#include "TMaxiCodeBarcode.h"
#include "TPdf417Barcode.h"
#include "TPharmacodeBarcode.h"
#include "TPostnetBarcode.h"
#include "TPrinterDriver.h"
#include "TQRBarcode.h"
#include "barcode_def.h"
#include "engine_results.h"
#include "language_texts.h"
#include "symbology_table.h"

#include "platform/paths.h"
#include "platform/text_table.h"

namespace {

// The language modules by the system's language numbers 1 to 26.
constexpr const char* LanguageCodes[26] = {"ENG", "SLO", "CRO", "GER", "DAN", "FRA", "SPA", "ITA", "FIN",
                                           "DUT", "POR", "CHE", "POL", "HUN", "RUS", "GRE", "TUR", "SWE",
                                           "HEB", "SVK", "LIT", "CHI", "SCH", "TAI", "KOR", "JAP"};
// The engine's own module, whose English texts serve when no language module does.
constexpr const char* OwnModuleName = "LINUM.DLL";

std::unique_ptr<TBarServer>& ServerSlot() {
    static std::unique_ptr<TBarServer> server;
    return server;
}

// A default object of a type; null for a type without a class here.
std::unique_ptr<TBarcodeBase> MakeDefault(int typeId) {
    // Six type numbers share TCode128Barcode and differ in the mode passed to it. A new type needs
    // its case here and in MakeFrom, or it can be made one way and comes back null the other.
    switch (typeId) {
        case 1: return std::make_unique<TEanBarcode>();
        case 2: return std::make_unique<TEan8Barcode>();
        case 3: return std::make_unique<TUpcABarcode>();
        case 4: return std::make_unique<TUpcEBarcode>();
        case 5: return std::make_unique<TI2of5Barcode>();
        case 7: return std::make_unique<TCode128Barcode>(Code128ModeA);
        case 8: return std::make_unique<TCode128Barcode>(Code128ModeB);
        case 9: return std::make_unique<TCode128Barcode>(Code128ModeC);
        case 11: return std::make_unique<TCode128Barcode>(Code128ModeAuto);
        case 26: return std::make_unique<TCode128Barcode>(Code128ModeUcc);
        case 29: return std::make_unique<TCode128Barcode>(Code128ModeSscc);
        case 19: return std::make_unique<TCode93Barcode>();
        case 31: return std::make_unique<TCBlockFBarcode>();
        case 34: return std::make_unique<TEAN14Barcode>();
        case 6: return std::make_unique<TCode39>();
        case 10: return std::make_unique<TCodabarBarcode>();
        case 13: return std::make_unique<TPostnetBarcode>();
        case 14: return std::make_unique<TPostnet37Barcode>();
        case 15: return std::make_unique<TPostnet52Barcode>();
        case 16: return std::make_unique<TPostnet62Barcode>();
        case 17: return std::make_unique<TBooklandBarcode>();
        case 30: return std::make_unique<TMSIBarcode>();
        case 32: return std::make_unique<TPharmacodeBarcode>();
        case 33: return std::make_unique<TExtCode39>();
        case 35: return std::make_unique<TKixBarcode>();
        case 36: return std::make_unique<TITF14Barcode>();
        case 28: return std::make_unique<TQRBarcode>();
        case 27: return std::make_unique<TAztecBarcode>();
        case 24: return std::make_unique<TDataMatrixBarcode>();
        case 22: return std::make_unique<TPdf417Barcode>();
        case 25: return std::make_unique<TMaxiCodeBarcode>();
        case 37: return std::make_unique<T2DPharmacodeBarcode>();
        case 38: return std::make_unique<TCode32>();
        default: return nullptr;
    }
}

// Source is TBarcodeData or BarDialogXfer. The template is compiled for both, so each class listed
// needs a constructor for either one.
template <class Source>
std::unique_ptr<TBarcodeBase> MakeFrom(int typeId, const Source& source) {
    switch (typeId) {
        case 1: return std::make_unique<TEanBarcode>(source);
        case 2: return std::make_unique<TEan8Barcode>(source);
        case 3: return std::make_unique<TUpcABarcode>(source);
        case 4: return std::make_unique<TUpcEBarcode>(source);
        case 5: return std::make_unique<TI2of5Barcode>(source);
        case 7: return std::make_unique<TCode128Barcode>(source, Code128ModeA);
        case 8: return std::make_unique<TCode128Barcode>(source, Code128ModeB);
        case 9: return std::make_unique<TCode128Barcode>(source, Code128ModeC);
        case 11: return std::make_unique<TCode128Barcode>(source, Code128ModeAuto);
        case 26: return std::make_unique<TCode128Barcode>(source, Code128ModeUcc);
        case 29: return std::make_unique<TCode128Barcode>(source, Code128ModeSscc);
        case 19: return std::make_unique<TCode93Barcode>(source);
        case 31: return std::make_unique<TCBlockFBarcode>(source);
        case 34: return std::make_unique<TEAN14Barcode>(source);
        case 6: return std::make_unique<TCode39>(source);
        case 10: return std::make_unique<TCodabarBarcode>(source);
        case 13: return std::make_unique<TPostnetBarcode>(source);
        case 14: return std::make_unique<TPostnet37Barcode>(source);
        case 15: return std::make_unique<TPostnet52Barcode>(source);
        case 16: return std::make_unique<TPostnet62Barcode>(source);
        case 17: return std::make_unique<TBooklandBarcode>(source);
        case 30: return std::make_unique<TMSIBarcode>(source);
        case 32: return std::make_unique<TPharmacodeBarcode>(source);
        case 33: return std::make_unique<TExtCode39>(source);
        case 35: return std::make_unique<TKixBarcode>(source);
        case 36: return std::make_unique<TITF14Barcode>(source);
        case 28: return std::make_unique<TQRBarcode>(source);
        case 27: return std::make_unique<TAztecBarcode>(source);
        case 24: return std::make_unique<TDataMatrixBarcode>(source);
        case 22: return std::make_unique<TPdf417Barcode>(source);
        case 25: return std::make_unique<TMaxiCodeBarcode>(source);
        case 37: return std::make_unique<T2DPharmacodeBarcode>(source);
        case 38: return std::make_unique<TCode32>(source);
        default: return nullptr;
    }
}

}  // namespace

// The check-digit object stays the caller's: the pointer is kept and nothing here deletes it, so
// it has to outlive its use through GetAlgo.
TBarServer::TBarServer(int language, const std::string& folder, TAlgo* algo) : algo_(algo) {
    LoadLanguage(language);
    ReadBarcodeDef(BarcodeDefPath(folder), limits_);
}

// Defined here because the unique_ptr needs the complete TPrinterDriver to delete it, and the
// header merely declares that class.
TBarServer::~TBarServer() = default;

void TBarServer::LoadLanguage(int language) {
    // The state first goes back to the engine's own texts, so both early returns below leave an
    // empty table together with the own module name.
    texts_.clear();
    moduleName_ = OwnModuleName;
    if (language < 1 || language > 26) return;
    // The number counts from 1 and the table from 0: language 4 reads entry 3 and gives
    // LXM3_GER.DLL.
    const std::string name = std::string("LXM3_") + LanguageCodes[language - 1] + ".DLL";
    std::optional<platform::TextTable> table = platform::ReadTextTable(LanguageModulePath(platform::ProgramFolder(), name));
    if (!table) return;
    // LoadString chooses its source by moduleName_, so the name may change only together with the
    // texts, after a successful read.
    texts_ = std::move(table->strings);
    moduleName_ = name;
}

std::string TBarServer::LoadString(int id) const {
    if (moduleName_ == OwnModuleName) {
        const char* own = EngineOwnText(id);
        return own ? own : UnknownStringText(id);
    }
    // An id missing from a loaded module gives the unknown-string text; it does not fall back to
    // the engine's English one.
    auto it = texts_.find(id);
    return it != texts_.end() ? it->second : UnknownStringText(id);
}

void TBarServer::GetBarcodeName(int typeId, std::string& name) const {
    name = SymbologyHasClass(typeId) ? LoadString(SymbologyNameId(typeId)) : "Unknown barcode";
}

bool TBarServer::IsKnownType(int typeId) { return SymbologyHasClass(typeId); }

std::unique_ptr<TBarcodeBase> TBarServer::CreateFromData(TBarcodeData& data) {
    // A record without a type gets a default EAN-13, whose constructor sees nothing of the record;
    // ReadData below still receives it.
    std::unique_ptr<TBarcodeBase> object =
        data.BarID == NullTypeId ? std::make_unique<TEanBarcode>() : MakeFrom(data.BarID, data);
    // This has to wait until construction is over, because a call from the base constructor would
    // not reach the symbology's own override.
    if (object) object->ReadData(data);
    return object;
}

std::unique_ptr<TBarcodeBase> TBarServer::CreateBarcode(int typeId) { return MakeDefault(typeId); }

std::unique_ptr<TBarcodeBase> TBarServer::CreateFromXfer(BarDialogXfer& xfer) { return MakeFrom(xfer.TypeId, xfer); }

// Without a class for the type, out stays untouched. SetDevice comes before ToBarcodeData so that
// the record is written from an object already sized for the device.
int TBarServer::WriteDefaults(int typeId, TDeviceScale& device, TBarcodeData& out) {
    auto object = CreateBarcode(typeId);
    if (!object) return BS_NO_TYPE;
    object->SetDevice(device);
    object->ToBarcodeData(out);
    return BS_OK;
}

// A second start keeps the first driver, whatever printer it names, and sets the flag. Start,
// start, end, end therefore runs: driver made, flag set, flag cleared, driver freed. The flag is
// not a counter, so deeper nesting is not tracked.
void TBarServer::StartPrinterCache(TPrinter* printer) {
    if (!printer) return;
    if (driver_) {
        cacheNested_ = true;
        return;
    }
    driver_ = std::make_unique<TPrinterDriver>(printer);
}

void TBarServer::EndPrinterCache() {
    if (cacheNested_) {
        cacheNested_ = false;
        return;
    }
    driver_.reset();
}

void TBarServer::SetPrinterDriver(std::unique_ptr<TPrinterDriver> driver) { driver_ = std::move(driver); }

// Ownership goes to the caller and the cache is left empty, so GetPrinterDriver gives null until
// another driver is set or started.
std::unique_ptr<TPrinterDriver> TBarServer::TakePrinterDriver() { return std::move(driver_); }

TBarServer* GetVordBarServer() { return ServerSlot().get(); }

// Storing a new server, or null, destroys the former one with its cached driver, so pointers got
// earlier from GetVordBarServer or GetPrinterDriver must not be used afterwards.
void SetVordBarServer(std::unique_ptr<TBarServer> server) { ServerSlot() = std::move(server); }

std::string EngineText(int id) {
    if (TBarServer* server = GetVordBarServer()) return server->LoadString(id);
    const char* own = EngineOwnText(id);
    return own ? own : UnknownStringText(id);
}
