#include "file_heads.h"

#include "controls/TIO.h"
#include "controls/message_ids.h"
#include "platform/TDib.h"
#include "platform/TXOwl.h"

#include <cstring>
#include <vector>

namespace {

constexpr char Magic[] = "VordPower";
constexpr int MagicBuffer = 10;
constexpr int TextBuffer = 256;

std::string ReadHeadText(TIO& io) {
    char text[TextBuffer];
    io.Read(text, TextBuffer);
    return text;
}

// The bytes from the read position to the end; the position stays.
uint64_t BytesLeft(std::istream& in) {
    const std::streampos here = in.tellg();
    if (here < 0) return 0;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return end > here ? uint64_t(end - here) : 0;
}

}  // namespace

int ReadHeadVersion(TIO& io) {
    io.Rewind();
    char magic[MagicBuffer] = {};
    try {
        io.Read(magic, MagicBuffer);
    } catch (const TXOwl& failure) {
        // A first text too long for the magic is a title of a file without one.
        if (failure.TextId() != TextTooLong) throw;
    }
    if (std::strcmp(magic, Magic) != 0) {
        io.Rewind();
        return 0;
    }
    short version = 0;
    io.Read(version);
    return version;
}

void ReadHeadTexts(TIO& io, TFileHead& head) {
    head.Title = ReadHeadText(io);
    head.Description = ReadHeadText(io);
    head.Author = ReadHeadText(io);
}

std::unique_ptr<TDib> ReadPreviewBlock(TIO& io, std::istream& in) {
    ULong32 count = 0;
    io.Read(count);
    if (count == 0) return nullptr;
    if (count > BytesLeft(in))
        throw TXOwl(TextReadFailed, "a preview of " + std::to_string(uint32_t(count)) + " bytes in a shorter file");
    std::vector<uint8_t> bytes(count);
    io.Read(static_cast<void*>(bytes.data()), Long32(int32_t(count)));
    return TDib::FromPacked(bytes);
}
