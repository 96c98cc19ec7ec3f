/*
 * Finds the suite's own printer drivers by printer name or by the signature at the end of a
 * DEVMODE, and carries pass-through exchanges to them. An exchange wraps the caller's record in a
 * headed block, sends it by the plain or the extended escape as the raw version decides, and
 * copies the answer back. The printer list is one shared, unlocked vector that registration fills
 * and each look-up scans.
 */
#include "own_driver.h"

#include "nocase.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace platform {
namespace {

constexpr int kRefused = -1;
// The block's first word counts the bytes after it, so n + 4 must fit 16 bits.
constexpr int kMaxRecordLength = 0xFFFF - 4;

// Where the tail starts in the driver's extra bytes, when they end with our signature.
std::optional<size_t> tailOffset(std::span<const uint8_t> extra) {
    if (extra.size() < sizeof(OwnDriverTail)) return std::nullopt;
    const size_t at = extra.size() - sizeof(OwnDriverTail);
    // Only the signature is compared; the mode word and versions before it may hold anything.
    if (std::memcmp(extra.data() + at + offsetof(OwnDriverTail, signature), kOwnDriverSignature,
                    sizeof(OwnDriverTail::signature)) != 0)
        return std::nullopt;
    return at;
}

// Low byte first whatever the machine's order; -2 is stored as FE FF.
void putWord(std::vector<uint8_t>& block, size_t offset, int value) {
    block[offset] = static_cast<uint8_t>(value & 0xFF);
    block[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The cast restores the sign, so FF FF reads as -1 and not 65535.
int16_t getWord(const std::vector<uint8_t>& block, size_t offset) {
    return static_cast<int16_t>(block[offset] | block[offset + 1] << 8);
}

}  // namespace

std::vector<OwnPrinter>& OwnPrinters() {
    static std::vector<OwnPrinter> printers;
    return printers;
}

// Returns a shared pointer, so the driver outlives the call even if its list entry is removed
// meanwhile. Of two printers with the same name, the first registered is found.
std::shared_ptr<OwnDriver> FindOwnDriver(std::string_view printerName) {
    for (const OwnPrinter& o : OwnPrinters())
        if (EqualNoCase(o.name, printerName)) return o.driver;
    return nullptr;
}

// The result points into the block's own bytes, so changes through it alter the DEVMODE, and it
// must not be kept once those bytes move. The packed struct allows it to start at any address.
OwnDriverTail* FindOwnDriverTail(DevModeBlock& devMode) {
    const std::span<uint8_t> extra = devMode.DriverExtra();
    const auto at = tailOffset(extra);
    return at ? reinterpret_cast<OwnDriverTail*>(extra.data() + *at) : nullptr;
}

const OwnDriverTail* FindOwnDriverTail(const DevModeBlock& devMode) {
    const std::span<const uint8_t> extra = devMode.DriverExtra();
    const auto at = tailOffset(extra);
    return at ? reinterpret_cast<const OwnDriverTail*>(extra.data() + *at) : nullptr;
}

// The members are filled in layout order, mode word first, unlike the parameters.
OwnDriverTail MakeOwnDriverTail(int16_t rawVersion, int16_t subVersion, int16_t modeWord) {
    OwnDriverTail tail{modeWord, rawVersion, subVersion, {}};
    std::memcpy(tail.signature, kOwnDriverSignature, sizeof tail.signature);
    return tail;
}

// 523 gives 23, while 500 itself stays 500.
int UsableDriverVersion(int rawVersion) { return rawVersion > 500 ? rawVersion - 500 : rawVersion; }

bool TakesExtendedEscape(int rawVersion) { return rawVersion > 500; }

int PrinterEscape(std::string_view device, int escape, std::span<uint8_t> block) {
    const auto driver = FindOwnDriver(device);
    return driver ? driver->Escape(escape, block) : kRefused;
}

int PrinterExtEscape(std::string_view device, int escape, std::span<const uint8_t> input, std::span<uint8_t> output) {
    const auto driver = FindOwnDriver(device);
    return driver ? driver->ExtEscape(escape, input, output) : kRefused;
}

int DriverPassThrough(std::string_view device, int rawVersion, int subCode, int length, void* data,
                      int32_t* answer, bool release) {
    // Checked before anything is built or sent, so a bad length never reaches a driver.
    if (length < 0 || length > kMaxRecordLength || (length > 0 && !data)) return kRefused;
    const size_t n = static_cast<size_t>(length);
    std::vector<uint8_t> block(kEscapeHeaderSize + n, 0);
    // A record of 10 bytes makes a block of 16 whose first word is 14: the sub-code, the answer
    // word and the record.
    putWord(block, 0, length + 4);
    putWord(block, 2, subCode);
    if (n) std::memcpy(block.data() + kEscapeHeaderSize, data, n);

    int result;
    if (TakesExtendedEscape(rawVersion)) {
        // As large as the block sent, so the copy back below finds all n bytes even if the driver
        // writes fewer.
        std::vector<uint8_t> reply(block.size(), 0);
        result = PrinterExtEscape(device, PASSTHROUGH, block, reply);
        if (release) {
            // The answered packet goes back once more with its sub-code negated.
            std::vector<uint8_t> releaseBlock = result < 0 ? block : reply;
            // Done on a copy, so what the driver writes while releasing does not disturb the reply
            // used below. After a refusal the block as sent is used, there being no answer.
            putWord(releaseBlock, 2, -subCode);
            PrinterEscape(device, PASSTHROUGH, releaseBlock);
        }
        block = std::move(reply);
    } else {
        // The driver overwrites this block and not the caller's data, which therefore survives a
        // refusal.
        result = PrinterEscape(device, PASSTHROUGH, block);
    }
    if (result < 0) return result;
    // The record keeps its length: n bytes go back, whatever the answered length word says.
    if (n) std::memcpy(data, block.data() + kEscapeHeaderSize, n);
    if (answer) *answer = getWord(block, 4);
    return result;
}

}  // namespace platform
