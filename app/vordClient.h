#pragma once
// The MDI client of the main frame. Every open label or stock document shows in one
// of its child windows (vordChild); it owns the workspace commands that act on all of
// them (label set-up, grid, data preview, arranging the children).
#include "services/TCommandTarget.h"

#include <QMdiArea>
#include <QPointer>

#include <functional>

#include <vector>

class TLabel;
class vordChild;
class vordView;
struct TPrintRequest;

// The child window of `parent` (a direct child) under a point given in screen
// coordinates; null when the point lies on no child.
QWidget* FindChildAtPoint(QWidget* parent, QPoint screenPoint);

class vordClient : public QMdiArea, public TCommandTarget {
public:
    enum : int {
        CmLabelSetupId = 113,
        CmLanguageId = 118,
        CmSnapToGridId = 122,
        CmShowGridId = 123,
        CmDataPreviewOffId = 165,
        CmDataPreviewOnId = 166,
        CmDownloadId = 146,
        CmFilePrintId = 24337,
        CmPrinterSetupId = 24338,
        CmFilePrintPreviewId = 24340,
        CmPrinterPropertiesId = 24342,
        // The window library's MDI commands.
        CmCascadeChildrenId = 24361,
        CmTileChildrenId = 24362,
        CmTileChildrenHorizId = 24363,
        CmArrangeIconsId = 24364,
        CmCloseChildrenId = 24365,
    };
    // Mouse mode of a label view while values are typed on the label.
    static constexpr int TypingOnLabelMode = 19;

    explicit vordClient(QWidget* parent = nullptr);
    ~vordClient() override;

    // A menu print or test run with values typed on the label runs.
    bool OnLabelProduction = false;
    // Views opened in the client; the application's view notifications count it.
    int ChildCount = 0;

    vordChild* GetActiveChild() const;
    // Adds a new child and shows it maximised or normal, never minimised; a normal child
    // takes two thirds of the client area.
    void ShowChild(vordChild& child, bool maximized);
    // Whether the children are shown maximised: as the active child last was, maximised
    // or normal. The child activated next is shown that way too.
    bool ChildrenMaximized = true;
    // A child going away, while it is still whole: when it was the active one it is
    // deactivated now, so that the client never reaches it again.
    void ChildClosing(vordChild& child);
    std::vector<vordChild*> GetChildren() const;

    void RepaintChildren();
    void ForwardSettingChange(const char* section);
    void CascadeChildren();
    void TileChildren(bool horizontal = false);
    // Lines the minimised children up along the bottom of the client area, left to right
    // and row above row; the other children stay where they are.
    void ArrangeIcons();

    void CmLabelSetup();
    void CeLabelSetup(TCommandEnabler& enabler);
    // The language dialog; the chosen language takes effect at the next start.
    void CmLanguage();
    void CmSnapToGrid();
    void CeSnapToGrid(TCommandEnabler& enabler);
    void CmShowGrid();
    void CeShowGrid(TCommandEnabler& enabler);
    void CmDataPreview(int mode);
    void CeDataPreview(TCommandEnabler& enabler, int mode);

    // Printing from the menu (vordClient_print.cpp): the print and the test run loop on
    // the print dialog until it is left without OK.
    void CmFilePrint();
    void CmFilePrintPreview();
    // File > Test Run over the label of `view` (nothing without one).
    void TestRun(vordView* view);
    // The test run: run mode 2 from the menu, 3 for a job's PRINT against the active
    // label. Raises TXOwl 6515 when the operator left it or it failed on the way.
    void SimulatePrint(vordView* view, TLabel& label, TPrintRequest& request, int mode);
    void CmPrinterSetup();
    void CmPrinterProperties();
    void CePrint(TCommandEnabler& enabler);
    void CePrinterSetup(TCommandEnabler& enabler, int id);
    // The export for a stand-alone printer and its downloader.
    void CmDownload();
    void DownloadLabel();
    void CeDownload(TCommandEnabler& enabler);
    // The print dialog's keep-values box, kept for the whole run.
    bool KeepPromptValues = false;

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void EvSysColorChange();
    void ZoomChildren();
    // The size of a child that is shown normal: two thirds of the client area.
    QSize NormalChildSize() const;
    void ChildActivated(QMdiSubWindow* window);

    // The print dialog over the label of `view` shown again after each run of `run` (true
    // when it came to its end) until it is left without OK; then the command values are
    // released. False without a label view.
    bool LoopOnPrintDialog(vordView* view, int dialogMode,
                           const std::function<bool(vordView&, TLabel&, TPrintRequest&)>& run);
    // The active child's label view, or null.
    vordView* GetActiveLabelView() const;
    bool IsPrintingBusy() const;
    // After a command's print dialogs: the values of SET go back to their variables'
    // own kind and lifetime.
    static void ReleaseCommandValues(TLabel& label);

    QPointer<vordChild> LastActive;
};
