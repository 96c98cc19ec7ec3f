#pragma once
// The status bar at the bottom of the main frame: from left to right the document,
// the printer, the message area, the cursor position and the modified mark. The four
// fields always show the state of the active label window: every setter that names a
// child window ignores calls for any other child than the active one.
#include <QFont>
#include <QStatusBar>

#include <string>

class QLabel;
class vordChild;

class TVordStatusBar : public QStatusBar {
public:
    enum TBorderStyle { Plain, Raised, Recessed, Embossed };
    enum TField { PositionField = 1, ModifiedField = 2, PrinterField = 3, DocumentField = 4 };
    // Field widths in characters; the position field is as wide as its widest text.
    static constexpr int ModifiedWidth = 2, PrinterWidth = 15, DocumentWidth = 15;
    // Texts are cut to these lengths (the fields' buffers less their terminator).
    static constexpr int MaxDocumentText = 255, MaxPositionText = 27;
    // The commands a double-click posts to the main window.
    static constexpr int PrinterSetupCommand = 24342, DocumentCommand = 178;

    // The designer makes it recessed, without mode indicators, in "MS Sans Serif" 8 pt.
    TVordStatusBar(QWidget* frame, TBorderStyle border, unsigned modeIndicators, const QFont& font);

    void SetActiveChild(vordChild* child) { ActiveChild = child; }
    vordChild* GetActiveChild() const { return ActiveChild; }

    void SetPosition(vordChild* child, double x, double y, int unit);
    void SetModified(vordChild* child, bool modified);
    void SetPrinterText(vordChild* child, const char* text);
    void SetDocumentText(vordChild* child, const char* text);
    void SetMessage(vordChild* child, const char* text);
    // The message area alone, for menu and button hints.
    void SetText(const std::string& text);
    // Empties the message area and the four fields, whatever the active child.
    void Clear();

    // What a field shows (Windows-1252); 0 is the message area.
    std::string GetFieldText(int field) const;
    QLabel* Field(int field) const;

    // The texts the fields take.
    static std::string PositionText(double x, double y, int unit);
    static std::string DocumentText(const std::string& text);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* MakeField(TBorderStyle border, int characters, bool stretch);
    void FitFields();
    // The room a field's frame and margins take beside its text.
    static int FieldPadding(const QLabel& field);
    void SetField(QLabel* field, const std::string& text);

    vordChild* ActiveChild = nullptr;
    QLabel* Message = nullptr;
    QLabel* Position = nullptr;
    QLabel* Modified = nullptr;
    QLabel* Printer = nullptr;
    QLabel* Document = nullptr;
};
