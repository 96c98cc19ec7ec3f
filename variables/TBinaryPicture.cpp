#include "variables/TBinaryPicture.h"

#include "platform/numbers.h"
#include "variables/TCharSet.h"
#include "variables/TVordFilterValidator.h"

namespace {

const char* const BinaryChars = "0123456789,";

}  // namespace

TBinaryPicture::TBinaryPicture() : TPicture(Binary) {}

std::string TBinaryPicture::Convert(const std::string& value) {
    std::string out;
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        const char c = static_cast<char>(platform::ParseInt32(value.substr(start, comma - start)) & 0xFF);
        if (c == '\0') break;
        out += c;
        start = comma + 1;
    }
    return out;
}

bool TBinaryPicture::IsValidText(const std::string& value) const { return TCharSet(BinaryChars).HasAll(value); }

int TBinaryPicture::Compare(const std::string& a, const std::string& b) {
    const int c = Convert(a).compare(Convert(b));
    return c == 0 ? 0 : (c > 0 ? 1 : -1);
}

int TBinaryPicture::Step(std::string&, const TVarStep&, int) { return 0; }

int TBinaryPicture::Format(const std::string& value, std::string& out, TPicture*) {
    out = Convert(value);
    return 0;
}

std::unique_ptr<TValidator> TBinaryPicture::MakeEditValidator() const {
    return std::make_unique<TVordFilterValidator>(TCharSet(BinaryChars));
}
