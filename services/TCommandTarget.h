#pragma once
// An object with a response table: it carries out commands by id and answers their
// enablers. Both return true when the table held an entry for the id.
class TCommandEnabler;

class TCommandTarget {
public:
    virtual ~TCommandTarget() = default;
    virtual bool DispatchCommand(int id) = 0;
    virtual bool DispatchEnabler(TCommandEnabler& enabler) = 0;
};

// The main frame: a command sent to it goes down its chain of handlers (the active
// view, its child window, the MDI client, the frame, the application) until one
// takes it.
class TCommandWindow {
public:
    virtual ~TCommandWindow() = default;
    virtual bool RouteCommand(int id) = 0;
    virtual void RouteEnabler(TCommandEnabler& enabler) = 0;
    // Shows the status-bar hint of a command in the message area; -1 clears it.
    virtual void ShowHint(int id) = 0;
};
