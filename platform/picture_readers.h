#pragma once
// Readers of the two picture formats Qt does not read. Each checks every count and
// offset against the bytes it is given and answers a null picture for anything it
// cannot decode whole.
#include <QImage>
#include <cstdint>
#include <span>

namespace platform {

// Pictures with more dots than this on a side are refused by every reader, whatever
// their header says: no label prints one, and a damaged header must not make the
// program ask for gigabytes.
constexpr int MaxPictureSide = 30000;

// ZSoft PCX, run-length encoded: 1 bit per pixel in 1 to 4 planes (monochrome, and the
// 16 colours of the header palette), 2 and 4 bits in one plane (header palette), 8 bits
// in one plane (the 256-colour palette after the bits, grey without one) and 8 bits in
// three planes (24-bit colour). The scan lines the header calls for are checked
// against what the run-length data can hold before any room is taken for them.
QImage ReadPcx(std::span<const uint8_t> bytes);

// A QuickBASIC screen fragment as GET leaves it and BSAVE writes it: an optional 7-byte
// BSAVE header (0xFD, segment, offset, length), the width in bits and the height in
// rows (16 bits each, little-endian), then the rows, each padded to whole bytes. Read
// as one bit per pixel; a set bit is a printed (black) dot.
QImage ReadPut(std::span<const uint8_t> bytes);

}  // namespace platform
