#pragma once
// The #Name macros of the installer's texts: a number sign and a name whose value comes
// from the script's section of the current language, else from [SETUP]; "##" is "#".
#include <string>

class QWidget;

// The value of one name: the key of the language section when that section has it
// (whatever its value), else the key of [SETUP], else the name itself; empty without a
// script or a name.
std::string LookupMacro(const std::string& name);
// Every macro replaced. A "DlgName" left over (no script defines the product name) is cut
// out with the character before it, and the rest of the text stays whole.
std::string ExpandMacros(const std::string& text);
// ExpandMacros over the text of every label below the control.
void ExpandLabelMacros(QWidget* control);
