#pragma once
// The designer's document templates, as the document manager registers them.
#include <string>

class vordDocManager;

// "vord.Document.1" (*.lbl), "vord.Stock.1" (*.stk, hidden) and "vord.Document.2"
// (*.lbt, hidden), each starting in its folder of the settings.
void RegisterDocTemplates(vordDocManager& manager);
// Points the templates at the labels and stocks folders of the settings; again once they are read.
void SetTemplateFolders(vordDocManager& manager);

// The id of the designer's template whose file filter the name matches, as the
// manager's MatchTemplate matches it (hidden ones too): the end of the name, without
// regard to case. Null for a name of no file the designer opens. Roads that pick files
// before a manager is asked (the command line) ask this.
const char* DocTemplateIdOfName(const std::string& path);
// The designer's file types for a message: "*.lbl (VordLabel Label), ...".
std::string DocFileTypesText();
