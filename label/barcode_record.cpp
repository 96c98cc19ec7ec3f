#include "barcode_record.h"

#include <cstring>

#include "controls/TIO.h"
#include "stream_forms.h"

namespace {

constexpr int MaskSubStream = 10;
constexpr int FaceNameBytes = 32;

bool ReadFlag(TIO& io) {
    bool value = false;
    io.Read(value);
    return value;
}

int ReadInt(TIO& io) {
    int value = 0;
    io.Read(value);
    return value;
}

int32_t ReadLong(TIO& io) {
    Long32 value;
    io.Read(value);
    return value;
}

std::string ReadString(TIO& io) {
    std::string text;
    io.Read(text);
    return text;
}

}  // namespace

void AssignBarcodeData(TBarcodeData& to, const TBarcodeData& from) {
    const uint32_t version = to.Version;
    to = from;
    to.Version = version;
}

void ReadBarcodeData(TBarcodeData& data, TIO& io, bool withFont) {
    ULong32 version;
    io.Read(version);
    data.Version = version;
    data.BarID = ReadInt(io);
    data.SetBarcodeName(ReadString(io));
    data.IsMultiline = ReadFlag(io);
    data.IsFixedLenght = ReadFlag(io);
    data.IsVariable = ReadFlag(io);
    data.nDataLen = ReadInt(io);
    data.nHumanPos = ReadInt(io);
    LOGFONT font = data.Font;
    for (int32_t* number : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        if (ReadsField(io, withFont)) *number = ReadInt(io);
    for (uint8_t* byte : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet, &font.lfOutPrecision,
                          &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        if (ReadsField(io, withFont)) io.Read(*byte);
    if (ReadsField(io, withFont)) {
        char face[FaceNameBytes] = {};
        io.Read(static_cast<void*>(face), FaceNameBytes);
        // The stored 32 bytes need not hold a terminator: the name ends within them.
        const size_t length = face[0] ? strnlen(face, FaceNameBytes - 1) : 0;
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        if (length)
            std::memcpy(font.lfFaceName, face, length);
        else
            std::memcpy(font.lfFaceName, "Arial", 5);
    }
    data.Font = font;
    if (ReadsField(io, withFont)) data.AutoScale = ReadFlag(io);
    if (ReadsField(io, data.Version >= 2))
        data.PrnDoIt = ReadFlag(io);
    else
        data.PrnDoIt = 1;
    const bool printFields = data.Version > 7;
    if (ReadsField(io, printFields)) data.ForceGraphicsPrint = ReadFlag(io);
    if (ReadsField(io, printFields)) data.DescenderBars = ReadFlag(io);
    if (ReadsField(io, printFields)) data.QuietZone = ReadFlag(io);
    if (ReadsField(io, printFields)) data.QuietZoneSizeX = ReadLong(io);
    if (ReadsField(io, printFields)) data.QuietZoneSizeY = ReadLong(io);
    if (ReadsField(io, printFields)) data.VerMirror = ReadFlag(io);
    if (ReadsField(io, printFields)) data.HorMirror = ReadFlag(io);
    if (ReadsField(io, printFields)) data.CustomCD = ReadFlag(io);
    if (ReadsField(io, printFields)) data.SetCustomCDName(ReadString(io));
    ReadSubStream(io, MaskSubStream, [&] {
        const std::string mask = ReadString(io);
        char character = '*';
        io.Read(character);
        data.SetContentsMask(mask);
        data.MaskCharacter = character;
    }, [&] {
        data.SetContentsMask("");
        data.MaskCharacter = '*';
    });
}

void WriteBarcodeData(const TBarcodeData& data, TIO& io, bool withFont) {
    io.Write(ULong32(TBarcodeData::CurrentVersion));
    io.Write(static_cast<int>(data.BarID));
    io.Write(data.GetBarcodeName());
    io.Write(data.IsMultiline != 0);
    io.Write(data.IsFixedLenght != 0);
    io.Write(data.IsVariable != 0);
    io.Write(static_cast<int>(data.nDataLen));
    io.Write(static_cast<int>(data.nHumanPos));
    if (withFont) {
        const LOGFONT font = data.Font;
        for (int32_t value : {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight})
            io.Write(static_cast<int>(value));
        for (uint8_t byte : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                             font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
            io.Write(static_cast<unsigned char>(byte));
        io.Write(static_cast<const void*>(font.lfFaceName), FaceNameBytes);
        io.Write(data.AutoScale != 0);
    }
    io.Write(data.PrnDoIt != 0);
    io.Write(data.ForceGraphicsPrint != 0);
    io.Write(data.DescenderBars != 0);
    io.Write(data.QuietZone != 0);
    io.Write(Long32(data.QuietZoneSizeX));
    io.Write(Long32(data.QuietZoneSizeY));
    io.Write(data.VerMirror != 0);
    io.Write(data.HorMirror != 0);
    io.Write(data.CustomCD != 0);
    io.Write(data.GetCustomCDName());
    WriteSubStream(io, MaskSubStream, [&] {
        io.Write(data.GetContentsMask());
        io.Write(data.MaskCharacter);
    });
}
