// The engine's exported functions over the module object.
#include "linum3.h"

#include "TBarServer.h"
#include "TBarcodeBase.h"
#include "TPrinterDriver.h"
#include "symbology_table.h"

#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The largest drawing bsWinPaint records, in dots.
constexpr int64_t MaxRecordedDots = 64LL * 1024 * 1024;

// The caller's text as a string of exactly `length` bytes (none for a null text or a
// negative length), so that nothing reads past what the caller handed over.
std::string Content(const char* text, int length) {
    if (!text || length <= 0) return {};
    return std::string(text, static_cast<size_t>(length));
}

// Content that begins with ESC ESC "#" or "#!#" is printer data, passed on unencoded.
bool IsPreEncoded(const std::string& content) {
    return content.compare(0, 3, "\x1b\x1b#") == 0 || content.compare(0, 3, "#!#") == 0;
}

// For the length of one call, a driver for the caller's printer when none is cached.
class TTemporaryDriver {
public:
    TTemporaryDriver(TBarServer& server, TPrinter* printer) : server_(server) {
        if (printer && !server.GetPrinterDriver()) {
            server.SetPrinterDriver(std::make_unique<TPrinterDriver>(printer));
            made_ = true;
        }
    }
    ~TTemporaryDriver() {
        if (made_) server_.SetPrinterDriver(nullptr);
    }
    TTemporaryDriver(const TTemporaryDriver&) = delete;
    TTemporaryDriver& operator=(const TTemporaryDriver&) = delete;

private:
    TBarServer& server_;
    bool made_ = false;
};

// The value as the paint calls take it: BS_OK, or BS_BAD_DATA for data the symbology
// refuses, or the placeholder encoder's code for a variable.
int EncodeForPainting(TBarcodeBase& object, const TBarcodeData& data, const std::string& content) {
    const char* text = content.c_str();
    const int length = static_cast<int>(content.size());
    if (data.IsVariable) return object.SetRawData(text, length);
    if (object.Validate(text, length)) return BS_BAD_DATA;
    object.SetData(text, length);
    object.MakeHumanText(text, length);
    return BS_OK;
}

// Whether the cached printer draws the type itself, and its resolution.
void TakePrinterAnswers(TBarServer& server, TBarcodeData& data) {
    if (TPrinterDriver* driver = server.GetPrinterDriver()) {
        data.PrnDoIt = driver->PrintsType(data.BarID);
        data.PrinterDpi = driver->GetResolution();
    }
}

// A record without a name takes its type's.
void NameUnnamedRecord(const TBarServer& server, TBarcodeData& data) {
    if (!data.GetBarcodeName().empty()) return;
    std::string name;
    server.GetBarcodeName(data.BarID, name);
    data.SetBarcodeName(name);
}

// The value as bsVordProcessBarcode takes it: a variable's placeholder, printer data
// kept for a printer that draws the symbol itself, or the value checked, encoded and
// its text made. BS_OK, or the symbology's refusal.
int EncodeForProcessing(TBarcodeBase& object, const TBarcodeData& data, const std::string& content) {
    const char* value = content.c_str();
    const int n = static_cast<int>(content.size());
    object.SetPreEncoded(IsPreEncoded(content));
    if (data.IsVariable) {
        object.SetRawData(value, n);
        return BS_OK;
    }
    if (object.IsPreEncoded()) {
        // Printer data only goes to a printer that draws the barcode itself; drawn
        // as graphics it would show the bars of some earlier value.
        if (!data.PrnDoIt || data.ForceGraphicsPrint) return BS_BAD_DATA;
    } else if (int result = object.Validate(value, n)) {
        return result;
    }
    object.SetData(value, n);
    object.MakeHumanText(value, n);
    return BS_OK;
}

struct TFormatSet {
    int id;
    int nameId;
    const char* characters;  // listed characters
    int ranges[4][2];        // and code ranges; {0, -1} ends
};

// The input formats above 2000 that carry a character set.
const TFormatSet FormatSets[] = {
    {2001, 1108, " $%+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", {{0, -1}}},
    {2003, 1114, "", {{0, 95}, {188, 191}, {0, -1}}},
    {2004, 1115, "", {{32, 127}, {188, 191}, {0, -1}}},
    {2005, 1116, "0123456789", {{188, 188}, {0, -1}}},
    {2006, 1117, "", {{0, 127}, {188, 191}, {0, -1}}},
    {2007, 1120, "0123456789ABCD$+-./:", {{0, -1}}},
};
// The room bsVordEnumFormats asks for.
constexpr int MaxFormats = 6;

