// Expands outside bytes as an SZDD file: every read stays inside the data, the output
// never passes the declared size, and a file that expands compresses back to itself.
#include "platform/szdd.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that any read past it is caught.
    std::string packed(reinterpret_cast<const char*>(data), size);
    std::string out;
    uint32_t declared = 0;
    char missing = 0;
    if (platform::ExpandSzdd(packed, out)) {
        if (!platform::ReadSzddHeader(packed, declared, missing) || out.size() != declared) __builtin_trap();
    } else if (!out.empty()) {
        __builtin_trap();
    }
    std::string again;
    if (!platform::ExpandSzdd(platform::CompressSzdd(packed), again) || again != packed) __builtin_trap();
    return 0;
}
