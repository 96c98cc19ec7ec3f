#pragma once
// The steps of a removal, in the order the copy page runs them. Everything removed is
// found through the install log, wherever the installation put it, and each step touches
// only what the log says this installation made: the files it lists, inside their own
// folders and unchanged since they were installed; folders the log lists, when empty;
// originals the log lists as backed up, put back into a folder of its files; programs and
// modules only when the script names them and the log lists them as installed.
#include <string>

// Empties the folder list and forgets the shared-file answer; remembers the folders and
// files the log lists, the only ones a removal may delete or restore.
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
