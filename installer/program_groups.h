#pragma once
// Program groups and shortcuts as freedesktop menu entries. A group is a folder below
// the "Programs" folder (per user) or "Common Programs" folder (all users), a menu merge
// file that shows it as a submenu and a directory entry that names it; a shortcut is a
// .desktop file in the group's folder or on the desktop. The name "DESKTOP" (any case)
// stands for the desktop.
//
// The folders are the store's shell-folder values when set, else the XDG ones:
// $XDG_DATA_HOME/applications, /usr/local/share/applications and the desktop folder.
#include <string>
#include <vector>

struct TProgramGroupEntry {
    std::string Name;
    bool Common = false;
};
// Sorted by name without regard to case; duplicates kept.
using TProgramGroupList = std::vector<TProgramGroupEntry>;

// No current group, as when the installer starts.
void ResetProgramGroups();

// Every folder of the personal, then the common programs folder whose name does not
// begin with ".".
bool EnumProgramGroups(TProgramGroupList& list);
// The position of the group (names without regard to case), with the number of
// shortcuts in its folder; -1 when there is none.
int FindProgramGroup(const TProgramGroupList& list, const std::string& name, bool common, int& itemCount);

// Makes the group current, creating it when asked.
bool CreateProgramGroup(const std::string& name, bool common, bool create);
bool DeleteProgramGroup(const std::string& name, bool common, bool onlyIfEmpty);
// Replaces any shortcut of the same name in the current group (or on the desktop).
bool AddProgramItem(const std::string& target, const std::string& arguments, const std::string& itemName,
                    bool onDesktop, int iconIndex);
bool DeleteProgramItem(const std::string& itemName, bool onDesktop);

// Brings the desktop's caches of the data folders that hold the menu entries (personal,
// and common where this run makes common groups) up to date after entries came or went.
void UpdateMenuDatabases();

// The group a script names: an empty group or "*GROUP*" is the script's DEFAULTGRP.
std::string ScriptGroup(const std::string& group);
// The shortcut's file name: the whole caption with "/" made "_", then ".desktop".
std::string ShortcutFileName(const std::string& itemName);
// The folder a group's shortcuts go to, or the desktop folder.
std::string ProgramGroupFolder(const std::string& name, bool common);
