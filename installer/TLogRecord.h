#pragma once
// One record of the install log: a section, or an entry of a section, with the fields
// its kind uses. Records own their children.
#include "file_stamps.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Record kinds.
inline constexpr int LOG_GROUPS = 0;         // [Groups] root
inline constexpr int LOG_GROUP = 1;          // name, Remove, InUse
inline constexpr int LOG_FOLDERS = 2;        // [Folders]
inline constexpr int LOG_FOLDER = 3;         // name = a full folder path
inline constexpr int LOG_FILEGROUPS = 4;     // [FileGroup]
inline constexpr int LOG_FILEGROUP = 5;      // name = an item's section, Value = its destination folder
inline constexpr int LOG_FILE = 6;           // a file of a group, or a moved file (name = its former path)
inline constexpr int LOG_MOVEDFILES = 7;     // [MovedFiles]: Value = the backup folder
inline constexpr int LOG_REGISTRY = 8;       // [Registry]: Value = the use-count line
inline constexpr int LOG_REGISTRYENTRY = 9;  // RecordKind, name = key, Value = value name
inline constexpr int LOG_PMGROUPS = 10;      // [PMGroup]
inline constexpr int LOG_PMGROUP = 11;       // name, Flag = common
inline constexpr int LOG_PMITEM = 12;        // name = the shortcut's caption
inline constexpr int LOG_LANGUAGES = 13;     // [Languages] root
inline constexpr int LOG_LANGUAGE = 14;      // name = a language code
inline constexpr int LOG_VARIABLES = 15;     // [Variables] root
inline constexpr int LOG_VARIABLE = 16;      // name, Value
inline constexpr int LOG_OTHERS = 17;        // [Other]
inline constexpr int LOG_OTHER = 18;         // name = kind text ("ALIAS"), Value, Extra

// Kinds of registry entries.
inline constexpr int REGRECORD_KEY = 0;
inline constexpr int REGRECORD_PROGRAM = 1;
inline constexpr int REGRECORD_SERVER = 2;

struct TLogRecord {
    explicit TLogRecord(int kind, std::string name = {}) : Kind(kind), Name(std::move(name)) {}

    TLogRecord* Add(std::unique_ptr<TLogRecord> child);
    // The first child the predicate accepts, or none.
    TLogRecord* Find(const std::function<bool(const TLogRecord&)>& accept) const;
    // Removes (and frees) the children the predicate accepts.
    void Remove(const std::function<bool(const TLogRecord&)>& accept);
    void Clear() { Children.clear(); }

    int Kind;
    std::string Name;
    std::string Value;
    std::string Extra;
    int64_t Size = 0;
    int64_t UseCount = 0;
    TFileStamp Stamp;
    std::string Languages;
    std::string Attributes;
    int RecordKind = REGRECORD_KEY;
    bool Flag = false;   // a group's remove mark; a program group's common flag
    bool InUse = false;
    std::vector<std::unique_ptr<TLogRecord>> Children;
};
