#pragma once
// Files that could not be replaced while the copy ran: a copy is expanded beside its
// target, and the list of such replacements (and of files to delete) is carried out by
// WriteRestartRenames after the copy phase and after a removal. A running program's file
// can be replaced and deleted here, so what would wait for a restart of the machine is
// carried out at once, and nothing waits for one.
#include "file_stamps.h"

#include <string>
#include <vector>

struct TRestartEntry {
    std::string File;    // the copy waiting, or a file to delete
    std::string Target;  // what it becomes; empty to delete the file
    bool TryNow = false;
};

// In the order of the files' paths, each file once.
const std::vector<TRestartEntry>& GetRestartList();
void ClearRestartList();
void ScheduleDeleteAtRestart(const std::string& path);
// Drops the entries whose target is the path, with their waiting copies.
void DropRestartEntriesFor(const std::string& target);
// Drops every replacement with its waiting copy: a run taken back installs nothing more.
void DropWaitingCopies();

// Expands the source (else the alternate source) into a copy beside the target
// destinationFolder/fileName and adds the replacement to the list; true at once when the
// list holds that copy already. "Error creating temporary file" when the copy fails.
bool ExpandFile(const std::string& source, const std::string& alternateSource, const std::string& destinationFolder,
                TFileStamp stamp, bool tryNow, const std::string& fileName);

// Carries out every entry: the copy renamed over its target, or the file deleted. In a
// removal forced before a new installation, the entries not to be tried at once are
// dropped instead. Each failure is reported; the entries carried out leave the list.
bool WriteRestartRenames();
