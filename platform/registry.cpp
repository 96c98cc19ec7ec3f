/*
 * Keeps a Windows-style registry in text files, one per root key, and answers the Reg calls from
 * copies held in memory. A call that reads or changes a key locks the store's mutex, turns the
 * handle into a root and a path, reads that root's file again if it changed on disk, and walks the
 * path to the key. A change that alters something writes the whole root back before the call
 * returns. The helpers that use the shared store do not lock it themselves: the public calls,
 * openOrCreate and changeKey hold the mutex for them, and since it is not recursive, nothing run
 * under it may call a Reg function.
 */
#include "registry.h"

#include "nocase.h"
#include "paths.h"
#include "suite_log.h"
#include "text_lines.h"
#include "unreadable_settings.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The file of each root, by the root handle's low bits.
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
// Must equal the number of entries in kRootNames: isRoot accepts this many consecutive handle
// values, and the offset from HKEY_CLASSES_ROOT then indexes the array unchecked.
constexpr int kRootCount = 4;
// The index of HKEY_LOCAL_MACHINE in kRootNames, and its offset from HKEY_CLASSES_ROOT.
constexpr int kMachineRoot = 2;

// Rights that change a key; none of them is granted in the machine part.
constexpr uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x10000 /* DELETE */ |
                                  0x40000 /* WRITE_DAC */ | 0x80000 /* WRITE_OWNER */;

// One named value. An empty name is the key's default value; the data is raw bytes, so it may hold
// zero bytes and its length counts them.
struct Value {
    std::string name;
    uint32_t type = REG_NONE;
    std::string data;
};

// Subkeys are held by pointer so that a Key* stays good when a sibling is added and the vector
// grows. Values are held directly, so a Value* is good only until the next value is added or
// erased.
struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subKeys;
};

bool sameName(std::string_view a, std::string_view b) { return platform::EqualNoCase(a, b); }

// Returns null when there is no such subkey. The search is linear and gives the first match;
// addSubKey keeps names unique, so there is at most one.
Key* findSubKey(Key& key, std::string_view name) {
    for (auto& k : key.subKeys)
        if (sameName(k->name, name)) return k.get();
    return nullptr;
}

Value* findValue(Key& key, std::string_view name) {
    for (Value& v : key.values)
        if (sameName(v.name, name)) return &v;
    return nullptr;
}

// Returns the existing key when the name differs only in case, so the spelling used first is the
// one that stays.
Key& addSubKey(Key& key, std::string_view name) {
    if (Key* k = findSubKey(key, name)) return *k;
    key.subKeys.push_back(std::make_unique<Key>());
    key.subKeys.back()->name = name;
    return *key.subKeys.back();
}

void setValue(Key& key, std::string_view name, uint32_t type, std::string data) {
    Value* v = findValue(key, name);
    if (!v) {
        // The pointer is taken after push_back because growing the vector may move every value.
        key.values.push_back({std::string(name), type, {}});
        v = &key.values.back();
    }
    v->type = type;
    v->data = std::move(data);
}

// "a\\b\\c" -> {a, b, c}; empty parts (leading, trailing or doubled backslashes) go.
std::vector<std::string> splitPath(const char* path) {
    std::vector<std::string> parts;
    if (!path) return parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        size_t cut = rest.find('\\');
        std::string_view part = rest.substr(0, cut);
        if (!part.empty()) parts.emplace_back(part);
        // Checked before remove_prefix: npos + 1 would wrap to 0 and the loop would never end.
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return parts;
}

// An empty path gives `from` itself, which is how a call with a null or empty subkey name reaches
// the handle's own key.
Key* walk(Key& from, const std::vector<std::string>& parts) {
    Key* k = &from;
    for (const std::string& p : parts)
        if (!(k = findSubKey(*k, p))) return nullptr;
    return k;
}

// ---- The text form -------------------------------------------------------------
// One "[path\to\key]" line per key, then one line per value:
//   "name"="text"          REG_SZ, its bytes as stored
//   "name"=dword:0000002a  REG_DWORD of 4 bytes
//   "name"=hex:01,ff       REG_BINARY
//   "name"=hex(7):41,00    any other type, or a DWORD of another size
// "@" names the default value. Bytes outside printable ASCII, '%', and the quote or
// brackets that would end the field are written as %HH.

