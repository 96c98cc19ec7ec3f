/*
 * Gives typed access to the values of one registry section, which can have a user part and a
 * machine part under the same settings key. The constructor opens the keys that exist and chooses
 * WorkingKey, which reads try first and writes go to. GetInt and GetString can go on to
 * MachineSectionKey, while GetText goes through ReadStored and sees WorkingKey alone. WriteInt and
 * WriteString both end in WriteStored, which creates missing user keys on demand.
 */
#include "TRegProfile.h"

#include "platform/numbers.h"

#include <cstring>
#include <optional>

namespace {

constexpr char kSettingsKey[] = "Software\\Brimvale\\QK\\3.0";
constexpr uint32_t kReadWrite = KEY_READ | KEY_WRITE;
// Longest text GetInt converts, and the largest value GetString reads.
constexpr uint32_t kIntTextLength = 20;
constexpr uint32_t kStringBytes = 512;

// Create-or-open; 0 when the call fails.
HKEY createKey(HKEY parent, const char* subKey, uint32_t access) {
    HKEY key = 0;
    if (RegCreateKeyEx(parent, subKey, 0, "", REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 0;
    return key;
}

// Open only: a key that reading finds missing is made by the first write, so that a run
// that writes nothing leaves the settings file as it was; 0 when it is not there.
HKEY openKey(HKEY parent, const char* subKey, uint32_t access) {
    HKEY key = 0;
    if (!parent || RegOpenKeyEx(parent, subKey, 0, access, &key) != ERROR_SUCCESS) return 0;
    return key;
}

// Text stands for REG_SZ only; Missing also covers a value of another type that is too big for the
// 4-byte buffer.
enum class Found { Missing, Number, Text };

struct Probe {
    Found found = Found::Missing;
    int value = 0;
};

// The value read with a 4-byte buffer: a number when it fits and is not a text. A
// text of any length is reported as one, since its type comes back even when too big.
Probe probeInt(HKEY key, const char* name) {
    Probe p;
    if (!key) return p;
    uint32_t type = REG_NONE;
    uint8_t bytes[4] = {};
    uint32_t size = sizeof bytes;
    int32_t r = RegQueryValueEx(key, name, nullptr, &type, bytes, &size);
    // ERROR_MORE_DATA must pass here, because a text longer than four bytes fails that way and its
    // type is still wanted.
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return p;
    if (type == REG_SZ) {
        p.found = Found::Text;
    } else if (r == ERROR_SUCCESS) {
        p.found = Found::Number;
        // Lowest byte first, the order WriteInt stores: 2C 01 00 00 gives 300. A shorter value
        // leaves the upper bytes zero.
        p.value = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                       static_cast<uint32_t>(bytes[3]) << 24);
    }
    return p;
}

// atol of a text value of at most 20 characters, stored with or without its zero.
std::optional<int> readIntText(HKEY key, const char* name) {
    if (!key) return std::nullopt;
    char text[kIntTextLength + 2] = {};
    uint32_t type = REG_NONE;
    // One byte is left over for the zero set at text[size], even when 21 bytes come back; 21
    // characters without a zero are then refused by the length test.
    uint32_t size = kIntTextLength + 1;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    text[size] = '\0';
    if (std::strlen(text) > kIntTextLength) return std::nullopt;
    return platform::ParseInt32(text);
}

}  // namespace

TRegProfile::TRegProfile(const char* section, bool perUser, bool machineFallback, bool writable)
    : Section(section ? section : ""), PerUser(perUser), MachineFallback(machineFallback), Writable(writable) {
    MachineRootKey = openKey(HKEY_LOCAL_MACHINE, kSettingsKey, KEY_READ);
    UserRootKey = openKey(HKEY_CURRENT_USER, kSettingsKey, kReadWrite);
    if (Section.empty()) {
        // Shares the root handle instead of opening a second one, so the destructor has to tell
        // the two apart or it would close the same key twice.
        WorkingKey = MachineRootKey;
    } else if (PerUser) {
        // Stays 0 when the user part has no such section yet; WriteStored fills it in later.
        WorkingKey = openKey(UserRootKey, Section.c_str(), writable ? kReadWrite : KEY_READ);
        if (MachineFallback) MachineSectionKey = openKey(MachineRootKey, Section.c_str(), KEY_READ);
    } else {
        WorkingKey = openKey(MachineRootKey, Section.c_str(), KEY_READ);
    }
}

TRegProfile::~TRegProfile() {
    if (MachineSectionKey) RegCloseKey(MachineSectionKey);
    if (WorkingKey && WorkingKey != MachineRootKey) RegCloseKey(WorkingKey);
    if (UserRootKey) RegCloseKey(UserRootKey);
    if (MachineRootKey) RegCloseKey(MachineRootKey);
}

// A user number wins outright. Otherwise a text in either part is tried before the machine number:
// user text "12" beats machine number 7, but a user text over 20 characters cannot be converted
// and the 7 is returned.
int TRegProfile::GetInt(const char* name, int def) {
    Probe user = probeInt(WorkingKey, name);
    if (user.found == Found::Number) return user.value;
    int result = def;
    Probe machine;
    if (FallsBack()) {
        machine = probeInt(MachineSectionKey, name);
        if (machine.found == Found::Number) result = machine.value;
    }
    if (user.found == Found::Text || machine.found == Found::Text) {
        if (auto v = readIntText(WorkingKey, name)) return *v;
        if (FallsBack())
            if (auto v = readIntText(MachineSectionKey, name)) return *v;
    }
    return result;
}

bool TRegProfile::GetString(const char* name, char* buffer, int length, const char* def) {
    if (!buffer || length < 0) return true;
    // The default goes in first, so the later failure exit can simply return. The buffer needs
    // length + 1 bytes, since the zero is written at buffer[length].
    std::strncpy(buffer, def ? def : "", static_cast<size_t>(length));
    buffer[length] = '\0';

    char value[kStringBytes + 1] = {};
    uint32_t size = kStringBytes;
    int32_t r = RegQueryValueEx(WorkingKey, name, nullptr, nullptr, reinterpret_cast<uint8_t*>(value), &size);
    // Any failure leads here, including a user value larger than kStringBytes. The size is set
    // again because the first call may have changed it.
    if (r != ERROR_SUCCESS && FallsBack()) {
        size = kStringBytes;
        r = RegQueryValueEx(MachineSectionKey, name, nullptr, nullptr, reinterpret_cast<uint8_t*>(value), &size);
    }
    if (r != ERROR_SUCCESS) return true;
    value[size] = '\0';
    size_t n = std::strlen(value);
    auto room = static_cast<size_t>(length);
    // With length 10, a text of 10 characters is kept whole and one of 11 is cut to 9.
    if (n > room) n = room > 0 ? room - 1 : 0;
    std::memcpy(buffer, value, n);
    buffer[n] = '\0';
    return true;
}

std::string TRegProfile::GetText(const char* name, const std::string& def) {
    // Has no size limit, unlike GetString, and returns the default for a value that is not a text.
    const auto stored = ReadStored(name);
    if (!stored || (stored->first != REG_SZ && stored->first != REG_EXPAND_SZ)) return def;
    return stored->second.substr(0, stored->second.find('\0'));
}

bool TRegProfile::WriteInt(const char* name, int value) {
    auto v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    return WriteStored(name, REG_DWORD, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// The text is stored without its closing zero, so readers must end it themselves. A null text
// returns false and writes nothing.
bool TRegProfile::WriteString(const char* name, const char* text) { return text && WriteStored(name, REG_SZ, text); }

bool TRegProfile::WriteStored(const char* name, uint32_t type, const std::string& data) {
    // Only a writable per-user section is ever created; the machine part is opened with KEY_READ,
    // so it is not made here. Once WorkingKey is set, later writes skip this step.
    if (!WorkingKey && PerUser && Writable && !Section.empty()) {
        if (!UserRootKey) UserRootKey = createKey(HKEY_CURRENT_USER, kSettingsKey, kReadWrite);
        if (UserRootKey) WorkingKey = createKey(UserRootKey, Section.c_str(), kReadWrite);
    }
    return WorkingKey && RegSetValueEx(WorkingKey, name, 0, type, reinterpret_cast<const uint8_t*>(data.data()),
                                       static_cast<uint32_t>(data.size())) == ERROR_SUCCESS;
}

std::optional<std::pair<uint32_t, std::string>> TRegProfile::ReadStored(const char* name) {
    if (!WorkingKey) return std::nullopt;
    uint32_t type = REG_NONE, size = 0;
    // The first query asks for the size alone, the second fetches the bytes.
    if (RegQueryValueEx(WorkingKey, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    std::string data(size, '\0');
    if (RegQueryValueEx(WorkingKey, name, nullptr, &type, reinterpret_cast<uint8_t*>(data.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The value may have shrunk between the two queries, so the size from the second one counts.
    data.resize(size);
    return std::make_pair(type, data);
}
