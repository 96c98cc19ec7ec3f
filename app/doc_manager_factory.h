#pragma once
// The designer's document manager as the application makes it at start-up: the
// document templates in their order, every new view framed in an MDI child of the
// application, and the application's answers to the documents and views.
#include <memory>

class TDocumentManagerLink;
class vordApp;

// The manager in MDI mode with saving always enabled, for vordApp::SetDocManagerFactory.
std::unique_ptr<TDocumentManagerLink> MakeDocManager(vordApp& app);
