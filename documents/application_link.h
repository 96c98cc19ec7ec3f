#pragma once
// What the document manager and the views need of the application object: its print
// state, the help mode of the file commands, the MDI client's busy flag and the
// frame's tools and edge windows. The application registers its link at start-up;
// without one nothing prints, no help mode is on and the client is never busy.
class QWidget;
class TCommandTarget;
class TLabel;

class TApplicationLink {
public:
    virtual ~TApplicationLink() = default;

    // The count of running print runs and print sessions.
    virtual int GetPrintsRunning() const = 0;
    // Set while a print run prints (a view then paints nothing outside on-label
    // prompting, refuses editing and refuses to close).
    virtual bool IsPrinting() const = 0;
    // The MDI client's busy flag.
    virtual bool IsClientBusy() const = 0;
    // In the help mode of a menu item (F1): ends it, shows the help topic of the
    // command and answers true; otherwise false and the command runs.
    virtual bool ShowCommandHelp(int commandId) = 0;
    // The toolbox shows the tool a view's mode or command took as pressed.
    virtual void PressPointerTool() = 0;
    virtual void PressRectangleTool() = 0;
    virtual void PressLineTool() = 0;
    virtual void PressInverseTool() = 0;
    virtual void PressTextTool() = 0;
    virtual void PressSpareTool() = 0;
    virtual void PressPictureTool() = 0;
    virtual void PressBarcodeTool() = 0;
    virtual void NotifyZoomTool() = 0;
    // A label view is going: the frame's edge windows forget it.
    virtual void ViewClosing(QWidget* view) = 0;
    // The view's child window got or lost the focus: the status bar follows it.
    virtual void ChildFocusChanged(QWidget* view, bool gained) = 0;
    // The selection or the label of the active view changed: the control bars follow.
    virtual void ControlBarsChanged(TLabel& label) = 0;
    // A label's printer changed: the control bars fill their lists again when next asked.
    virtual void ControlBarsStale() {}
    // The windows a label view passes commands on to; null while they are absent. The
    // variables window is made and shown when it has no window yet.
    virtual TCommandTarget* GetMdiClient() { return nullptr; }
    virtual TCommandTarget* GetDatabaseBar() { return nullptr; }
    virtual TCommandTarget* OpenVariablesWindow() { return nullptr; }
};

void SetApplicationLink(TApplicationLink* link);
TApplicationLink* GetApplicationLink();

// The same questions, answered as without a link when none is registered.
int PrintsRunning();
bool IsPrinting();
bool IsClientBusy();
bool ShowCommandHelp(int commandId);