constexpr char kHex[] = "0123456789abcdef";

// Line breaks become %0a and %0d, so an entry stays on one line whatever its bytes are. "50%" is
// written as "50%25", which unescape turns back.
std::string escape(std::string_view text, std::string_view specials) {
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // The cast to unsigned char above matters here: with a signed char, bytes from 0x80 up
        // would be negative and kHex[c >> 4] would index outside the table.
        if (c < 0x20 || c >= 0x7F || c == '%' || specials.find(ch) != std::string_view::npos) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool hexByte(std::string_view two, unsigned char& out) {
    if (two.size() != 2) return false;
    unsigned v = 0;
    auto [end, ec] = std::from_chars(two.data(), two.data() + 2, v, 16);
    // from_chars stops at the first character that is no hex digit and still reports success, so
    // "4g" is caught only by comparing the end pointer.
    if (ec != std::errc() || end != two.data() + 2) return false;
    out = static_cast<unsigned char>(v);
    return true;
}

bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned char c = 0;
        // For a '%' near the end, substr gives fewer than two characters and hexByte refuses them;
        // i + 1 is at most the length, so substr does not throw.
        if (!hexByte(text.substr(i + 1, 2), c)) return false;
        out += static_cast<char>(c);
        i += 2;
    }
    return true;
}

