#pragma once
// The layout of a compound file (MS-CFB), shared by its reader and writer: the header's
// and a directory entry's fields, the special sector and directory ids, the sizes.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace platform::cfb {

inline constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr uint64_t kHeaderSize = 512;

// Header fields.
inline constexpr size_t kMinorVersionAt = 0x18;
inline constexpr size_t kMajorVersionAt = 0x1A;
inline constexpr size_t kByteOrderAt = 0x1C;
inline constexpr size_t kSectorShiftAt = 0x1E;
inline constexpr size_t kMiniSectorShiftAt = 0x20;
inline constexpr size_t kDirectorySectorCountAt = 0x28;  // zero in version 3
inline constexpr size_t kFatSectorCountAt = 0x2C;
inline constexpr size_t kDirectoryStartAt = 0x30;
inline constexpr size_t kMiniCutoffAt = 0x38;
inline constexpr size_t kMiniFatStartAt = 0x3C;
inline constexpr size_t kMiniFatCountAt = 0x40;
inline constexpr size_t kDifatStartAt = 0x44;
inline constexpr size_t kDifatCountAt = 0x48;
inline constexpr size_t kHeaderFatAt = 0x4C;
inline constexpr uint32_t kHeaderFatSlots = 109;

// Special sector and directory ids.
inline constexpr uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

inline constexpr uint64_t kMiniSectorSize = 64;
inline constexpr uint64_t kMiniStreamCutoff = 4096;  // smaller streams live in the mini stream

// Directory entry fields.
inline constexpr uint64_t kEntrySize = 128;
inline constexpr size_t kNameLengthAt = 0x40;  // in bytes, with the terminating zero
inline constexpr size_t kTypeAt = 0x42;
inline constexpr size_t kColorAt = 0x43;
inline constexpr size_t kLeftAt = 0x44;
inline constexpr size_t kRightAt = 0x48;
inline constexpr size_t kChildAt = 0x4C;
inline constexpr size_t kClassIdAt = 0x50;
inline constexpr size_t kStartAt = 0x74;
inline constexpr size_t kSizeAt = 0x78;
inline constexpr uint8_t kStorageType = 1;
inline constexpr uint8_t kStreamType = 2;
inline constexpr uint8_t kRootType = 5;
inline constexpr uint8_t kBlack = 1;
inline constexpr qsizetype kMaxNameUnits = 31;  // 32 with the terminating zero

}  // namespace platform::cfb
