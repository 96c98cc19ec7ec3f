#include "TBarcodeData.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

std::string ReadString(HGLOBAL block) {
    const size_t size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes) return {};
    std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(block);
    return text;
}

// Replaces the string's block by one holding `text` and its terminating zero.
void WriteString(HGLOBAL& block, std::string_view text) {
    if (block) GlobalFree(block);
    block = 0;
    if (text.empty()) return;
    HGLOBAL fresh = GlobalAlloc(GHND, text.size() + 1);
    auto* bytes = static_cast<char*>(GlobalLock(fresh));
    if (!bytes) {
        GlobalFree(fresh);
        return;
    }
    std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(fresh);
    block = fresh;
}

void FreeHandle(HGLOBAL& block) {
    if (block) GlobalFree(block);
    block = 0;
}

}  // namespace

LOGFONT DefaultBarcodeFont() {
    LOGFONT font{};
    font.lfHeight = -12;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

HGLOBAL DuplicateBlock(HGLOBAL block) {
    const size_t size = block ? GlobalSize(block) : 0;
    if (size == 0) return 0;
    HGLOBAL copy = GlobalAlloc(GHND, size);
    const void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (from && to) std::memcpy(to, from, size);
    if (to) GlobalUnlock(copy);
    if (from) GlobalUnlock(block);
    if (!from || !to) {
        if (copy) GlobalFree(copy);
        return 0;
    }
    return copy;
}

TBarcodeData::TBarcodeData()
    : Version(CurrentVersion),
      BarID(0),
      BarcodeName(0),
      Orientation(0),
      HandleMask(0),
      RotateFlag(0),
      IsMultiline(0),
      IsFixedLenght(0),
      IsVariable(0),
      nDataLen(0),
      nHumanPos(0),
      Font(DefaultBarcodeFont()),
      AutoScale(1),
      SpareColor(TColor::Black.GetValue()),
      BarColor(TColor::Black.GetValue()),
      FormatId(0),
      SymbologyBlock(0),
      NativeBlock(0),
      PrnDoIt(1),
      ForceGraphicsPrint(0),
      DescenderBars(0),
      QuietZone(0),
      QuietZoneSizeX(0),
      QuietZoneSizeY(0),
      VerMirror(0),
      HorMirror(0),
      CustomCD(0),
      CustomCDName(0),
      PrintsNatively(0),
      HasCheckDigit(0),
      CheckDigitComputed(0),
      PrinterDpi(0),
      HumanAlign(0),
      ContentsMask(0),
      MaskCharacter('*'),
      MaskApplies(0) {
    SetBarcodeName("Null barcode");
}

TBarcodeData::TBarcodeData(const TBarcodeData& other) {
    CopyValues(other);
    BarcodeName = DuplicateBlock(other.BarcodeName);
    CustomCDName = DuplicateBlock(other.CustomCDName);
    ContentsMask = DuplicateBlock(other.ContentsMask);
    SymbologyBlock = DuplicateBlock(other.SymbologyBlock);
    NativeBlock = DuplicateBlock(other.NativeBlock);
}

TBarcodeData& TBarcodeData::operator=(const TBarcodeData& other) {
    if (this == &other) return *this;
    TBarcodeData copy(other);
    // This record takes the copy's blocks over; the copy then has none to free.
    FreeBlocks();
    CopyValues(copy);
    copy.BarcodeName = copy.CustomCDName = copy.ContentsMask = copy.SymbologyBlock = copy.NativeBlock = 0;
    return *this;
}

TBarcodeData::~TBarcodeData() { FreeBlocks(); }

void TBarcodeData::CopyValues(const TBarcodeData& other) {
    Version = other.Version;
    BarID = other.BarID;
    BarcodeName = other.BarcodeName;
    Orientation = other.Orientation;
    HandleMask = other.HandleMask;
    RotateFlag = other.RotateFlag;
    IsMultiline = other.IsMultiline;
    IsFixedLenght = other.IsFixedLenght;
    IsVariable = other.IsVariable;
    nDataLen = other.nDataLen;
    nHumanPos = other.nHumanPos;
    Font = other.Font;
    AutoScale = other.AutoScale;
    SpareColor = other.SpareColor;
    BarColor = other.BarColor;
    FormatId = other.FormatId;
    SymbologyBlock = other.SymbologyBlock;
    NativeBlock = other.NativeBlock;
    PrnDoIt = other.PrnDoIt;
    ForceGraphicsPrint = other.ForceGraphicsPrint;
    DescenderBars = other.DescenderBars;
    QuietZone = other.QuietZone;
    QuietZoneSizeX = other.QuietZoneSizeX;
    QuietZoneSizeY = other.QuietZoneSizeY;
    VerMirror = other.VerMirror;
    HorMirror = other.HorMirror;
    CustomCD = other.CustomCD;
    CustomCDName = other.CustomCDName;
    PrintsNatively = other.PrintsNatively;
    HasCheckDigit = other.HasCheckDigit;
    CheckDigitComputed = other.CheckDigitComputed;
    PrinterDpi = other.PrinterDpi;
    HumanAlign = other.HumanAlign;
    ContentsMask = other.ContentsMask;
    MaskCharacter = other.MaskCharacter;
    MaskApplies = other.MaskApplies;
}

void TBarcodeData::FreeBlocks() {
    // Fields of a packed record are read by value, never bound to references.
    for (HGLOBAL h : {HGLOBAL(BarcodeName), HGLOBAL(CustomCDName), HGLOBAL(ContentsMask), HGLOBAL(SymbologyBlock),
                      HGLOBAL(NativeBlock)})
        if (h) GlobalFree(h);
}

std::string TBarcodeData::GetBarcodeName() const { return ReadString(BarcodeName); }
std::string TBarcodeData::GetCustomCDName() const { return ReadString(CustomCDName); }
std::string TBarcodeData::GetContentsMask() const { return ReadString(ContentsMask); }

void TBarcodeData::SetBarcodeName(std::string_view name) {
    HGLOBAL h = BarcodeName;
    WriteString(h, name);
    BarcodeName = h;
}

void TBarcodeData::SetCustomCDName(std::string_view name) {
    HGLOBAL h = CustomCDName;
    WriteString(h, name);
    CustomCDName = h;
}

void TBarcodeData::SetContentsMask(std::string_view mask) {
    HGLOBAL h = ContentsMask;
    WriteString(h, mask);
    ContentsMask = h;
}

void TBarcodeData::FreeSymbologyBlock() {
    HGLOBAL h = SymbologyBlock;
    FreeHandle(h);
    SymbologyBlock = h;
}

void TBarcodeData::FreeNativeBlock() {
    HGLOBAL h = NativeBlock;
    FreeHandle(h);
    NativeBlock = h;
}
