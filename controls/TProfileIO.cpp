#include "TProfileIO.h"

#include "message_ids.h"
#include "platform/TXOwl.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

constexpr int HexBytesPerKey = 32;
// The largest count the binary form's 2-byte integer holds.
constexpr int MaxStoredCount = 32767;

// CR, LF and the backslash are escaped so that a text stays on its line; the quotes
// keep leading and trailing blanks, and the profile read strips them again.
std::string escape(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\h"; break;
        default: out += *p;
        }
    }
    out += '"';
    return out;
}

// An unknown escape drops the backslash and the character after it.
std::string unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size()) break;
        switch (value[i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'h': out += '\\'; break;
        default: break;
        }
    }
    return out;
}

// A pair converted as a hex number: the digits up to the first character that is none.
uint8_t hexByte(const std::string& value, size_t at) {
    if (at + 2 > value.size()) return 0;
    int hi = platform::HexDigit(value[at]);
    if (hi < 0) return 0;
    int lo = platform::HexDigit(value[at + 1]);
    return uint8_t(lo < 0 ? hi : hi * 16 + lo);
}

}  // namespace

TProfileIO::TProfileIO(const char* fileName) : fileName_(fileName ? fileName : "") { session_.emplace(fileName_); }

// A stream on no file layers streams on no file: what goes there reaches no file either.
TProfileIO::TProfileIO(const TProfileIO& outer) : TIO(), fileName_(outer.fileName_), version_(outer.version_) {
    if (outer.session_) session_.emplace(fileName_);
}

TProfileIO::~TProfileIO() = default;

std::unique_ptr<TProfileIO> TProfileIO::Follow(const TProfileIO& at) {
    std::unique_ptr<TProfileIO> io(new TProfileIO());
    io->group_ = at.group_;
    io->rows_ = at.rows_;
    io->row_ = at.row_;
    io->pastEnd_ = at.pastEnd_;
    io->section_ = at.section_;
    io->spare_ = at.spare_;
    io->version_ = at.version_;
    return io;
}

bool TProfileIO::FlushFile(std::error_code* reason) { return !session_ || session_->Flush(reason); }

bool TProfileIO::HasSection(const std::string& section) const {
    return session_ && !platform::ProfileKeys(fileName_, section).empty();
}

void TProfileIO::SetSection(const char* section, const char* group) {
    section_ = section ? section : "";
    group_ = group ? group : "";
    if (const ProfileKey* rows = FindProfileKeyGroup(group_)) rows_ = rows;
    row_ = -1;
    pastEnd_ = false;
    spare_ = 0;
}

void TProfileIO::StartCounter(int n) {
    if (!rows_) return;
    fields_ = std::clamp(n, 0, MaxCounterFields);
    for (int i = 0; i < fields_; ++i) fieldKeys_[i] = nextGroupKey();
    item_ = 0;
    fieldIndex_ = 0;
    counting_ = fields_ > 0;
}

void TProfileIO::StopCounter() {
    counting_ = false;
    item_ = 0;
}

void TProfileIO::GetNextTopic() {
    if (counting_) {
        if (fieldIndex_ == 0) ++item_;
        key_ = fieldKeys_[fieldIndex_] + std::to_string(item_);
        if (++fieldIndex_ == fields_) fieldIndex_ = 0;
        return;
    }
    if (rows_) key_ = nextGroupKey();
}

// The next row that the version filter accepts (first <= filter <= last), or a
// spare key once the group has ended.
std::string TProfileIO::nextGroupKey() {
    while (!pastEnd_) {
        const ProfileKey& row = rows_[++row_];
        if (row.first == 0) {
            pastEnd_ = true;
            break;
        }
        if (version_ == -1 || (version_ >= row.first && (row.last == -1 || row.last >= version_))) {
            std::string name = row.name;
            name.erase(name.find_last_not_of("\r\n") + 1);
            if (!name.empty()) return name;
            break;
        }
    }
    char spare[24];
    std::snprintf(spare, sizeof spare, "Param%03d", ++spare_);
    return spare;
}

std::string TProfileIO::peekKey() {
    const int row = row_, fieldIndex = fieldIndex_, item = item_, spare = spare_;
    const bool pastEnd = pastEnd_;
    const std::string key = key_;
    GetNextTopic();
    std::string next = std::move(key_);
    row_ = row;
    fieldIndex_ = fieldIndex;
    item_ = item;
    spare_ = spare;
    pastEnd_ = pastEnd;
    key_ = key;
    return next;
}

bool TProfileIO::holds(const std::string& key) const { return FileValue(key) || FileValue(key + "_1"); }

bool TProfileIO::ReadsKey(bool inVersion) {
    if (inVersion || holds(peekKey())) return true;
    GetNextTopic();
    return false;
}

std::optional<std::string> TProfileIO::FileValue(const std::string& key) const {
    if (section_.empty() || key.empty() || !session_) return std::nullopt;
    return platform::ProfileValue(fileName_, section_, key);
}

