#pragma once
// The printer pass-through escape (19) to the suite's own printer drivers.
//
// An own driver is recognised by the last 15 bytes of its DEVMODE's extra bytes
// (mode word, driver version, driver sub-version, the 9-character signature). Every
// exchange is one block, little-endian:
//   uint16 n + 4 | int16 sub-code | int16 answer word (sent as 0) | n record bytes
// which the driver answers in place (plain escape, drivers up to version 500) or
// into a second buffer (extended escape, versions above 500).
//
// No printer here has an own driver unless one is registered for it (see
// printers.h); the escape on any other printer is refused with -1, leaving the
// buffers as they were.
#include "DevModeBlock.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int PASSTHROUGH = 19;

// The signature ending the DEVMODE of every own driver (9 characters, stored without terminator).
inline constexpr char kOwnDriverSignature[] = "BRIMVORD3";
static_assert(sizeof(kOwnDriverSignature) == 10);

#pragma pack(push, 1)
struct OwnDriverTail {
    int16_t modeWord;
    int16_t version;     // above 500: takes the extended escape
    int16_t subVersion;
    char signature[9];
};
#pragma pack(pop)
static_assert(sizeof(OwnDriverTail) == 15, "the own-driver tail is 15 bytes");

inline constexpr size_t kEscapeHeaderSize = 6;

// The tail inside the block when its driver is one of ours; null for an ordinary driver.
OwnDriverTail* FindOwnDriverTail(DevModeBlock& devMode);
const OwnDriverTail* FindOwnDriverTail(const DevModeBlock& devMode);
// The tail a driver of this version puts at the end of its extra bytes.
OwnDriverTail MakeOwnDriverTail(int16_t rawVersion, int16_t subVersion, int16_t modeWord);

// The version that says what the driver can do: a raw version above 500 less 500.
int UsableDriverVersion(int rawVersion);
// Drivers with a raw version above 500 answer through the extended escape.
bool TakesExtendedEscape(int rawVersion);

// A font the printer holds itself, as its driver lists it: device fonts come in the
// sizes listed (width and height in printer dots), or, with none listed, in any size.
struct TDeviceFontSize {
    int Width = 0;
    int Height = 0;
};
struct TDeviceFont {
    std::string Face;
    std::vector<TDeviceFontSize> Sizes;
    bool FixedSizes() const { return !Sizes.empty(); }
};

// One of the suite's own drivers, as the printer layer reaches it.
class OwnDriver {
public:
    virtual ~OwnDriver() = default;

    // The plain escape: the driver answers in `block` itself.
    virtual int Escape(int escape, std::span<uint8_t> block) = 0;
    // The extended escape: `input` as sent, the answer written to `output`.
    virtual int ExtEscape(int escape, std::span<const uint8_t> input, std::span<uint8_t> output) = 0;

    // The driver's extra DEVMODE bytes, its tail at their end.
    virtual std::vector<uint8_t> DriverExtra() const = 0;
    // The name the printer list gives as the printer's driver.
    virtual std::string DriverName() const { return "VORD"; }
    // Device capabilities the printer layer reports for it.
    virtual int MaxCopies() const { return 9999; }
    virtual int Resolution() const { return 203; }
    // The fonts the printer holds itself, which its device context lists beside the system's.
    virtual std::vector<TDeviceFont> DeviceFonts() const { return {}; }
};

// The own drivers by printer name, in the order they were registered; the printer
// layer lists them as printers and registers them there.
struct OwnPrinter {
    std::string name;
    std::shared_ptr<OwnDriver> driver;
};
std::vector<OwnPrinter>& OwnPrinters();
// The own driver of that printer (its name without regard to case), or null.
std::shared_ptr<OwnDriver> FindOwnDriver(std::string_view printerName);

// The escape calls of a printer DC, addressed by the DC's device name (without
// regard to case). -1 when that printer has no own driver.
int PrinterEscape(std::string_view device, int escape, std::span<uint8_t> block);
int PrinterExtEscape(std::string_view device, int escape, std::span<const uint8_t> input, std::span<uint8_t> output);

// One exchange with the own driver of `device`: builds the block around `length`
// bytes of `data` and sends it through the escape the raw version calls for. With
// `release`, an extended exchange is followed by the same block with its sub-code
// negated through the plain escape (its result ignored). When the result is not
// negative, the answered bytes are copied back into `data` and the answer word,
// sign-extended, into `answer`; otherwise both are left as they were.
int DriverPassThrough(std::string_view device, int rawVersion, int subCode, int length, void* data,
                      int32_t* answer, bool release);

}  // namespace platform
