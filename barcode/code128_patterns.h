#pragma once
// Code 128 (ISO/IEC 15417): the code sets A, B and C, the automatic choice between
// them, the modulo-103 check character and the module patterns. In barcode content
// the bytes 188 to 191 stand for FNC1 to FNC4.
#include "platform/global_memory.h"

#include <cstdint>
#include <vector>

// Modes of the Code 128 symbologies: one code set, or the automatic choice (4; the
// UCC/EAN-128 and SSCC modes 5 and 6 choose the same way, and 0 acts as 4).
inline constexpr int Code128ModeA = 1;
inline constexpr int Code128ModeB = 2;
inline constexpr int Code128ModeC = 3;
inline constexpr int Code128ModeAuto = 4;
inline constexpr int Code128ModeUcc = 5;
inline constexpr int Code128ModeSscc = 6;

// The content bytes of the function characters.
inline constexpr unsigned char Fnc1Byte = 188;
inline constexpr unsigned char Fnc4Byte = 191;

// Symbol values of ISO/IEC 15417 that the encoders name.
inline constexpr uint8_t Code128Shift = 98;
inline constexpr uint8_t Code128CodeC = 99;
inline constexpr uint8_t Code128CodeB = 100;  // FNC4 in code set B
inline constexpr uint8_t Code128CodeA = 101;  // FNC4 in code set A
inline constexpr uint8_t Code128Fnc1 = 102;
inline constexpr uint8_t Code128StartA = 103;
inline constexpr uint8_t Code128StartB = 104;
inline constexpr uint8_t Code128StartC = 105;
// A table entry for a byte the code set cannot encode.
inline constexpr uint8_t Code128NotEncodable = 255;

// Table indexes after the 128 characters: the function characters and the set changes.
enum TCode128Index {
    Fnc1Index = 128,
    Fnc2Index,
    Fnc3Index,
    Fnc4Index,
    ShiftIndex,
    CodeAIndex,
    CodeBIndex,
    CodeCIndex,
};

// The symbol value of each table index in each code set; 255 where the set has none.
struct TCode128Tables {
    uint8_t a[256];
    uint8_t b[256];
    uint8_t c[256];
};
extern const TCode128Tables Code128Tables;

// The symbol value of a content byte in a code set's table: characters 0 to 127 at
// their own index, 188 to 191 at the function indexes; 255 for every other byte.
uint8_t Code128Value(const uint8_t* set, unsigned char byte);

// BS_OK, BS_BAD_LENGTH (length outside 1 to 200) or BS_BAD_DATA (a byte the mode
// cannot encode; in mode 3 also an odd digit count before a FNC1 or at the end).
int ValidateCode128(const char* data, int length, int mode);

// The digits from `position` on, a FNC1 byte at `position` itself counting as two.
// *endsInControl is 1 when the byte that ends the run is below 32 or from 128, or
// the run reaches the end of the data.
int CountDigitRun(int position, const char* data, int length, int* endsInControl);

// The symbol values for the mode: start character, data characters, check character.
// Content that ValidateCode128 refuses gives values of 255 where bytes fit no set.
std::vector<uint8_t> EncodeCode128(const char* data, int length, int mode);

// (values[0] + the sum over i >= 1 of i x values[i]) mod 103.
uint8_t Code128CheckValue(const uint8_t* values, int count);

// Modules of `count` symbol values and the stop character.
inline int Code128ModuleCount(int count) {
    return 11 * count + 13;
}

// The values and the stop pattern as a zero-filled movable block of (*modules + 7) / 8
// bytes, most significant bit first; 0 when memory runs out. The caller copies the
// bytes and frees the block.
HGLOBAL MakeCode128Pattern(const uint8_t* values, int count, int* modules);
// Sets the bars of the values and the stop pattern in `bits`; returns the module
// count. A value above 105 is drawn as value 0.
int DrawCode128Values(const uint8_t* values, uint8_t* bits, int count);