// A call before any section or key is chosen reads nothing and writes nothing. A key
// the file lacks reads as the value given for it, when one is.
std::optional<std::string> TProfileIO::readValue(const std::string& key) const {
    if (section_.empty() || key.empty()) return std::nullopt;
    if (std::optional<std::string> value = FileValue(key)) return value;
    if (missing_)
        if (const auto given = missing_->find(key); given != missing_->end()) return given->second;
    return std::nullopt;
}

std::string TProfileIO::readValue(const std::string& key, const char* defaultValue) const {
    return readValue(key).value_or(defaultValue);
}

void TProfileIO::writeValue(const std::string& key, const std::string& value) {
    if (section_.empty() || key.empty() || (only_ && !only_->count(key))) return;
    if (!session_)
        written_[key] = platform::ValueAsRead(value);
    else
        WritePrivateProfileString(section_.c_str(), key.c_str(), value.c_str(), fileName_.c_str());
}

void TProfileIO::Read(void* buffer, int count) {
    GetNextTopic();
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int done = 0, part = 1; done < count; ++part) {
        std::string value = readValue(key_ + "_" + std::to_string(part), "");
        int n = std::min(HexBytesPerKey, count - done);
        for (int i = 0; i < n; ++i) bytes[done + i] = hexByte(value, size_t(2 * i));
        done += n;
    }
}

void TProfileIO::Write(const void* buffer, int count) {
    GetNextTopic();
    auto* bytes = static_cast<const uint8_t*>(buffer);
    for (int done = 0, part = 1; done < count; ++part) {
        int n = std::min(HexBytesPerKey, count - done);
        std::string value;
        char hex[3];
        for (int i = 0; i < n; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", bytes[done + i]);
            value += hex;
        }
        writeValue(key_ + "_" + std::to_string(part), value);
        done += n;
    }
}

void TProfileIO::Read(void* buffer, Long32 count) { Read(buffer, int(count)); }

void TProfileIO::Write(const void* buffer, Long32 count) { Write(buffer, int(count)); }

void TProfileIO::Read(int& value) {
    GetNextTopic();
    value = platform::ParseInt32(readValue(key_, "0"));
}

void TProfileIO::Write(int value) {
    GetNextTopic();
    writeValue(key_, std::to_string(value));
}

// Unsigned values read back through the full 64-bit conversion, so that values
// above 2147483647 come back as written.
void TProfileIO::Read(unsigned int& value) {
    GetNextTopic();
    value = uint32_t(platform::ParseInteger(readValue(key_, "0")));
}

void TProfileIO::Write(unsigned int value) {
    GetNextTopic();
    writeValue(key_, std::to_string(value));
}

void TProfileIO::Read(unsigned short& value) {
    GetNextTopic();
    value = uint16_t(platform::ParseInt32(readValue(key_, "0")));
}

void TProfileIO::Write(unsigned short value) {
    GetNextTopic();
    writeValue(key_, std::to_string(value));
}

void TProfileIO::Read(short& value) {
    GetNextTopic();
    value = int16_t(platform::ParseInt32(readValue(key_, "0")));
}

void TProfileIO::Write(short value) {
    GetNextTopic();
    writeValue(key_, std::to_string(value));
}

void TProfileIO::Read(Long32& value) {
    GetNextTopic();
    value = platform::ParseInt32(readValue(key_, "0"));
}

void TProfileIO::Write(Long32 value) {
    GetNextTopic();
    writeValue(key_, std::to_string(value.value));
}

// Read whole, so that large values written with six decimals come back as written.
void TProfileIO::Read(double& value) {
    GetNextTopic();
    value = platform::ParseDouble(readValue(key_, "0"));
}

void TProfileIO::Write(double value) {
    GetNextTopic();
    writeValue(key_, platform::FormatFixed(value, 6));
}

void TProfileIO::Read(ULong32& value) {
    GetNextTopic();
    value = uint32_t(platform::ParseInteger(readValue(key_, "0")));
}

void TProfileIO::Write(ULong32 value) {
    GetNextTopic();
    writeValue(key_, std::to_string(value.value));
}

void TProfileIO::Read(char& value) {
    GetNextTopic();
    value = char(platform::ParseInteger(readValue(key_, "")));
}

void TProfileIO::Write(char value) {
    GetNextTopic();
    writeValue(key_, std::to_string(int(static_cast<signed char>(value))));
}

void TProfileIO::Read(unsigned char& value) {
    GetNextTopic();
    value = static_cast<unsigned char>(platform::ParseInteger(readValue(key_, "")));
}

void TProfileIO::Write(unsigned char value) {
    GetNextTopic();
    writeValue(key_, std::to_string(int(value)));
}

