#pragma once
// The vocabulary shared by the compound-file classes (TCompoundFile, TStorage,
// TStorageStream): results, modes, element descriptions and the format's name rules.
//
// Element names are Windows-1252 byte strings, as label files and their parts spell
// them; they are compared as the format compares them: UTF-16 units without regard to
// case. A name has 1 to 31 characters and none of / \ : !.
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Every compound-file operation answers one of these, in the manner of the storage
// interfaces' result codes; callers turn them into their own message ids.
enum class StgResult {
    Ok,
    FileNotFound,     // the file, or the folder it is to be created in, does not exist
    AccessDenied,     // open for reading only, or the system refused access
    NotCompoundFile,  // no compound-file signature (or not a regular file)
    Corrupt,          // the file's header, allocation tables or directory are damaged
    ReadFault,        // a stream's bytes could not be read from the file
    WriteFault,       // Commit could not write or replace the file; the old file is unchanged
    NotFound,         // no element of that name and kind
    AlreadyExists,    // an element of that name exists
    InvalidName,      // empty, longer than 31 characters, or holding / \ : !
    InvalidArgument,  // a storage copied into itself, or a stream grown past 4 GB
    Reverted,         // the element was destroyed, dropped by Revert, or its file closed
};

// A short English description for logs and traces.
const char* StgResultText(StgResult result);

enum class StgMode { Read, ReadWrite };
enum class StgCreate { FailIfExists, Replace };
enum class StgKind { Stream, Storage };

// The 16-byte class id a storage carries (the OLE server of an embedded object).
using StgClassId = std::array<uint8_t, 16>;

struct StgElement {
    std::string Name;  // Windows-1252
    StgKind Kind;
    uint64_t Size;  // bytes of a stream; 0 for a storage
};

StgResult StgCheckName(std::string_view name);
bool StgNamesEqual(std::string_view a, std::string_view b);
bool StgNamesEqual(const QString& a, const QString& b);
// The format's order of names in a storage: shorter first, then unit by unit in upper case.
bool StgNameLess(const QString& a, const QString& b);

}  // namespace platform