void SetCharacter(TBarcodeInputFormat& format, int c) {
    format.CharSet[c / 8] |= static_cast<uint8_t>(128 >> (c % 8));
}

}  // namespace

extern "C" {

int bsVordInit(int language, const char* folder, TAlgo* algo, int flag) {
    TPrinterDriver::SetQueryDisabled((flag & 0xFF) != 0);
    if (GetVordBarServer()) return BS_OK;
    SetVordBarServer(std::make_unique<TBarServer>(language, folder ? folder : "", algo));
    return GetVordBarServer() ? BS_OK : BS_NOT_INITIALISED;
}

int bsVordUnload() {
    SetVordBarServer(nullptr);
    return BS_OK;
}

int bsWinInit() { return BS_OK; }
int bsWinUnload() { return BS_OK; }

int bsVordDefaults(TDeviceScale* device, TBarcodeData* out, int) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    if (!device || !out) return BS_NO_TYPE;
    return server->WriteDefaults(11, *device, *out);
}

int bsVordDefineBarcode(TDeviceScale*, TPrinter*, TBarcodeData*, TWindow*, int, bool*) {
    if (!GetVordBarServer()) return BS_NOT_INITIALISED;
    // The barcode property dialog is not part of the engine yet: every call fails.
    return -1;
}

int bsVordStartPrinterCache(TPrinter* printer) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    server->StartPrinterCache(printer);
    return BS_OK;
}

int bsVordEndPrinterCache() {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    server->EndPrinterCache();
    return BS_OK;
}

int bsVordProcessBarcode(TDeviceScale* device, TPrinter* printer, TBarcodeData* data, const char* text, int length,
                         TAxisData* x, TAxisData* y, int size[2], int) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    if (!device || !data || !x || !y) return BS_NO_TYPE;
    TTemporaryDriver temporary(*server, printer);
    TakePrinterAnswers(*server, *data);
    NameUnnamedRecord(*server, *data);
    // The caller learns that no object could be made.
    auto object = server->CreateFromData(*data);
    if (!object) return BS_NO_TYPE;
    if (int result = EncodeForProcessing(*object, *data, Content(text, length))) return result;
    object->SetDevice(*device);
    object->GetModuleChoices(*x, *y, *device, server->GetPrinterDriver());
    const TSize symbol = object->GetSize(*device);
    if (size) {
        size[0] = symbol.cx;
        size[1] = symbol.cy;
    }
    object->ToBarcodeData(*data);
    if (data->QuietZone) x->StepUnit += 20;
    return BS_OK;
}

int bsVordResizeBarcode(TDeviceScale* device, TBarcodeData* data, const TSize* newSize, int) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    auto object = data ? server->CreateFromData(*data) : nullptr;
    if (!object || !device || !newSize) return BS_NO_TYPE;
    object->SetDevice(*device);
    object->Resize(*device, *newSize);
    object->ToBarcodeData(*data);
    return BS_OK;
}

int bsVordPaint(TDeviceScale* device, TDC* dc, const TRect* bounds, const TPoint* offset, TBarcodeData* data,
                const char* text, int length, int) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    if (!data || data->BarID == NullTypeId) return BS_NO_TYPE;
    auto object = server->CreateFromData(*data);
    if (!object || !device || !dc || !bounds) return BS_NO_TYPE;
    if (int result = EncodeForPainting(*object, *data, Content(text, length))) return result;
    object->ToBarcodeData(*data);

    TRect target = device->LabelToDeviceRect(bounds->left, bounds->top, bounds->right, bounds->bottom);
    if (offset) target = target.OffsetBy(-offset->x, -offset->y);
    TPoint origin = target.TopLeft();
    TSize extent = target.Size();
    if (data->VerMirror) {
        origin.y = target.bottom;
        extent.cy = -extent.cy;
    }
    if (data->HorMirror) {
        origin.x = target.right;
        extent.cx = -extent.cx;
    }
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(object->DrawnExtent());
    dc->SetViewportExt(extent);
    dc->SetViewportOrg(origin);
    object->Paint(*dc, *device);
    dc->RestoreDC(saved);
    return BS_OK;
}

