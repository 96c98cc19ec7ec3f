#pragma once
// The phases after the copy: the registry phase (every item's actions), the icons phase
// (program groups, shortcuts and the uninstall shortcut) and the two walks after it
// (SUBDIR folders; REGLOG, REGDELETELOG, REGEXECINSTALL, REGEXECDELETE, REGISTEROCX).
#include "copy_engine.h"

#include <string>

struct TItemNode;

bool RunActions(const TCopyCallback& callback);
bool CreateGroupsAndIcons(const TCopyCallback& callback);
bool CreateSubdirFolders();
bool RunPostInstallActions();

// The command a REGEXECDELETE of the item stands for: its program (the first word,
// which lies in the item's folder) as a full path in double quotes, then its arguments,
// each word quoted where needed. False when the program would lie outside the folder.
bool ExecDeleteCommand(TItemNode* item, const std::string& params, std::string& command);
