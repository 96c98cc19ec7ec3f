#pragma once
// The steps of a removal, in the order the copy page runs them. Everything removed is
// found through the install log, which anyone can edit, so each step touches only what
// this installation made: files below the folders the loaded script installs to,
// unchanged since they were installed; folders the log lists, when empty; programs and
// modules only when the script names them and the log lists them as installed.
#include <string>

// Empties the folder list and forgets the shared-file answer; remembers the folders the
// log lists, the only ones a removal may delete.
void ClearUninstallLists();
bool UndoRegistryEntries();
bool DeleteOtherEntries();
bool DeleteIconsAndGroups();
bool DeleteInstalledFiles();
bool RestoreBackupFiles();
bool DeleteInstalledFolders();
bool DropRemovedBlocks();
bool RemoveEmptyFolders();
// After a remove-all: the installer's own files and its set-up folder (a running
// program's file can be deleted here, so nothing waits for the installer to end).
bool RemoveSetupFiles();

// The shared-file answer: 0 none yet, else MyMessage::mrOk (All) or mrCancel (None).
int GetSharedFileAnswer();
