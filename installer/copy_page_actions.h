#pragma once
// The two action kinds the copying page carries out itself, each for the items directly
// below the tree's root: CONDITIONALINSTALL (before the copy: an item follows a machine
// key) and INSTALLFONT (after it: a font of the item made available to the user).
#include <string>

// For each such action [key][value name][path tail]: when the machine key opens (never
// created), the item is selected and installed to the value's folder plus the tail;
// otherwise it is deselected. A parameter list of another length ends the pass.
void RunConditionalInstallActions();
// For each such action [\font file] of a selected item: the item's font file copied into
// the user's font folder and recorded in the install log. A parameter list of another
// length ends the pass.
void RunInstallFontActions();
// $XDG_DATA_HOME/fonts when set; otherwise /usr/local/share/fonts for root, else ~/.local/share/fonts.
std::string UserFontFolder();
// The install log's kind for a font file the installer placed.
inline constexpr const char* kLoggedFont = "FONT";
