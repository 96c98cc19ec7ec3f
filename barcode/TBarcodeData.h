#pragma once
// One barcode's definition: the record the designer keeps per barcode object and
// hands to every engine call. Packed to 143 bytes: its three strings and its two
// memory blocks are 32-bit handles of the global memory table. The record owns them;
// copying it duplicates them.
#include "platform/TColor.h"
#include "platform/gdi.h"
#include "platform/global_memory.h"

#include <cstdint>
#include <string>
#include <string_view>

#pragma pack(push, 1)
class TBarcodeData {
public:
    TBarcodeData();
    TBarcodeData(const TBarcodeData& other);
    TBarcodeData& operator=(const TBarcodeData& other);
    ~TBarcodeData();

    // The strings, as Windows-1252 bytes; an empty string is kept as no block.
    std::string GetBarcodeName() const;
    void SetBarcodeName(std::string_view name);
    std::string GetCustomCDName() const;
    void SetCustomCDName(std::string_view name);
    std::string GetContentsMask() const;
    void SetContentsMask(std::string_view mask);

    TColor GetBarColor() const { return TColor(BarColor); }
    void SetBarColor(TColor color) { BarColor = color.GetValue(); }

    // Frees a block and forgets it.
    void FreeSymbologyBlock();
    void FreeNativeBlock();

    // Every writer sets this layout version.
    static constexpr uint32_t CurrentVersion = 8;

    uint32_t Version;
    int32_t BarID;  // symbology type id; 0: none
    HGLOBAL BarcodeName;
    uint8_t Orientation;  // quarter turns counter-clockwise, 0 to 3
    uint8_t HandleMask;
    uint8_t RotateFlag;
    uint8_t IsMultiline;
    uint8_t IsFixedLenght;
    uint8_t IsVariable;  // the value is a variable's, not known yet
    int32_t nDataLen;
    int32_t nHumanPos;  // 0 none, 1 below, 2 above
    LOGFONT Font;       // human-readable text
    uint8_t AutoScale;
    uint32_t SpareColor;  // a TColor value: the record keeps colours as their 4 bytes
    uint32_t BarColor;
    int32_t FormatId;
    HGLOBAL SymbologyBlock;  // the symbology's own data
    HGLOBAL NativeBlock;     // the printer-native block while a printer is cached
    uint8_t PrnDoIt;
    uint8_t ForceGraphicsPrint;
    uint8_t DescenderBars;
    uint8_t QuietZone;
    int32_t QuietZoneSizeX;
    int32_t QuietZoneSizeY;
    uint8_t VerMirror;
    uint8_t HorMirror;
    uint8_t CustomCD;
    HGLOBAL CustomCDName;
    uint8_t PrintsNatively;
    uint8_t HasCheckDigit;
    uint8_t CheckDigitComputed;
    int32_t PrinterDpi;
    int32_t HumanAlign;  // 0 centred, 1 left, 2 right
    HGLOBAL ContentsMask;
    char MaskCharacter;
    uint8_t MaskApplies;

private:
    // Every field as the other record has it, its handles too (shared until the
    // caller replaces them).
    void CopyValues(const TBarcodeData& other);
    // Frees the strings and blocks the handles hold; the handles keep their values.
    void FreeBlocks();
};
#pragma pack(pop)
static_assert(sizeof(TBarcodeData) == 143, "the barcode definition record is 143 bytes");

// The default font of the human-readable text: "Arial", height -12, bold.
LOGFONT DefaultBarcodeFont();

// A copy of a block in a new zero-filled movable block of the same size; 0 for none
// or a block of size 0.
HGLOBAL DuplicateBlock(HGLOBAL block);
