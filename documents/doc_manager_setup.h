#pragma once
// The designer's document templates, as the document manager registers them.
class vordDocManager;

// "vord.Document.1" (*.lbl), "vord.Stock.1" (*.stk, hidden) and "vord.Document.2"
// (*.lbt, hidden), each starting in its folder of the settings.
void RegisterDocTemplates(vordDocManager& manager);
// Points the templates at the labels and stocks folders of the settings; again once they are read.
void SetTemplateFolders(vordDocManager& manager);
