#pragma once
// The install log: everything an installation put on the machine, kept in memory while
// the installer runs and stored as INSTALL.LOG in the installation's set-up folder, so
// that a later run can add, reinstall or remove parts of it.
//
// Fields holding a comma, a double quote, edge blanks or a leading "[" are written in
// double quotes with inner quotes doubled; the reader takes quoted and plain fields, so
// logs written before read as they always did.
#include "TLogApplication.h"
#include "TLogRecord.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A log that cannot be written.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty roots and no blocks, as at start-up.
void ResetInstallLog();
TLogRecord* GetLogRoot(int kind);  // LOG_GROUPS, LOG_LANGUAGES or LOG_VARIABLES
const std::vector<std::unique_ptr<TLogApplication>>& GetLogApplications();
TLogApplication* GetCurrentLogApplication();

TLogApplication* SelectLogApplication(const std::string& name);
TLogApplication* FindLogApplication(const std::string& name);
void DropLogApplication(const std::string& name);
TLogRecord* FindLogSection(int kind);

TLogRecord* FindLoggedGroup(const std::string& name);
void RebuildGroups();
bool MarkGroupsForRemoval();
bool KeepLoggedGroup(const std::string& name, bool inUse);
bool ComputeRemovedBlocks();
bool ComputeInUseBlocks();
void SelectInstalledItems();

TLogRecord* LogFolder(const std::string& path);
TLogRecord* LogLanguage(const std::string& code);
void RemoveLanguage(const std::string& code);
bool SyncLanguageFlags();
TLogRecord* LogVariable(const std::string& name, const std::string& value);
void ApplyLoggedVariables();
TLogRecord* LogFileGroup(const std::string& name, const std::string& destination);
void RemoveFileGroup(const std::string& name, const std::string& destination);
TLogRecord* LogFile(TLogRecord* group, const std::string& name, int64_t size, int64_t useCount,
                    const std::string& attributes, const std::string& languages, const std::string& stamp);
TLogRecord* LogMovedFile(const std::string& backupFolder, const std::string& path, int64_t size);
void RemoveMovedFile(const std::string& path);
void SetRegistryUseCountLine(const std::string& text);
TLogRecord* LogRegistryKey(int recordKind, const std::string& key, const std::string& valueName);
void RemoveRegistryRecord(const std::string& key, const std::string& valueName);
TLogRecord* LogProgramGroup(const std::string& name, bool common);
void RemoveProgramGroup(const std::string& name, bool common);
TLogRecord* LogProgramItem(TLogRecord* group, const std::string& caption);
void RemoveProgramItem(TLogRecord* group, const std::string& caption);
TLogRecord* LogOther(const std::string& kind, const std::string& first, const std::string& second);
void RemoveOther(const std::string& kind, const std::string& first);

bool ParseInstallLog(const std::string& path);
// Replaces the file whole; throws EInOutError when it cannot be written.
bool WriteInstallLog(const std::string& path);
