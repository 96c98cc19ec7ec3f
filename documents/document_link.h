#pragma once
// What the application shell needs of the document manager and of the views it makes.
// The documents subsystem implements these two interfaces; the shell never sees its
// classes.
#include <string>

class QWidget;
class TLabel;
class TChildLink;

// A label view or a stock view, as the shell frames it in an MDI child window.
class TViewLink {
public:
    virtual ~TViewLink() = default;

    // The view's own window; the MDI child shows it as its client window. When it is
    // destroyed, its child window goes too.
    virtual QWidget* GetWindow() = 0;
    virtual bool IsLabelView() const = 0;
    // The identity of the view's document (the same for every view of it).
    virtual const void* GetDocumentId() const = 0;
    // The document's path; empty for a new document.
    virtual std::string GetDocumentPath() const = 0;
    virtual std::string GetTitle() const = 0;
    virtual bool IsDocumentModified() const = 0;
    virtual TLabel* GetLabel() = 0;

    // Attaches the view's data to its child window (may throw TXOwl).
    virtual void AttachToChild(TChildLink& child) = 0;
    // Recalculates the label's layout and repaints the rulers.
    virtual void RefreshLabel() = 0;
    // Marks the label unusable after its view failed to open.
    virtual void DiscardLabel() = 0;
    // Closes the document (it goes with its views).
    virtual void CloseDocument() = 0;
    // Asks the document whether its window may close now (it may ask to save).
    virtual bool CanClose() = 0;

    // Checks the label's objects against the label and the printer.
    virtual void CheckObjects() = 0;
    // -2: the label's own unit; -1: the next of the four units.
    virtual void SetUnit(int unit) = 0;
    virtual int GetLabelUnit() const = 0;
    // The label's printer name into the status bar; with `pageInfo` its page information
    // and what its selection is too.
    virtual void ShowLabelStatus(bool pageInfo) = 0;
    // Sets the scroll range and position for the label (keeping the position).
    virtual void SetupScroller() = 0;
    virtual void ZoomToLabel() = 0;
    virtual void ZoomToPage() = 0;
    // The label view's mouse mode (19 while values are typed on the label); 0 for a stock view.
    virtual int GetMouseMode() const = 0;
    // Runs the label set-up wizard on the label.
    virtual void LabelSetup() = 0;
    // The label objects take the variables' values again (data preview on or off).
    virtual void UpdateVariableValues() = 0;
    // A change of system settings: "windows", "devices" or "clear cache".
    virtual void SettingChange(const char* section) = 0;
};

// The document manager.
class TDocumentManagerLink {
public:
    virtual ~TDocumentManagerLink() = default;

    // The view of the open document with this path; null when none is open.
    virtual TViewLink* FindDocumentView(const std::string& path) = 0;
    // Opens the file with the template that matches it, in a new view, read-only when
    // asked (or when the file is write-protected); false when no template matches
    // (nothing is opened).
    virtual bool OpenDocument(const std::string& path, bool readOnly) = 0;
    // Whether every document may close (each may ask to save).
    virtual bool CanClose() = 0;
};