// Users write a flag as TRUE or FALSE, 1 or 0, or yes or no; anything else is damage.
void TProfileIO::Read(bool& value) {
    GetNextTopic();
    const std::string text = readValue(key_, "");
    if (text.empty()) {
        value = false;
        return;
    }
    for (const char* yes : {"TRUE", "1", "YES"})
        if (strcasecmp(text.c_str(), yes) == 0) {
            value = true;
            return;
        }
    for (const char* no : {"FALSE", "0", "NO"})
        if (strcasecmp(text.c_str(), no) == 0) {
            value = false;
            return;
        }
    throw TXOwl(TextReadFailed, describeKey() + " is " + text + ", not TRUE or FALSE");
}

void TProfileIO::Write(bool value) {
    GetNextTopic();
    writeValue(key_, value ? "TRUE" : "FALSE");
}

// A text longer than its field is refused, as the binary form refuses it, rather than cut.
void TProfileIO::Read(char* buffer, int size) {
    GetNextTopic();
    if (!buffer || size <= 0) return;
    const std::string text = unescape(readValue(key_, ""));
    if (text.size() >= size_t(size))
        throw TXOwl(TextTooLong, describeKey() + " holds " + std::to_string(text.size()) + " characters, " +
                                     std::to_string(size - 1) + " fit");
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

void TProfileIO::Write(const char* text) {
    GetNextTopic();
    writeValue(key_, escape(text ? text : ""));
}

// Whole, as the binary form reads a string; a zero ends it as it would there.
void TProfileIO::Read(std::string& text) {
    GetNextTopic();
    text = unescape(readValue(key_, "")).c_str();
}

void TProfileIO::Write(const std::string& text) { Write(text.c_str()); }

void TProfileIO::Read(TColor& value) {
    ULong32 v;
    Read(v);
    value = TColor(v.value);
}

void TProfileIO::Write(const TColor& value) { Write(ULong32(value.GetValue())); }

std::string TProfileIO::describeKey() const { return "[" + section_ + "] " + key_; }

int TProfileIO::ReadWholeNumber() {
    GetNextTopic();
    const std::string text = readValue(key_, "0");
    size_t digits = text.find_first_not_of("+-") == 1 ? 1 : 0;
    if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
        throw TXOwl(TextReadFailed, describeKey() + " is " + (text.empty() ? "empty" : text) + ", not a whole number");
    return platform::ParseInt32(text);
}

// Sections named by the pattern with a number, such as TEXT2 of "TEXT%d".
void TProfileIO::CheckCountedSections(const char* pattern, int count) const {
    const std::string_view form(pattern);
    const size_t at = form.find("%d");
    const std::string_view prefix = form.substr(0, at), suffix = form.substr(at + 2);
    std::vector<bool> present(size_t(std::max(count, 0)) + 1, false);
    for (const std::string& name : platform::ProfileSections(fileName_)) {
        if (name.size() <= prefix.size() + suffix.size() ||
            strncasecmp(name.c_str(), prefix.data(), prefix.size()) != 0 ||
            strcasecmp(name.c_str() + name.size() - suffix.size(), std::string(suffix).c_str()) != 0)
            continue;
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (number.find_first_not_of("0123456789") != std::string::npos) continue;
        const int64_t n = platform::ParseInteger(number);
        if (n < 1 || n > count)
            throw TXOwl(TextReadFailed,
                        key_ + " is " + std::to_string(count) + ", and the file also has section " + name);
        present[size_t(n)] = true;
    }
    for (int n = 1; n <= count; ++n)
        if (!present[size_t(n)]) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, n);
            throw TXOwl(TextReadFailed,
                        key_ + " is " + std::to_string(count) + ", and the file has no section " + name);
        }
}

TMissingKeyScope::TMissingKeyScope(TIO& io, const TProfileIO::TKeyValues* given)
    : io_(given ? dynamic_cast<TProfileIO*>(&io) : nullptr) {
    if (!io_) return;
    before_ = io_->GetMissingKeyValues();
    io_->SetMissingKeyValues(given);
}

TMissingKeyScope::~TMissingKeyScope() {
    if (io_) io_->SetMissingKeyValues(before_);
}

TWrittenKeysScope::TWrittenKeysScope(TIO& io, const TProfileIO::TKeyValues* only)
    : io_(only ? dynamic_cast<TProfileIO*>(&io) : nullptr) {
    if (!io_) return;
    before_ = io_->GetWrittenKeys();
    io_->SetWrittenKeys(only);
}

TWrittenKeysScope::~TWrittenKeysScope() {
    if (io_) io_->SetWrittenKeys(before_);
}

int ReadCount(TIO& io) {
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    int count = 0;
    if (profile)
        count = profile->ReadWholeNumber();
    else
        io.Read(count);
    if (count >= 0 && count <= MaxStoredCount) return count;
    const std::string name = profile ? profile->GetCurrentKey() : std::string("a stored count");
    throw TXOwl(TextReadFailed, name + " is " + std::to_string(count) + ", outside 0 to " + std::to_string(MaxStoredCount));
}

bool ReadsField(TIO& io, bool inVersion) {
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    return profile ? profile->ReadsKey(inVersion) : inVersion;
}
