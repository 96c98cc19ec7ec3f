#include "TPrinterDriver.h"


#include "platform/TPrinter.h"
#include "platform/devmode.h"
#include "platform/own_driver.h"
#include "platform/printer_context.h"

#include <cstring>

namespace {

// bsVordInit's printer-query flag: nonzero never asks the suite's own drivers.
bool queryDisabled = false;

// The code-8 record: int16 size 8, int16 answer (nonzero: barcodes are queried), 4 more bytes.
constexpr int Code8Size = 8;
constexpr int CodeDriverInfo = 8;
constexpr int CodeCapability = 9;

// Resolution of a printer whose settings say nothing usable, and the least that counts.
constexpr int DefaultResolution = 200;
constexpr int MinResolution = 100;

// The resolution the printer's settings give.
int SettingsResolution(const DEVMODE* dm) {
    if (dm && dm->dmPrintQuality >= MinResolution) return dm->dmPrintQuality;
    if (dm && dm->dmYResolution >= MinResolution) return dm->dmYResolution;
    return DefaultResolution;
}

// The own driver's tail at the end of the driver's extra bytes of the settings; null
// when the settings have none or own drivers are not to be asked.
uint8_t* OwnDriverTailBytes(const TPrintDialog::TData& setup, DEVMODE* dm) {
    if (!dm || queryDisabled || dm->dmDriverExtra < sizeof(platform::OwnDriverTail)) return nullptr;
    const size_t end = size_t(dm->dmSize) + dm->dmDriverExtra;
    if (end > setup.GetDevModeSize()) return nullptr;
    auto* tailBytes = reinterpret_cast<uint8_t*>(dm) + end - sizeof(platform::OwnDriverTail);
    platform::OwnDriverTail tail;
    std::memcpy(&tail, tailBytes, sizeof tail);
    return std::memcmp(tail.signature, platform::kOwnDriverSignature, sizeof tail.signature) == 0 ? tailBytes
                                                                                                   : nullptr;
}

// The resolution of the printer's device context (an own driver's is the driver's);
// 0 when no context can be made.
int DeviceResolution(const TPrintDialog::TData& setup) {
    if (auto own = platform::FindOwnDriver(setup.GetDeviceName())) return own->Resolution();
    return platform::PrinterContextResolution(setup);
}

bool AnswersFor(const TPrinterCapability& record, int typeId) {
    return record.Slot == typeId || (record.Slot == 11 && (typeId == 26 || typeId == 29 || typeId == 34));
}

}  // namespace

void TPrinterDriver::SetQueryDisabled(bool disabled) { queryDisabled = disabled; }
bool TPrinterDriver::IsQueryDisabled() { return queryDisabled; }

TPrinterDriver::TPrinterDriver(TPrinter* printer) : printer_(printer) {
    if (!printer) return;
    TPrintDialog::TData& setup = printer->GetSetup();
    device_ = setup.GetDeviceName();
    DEVMODE* dm = setup.GetDevModeSize() >= sizeof(DEVMODE) ? setup.GetDevMode() : nullptr;
    resolution_ = SettingsResolution(dm);
    if (uint8_t* tail = OwnDriverTailBytes(setup, dm)) TakeOwnDriverTail(tail);
    // The device context's resolution counts over the settings'.
    if (const int dpi = DeviceResolution(setup); dpi > 0) resolution_ = dpi;
    // The barcode types the driver prints itself.
    if (ownDriver_) QueryDriver();
}

void TPrinterDriver::TakeOwnDriverTail(uint8_t* tailBytes) {
    platform::OwnDriverTail tail;
    std::memcpy(&tail, tailBytes, sizeof tail);
    ownDriver_ = true;
    driverVersion_ = tail.version;
    driverSubVersion_ = tail.subVersion;
    const int d = GetDriverVersion();
    mode256_ = tail.modeWord > 256;
    // The driver learns which escapes the engine speaks: written into the
    // caller's settings, as the designer's own-driver interface does.
    tail.modeWord = static_cast<int16_t>((d < 3 ? 1 : d) + (mode256_ ? 256 : 0));
    std::memcpy(tailBytes, &tail.modeWord, sizeof tail.modeWord);
}

