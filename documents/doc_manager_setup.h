#pragma once
// The designer's document manager as the application makes it at start-up: the three
// document templates in their order, every new view framed in an MDI child of the
// application, and the application's answers to the documents and views.
#include <memory>

class TDocumentManagerLink;
class vordApp;
class vordDocManager;

// "vord.Document.1" (*.lbl), "vord.Stock.1" (*.stk, hidden) and "vord.Document.2"
// (*.lbt, hidden), each starting in its folder of the settings.
void RegisterDocTemplates(vordDocManager& manager);

// The manager in MDI mode with saving always enabled, for vordApp::SetDocManagerFactory.
std::unique_ptr<TDocumentManagerLink> MakeDocManager(vordApp& app);
