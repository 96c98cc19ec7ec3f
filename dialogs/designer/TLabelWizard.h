#pragma once
// The label set-up wizard: the printer a label is bound to, roll or sheet media, the
// paper, and the size, margins, gaps and count of the labels, with a preview of the
// page that is crossed out while the labels do not fit. It works on its own printer
// object and a transfer record, and writes into the label only when Finish is accepted.
#include "controls/TUnit.h"
#include "controls/widgets/TWizzard.h"
#include "printing/TVordPrinter.h"
#include "platform/TComboBoxData.h"
#include "platform/geometry.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCheckBox;
class TComboBox;
class TExNumEdit;
class TLabel;
class TLabelButton;
class TLabelSettings;
class TRadioButton;
class TStockFiles;
class TUnitEdit;

// The values of the transferring controls, in the order the controls are made.
struct TLabelWizardXfer {
    TComboBoxData PrinterList;
    uint16_t UseDefaultPrinter = 0;
    uint16_t OptimizeCopies = 0;
    TComboBoxData PaperList;
    TUnit PageWidth, PageHeight;
    uint16_t SingleLabels = 0;
    uint16_t Sheets = 0;
    TUnit OffsetX, OffsetY;
    TUnit SheetLabelWidth, SheetLabelHeight;
    TUnit SheetGapX, SheetGapY;
    int32_t Across = 1, Down = 1;
    TUnit Margin;
    TUnit RowLabelWidth, RowLabelHeight;
    TUnit RowGap;
    int32_t RowCount = 1;
    uint16_t MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
};

// One entry of the paper list, in tenths of a millimetre, portrait.
struct TWizardPaper {
    int16_t Code = 0;
    TSize Size;
    std::string Name;
};

// The paper list a printer's answers give: one "Custom" entry with the DEVMODE's code
// and size when it names no papers; otherwise its papers, where a standard paper
// (codes 1 to 40) reported within a millimetre of its size takes the exact size.
std::vector<TWizardPaper> MakePaperList(const std::vector<int16_t>& codes, const std::vector<TSize>& sizes,
                                        const std::vector<std::string>& names, int16_t devModeCode,
                                        TSize devModeSize);

class TLabelWizard : public TWizzard {
    Q_OBJECT

public:
    static constexpr int FrameTemplate = 44, WizardHelpId = 61;
    enum { PrinterPage = 0, MediaPage = 1, StockPage = 2, PaperPage = 3, RollPage = 4, SheetPage = 5 };
    // Controls.
    static constexpr int PrinterListId = 201, UseDefaultId = 202, PropertiesId = 203, PaperListId = 204,
                         PageWidthId = 205, PageHeightId = 206, SingleLabelsId = 207, SheetsId = 208,
                         OffsetXId = 209, OffsetYId = 210, SheetWidthId = 211, SheetHeightId = 212,
                         SheetGapXId = 213, SheetGapYId = 214, AcrossId = 215, DownId = 216, MarginId = 217,
                         RowWidthId = 218, RowHeightId = 219, RowGapId = 220, RowCountId = 221, RollUnitId = 222,
                         SheetUnitId = 223, LoadStockId = 224, RollPreviewId = 227, SheetPreviewId = 228,
                         MarginTopId = 235, MarginBottomId = 236, MarginLeftId = 237, MarginRightId = 238,
                         OptimizeCopiesId = 239;
    // Texts and messages.
    static constexpr int CaptionText = 1207, UnitNameText = 7579, StockOpenTemplate = 1001;
    static constexpr int OffsetMessage = 1005, GapMessage = 1006, LabelSizeMessage = 1007, NoFitMessage = 1008,
                         StockPaperMessage = 1019;
    static constexpr int16_t UserPaper = 256;

    TLabelWizard(TWindow* parent, TLabel* label, tagCATEGORYDEF* pages, tagV3WIZSECTION* sections, int count,
                 int* bitmapIds, const TModule* bitmapModule, TResId resId, const TModule* module);
    ~TLabelWizard() override;

    void SetNewLabel(bool newLabel) { NewLabel = newLabel; }
    // Where stocks are loaded from; without it no stock can be loaded.
    void SetStockFiles(TStockFiles* stockFiles) { StockFiles = stockFiles; }

    void SetupWindow() override;
    bool CanClose() override;
    void ChangeProperty() override;
    int GetNextPage(int page) override;
    bool CanFinish() override { return true; }
    bool HasNextPage() override;