std::string hexList(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ',';
        auto c = static_cast<unsigned char>(bytes[i]);
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

bool parseHexList(std::string_view text, std::string& out) {
    out.clear();
    // Empty text is a valid list: a value with no bytes is written as "hex:" and read back as
    // such.
    while (!text.empty()) {
        unsigned char c = 0;
        if (!hexByte(text.substr(0, 2), c)) return false;
        out += static_cast<char>(c);
        text.remove_prefix(2);
        if (text.empty()) break;
        // Accepts only a comma with something after it, so "01,ff" gives two bytes while "01ff"
        // and "01," are refused.
        if (text.front() != ',' || text.size() == 1) return false;
        text.remove_prefix(1);
    }
    return true;
}

bool parseHexNumber(std::string_view text, uint32_t& out) {
    // Eight hex digits are the most that fit in 32 bits.
    if (text.empty() || text.size() > 8) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// The form chosen here must be one parseValue reads back to the same type and bytes. Types without
// a form of their own carry their number in hex, so type 11 becomes "hex(b):".
void writeValue(std::ostringstream& out, const Value& v) {
    if (v.name.empty())
        out << '@';
    else
        out << '"' << escape(v.name, "\"") << '"';
    out << '=';
    if (v.type == REG_SZ) {
        out << '"' << escape(v.data, "\"") << '"';
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t n = 0;
        // The bytes are stored lowest first, so the loop starts at the last: 2a 00 00 00 gives n =
        // 0x2a. The digits are then filled from the right, which keeps the leading zeros:
        // "0000002a".
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
        char buf[9];
        for (int i = 7; i >= 0; --i, n >>= 4) buf[i] = kHex[n & 15];
        buf[8] = '\0';
        out << "dword:" << buf;
    } else if (v.type == REG_BINARY) {
        out << "hex:" << hexList(v.data);
    } else {
        std::ostringstream type;
        type << std::hex << v.type;
        out << "hex(" << type.str() << "):" << hexList(v.data);
    }
    out << '\n';
}

// `path` is already escaped; only the name added at each level is escaped here, or a '%' would be
// escaped again at every depth.
void writeKey(std::ostringstream& out, const Key& key, const std::string& path) {
    // The root has an empty path and needs its "[]" line only when it has values of its own. Other
    // keys get a line even when empty, otherwise an empty key would be gone after the next read.
    if (!path.empty() || !key.values.empty()) out << '[' << path << "]\n";
    for (const Value& v : key.values) writeValue(out, v);
    for (const auto& sub : key.subKeys) {
        std::string subPath = path.empty() ? std::string() : path + '\\';
        writeKey(out, *sub, subPath + escape(sub->name, "[]\\"));
    }
}

std::string serialize(const Key& root, int rootIndex) {
    std::ostringstream out;
    // The leading ';' makes parse skip this line.
    out << "; Brimvale registry store: " << kRootNames[rootIndex] << '\n';
    writeKey(out, root, {});
    return out.str();
}

// Names the C-string calls can reach: no zero byte, and no backslash in a key name.
bool addressable(std::string_view name) { return name.find('\0') == std::string_view::npos; }
// splitPath cuts at backslashes, so a stored key name holding one could be listed but not opened.
// parse refuses such names when they come in as %5c.
bool addressableKey(std::string_view name) { return addressable(name) && name.find('\\') == std::string_view::npos; }

// The line must not be empty, since front() is read at once; parse has skipped empty lines. On
// false, `v` may be partly filled and is not to be used.
bool parseValue(std::string_view line, Value& v) {
    std::string name;
    size_t pos = 0;
    if (line.front() == '@') {
        pos = 1;
    } else {
        // The first quote after the opening one ends the name, because a quote inside a name is
        // written as %22.
        size_t close = line.find('"', 1);
        if (line.front() != '"' || close == std::string_view::npos) return false;
        // An empty quoted name is refused: the default value is written only as '@'.
        if (!unescape(line.substr(1, close - 1), name) || name.empty() || !addressable(name)) return false;
        pos = close + 1;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    std::string_view rest = line.substr(pos + 1);
    v.name = name;
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        std::string_view inner = rest.substr(1, rest.size() - 2);
        v.type = REG_SZ;
        // A bare quote inside the text means the line was not written by writeValue, so it is
        // refused rather than guessed at.
        return inner.find('"') == std::string_view::npos && unescape(inner, v.data);
    }
    if (rest.starts_with("dword:")) {
        uint32_t n = 0;
        if (!parseHexNumber(rest.substr(6), n)) return false;
        v.type = REG_DWORD;
        v.data.assign(4, '\0');
        // Lowest byte first, the reverse of writeValue: 0000002a becomes 2a 00 00 00.
        for (size_t i = 0; i < 4; ++i, n >>= 8) v.data[i] = static_cast<char>(n & 0xFF);
        return true;
    }
    if (rest.starts_with("hex:")) {
        v.type = REG_BINARY;
        return parseHexList(rest.substr(4), v.data);
    }
    if (rest.starts_with("hex(")) {
        size_t close = rest.find("):");
        // The text between "hex(" and "):" is the type number, so "hex(7):41,00" gives type 7 and
        // two bytes.
        return close != std::string_view::npos && parseHexNumber(rest.substr(4, close - 4), v.type) &&
               parseHexList(rest.substr(close + 2), v.data);
    }
    return false;
}

// Reads the text form into `root`; lines that cannot be read are skipped, and so are
// the values under a key line that cannot be read. Returns how many were skipped.
int parse(const std::string& text, Key& root) {
    int broken = 0;
    Key* current = &root;
    for (std::string_view line : platform::TextLines(text)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Cleared before the key line is checked, so that values under a bad key line do not
            // land in the key before it. Each of them counts as skipped too: a bad key line with
            // three values adds 4.
            current = nullptr;
            if (line.back() != ']') {
                ++broken;
                continue;
            }
            std::vector<std::string> parts;
            std::string inner(line.substr(1, line.size() - 2));
            bool ok = true;
            // The path is split before its parts are unescaped, so an escaped backslash is never
            // taken for a separator.
            for (const std::string& p : splitPath(inner.c_str())) {
                std::string name;
                ok = ok && unescape(p, name) && addressableKey(name);
                parts.push_back(name);
            }
            if (!ok) {
                ++broken;
                continue;
            }
            // Keys are added only once every part has been accepted, so a bad line leaves no
            // half-made path behind.
            current = &root;
            for (const std::string& p : parts) current = &addSubKey(*current, p);
            continue;
        }
        Value v;
        if (!current || !parseValue(line, v)) {
            ++broken;
            continue;
        }
        // When a name appears twice under one key, the later line wins.
        setValue(*current, v.name, v.type, std::move(v.data));
    }
    return broken;
}

// ---- Roots in memory and open handles ------------------------------------------

struct Hive {
    Key root;
    bool exists = false;
    int64_t stamp = 0;  // modification time, nanoseconds
    // Compared along with the time, so a change that leaves the same time stamp is still seen if
    // the length differs.
    int64_t size = 0;
    bool damaged = false;  // the file held lines that could not be read
    // The file is there but could not be read: it is never written over, so that what it
    // holds is not lost.
    std::string unreadable;
};

// Holds the key's path rather than a Key*, because reading the file again replaces the whole tree.
// A handle whose key was deleted gives ERROR_KEY_DELETED, and works again if a key of that path is
// created.
struct Handle {
    int root = 0;
    std::vector<std::string> path;
    uint32_t access = 0;
    bool setup = false;  // may write in the machine part
};

struct Store {
    std::mutex mutex;
    std::map<std::string, Hive> hives;  // by file path, so a moved settings folder starts afresh
    std::map<HKEY, Handle> handles;
    HKEY next = 1;
    // Set by save when it fails; a later success does not clear it.
    std::string lastWriteFailure;
};

// Made on first use, so it is ready even for a call from another file's static initialiser.
Store& store() {
    static Store s;
    return s;
}

// The machine part of a root run lives in /etc/brimvale; a user's store reads it there
// while the user's settings folder has none of its own. A moved settings folder holds
// every root.
constexpr const char* kSystemSettingsFolder = "/etc/brimvale";

std::string rootFile(int root) {
    const std::string name = std::string(kRootNames[root]) + ".reg";
    std::string own = platform::JoinPath(platform::SettingsFolder(), name);
    const char* moved = std::getenv("BRIMVALE_SETTINGS_DIR");
    if (root != kMachineRoot || (moved && *moved)) return own;
    std::string system = platform::JoinPath(kSystemSettingsFolder, name);
    if (::geteuid() == 0) return system;
    // The user's own path is also the answer when neither file exists, so a new store is made in
    // the settings folder. exists() with an error code gives false rather than throwing.
    std::error_code ec;
    return fs::exists(own, ec) || !fs::exists(system, ec) ? own : system;
}

// One stat: every registry call asks whether the file changed.
void restamp(const std::string& path, Hive& hive) {
    struct stat st {};
    // Whatever stands under the name (a FIFO, a folder) is there: it is read, or refused,
    // never taken as missing and written over.
    hive.exists = ::stat(path.c_str(), &st) == 0;
    hive.stamp = hive.exists ? int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
    hive.size = hive.exists ? int64_t(st.st_size) : 0;
}

// The root's keys, read again when its file changed since it was last read or written.
Hive& hiveFor(int root) {
    std::string path = rootFile(root);
    Hive& hive = store().hives[path];
    Hive now;
    // The stamp is taken before the file is read: a change made in between leaves an older stamp
    // here and is picked up by the next call.
    restamp(path, now);
    // A path seen for the first time has a fresh Hive, which equals the state of a missing file,
    // so nothing is read when there is none.
    if (now.exists == hive.exists && now.stamp == hive.stamp && now.size == hive.size) return hive;
    hive = std::move(now);
    if (!hive.exists) return hive;
    std::string reason;
    const std::optional<std::string> bytes = platform::ReadFileBytes(path, &reason);
    if (!bytes) {
        // Must not stay empty: save tells an unreadable file from a readable one by this text
        // alone.
        hive.unreadable = reason.empty() ? std::strerror(EIO) : reason;
        platform::SayNotWrittenOver(path, hive.unreadable);
        return hive;
    }
    int broken = parse(*bytes, hive.root);
    if (broken > 0) {
        hive.damaged = true;
        qCWarning(platform::SuiteLog,
                  "Registry store %s: %d unreadable lines skipped; the file is kept as %s.damaged when next written.",
                  path.c_str(), broken, path.c_str());
    }
    return hive;
}

bool save(int root, Hive& hive) {
    std::string path = rootFile(root);
    std::error_code ec;
    if (!hive.unreadable.empty()) {
        store().lastWriteFailure = platform::NotWrittenOverText(path, hive.unreadable);
        return false;
    }
    // The copy is taken before the write, as the skipped lines exist only in the old file and
    // serialize knows nothing of them.
    if (hive.damaged && hive.exists) fs::copy_file(path, path + ".damaged", fs::copy_options::overwrite_existing, ec);
    hive.damaged = false;
    // A root left with no keys leaves no file behind.
    const bool empty = hive.root.values.empty() && hive.root.subKeys.empty();
    // remove() returns false without an error when there was no file, which counts as success
    // here.
    const bool ok =
        empty ? fs::remove(path, ec) || !ec : platform::WriteFileAtomically(path, serialize(hive.root, root), &ec);
    if (!ok) store().lastWriteFailure = path + ": " + ec.message();
    // Records the state of the file just written; otherwise the next call would take our own write
    // for a change from outside and read it all again.
    restamp(path, hive);
    return ok;
}

bool isRoot(HKEY key) { return key >= HKEY_CLASSES_ROOT && key < HKEY_CLASSES_ROOT + kRootCount; }

bool mayWrite(const Handle& h) { return h.root != kMachineRoot || h.setup; }

// The handle's record and the key it stands for, or the error a call on it gives.
int32_t resolve(HKEY key, Handle& handle, Hive*& hive, Key*& target) {
    if (isRoot(key)) {
        handle = Handle{};
        handle.root = static_cast<int>(key - HKEY_CLASSES_ROOT);
        // A root handle is not opened by anyone, so its rights are given here: reading only in the
        // machine part.
        handle.access = handle.root == kMachineRoot ? KEY_READ : KEY_ALL_ACCESS;
    } else {
        auto it = store().handles.find(key);
        if (it == store().handles.end()) return ERROR_INVALID_HANDLE;
        handle = it->second;
    }
    hive = &hiveFor(handle.root);
    target = walk(hive->root, handle.path);
    return target ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Zero is not handed out, as openOrCreate puts it in the result to mean no handle.
HKEY addHandle(Handle h) {
    Store& s = store();
    // Handles count up below the root values and wrap round, skipping those in use.
    while (s.next == 0 || s.next >= HKEY_CLASSES_ROOT || s.handles.count(s.next))
        s.next = s.next >= HKEY_CLASSES_ROOT ? 1 : s.next + 1;
    HKEY key = s.next++;
    s.handles.emplace(key, std::move(h));
    return key;
}

// The key's path as stored, to keep in a new handle.
std::vector<std::string> spelledPath(const Handle& parent, Key& from, const std::vector<std::string>& parts) {
    std::vector<std::string> path = parent.path;
    Key* k = &from;
    for (const std::string& p : parts) {
        k = findSubKey(*k, p);
        path.push_back(k->name);
    }
    return path;
}

// On entry `size` counts the terminating zero, on success it does not: "abc" needs 4 and gives
// back 3. When the buffer is too small it is left untouched and `size` tells what is needed, 4 in
// this case.
int32_t copyName(const std::string& name, char* buffer, uint32_t* size) {
    if (*size < name.size() + 1) {
        *size = static_cast<uint32_t>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<uint32_t>(name.size());
    return ERROR_SUCCESS;
}

// With `create`, missing keys along the path are made as well and saved at once. The new handle
// gets the rights asked for, not the parent's, except that `setup` grants them all.
int32_t openOrCreate(HKEY parent, const char* subKey, uint32_t access, bool create, bool setup, HKEY* result,
                     uint32_t* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::lock_guard lock(store().mutex);
    Handle p;
    Hive* hive = nullptr;
    Key* from = nullptr;
    if (int32_t r = resolve(parent, p, hive, from)) return r;
    // The setup mark passes from a parent handle to those opened under it, so a setup program can
    // go on with the plain Reg calls below the key it was given.
    p.setup = p.setup || setup;
    if (setup) p.access = KEY_ALL_ACCESS;
    std::vector<std::string> parts = splitPath(subKey);
    Key* k = walk(*from, parts);
    // Tested before the missing-key check: asking for write rights in the machine part gives
    // ERROR_ACCESS_DENIED whether or not the key exists.
    if (!mayWrite(p) && (access & kWriteRights)) return ERROR_ACCESS_DENIED;
    if (!k && !create) return ERROR_FILE_NOT_FOUND;
    bool created = !k;
    if (created) {
        // An existing key can be opened whatever the parent's rights are; only making a new one
        // needs KEY_CREATE_SUB_KEY on the parent.
        if (!mayWrite(p) || !(p.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        k = from;
        for (const std::string& part : parts) k = &addSubKey(*k, part);
        if (!save(p.root, *hive)) return ERROR_WRITE_FAULT;
    }
    *result = addHandle(Handle{p.root, spelledPath(p, *from, parts), setup ? KEY_ALL_ACCESS : access, p.setup});
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

// What a change reports when the key already holds what it would write: the file is
// left as it is, since the program writes its settings back at every start and end.
constexpr int32_t Unchanged = -1;

// Runs `change` on the key and writes the root's file when it reports success.
template <typename Fn>
int32_t changeKey(HKEY key, Fn change) {
    std::lock_guard lock(store().mutex);
    Handle h;
    Hive* hive = nullptr;
    Key* k = nullptr;
    if (int32_t r = resolve(key, h, hive, k)) return r;
    if (!mayWrite(h) || !(h.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const int32_t r = change(*k);
    if (r == Unchanged) return ERROR_SUCCESS;
    if (r) return r;
    return save(h.root, *hive) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace

int32_t RegCreateKeyEx(HKEY parent, const char* subKey, uint32_t, const char*, uint32_t, uint32_t access, const void*,
                       HKEY* result, uint32_t* disposition) {
    return openOrCreate(parent, subKey, access, true, false, result, disposition);
}

int32_t RegOpenKeyEx(HKEY parent, const char* subKey, uint32_t, uint32_t access, HKEY* result) {
    return openOrCreate(parent, subKey, access, false, false, result, nullptr);
}

int32_t RegQueryValueEx(HKEY key, const char* valueName, uint32_t*, uint32_t* type, uint8_t* data, uint32_t* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(store().mutex);
    Handle h;
    Hive* hive = nullptr;
    Key* k = nullptr;
    if (int32_t r = resolve(key, h, hive, k)) return r;
    if (!(h.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const Value* v = findValue(*k, valueName ? valueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    // With no buffer the call only asks for type and size, and succeeds. With 5 bytes stored and a
    // buffer of 4, nothing is copied, `size` becomes 5 and the result is ERROR_MORE_DATA.
    bool fits = !data || *size >= v->data.size();
    if (data && fits) std::memcpy(data, v->data.data(), v->data.size());
    // The stored byte count; no terminating zero is added to text, so it is there only if the
    // writer stored it.
    if (size) *size = static_cast<uint32_t>(v->data.size());
    return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

int32_t RegSetValueEx(HKEY key, const char* valueName, uint32_t, uint32_t type, const uint8_t* data, uint32_t size) {
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    std::string bytes = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    return changeKey(key, [&](Key& k) {
        const std::string_view name = valueName ? valueName : "";
        // The name is matched without regard to case, so writing the same data under another
        // spelling also counts as unchanged.
        if (const Value* old = findValue(k, name); old && old->type == type && old->data == bytes) return Unchanged;
        setValue(k, name, type, std::move(bytes));
        return ERROR_SUCCESS;
    });
}

int32_t RegEnumKeyEx(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t*, char* keyClass,
                     uint32_t* classSize, void*) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(store().mutex);
    Handle h;
    Hive* hive = nullptr;
    Key* k = nullptr;
    if (int32_t r = resolve(key, h, hive, k)) return r;
    if (!(h.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    // The index is a position in stored order, which writing and reading the file keep. Deleting a
    // key moves the later ones down by one, so a caller that deletes while listing must allow for
    // that.
    if (index >= k->subKeys.size()) return ERROR_NO_MORE_ITEMS;
    if (int32_t r = copyName(k->subKeys[index]->name, name, nameSize)) return r;
    if (keyClass && classSize && *classSize > 0) keyClass[0] = '\0';
    if (classSize) *classSize = 0;
    return ERROR_SUCCESS;
}

int32_t RegEnumValue(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t*, uint32_t* type,
                     uint8_t* data, uint32_t* dataSize) {
    if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(store().mutex);
    Handle h;
    Hive* hive = nullptr;
    Key* k = nullptr;
    if (int32_t r = resolve(key, h, hive, k)) return r;
    if (!(h.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k->values[index];
    if (type) *type = v.type;
    // Checked before the name is copied, so when the data does not fit, neither the name nor its
    // size is touched; `type` is already set by then.
    if (data && *dataSize < v.data.size()) {
        *dataSize = static_cast<uint32_t>(v.data.size());
        return ERROR_MORE_DATA;
    }
    if (int32_t r = copyName(v.name, name, nameSize)) return r;
    if (data) std::memcpy(data, v.data.data(), v.data.size());
    if (dataSize) *dataSize = static_cast<uint32_t>(v.data.size());
    return ERROR_SUCCESS;
}

int32_t RegDeleteValue(HKEY key, const char* valueName) {
    return changeKey(key, [&](Key& k) {
        const Value* v = findValue(k, valueName ? valueName : "");
        if (!v) return ERROR_FILE_NOT_FOUND;
        // Turns the pointer found into an index, as erase needs an iterator.
        k.values.erase(k.values.begin() + (v - k.values.data()));
        return ERROR_SUCCESS;
    });
}

int32_t RegDeleteTree(HKEY key, const char* subKey) {
    std::vector<std::string> parts = splitPath(subKey);
    return changeKey(key, [&](Key& k) {
        // Without a subkey name the key is emptied but stays. On a root this leaves nothing to
        // store, and save then removes the file.
        if (parts.empty()) {
            k.values.clear();
            k.subKeys.clear();
            return ERROR_SUCCESS;
        }
        std::string last = parts.back();
        parts.pop_back();
        // Walks to the parent of the last part, so for "a\b\c" only c goes, with all below it; a
        // and b stay even if b is now empty.
        Key* parent = walk(k, parts);
        if (!parent) return ERROR_FILE_NOT_FOUND;
        auto& subs = parent->subKeys;
        for (auto it = subs.begin(); it != subs.end(); ++it) {
            if (sameName((*it)->name, last)) {
                subs.erase(it);
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

int32_t RegCloseKey(HKEY key) {
    // Roots are not in the handle table, so closing one does nothing and it stays usable.
    if (isRoot(key)) return ERROR_SUCCESS;
    std::lock_guard lock(store().mutex);
    return store().handles.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace platform {

// Useful right after a call has returned ERROR_WRITE_FAULT; at other times it may still describe
// an older failure. Empty when no write has failed in this run.
std::string LastRegistryWriteFailure() {
    std::lock_guard<std::mutex> lock(store().mutex);
    return store().lastWriteFailure;
}

bool MachineStoreWritable() {
    std::lock_guard<std::mutex> lock(store().mutex);
    // The file, else the nearest folder that would hold it, may be written; nothing is made.
    fs::path path = rootFile(kMachineRoot);
    std::error_code ec;
    while (!fs::exists(path, ec) && path.has_relative_path()) path = path.parent_path();
    // Answers for the real user id, as access() does, while rootFile chooses by the effective one.
    return ::access(path.c_str(), W_OK) == 0;
}

// The one entry that sets the setup mark, without which mayWrite refuses every change in the
// machine part. The file's own permissions still apply, and a write they refuse gives
// ERROR_WRITE_FAULT.
int32_t CreateMachineKeyForSetup(const char* subKey, HKEY* result) {
    return openOrCreate(HKEY_LOCAL_MACHINE, subKey, KEY_ALL_ACCESS, true, true, result, nullptr);
}

}  // namespace platform
