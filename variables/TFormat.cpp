#include "variables/TFormat.h"

#include "services/messages.h"
#include "services/TVordProfile.h"
#include "services/numberlist.h"
#include "variables/TBinaryPicture.h"
#include "variables/TCharSet.h"
#include "variables/TPicture.h"
#include "variables/TVarValidator.h"
#include "variables/TVordFilterValidator.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int CodeCount = 256;
constexpr int SampleTextId = 7852;

bool EqualsNoCase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The sample's characters: capitals, hexadecimal digits, punctuation and blanks, as
// the C locale classes them (codes above 127 belong to none of them).
bool IsSampleChar(int c) {
    if (c < 0 || c > 127) return false;
    return std::isupper(c) || std::isxdigit(c) || std::ispunct(c) || c == ' ' || c == '\t';
}

// The sample word fitted to `length` characters.
std::string ShapeSample(const std::string& s, int length) {
    const int size = static_cast<int>(s.size());
    if (length <= 0) return {};
    if (length < size) {
        if (length == 1) return "*";
        if (length == 2) return "<>";
        return "<" + std::string(length - 2, ' ') + ">";
    }
    if (length == size) return s;
    std::string text(1, s.empty() ? ' ' : s.front());
    text += std::string((length - size) / 2, ' ');
    if (size > 2) text += s.substr(1, size - 2);
    while (static_cast<int>(text.size()) < length - 1) text += ' ';
    if (size > 1) text += s.back();
    return text;
}

std::vector<std::unique_ptr<TFormat>>& OwnedFormats() {
    static std::vector<std::unique_ptr<TFormat>> owned;
    return owned;
}

}  // namespace

TFormat::TFormat() { Codes.fill(0xFF); }

TFormat::TFormat(int id, std::string name) : ID(id), Name(std::move(name)) { Codes.fill(0xFF); }

TFormat::TFormat(const uint8_t (&record)[RecordSize]) {
    const char* name = reinterpret_cast<const char*>(record + 2);
    Name.assign(name, strnlen(name, 16));
    ID = static_cast<int16_t>(record[18] | (record[19] << 8));
    std::copy(record + 20, record + 52, Codes.begin());
    CanIncrement = true;
    PadCharacter = IsAllowed(' ') ? ' ' : static_cast<char>(GetOneChar());
}

bool TFormat::Load(const char* file, int n) {
    const TVordProfile profile("FORMAT" + std::to_string(n), file ? file : "");
    const int id = profile.GetInt("ID", -1);
    if (id < 0) return false;
    ID = id;
    char name[201];
    profile.GetString("Name", name, sizeof name, "");
    Name = name;
    CanIncrement = EqualsNoCase(profile.GetString("Can increment", "false"), "true");
    const std::string pad = profile.GetString("Default pad character", "");
    PadCharacter = pad.empty() ? ' ' : pad.front();
    const std::string codes = profile.GetString("Codes", "");
    int values[CodeCount] = {};
    ParseNumberList(codes.c_str(), values, CodeCount);
    Codes.fill(0);
    for (const int code : values) {
        if (code == 0) break;
        if (code > 0 && code < CodeCount) SetAllowed(static_cast<unsigned char>(code), true);
    }
    return true;
}

void TFormat::SetAllowed(unsigned char code, bool allowed) {
    const uint8_t bit = static_cast<uint8_t>(1u << (7 - code % 8));
    if (allowed) {
        Codes[code / 8] |= bit;
    } else {
        Codes[code / 8] &= static_cast<uint8_t>(~bit);
    }
}

int TFormat::AllowedCount() const {
    int count = 0;
    for (const uint8_t bits : Codes) count += std::popcount(bits);
    return count;
}

bool TFormat::IsSubsetOf(const TFormat& other) const {
    for (size_t i = 0; i < Codes.size(); ++i) {
        if (Codes[i] & ~other.Codes[i]) return false;
    }
    return true;
}

