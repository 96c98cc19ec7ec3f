#pragma once
// The version record every deliverable of the suite carries in an ELF section of its
// own, written from one generated source; the installer reads it as the file's version
// resource. Little-endian, as the suite's binaries are.
#include <cstdint>

inline constexpr const char* VERSION_RECORD_SECTION = ".brimvale.version";
// The signature of the fixed file information of a version resource.
inline constexpr uint32_t VERSION_RECORD_SIGNATURE = 0xFEEF04BD;

#pragma pack(push, 1)
struct TVersionRecord {
    uint32_t Signature;
    uint32_t FileVersionMS;     // major << 16 | minor
    uint32_t FileVersionLS;     // release << 16 | build
    uint32_t ProductVersionMS;
    uint32_t ProductVersionLS;
    uint16_t Language;          // the translation: a Windows language identifier
    uint16_t CodePage;          // and its code page
    char ProductVersion[32];    // zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(TVersionRecord) == 56, "the record is read from files by its size");
