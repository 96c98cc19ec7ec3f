// Parses arbitrary lines and tokenizes them from arbitrary positions with every
// buffer size the parser uses (and some it does not), checking that a token always
// fits its buffer and that positions stay inside the text.
#include "app/commandparser.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t options = data[0];
    const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* text = line.c_str();
    const int length = static_cast<int>(std::strlen(text));

    const TJobCommand command = ParseCommand(text, (options & 1) != 0);
    check(command.Code >= kCmdLabel && command.Code <= kCmdImportLabel);
    if (command.Code == kCmdSet) check(strnlen(command.Set.Value, TJobCommand::TextSize) < TJobCommand::TextSize);

    for (const int bufferSize : {1, 2, 13, TJobCommand::TextSize, TJobCommand::LongTextSize}) {
        std::string buffer(static_cast<size_t>(bufferSize), '\xAA');
        int pos = (options >> 1) % (length + 2);
        for (int steps = 0; steps <= length + 1; ++steps) {
            const int next = NextToken(text, pos, buffer.data(), bufferSize, (options & 0x80) != 0);
            if (next < 0) {
                check(next == kNoToken || next == kTokenTooLong);
                break;
            }
            check(next >= pos && next <= length);
            check(strnlen(buffer.data(), buffer.size()) < buffer.size());
            pos = next == pos ? next + 1 : next;  // an empty token before a separator
        }
    }
    return 0;
}