bool TFormat::IsTextAllowed(const std::string& text, TPicture* input) const {
    std::string checked = text;
    if (input) {
        if (!input->IsValidText(text)) return false;
        if (input->GetType() == TPicture::Binary) input->Format(text, checked, input);
    }
    for (const char c : checked) {
        if (!IsAllowed(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

int TFormat::StepChar(char c, int steps, int& carry) const {
    carry = 0;
    const int d = steps > 0 ? 1 : -1;
    int r = static_cast<unsigned char>(c);
    const int allowed = AllowedCount();
    if (allowed == 0) return r;
    // One step: to the next allowed code, wrapping past the ends of the code range.
    const auto stepOnce = [&]() {
        for (int tries = 0; tries < CodeCount; ++tries) {
            r += d;
            if (r > 255 || r < 0) {
                ++carry;
                r = d > 0 ? 0 : 255;
            }
            if (IsAllowed(static_cast<unsigned char>(r))) return;
        }
    };
    long long remaining = steps > 0 ? static_cast<long long>(steps) : -static_cast<long long>(steps);
    if (remaining > 0 && !IsAllowed(static_cast<unsigned char>(r))) {
        stepOnce();
        --remaining;
    }
    // From an allowed code, every `allowed` steps come back to it after one wrap.
    carry += static_cast<int>(remaining / allowed);
    for (long long i = remaining % allowed; i > 0; --i) stepOnce();
    if (d < 0) carry = -carry;
    return r;
}

int TFormat::GetOneChar() const {
    bool seenLowest = false;
    for (int c = 0; c < CodeCount; ++c) {
        if (!IsAllowed(static_cast<unsigned char>(c))) continue;
        if (seenLowest) return c;
        seenLowest = true;
    }
    return 0;
}

bool TFormat::IsDigitsOnly() const {
    for (int c = 0; c < CodeCount; ++c) {
        if (IsAllowed(static_cast<unsigned char>(c)) != (c >= '0' && c <= '9')) return false;
    }
    return true;
}

int TFormat::CompareValues(const std::string& a, const std::string& b, TPicture* input) const {
    if (input) {
        const int result = input->Compare(a, b);
        if (result != TPicture::NotHandled) return result;
    }
    const char z = IsDigitsOnly() ? '0' : static_cast<char>(GetOneChar());
    const size_t startA = std::min(a.find_first_not_of(z), a.size());
    const size_t startB = std::min(b.find_first_not_of(z), b.size());
    const long long lengthA = static_cast<long long>(a.size() - startA);
    const long long lengthB = static_cast<long long>(b.size() - startB);
    if (lengthA != lengthB) return static_cast<int>(std::clamp(lengthA - lengthB, -32767LL, 32767LL));
    for (long long i = 0; i < lengthA; ++i) {
        const int ca = static_cast<signed char>(a[startA + i]);
        const int cb = static_cast<signed char>(b[startB + i]);
        if (ca != cb) return ca - cb;
    }
    return 0;
}

bool TFormat::AllowsPictureType(int type) const {
    if (ID == DateId) return type == TPicture::Date;
    if (ID == TimeId) return type == TPicture::Time;
    if (type == TPicture::Number || type == TPicture::Money) {
        for (const char c : std::string("01234567890-,.")) {
            if (!IsAllowed(static_cast<unsigned char>(c))) return false;
        }
    }
    return true;
}

namespace {

TCharSet AllowedSet(const TFormat& format) {
    TCharSet set;
    for (int c = 1; c < CodeCount; ++c) {
        if (format.IsAllowed(static_cast<unsigned char>(c))) set.Add(static_cast<unsigned>(c));
    }
    return set;
}

}  // namespace

std::unique_ptr<TValidator> TFormat::MakeFilterValidator(bool multiLine, bool newLines) const {
    TCharSet set = AllowedSet(*this);
    if (!multiLine && !newLines) {
        set.Remove('\r');
        set.Remove('\n');
    }
    if (newLines) {
        set.Add('\r');
        set.Add('\n');
    }
    auto validator = std::make_unique<TVordFilterValidator>(set);
    validator->SetFormatName(Name);
    return validator;
}

std::unique_ptr<TValidator> TFormat::MakeVarValidator(TValidatorEdit* edit, int lines, int lineLength,
                                                      bool wordWrap) const {
    TCharSet set = AllowedSet(*this);
    if (lines < 2) {
        set.Remove('\r');
        set.Remove('\n');
    }
    auto validator = std::make_unique<TVarValidator>(edit, lines, lineLength, wordWrap, set);
    validator->SetFormatName(Name);
    return validator;
}

bool TFormat::MakeSample(std::string& out, int length, int lines) const {
    out.clear();
    lines = std::max(lines, 1);
    const std::string text = ShapeSample(LoadResString(SampleTextId), length);
    if (IsTextAllowed(text, nullptr)) {
        for (int line = 0; line < lines; ++line) {
            if (line > 0) out += "\r\n";
            out += text;
        }
        return true;
    }
    if (AllowedCount() == 0) return true;
    int c = ID == FallbackId ? 'A' : GetOneChar();
    // Skips to a sample character; after one cycle of the code range without one,
    // the format has none and its own codes have to do.
    const auto nextSampleChar = [&](int from) {
        int r = from;
        int carry = 0;
        for (int tries = 0; tries < CodeCount && !(IsSampleChar(r) && IsAllowed(static_cast<unsigned char>(r)));
             ++tries) {
            r = StepChar(static_cast<char>(r), 1, carry);
        }
        return r;
    };
    c = nextSampleChar(c);
    int carry = 0;
    for (int line = 0; line < lines; ++line) {
        if (line > 0) out += "\r\n";
        for (int i = 0; i < length; ++i) {
            out += static_cast<char>(c);
            c = nextSampleChar(StepChar(static_cast<char>(c), 1, carry));
        }
    }
    return true;
}

TFormat* FindFormatById(const TFormats& formats, int id) {
    for (TFormat* format : formats) {
        if (format && format->ID == id) return format;
    }
    return nullptr;
}

TFormats& ApplicationFormats() {
    static TFormats formats;
    return formats;
}

void AddApplicationFormat(std::unique_ptr<TFormat> format) {
    ApplicationFormats().push_back(format.get());
    OwnedFormats().push_back(std::move(format));
}

void ClearApplicationFormats() {
    ApplicationFormats().clear();
    OwnedFormats().clear();
}

int LoadFormatsFile(const std::string& path) {
    int loaded = 0;
    for (int n = 0;; ++n) {
        auto format = std::make_unique<TFormat>();
        if (!format->Load(path.c_str(), n)) return loaded;
        AddApplicationFormat(std::move(format));
        ++loaded;
    }
}
