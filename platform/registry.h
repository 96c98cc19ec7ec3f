#pragma once
// The registry: keys and named values under a few roots, with the Win32 calls and
// results the designer, the libraries and the installer were written against.
//
// Each root is one text file in the settings folder ("HKEY_CURRENT_USER.reg" and so
// on), kept in memory per process, reloaded when the file changes on disk and written
// whole (temporary file, then rename) after every change; a root left with no keys
// has its file removed. A root file that is there but cannot be read (no permission)
// counts as empty and is never written over. Key and value names match
// without regard to case and keep the spelling they were created with; sub-key paths
// use backslashes, and empty path parts (a leading or trailing backslash) are skipped.
//
// Run as root, the machine part's file lies in /etc/brimvale/; other users read it there
// until their settings folder holds one (BRIMVALE_SETTINGS_DIR keeps every root in the
// folder it names).
//
// The machine part (HKEY_LOCAL_MACHINE) is read-only for the designer: opening or
// creating a key there with any write right gives ERROR_ACCESS_DENIED, and so does
// creating a key that is missing. Only a handle from CreateMachineKeyForSetup (the
// installer, tests) and the keys opened below it may write there.
//
// Values keep their bytes exactly as written: a REG_SZ stored without its terminating
// zero is read back without one.
#include <cstdint>
#include <string>

using HKEY = uint32_t;

// Handle 0 is never a valid key.
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_WRITE_FAULT = 29;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr int32_t ERROR_MORE_DATA = 234;
inline constexpr int32_t ERROR_NO_MORE_ITEMS = 259;
inline constexpr int32_t ERROR_KEY_DELETED = 1018;

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

// Access rights, with the values of the Win32 masks.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t KEY_NOTIFY = 0x0010;
inline constexpr uint32_t KEY_CREATE_LINK = 0x0020;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

inline constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

// Opens `subKey` below `parent`, creating it (and any missing keys on the way) when it
// is missing; creating needs KEY_CREATE_SUB_KEY on `parent`. `keyClass`, `options` and
// `security` are accepted for the Win32 shape and not used. `disposition` may be null.
int32_t RegCreateKeyEx(HKEY parent, const char* subKey, uint32_t reserved, const char* keyClass, uint32_t options,
                       uint32_t access, const void* security, HKEY* result, uint32_t* disposition);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it is missing. A null or empty
// `subKey` opens a new handle on `parent` itself.
int32_t RegOpenKeyEx(HKEY parent, const char* subKey, uint32_t options, uint32_t access, HKEY* result);
// Reads a value (a null or empty name is the key's default value). With `data` null,
// only the size (and type) is reported. When *size is too small: ERROR_MORE_DATA, the
// type and the needed size are set and `data` is left alone.
int32_t RegQueryValueEx(HKEY key, const char* valueName, uint32_t* reserved, uint32_t* type, uint8_t* data,
                        uint32_t* size);
// Stores `size` bytes of `data` as they are, under the value's existing spelling when
// it exists. ERROR_WRITE_FAULT when the root's file cannot be written (the value is
// still visible in this process).
int32_t RegSetValueEx(HKEY key, const char* valueName, uint32_t reserved, uint32_t type, const uint8_t* data,
                      uint32_t size);
// The index-th sub-key's name, in creation order. *nameSize is the buffer size in
// characters on entry and the name's length without its zero on return; when the
// buffer is too small: ERROR_MORE_DATA and *nameSize the size needed with the zero.
// ERROR_NO_MORE_ITEMS past the last. The class comes back empty.
int32_t RegEnumKeyEx(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* reserved, char* keyClass,
                     uint32_t* classSize, void* lastWriteTime);
// The index-th value: name as RegEnumKeyEx, type and data as RegQueryValueEx.
int32_t RegEnumValue(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* reserved, uint32_t* type,
                     uint8_t* data, uint32_t* dataSize);
int32_t RegDeleteValue(HKEY key, const char* valueName);
// Deletes `subKey` with everything below it; a null `subKey` deletes the values and
// sub-keys of `key` and keeps the key. Needs KEY_SET_VALUE on `key`.
int32_t RegDeleteTree(HKEY key, const char* subKey);
// Closing a root handle does nothing.
int32_t RegCloseKey(HKEY key);

namespace platform {

// The installer's (and tests') way into the machine part: creates or opens `subKey`
// below HKEY_LOCAL_MACHINE with full access; keys opened below the handle may write too.
int32_t CreateMachineKeyForSetup(const char* subKey, HKEY* result);
// Whether this process may write the machine part's file (the installer's rights test).
bool MachineStoreWritable();
// The last write of a root's file that failed (ERROR_WRITE_FAULT): its path and the
// system's reason; empty when none failed. A file that is there but cannot be read is
// never written over, and reports so.
std::string LastRegistryWriteFailure();

}  // namespace platform