    void ApplyPrinterSelection();
    void UpdatePageSize();
    void PaperChanged();
    void PageSizeChanged();
    void DefaultPrinterChanged();
    void ShowPrinterProperties();
    void NextUnit();
    void SwapAxes();
    void FitLabels();
    void UpdateSingleLabel();
    void UpdateSheet();
    void UpdatePreview();
    // Takes the printer, paper and layout of a stock chosen in the stock open dialog.
    void LoadStock();

    const TLabelWizardXfer& GetXfer() const { return Xfer; }
    TVordPrinter& GetWorkingPrinter() { return *Printer; }
    int GetUnit() const { return Unit; }
    bool IsLayoutInvalid() const { return LayoutInvalid; }
    const std::vector<TWizardPaper>& GetPapers() const { return Papers; }
    TPoint GetMinExtent() const { return MinExtent; }
    TPoint GetMaxExtent() const { return MaxExtent; }
    const QImage& GetPreviewBitmap() const { return PreviewBitmap; }

protected:
    TLabel* Label;
    std::unique_ptr<TVordPrinter> Printer;
    int Unit;
    bool Landscape = false;
    TPoint MinExtent, MaxExtent;
    std::vector<TWizardPaper> Papers;
    TUnit CornerRadiusX, CornerRadiusY;
    QImage PreviewBitmap;
    std::unique_ptr<TLabel> PreviewLabel;
    bool NewLabel = true;
    bool Reloading = false;
    bool PreviewApply = false;
    bool JumpToLabelPage = false;
    bool PaperListFilled = false;
    bool LayoutInvalid = false;

private:
    // The steps of set-up, printer selection and the close check.
    void TakeFieldsFromLabel();
    // The page history as if Next had led from the printer page to the current page.
    void WalkToCurrentPage();
    static bool HasNextPageOf(int page);
    void TakeMarginFromLabel();
    void TakePhysicalPage(DEVMODE& devMode);
    void TakeOwnDriver();
    void TakeResolution();
    void TakeExtents();
    void SetMediaButtons();
    void FillPaperList();
    bool Validate();
    // Writes the fields into the label; true when any of its lengths, counts or unit changed.
    bool WriteLabel();
    // The label's fields as the wizard's fields `x` give them, on a paper of that code.
    void WriteFields(TLabelSettings& s, const TLabelWizardXfer& x, int16_t paperCode) const;
    void WriteRollOffsets(TLabelSettings& s, const TLabelWizardXfer& x, int16_t paperCode) const;
    int16_t SelectedPaperCode() const;
    // Binds the label to the working printer, laid out again unless nothing changed.
    void BindPrinter(bool relayout);

    void ReadControls();
    void WriteControls();
    void CaptionUnitButtons();
    // The run of the labels across and down, 1/1000 cm, as the chosen media lays them out.
    TSize SheetRun() const;
    TSize RollRun() const;
    bool MarginInX() const;
    int SelectedPaper() const;
    int ResolutionX() const;
    int ResolutionY() const;
    TUnit LengthX(int32_t internal) const;
    TUnit LengthY(int32_t internal) const;
    std::vector<TUnitEdit*> UnitEdits() const;
    std::vector<TUnit*> UnitFields();
    bool Refuse(int message, int fieldId);

    // The stock's printer binding into the working printer; false (message 1019) when the
    // printer does not offer the stock's paper. `turned`: the stock lies the other way.
    bool TakeStockPrinter(TLabel& stock, bool& turned);

    TLabelWizardXfer Xfer;
    // The fields, unit and paper as taken from the label: Finish writes what differs.
    TLabelWizardXfer Taken;
    int TakenUnit = 0;
    int16_t TakenPaperCode = -1;
    TStockFiles* StockFiles = nullptr;
    // The resolution the last printer selection's context gave.
    int PrinterResX = 300, PrinterResY = 300;
    TComboBox* printerList_;
    TCheckBox* useDefault_;
    TCheckBox* optimizeCopies_;
    TComboBox* paperList_;
    TUnitEdit* pageWidth_;
    TUnitEdit* pageHeight_;
    TRadioButton* singleLabels_;
    TRadioButton* sheets_;
    std::vector<TUnitEdit*> sheetEdits_;  // 209 to 214
    TExNumEdit* across_;
    TExNumEdit* down_;
    TUnitEdit* margin_;
    TUnitEdit* rowWidth_;
    TUnitEdit* rowHeight_;
    TUnitEdit* rowGap_;
    TExNumEdit* rowCount_;
    TRadioButton* marginLeft_;
    TRadioButton* marginTop_;
    TRadioButton* marginRight_;
    TRadioButton* marginBottom_;
    TLabelButton* rollPreview_;
    TLabelButton* sheetPreview_;
};
