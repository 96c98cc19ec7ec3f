#pragma once
// Files compressed the way COMPRESS.EXE writes them ("SZDD"): a 14-byte header (the
// signature, the method 'A', the character the compressed name replaced with "_", the
// expanded size), then LZSS over a 4096-byte window that starts filled with blanks.
// The distribution of the installer holds its files in this form; LZ expansion copies
// any other file unchanged.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr size_t SZDD_HEADER_SIZE = 14;

bool IsSzdd(std::string_view data);
// The expanded size a header declares, and the character the compressed name lost.
bool ReadSzddHeader(std::string_view data, uint32_t& size, char& missing);

// Expands a whole SZDD image. False, with a reason and no output, for a truncated stream,
// a match that reaches before the start of the output, or output beyond the declared size.
bool ExpandSzdd(std::string_view data, std::string& out, std::string* reason = nullptr);
// A whole SZDD image of the data; `missing` is the character the compressed name replaced.
std::string CompressSzdd(std::string_view data, char missing = '\0');

// LZ expansion of one file: an SZDD file is expanded, any other copied unchanged. The
// target is written whole (temporary file beside it, then renamed) or not at all.
enum class LzResult { Ok, CannotReadSource, CannotWriteTarget, Corrupt };
LzResult ExpandFile(const std::string& source, const std::string& target, std::string* reason = nullptr);

}  // namespace platform
