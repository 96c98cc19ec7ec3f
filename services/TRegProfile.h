#pragma once
// One section of the designer's settings under "Software\Brimvale\QK\3.0": the user
// part (HKEY_CURRENT_USER) is read and written, the machine part (HKEY_LOCAL_MACHINE)
// written by the installer is only read. Every profile opens its keys anew; nothing is
// cached between profiles. Reads that find nothing give the caller's default (a per-user
// section that cannot be opened finds nothing there, and falls back when it may), writes
// that cannot be made answer false.
#include "platform/registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class TRegProfile {
public:
    // No section: the profile reads the machine root key itself and writes nothing.
    // A per-user section missing from the user part is created by the first write, so
    // that a run that writes nothing leaves the settings file as it was; machine fallback makes reads that find nothing there look in the
    // machine part's section of the same name. A profile that is not `writable` opens
    // its user section for reading only.
    TRegProfile(const char* section, bool perUser, bool machineFallback, bool writable = true);
    ~TRegProfile();
    TRegProfile(const TRegProfile&) = delete;
    TRegProfile& operator=(const TRegProfile&) = delete;

    // A DWORD (or any value of at most 4 bytes that is not a text) as it is; a text of
    // at most 20 characters through atol; anything else gives `def`.
    int GetInt(const char* name, int def);
    // `buffer` holds length + 1 bytes. The default first, then a value of at most 512
    // bytes: whole when it has at most `length` characters, else cut to length - 1.
    // Always terminated; returns true.
    bool GetString(const char* name, char* buffer, int length, const char* def);
    // A text value of the working key whole, whatever its length (a path), up to its
    // terminating zero; `def` when there is none.
    std::string GetText(const char* name, const std::string& def);
    // False when the value cannot be written (the settings file's failure is
    // platform::LastRegistryWriteFailure).
    bool WriteInt(const char* name, int value);
    // A REG_SZ of the text's length, without its terminating zero.
    bool WriteString(const char* name, const char* text);
    // A value of the working key as it is stored: its type and bytes; none when missing.
    std::optional<std::pair<uint32_t, std::string>> ReadStored(const char* name);
    bool WriteStored(const char* name, uint32_t type, const std::string& data);

private:
    bool FallsBack() const { return PerUser && MachineFallback && MachineSectionKey; }

    std::string Section;
    bool PerUser;
    bool MachineFallback;
    bool Writable;
    HKEY WorkingKey = 0;
    HKEY MachineSectionKey = 0;
    HKEY MachineRootKey = 0;
    HKEY UserRootKey = 0;
};