TPrinterDriver::~TPrinterDriver() = default;

void TPrinterDriver::QueryDriver() {
    std::memset(code8_, 0, sizeof code8_);
    code8_[0] = Code8Size;
    int reply = 0;
    // A driver that does not answer is taken as a plain printer.
    if (PassThrough(CodeDriverInfo, Code8Size, code8_, &reply) < 0) {
        ownDriver_ = false;
        return;
    }
    if ((code8_[2] | code8_[3] << 8) == 0) return;
    const bool old = GetDriverVersion() < 4;
    for (int slot = 0; slot < BarcodeSlotCount; ++slot) {
        TPrinterCapability& record = capabilities_[slot];
        std::memset(&record, 0, sizeof record);
        record.Size = sizeof(TPrinterCapability);
        record.Slot = static_cast<int16_t>(slot);
        int answer = 0;
        if (PassThrough(CodeCapability, old ? OldCapabilitySize : int(sizeof record), &record, &answer) < 0)
            answer = -1;
        printsNatively_[slot] = answer >= 1;
        // Old drivers leave the text flags to the engine: EAN/UPC digits below the bars.
        if (old) record.FlagsA = (slot >= 1 && slot <= 4) ? 17 : 34;
    }
}

int TPrinterDriver::GetDriverVersion() const { return platform::UsableDriverVersion(driverVersion_); }

int TPrinterDriver::PassThrough(int code, int length, void* data, int* reply) {
    int32_t answer = 0;
    const int result = platform::DriverPassThrough(device_, driverVersion_, code, length, data, &answer, false);
    if (result >= 0 && reply) *reply = answer;
    return result;
}

int TPrinterDriver::SlotOfType(int typeId) {
    if (typeId < 0 || typeId >= BarcodeSlotCount) return -1;
    return (typeId == 26 || typeId == 29 || typeId == 34) ? 11 : typeId;
}

bool TPrinterDriver::PrintsType(int typeId) const {
    const int slot = SlotOfType(typeId);
    return ownDriver_ && slot >= 0 && printsNatively_[slot];
}

const TPrinterCapability* TPrinterDriver::Capability(int typeId) const {
    const int slot = SlotOfType(typeId);
    return slot >= 0 ? &capabilities_[slot] : nullptr;
}

const TPrinterCapability* TPrinterDriver::PrinterPath(int typeId, bool forced) const {
    if (!ownDriver_ || forced || !PrintsType(typeId)) return nullptr;
    const TPrinterCapability* record = Capability(typeId);
    return record && AnswersFor(*record, typeId) ? record : nullptr;
}

int TPrinterDriver::GetHumanAlign(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    if (!record || !ownDriver_ || forced) return 0;
    if (record->FlagsD & 0x01) return 1;
    if (record->FlagsD & 0x02) return 2;
    return 0;
}

bool TPrinterDriver::CapsD2(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    return record && ownDriver_ && !forced && (record->FlagsD & 0x04);
}

bool TPrinterDriver::CapsBits01(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    if (!record) return false;
    if (!ownDriver_ || forced) return typeId >= 1 && typeId <= 4;
    return (record->FlagsA & 0x03) == 0x03;
}

bool TPrinterDriver::CapsBits45(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    if (!record) return false;
    if (!ownDriver_ || forced) return typeId >= 1 && typeId <= 4;
    return (record->FlagsA & 0x30) == 0x30;
}

bool TPrinterDriver::CapsB0(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    return record && (!ownDriver_ || forced || (record->FlagsB & 0x01));
}

bool TPrinterDriver::CapsB1(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    return record && (!ownDriver_ || forced || (record->FlagsB & 0x02));
}

bool TPrinterDriver::CapsC6(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    return record && (!ownDriver_ || forced || (record->FlagsC & 0x40));
}

bool TPrinterDriver::CapsNative(int typeId, bool forced) const {
    const TPrinterCapability* record = Capability(typeId);
    return record && ownDriver_ && !forced && !(record->FlagsC & 0x80);
}

bool TPrinterDriver::OffersRatio(int typeId) const {
    if (mode256_) return false;
    return typeId == 5 || typeId == 6 || typeId == 10 || typeId == 30 || typeId == 33;
}