int bsWinPaint(TDeviceScale* device, int, HMETAFILE* out, int size[2], TBarcodeData* data, const char* text,
               int length, int) {
    if (out) *out = nullptr;
    if (size) size[0] = size[1] = 0;
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    if (!data || data->BarID == NullTypeId) return BS_NO_TYPE;
    auto object = server->CreateFromData(*data);
    if (!object || !device || !out) return BS_NO_TYPE;
    if (int result = EncodeForPainting(*object, *data, Content(text, length))) return result;
    object->ToBarcodeData(*data);

    const TSize extent = object->DrawnExtent();
    if (extent.cx <= 0 || extent.cy <= 0 || int64_t(extent.cx) * extent.cy > MaxRecordedDots)
        return BS_ENCODING_FAILED;
    // The symbol drawn at the device's resolution, then recorded.
    QImage image(extent.cx, extent.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (device->ResolutionX > 0 && device->ResolutionY > 0) {
        image.setDotsPerMeterX(qRound(device->ResolutionX / 0.0254));
        image.setDotsPerMeterY(qRound(device->ResolutionY / 0.0254));
    }
    {
        TDC dc(image);
        object->Paint(dc, *device);
    }
    auto picture = std::make_unique<QPicture>();
    QPainter painter(picture.get());
    painter.drawImage(0, 0, image);
    painter.end();
    *out = picture.release();
    if (size) {
        size[0] = extent.cx;
        size[1] = extent.cy;
    }
    return BS_OK;
}

int bsVordLoad(TIO* stream, TBarcodeData* data, int) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    auto reader = data ? server->CreateBarcode(data->BarID) : nullptr;
    if (!reader || !stream) return BS_NO_TYPE;
    if (int result = reader->Load(*stream, *data)) return result;
    auto object = server->CreateFromData(*data);
    if (!object) return BS_NO_TYPE;
    object->ToBarcodeData(*data);
    return BS_OK;
}

int bsVordSave(TIO* stream, TBarcodeData* data, int) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    if (!data || !stream) return BS_NO_TYPE;
    TBarcodeData copy(*data);
    auto object = server->CreateFromData(copy);
    if (!object) return BS_NO_TYPE;
    const int result = object->Save(*stream, copy);
    object->ToBarcodeData(copy);
    return result;
}

int bsVordEnumFormats(TBarcodeInputFormat* items) {
    TBarServer* server = GetVordBarServer();
    if (!server) return 0;
    if (!items) return MaxFormats;
    int count = 0;
    int listed[MaxFormats] = {};
    for (int typeId = 1; typeId < BarcodeSlotCount && count < MaxFormats; ++typeId) {
        if (!TBarServer::IsKnownType(typeId)) continue;
        auto object = server->CreateBarcode(typeId);
        if (!object) break;
        const int id = object->GetFormatId();
        if (std::find(listed, listed + count, id) != listed + count) continue;
        const auto set = std::find_if(std::begin(FormatSets), std::end(FormatSets),
                                      [id](const TFormatSet& s) { return s.id == id; });
        if (id <= 2000 || set == std::end(FormatSets)) continue;
        TBarcodeInputFormat& format = items[count];
        format = TBarcodeInputFormat{};
        const std::string name = server->LoadString(set->nameId);
        std::strncpy(format.Name, name.c_str(), sizeof format.Name - 1);
        format.FormatId = static_cast<int16_t>(id);
        for (const char* c = set->characters; *c; ++c) SetCharacter(format, static_cast<unsigned char>(*c));
        for (const auto& range : set->ranges) {
            if (range[1] < range[0]) break;
            for (int c = range[0]; c <= range[1]; ++c) SetCharacter(format, c);
        }
        listed[count++] = id;
    }
    return count;
}

int bsBarcodeStandard(TDeviceScale* device, TBarcodeData* data, const char* text, int length,
                      TBarcodeLimits* limits) {
    TBarServer* server = GetVordBarServer();
    if (!server) return BS_NOT_INITIALISED;
    if (limits) *limits = TBarcodeLimits{};
    auto object = data ? server->CreateFromData(*data) : nullptr;
    if (!object || !device || !limits) return 0;
    const std::string content = Content(text, length);
    object->SetData(content.c_str(), static_cast<int>(content.size()));
    object->MakeHumanText(content.c_str(), static_cast<int>(content.size()));
    if (data->BarID < 0 || data->BarID >= BarcodeSlotCount) return 0;
    *limits = server->GetLimits(data->BarID);
    return object->CheckStandard(*device, *limits);
}

std::string* bsGetBarcodeProperty(std::string* out, TBarcodeData* data, const std::string& name) {
    if (!out) return out;
    out->clear();
    TBarServer* server = GetVordBarServer();
    auto object = server && data ? server->CreateFromData(*data) : nullptr;
    if (object) object->GetProperty(*out, name);
    return out;
}

int WEP(int) { return 1; }

}  // extern "C"
