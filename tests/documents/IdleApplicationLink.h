#pragma once
// The application's answers to the documents and views when nothing prints and no
// tool, bar or help mode listens; a test overrides only what it watches.
#include "documents/application_link.h"

class IdleApplicationLink : public TApplicationLink {
public:
    int GetPrintsRunning() const override { return 0; }
    bool IsPrinting() const override { return false; }
    bool IsClientBusy() const override { return false; }
    bool ShowCommandHelp(int) override { return false; }
    void PressPointerTool() override {}
    void PressRectangleTool() override {}
    void PressLineTool() override {}
    void PressInverseTool() override {}
    void PressTextTool() override {}
    void PressSpareTool() override {}
    void PressPictureTool() override {}
    void PressBarcodeTool() override {}
    void NotifyZoomTool() override {}
    void ViewClosing(QWidget*) override {}
    void ChildFocusChanged(QWidget*, bool) override {}
    void ControlBarsChanged(TLabel&) override {}
};
