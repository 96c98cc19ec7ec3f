#pragma once
// The tie between a label or stock view, its document's label and the MDI child window
// that frames the view: the label is reached through the document's data, and the
// status bar fields and rulers through the child. Without a child the texts and rulers
// go nowhere.
#include <string>

class TCommonDocData;
class TDocument;
class TLabel;
class TChildLink;

class TCommonViewData {
public:
    explicit TCommonViewData(TDocument& document);

    // The label (null once the document let it go); with `showPrinter` its printer's
    // name goes into the status bar first.
    TLabel* GetLabel(bool showPrinter = false) const;
    // Binds the label to its printer again with a full re-layout, then repaints the rulers.
    void RefreshLabel();

    void SetStatusText(const std::string& text);
    void SetDocumentText(const std::string& text);
    void SetHintText(const std::string& text);
    void ShowModified(bool modified);
    void ShowPosition(double x, double y, int unit);
    void InvalidateRulers();
    // The view's scroll ranges and positions go to the rulers, which redraw.
    void SetRulerMarks(int xRange, int yRange, int xPos, int yPos);

    void SetChild(TChildLink* child) { Child = child; }
    TChildLink* GetChild() const { return Child; }

private:
    TChildLink* Child = nullptr;
    TCommonDocData* DocData;
};
