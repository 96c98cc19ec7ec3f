/*
 * Lets the operator choose a printer, a paper and the arrangement of labels on it, and stores the
 * result in a label. Handlers read the controls into Xfer, change it and write it back. Printer is
 * a working copy: ApplyPrinterSelection takes paper list, extents, resolution and orientation from
 * it, and BindPrinter hands it to the label when CanClose accepts. Papers holds upright sizes in
 * tenths of a millimetre, while Xfer's internal lengths are hundredths and turned when Landscape
 * is set. UpdatePreview and LoadStock point Label at another label for a while and must put it
 * back.
 */
#include "TLabelWizard.h"

#include "TLabelButton.h"
#include "TStockFiles.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "controls/FileSpec.h"
#include "controls/widgets/TExNumEdit.h"
#include "controls/widgets/TUnitEdit.h"
#include "documents/TLabelOpenDialog.h"
#include "documents/TStockDocument.h"
#include "printing/TSVisor.h"
#include "printing/printer_properties.h"
#include "printing/printer_table.h"
#include "label/TLabel.h"
#include "platform/DevModeBlock.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TDC.h"
#include "platform/TBrush.h"
#include "platform/TPen.h"
#include "platform/TRadioButton.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/message_service.h"
#include "platform/nocase.h"
#include "platform/own_driver.h"
#include "platform/print_dc.h"
#include "platform/printers.h"
#include "platform/window_styles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Extents DeviceCapabilities leaves untouched keep this mark.
constexpr int32_t kUnanswered = -987;
// The extents of a printer that does not answer, tenths of a millimetre.
constexpr TPoint kDefaultMinExtent{100, 100};
// In tenths of a millimetre, so 14140 is 1414 mm; TakeExtents divides by 100 and gives the page
// edits a range of 1.0 to 141.4 cm.
constexpr TPoint kDefaultMaxExtent{14140, 14140};
// A standard paper reported within a millimetre of its size is that paper.
constexpr int kSnapTolerance = 10;
// MakePaperList dereferences the answer of StandardPaperExtent for codes 1 up to this one, so the
// bound must not pass the codes that function knows.
constexpr int kLastStandardPaper = 40;
// DC_PAPERNAMES fills fixed slots of 64 characters, and a name that uses its whole slot has no
// terminating zero.
constexpr size_t kPaperNameSize = 64;
// Names from the printer list are cut to this length before they are compared with the working
// printer's device name.
constexpr size_t kPrinterNameSize = 64;
constexpr int kMaxCount = 1000;
// Labels may stand out of the page by a hundredth of a millimetre: a page measured in
// printer dots rounds up to it.
constexpr int32_t kPageRounding = 1;

// Tenths of a millimetre as the wizard's 1/1000 cm lengths.
int32_t FromTenths(int32_t tenths) { return tenths * 10; }

// Fitting subtracts labels from the page and may come out below zero. Such a rest becomes 0, and
// the next round of the fitting then takes from another field.
int32_t NonNegative(int64_t value) { return value < 0 ? 0 : static_cast<int32_t>(value); }

// Asks the control itself, not Xfer, so the answer holds even when ReadControls has not run since
// the last click.
bool IsChecked(const TRadioButton* button) { return button->isChecked(); }

}  // namespace

// Builds the list from three parallel answers of the printer driver. A reported size less than 10
// tenths off the standard extent is replaced by it, each axis on its own: with a standard width of
// 2100, a reported 2095 becomes 2100, while 2090 stays as it is.
std::vector<TWizardPaper> MakePaperList(const std::vector<int16_t>& codes, const std::vector<TSize>& sizes,
                                        const std::vector<std::string>& names, int16_t devModeCode,
                                        TSize devModeSize) {
    // The shortest answer sets the count, so no index runs past one of the three lists. With
    // nothing usable the DEVMODE's own paper becomes the sole entry, which keeps the result from
    // being empty; FillPaperList relies on that when it takes the first entry.
    const size_t count = std::min({codes.size(), sizes.size(), names.size()});
    if (count == 0) return {{devModeCode, devModeSize, "Custom"}};
    std::vector<TWizardPaper> papers;
    for (size_t i = 0; i < count; ++i) {
        TWizardPaper paper{codes[i], sizes[i], names[i]};
        if (paper.Code >= 1 && paper.Code <= kLastStandardPaper) {
            const auto standard = platform::StandardPaperExtent(paper.Code);
            if (std::abs(paper.Size.cx - standard->width) < kSnapTolerance) paper.Size.cx = standard->width;
            if (std::abs(paper.Size.cy - standard->length) < kSnapTolerance) paper.Size.cy = standard->length;
        }
        papers.push_back(paper);
    }
    return papers;
}

// Creates the controls, ties them to the fields of Xfer, copies the label's printer set-up into
// the working printer and connects the handlers. Nothing is read from the printer driver here;
// that waits for SetupWindow.
TLabelWizard::TLabelWizard(TWindow* parent, TLabel* label, tagCATEGORYDEF* pages, tagV3WIZSECTION* sections, int count,
                           int* bitmapIds, const TModule* bitmapModule, TResId resId, const TModule* module)
    : TWizzard(parent, pages, sections, count, bitmapIds, bitmapModule, std::move(resId), module), Label(label),
      Printer(std::make_unique<TVordPrinter>()), Unit(label->Settings.LabelDimensions) {
    HelpId = WizardHelpId;
    auto unitEdit = [this](int id, bool withLabel) { return new TUnitEdit(this, id, withLabel, -1, -1, 0); };
    auto countEdit = [this](int id) { return new TExNumEdit(this, id, 0, 1, kMaxCount, 1, 0, 5, 0); };
    printerList_ = new TComboBox(this, PrinterListId);
    useDefault_ = new TCheckBox(this, UseDefaultId);
    optimizeCopies_ = new TCheckBox(this, OptimizeCopiesId);
    paperList_ = new TComboBox(this, PaperListId);
    pageWidth_ = unitEdit(PageWidthId, true);
    pageHeight_ = unitEdit(PageHeightId, true);
    singleLabels_ = new TRadioButton(this, SingleLabelsId);
    sheets_ = new TRadioButton(this, SheetsId);
    // The ids from OffsetXId to SheetGapYId must be consecutive and in the order offset, label
    // size, gap, x before y. The position in sheetEdits_ picks the field to bind further down, and
    // UpdateSheet finds the gap edits by subtracting OffsetXId.
    for (int id = OffsetXId; id <= SheetGapYId; ++id) sheetEdits_.push_back(unitEdit(id, false));
    across_ = countEdit(AcrossId);
    down_ = countEdit(DownId);
    margin_ = unitEdit(MarginId, false);
    rowWidth_ = unitEdit(RowWidthId, false);
    rowHeight_ = unitEdit(RowHeightId, false);
    rowGap_ = unitEdit(RowGapId, false);
    rowCount_ = countEdit(RowCountId);
    marginLeft_ = new TRadioButton(this, MarginLeftId);
    marginTop_ = new TRadioButton(this, MarginTopId);
    marginRight_ = new TRadioButton(this, MarginRightId);
    marginBottom_ = new TRadioButton(this, MarginBottomId);
    new TButton(this, RollUnitId);
    new TButton(this, SheetUnitId);
    new TButton(this, LoadStockId);
    rollPreview_ = new TLabelButton(this, RollPreviewId);
    sheetPreview_ = new TLabelButton(this, SheetPreviewId);

    Bind(printerList_, &Xfer.PrinterList);
    Bind(useDefault_, &Xfer.UseDefaultPrinter);
    Bind(optimizeCopies_, &Xfer.OptimizeCopies);
    Bind(paperList_, &Xfer.PaperList);
    Bind(pageWidth_, &Xfer.PageWidth);
    Bind(pageHeight_, &Xfer.PageHeight);
    Bind(singleLabels_, &Xfer.SingleLabels);
    Bind(sheets_, &Xfer.Sheets);
    // Same order as the control ids above; an entry out of place would bind an edit to another
    // edit's length.
    TUnit* sheetFields[] = {&Xfer.OffsetX,         &Xfer.OffsetY,   &Xfer.SheetLabelWidth,
                            &Xfer.SheetLabelHeight, &Xfer.SheetGapX, &Xfer.SheetGapY};
    for (size_t i = 0; i < sheetEdits_.size(); ++i) Bind(sheetEdits_[i], sheetFields[i]);
    Bind(across_, &Xfer.Across);
    Bind(down_, &Xfer.Down);
    Bind(margin_, &Xfer.Margin);
    Bind(rowWidth_, &Xfer.RowLabelWidth);
    Bind(rowHeight_, &Xfer.RowLabelHeight);
    Bind(rowGap_, &Xfer.RowGap);
    Bind(rowCount_, &Xfer.RowCount);
    Bind(marginLeft_, &Xfer.MarginLeft);
    Bind(marginTop_, &Xfer.MarginTop);
    Bind(marginRight_, &Xfer.MarginRight);
    Bind(marginBottom_, &Xfer.MarginBottom);

    // Names and DEVMODE go into the working printer, so trying out printers and properties leaves
    // the label's set-up alone until BindPrinter.
    const TPrintDialog::TData& own = label->Printer.GetSetup();
    Printer->GetSetup().SetDevNames(own.GetDriverName(), own.GetDeviceName(), own.GetOutputName());
    Printer->GetSetup().SetDevMode(own.GetDevModeBytes(), own.GetDevModeSize());
    const DEVMODE* devMode = Printer->GetSetup().GetDevMode();
    // Without a DEVMODE the page counts as upright. ApplyPrinterSelection sets the flag again once
    // a printer has been applied.
    Landscape = devMode && devMode->dmOrientation == DMORIENT_LANDSCAPE;

    OnCommand(PropertiesId, [this] { ShowPrinterProperties(); });
    OnCommand(LoadStockId, [this] { LoadStock(); });
    OnCommand(RollUnitId, [this] { NextUnit(); });
    OnCommand(SheetUnitId, [this] { NextUnit(); });
    OnNotify(PrinterListId, platform::CBN_SELCHANGE, [this] { ApplyPrinterSelection(); });
    OnCommand(UseDefaultId, [this] { DefaultPrinterChanged(); });
    OnCommand(SingleLabelsId, [this] { ChangeProperty(); });
    OnCommand(SheetsId, [this] { ChangeProperty(); });
    OnNotify(PaperListId, platform::CBN_SELCHANGE, [this] { PaperChanged(); });
    for (int id : {PageWidthId, PageHeightId}) OnNotify(id, platform::EN_KILLFOCUS, [this] { PageSizeChanged(); });
    // Counts on the roll page's ids running without a break from MarginId to RowCountId; a control
    // numbered outside that range would not refresh the layout when it loses the focus.
    for (int id = MarginId; id <= RowCountId; ++id)
        OnNotify(id, platform::EN_KILLFOCUS, [this] { UpdateSingleLabel(); });
    // Stepping a count sends its own notification, so the layout follows at once and does not wait
    // for the edit to lose the focus.
    OnNotify(RowCountId, TExNumEdit::StepNotification, [this] { UpdateSingleLabel(); });
    OnCommandRange(MarginTopId, MarginRightId, [this] { UpdateSingleLabel(); });
    // The range runs over the six length edits and on to the two counts, so AcrossId and DownId
    // have to follow the sheet lengths in the numbering.
    for (int id = OffsetXId; id <= DownId; ++id) OnNotify(id, platform::EN_KILLFOCUS, [this] { UpdateSheet(); });
    for (int id : {AcrossId, DownId}) OnNotify(id, TExNumEdit::StepNotification, [this] { UpdateSheet(); });
}

// Defined here, where the types held by the smart pointers are complete, as deleting them
// requires.
TLabelWizard::~TLabelWizard() = default;

// ---------------------------------------------------------------- helpers

void TLabelWizard::ReadControls() { TransferData(tdGetData); }

// Overwrites the controls from Xfer. A handler that changes just some of the fields must call
// ReadControls first, as NextUnit, SwapAxes and FitLabels do, or text typed since the last read is
// lost.
void TLabelWizard::WriteControls() {
    // Putting a list back selects the first entry that begins with the selected text; the
    // selection itself is kept.
    const int printer = printerList_->GetSelIndex(), paper = paperList_->GetSelIndex();
    TransferData(tdSetData);
    printerList_->SetSelIndex(printer);
    paperList_->SetSelIndex(paper);
}

void TLabelWizard::CaptionUnitButtons() {
    // The unit's number is added to the first text id, so the unit names must have consecutive ids
    // in the order of the unit numbers.
    const std::string name = LoadResString(UnitNameText + Unit);
    for (int id : {RollUnitId, SheetUnitId})
        if (auto* button = qobject_cast<TButton*>(GetControl(id)))
            button->setText(platform::AnsiToUnicode(name));
}

// Goes through Label, so while Label points at a stock's label or at the preview this is that
// label's resolution. PrinterResX, in contrast, belongs to the working printer.
int TLabelWizard::ResolutionX() const { return Label->GetPrinterScale().ResolutionX; }

int TLabelWizard::ResolutionY() const { return Label->GetPrinterScale().ResolutionY; }

// Wraps an internal length, in hundredths of a millimetre, as a value in the unit now shown: 21000
// stands for 210 mm whatever the unit.
TUnit TLabelWizard::LengthX(int32_t internal) const { return TUnit(Unit, internal, ResolutionX()); }

TUnit TLabelWizard::LengthY(int32_t internal) const { return TUnit(Unit, internal, ResolutionY()); }

// Gives -1 both for no selection and for an index beyond Papers, so callers test for a negative
// value before they index the list.
int TLabelWizard::SelectedPaper() const {
    const int index = paperList_->GetSelIndex();
    return index >= 0 && index < static_cast<int>(Papers.size()) ? index : -1;
}

// A margin on the left or right takes its room from the width; on the top or bottom it takes it
// from the height.
bool TLabelWizard::MarginInX() const { return Xfer.MarginLeft || Xfer.MarginRight; }

// The room the sheet's labels need from the page's corner, with the offset but no border after the
// last label. An offset of 500, three labels of 3000 and gaps of 200 give 500 + 9000 + 400 = 9900.
TSize TLabelWizard::SheetRun() const {
    const TLabelWizardXfer& x = Xfer;
    const int64_t tw = int64_t(x.OffsetX.GetIntValue()) + int64_t(x.SheetLabelWidth.GetIntValue()) * x.Across +
                       int64_t(x.SheetGapX.GetIntValue()) * (x.Across - 1);
    const int64_t th = int64_t(x.OffsetY.GetIntValue()) + int64_t(x.SheetLabelHeight.GetIntValue()) * x.Down +
                       int64_t(x.SheetGapY.GetIntValue()) * (x.Down - 1);
    // The sums are made in 64 bits and clamped, so large lengths times a count of up to 1000 end
    // at the 32-bit limit and do not wrap round to something that seems to fit.
    return TSize(static_cast<int32_t>(std::clamp<int64_t>(tw, INT32_MIN, INT32_MAX)),
                 static_cast<int32_t>(std::clamp<int64_t>(th, INT32_MIN, INT32_MAX)));
}

// The room the roll's labels and the margin need. The labels repeat along y in landscape and along
// x otherwise. With a left margin of 200, labels of 5000 by 3000, a gap of 100 and three labels,
// upright gives 15400 by 3000 and landscape 5200 by 9200.
TSize TLabelWizard::RollRun() const {
    const TLabelWizardXfer& x = Xfer;
    const int64_t margin = x.Margin.GetIntValue(), gap = x.RowGap.GetIntValue();
    const int64_t width = x.RowLabelWidth.GetIntValue(), height = x.RowLabelHeight.GetIntValue();
    int64_t tw = (MarginInX() ? margin : 0) + width;
    int64_t th = (MarginInX() ? 0 : margin) + height;
    if (Landscape)
        th += (height + gap) * (x.RowCount - 1);
    else
        tw += (width + gap) * (x.RowCount - 1);
    return TSize(static_cast<int32_t>(std::clamp<int64_t>(tw, INT32_MIN, INT32_MAX)),
                 static_cast<int32_t>(std::clamp<int64_t>(th, INT32_MIN, INT32_MAX)));
}

// Together with UnitFields this names the lengths that NextUnit converts. A new length edit has to
// be added to both, or it would keep the old unit after a switch.
std::vector<TUnitEdit*> TLabelWizard::UnitEdits() const {
    std::vector<TUnitEdit*> edits{pageWidth_, pageHeight_};
    edits.insert(edits.end(), sheetEdits_.begin(), sheetEdits_.end());
    edits.insert(edits.end(), {margin_, rowWidth_, rowHeight_, rowGap_});
    return edits;
}

std::vector<TUnit*> TLabelWizard::UnitFields() {
    TLabelWizardXfer& x = Xfer;
    return {&x.PageWidth, &x.PageHeight, &x.OffsetX, &x.OffsetY,     &x.SheetLabelWidth, &x.SheetLabelHeight,
            &x.SheetGapX, &x.SheetGapY,  &x.Margin,  &x.RowLabelWidth, &x.RowLabelHeight, &x.RowGap};
}

// ---------------------------------------------------------------- set-up

void TLabelWizard::SetupWindow() {
    // Runs in two ways: once when the window opens, and again from LoadStock with Reloading set
    // and Label pointing at the stock's label. The second run must not repeat the base set-up, the
    // choice of the start page or the baseline for WriteLabel.
    if (!Reloading) {
        CornerRadiusX = Label->Settings.URadiusX;
        CornerRadiusY = Label->Settings.URadiusY;
        TakeFieldsFromLabel();
        Xfer.OptimizeCopies = Label->Settings.OptimizeCopies;
        // A new label begins with the choice of the printer; one set up before opens on its own
        // layout page, and WalkToCurrentPage later fills in the way back.
        if (NewLabel)
            CurrentPage = PrinterPage;
        else
            CurrentPage = Label->Settings.MediaSheets ? SheetPage : RollPage;
        TWizzard::SetupWindow();
        // The list is filled after the fields were taken, so its selection is read back into Xfer
        // at once. Otherwise the WriteControls below would put an outdated list over it.
        FillPrinterCombo(*printerList_, Printer->GetSetup().GetDeviceName());
        printerList_->Transfer(&Xfer.PrinterList, tdGetData);
        CaptionUnitButtons();
        GetControl(LoadStockId)->setEnabled(StockFiles != nullptr);
    } else {
        // Keeps what the stock does not supply, such as the tick for the default printer:
        // WriteControls below writes the whole of Xfer back.
        ReadControls();
        // A stock brings its own unit. It has to be in force before the fields are taken and the
        // page lengths are built with it.
        if (Label->Settings.LabelDimensions != Unit) {
            Unit = Label->Settings.LabelDimensions;
            CaptionUnitButtons();
        }
        FillPrinterCombo(*printerList_, Printer->GetSetup().GetDeviceName());
        printerList_->Transfer(&Xfer.PrinterList, tdGetData);
    }
    // A stock's set-up keeps the caption its caller gave.
    if (!Label->IsStock()) setWindowTitle(platform::AnsiToUnicode(LoadResString(CaptionText)));
    TakeFieldsFromLabel();
    if (!Reloading) Xfer.UseDefaultPrinter = Label->Settings.DefaultPrinter;
    // The two media flags are set as opposites, since the rest of the code asks for either one of
    // them.
    Xfer.Sheets = Label->Settings.MediaSheets;
    Xfer.SingleLabels = !Xfer.Sheets;
    WriteControls();
    if (!Reloading) {
        // The fields as the label gives them, before the printer's answers adjust them.
        Taken = Xfer;
        // Taken, TakenUnit and TakenPaperCode are the baseline WriteLabel compares with. Loading a
        // stock must not renew them, or the values it brings would count as unchanged and never
        // reach the label.
        TakenUnit = Unit;
        const DEVMODE* devMode = Label->Printer.GetSetup().GetDevMode();
        // A code of -1 stands for no known paper; WriteRollOffsets then gives a right or bottom
        // margin no offset.
        TakenPaperCode = devMode ? devMode->dmPaperSize : int16_t(-1);
        // One bitmap serves both preview buttons, so it gets the larger width and the larger
        // height of the two; UpdatePreview uses the part that the visible button covers.
        const QSize size = rollPreview_->size().expandedTo(sheetPreview_->size());
        PreviewBitmap = QImage(size, QImage::Format_RGB32);
        // UpdatePreview returns early until this label exists, so the calls made earlier in the
        // set-up draw nothing.
        PreviewLabel = std::make_unique<TLabel>(false);
        PreviewLabel->GetPrinterScale() = Label->GetPrinterScale();
    }
    ApplyPrinterSelection();
    // FillPaperList already ran this with PaperListFilled set, which held UpdateSingleLabel back.
    // The second run has the flag cleared, so a user-defined page now follows the roll's labels.
    UpdatePageSize();
    DefaultPrinterChanged();
    if (!Reloading) WalkToCurrentPage();
    UpdatePreview();
    ChangeProperty();
}

// Rebuilds the page history as if the operator had pressed Next from the printer page. With an
// own-driver printer, single labels and one paper it becomes printer, stock and roll page.
void TLabelWizard::WalkToCurrentPage() {
    // Back from the label page of a label set up before leads through the pages Next
    // would have taken to it, once the printer and the media are known.
    HistoryCount = 0;
    // The walk stops before a page without a successor, and the current page is appended last. It
    // therefore ends the history even when the media buttons would now lead to the other layout
    // page.
    History[HistoryCount++] = PrinterPage;
    for (int page = PrinterPage; page != CurrentPage && HasNextPageOf(page);) {
        page = GetNextPage(page);
        if (!HasNextPageOf(page)) break;
        History[HistoryCount++] = page;
    }
    if (CurrentPage != PrinterPage) History[HistoryCount++] = CurrentPage;
}

// The label's size goes into the roll and the sheet fields alike, so switching the media starts
// from the same label.
void TLabelWizard::TakeFieldsFromLabel() {
    const TLabelSettings& s = Label->Settings;
    Xfer.RowLabelHeight = Xfer.SheetLabelHeight = s.ULabelSizeY;
    Xfer.RowLabelWidth = Xfer.SheetLabelWidth = s.ULabelSizeX;
    TakeMarginFromLabel();
    Xfer.OffsetX = s.UOffsetX;
    Xfer.OffsetY = s.UOffsetY;
    Xfer.SheetGapX = s.UGapX;
    Xfer.SheetGapY = s.UGapY;
    // "As many as fit" (-1) shows as one label until the next printer binding resolves it.
    Xfer.Across = std::max(1, s.WEBX);
    Xfer.Down = std::max(1, s.WEBY);
    // On a roll the labels repeat along one axis, and Landscape tells which of the label's two
    // gaps and counts describes it.
    Xfer.RowGap = Landscape ? s.UGapY : s.UGapX;
    Xfer.RowCount = std::max(1, Landscape ? s.WEBY : s.WEBX);
    Xfer.PageWidth = s.UPaperSizeX;
    Xfer.PageHeight = s.UPaperSizeY;
}

// The label stores no margin side, so the side is worked out in a fixed order: a left offset, a
// top offset, free room on the right, free room at the bottom, else left. Two labels of 4500 with
// a gap of 200 on a page of 10000 without offsets need 9200, which gives a right margin of 800.
void TLabelWizard::TakeMarginFromLabel() {
    const TLabelSettings& s = Label->Settings;
    Xfer.MarginLeft = Xfer.MarginTop = Xfer.MarginRight = Xfer.MarginBottom = 0;
    const int64_t runX = int64_t(s.LabelSizeX) * s.WEBX + int64_t(s.GapX) * (s.WEBX - 1);
    const int64_t runY = int64_t(s.LabelSizeY) * s.WEBY + int64_t(s.GapY) * (s.WEBY - 1);
    if (s.LabelOffsetX > 0) {
        Xfer.MarginLeft = 1;
        Xfer.Margin = s.UOffsetX;
    } else if (s.LabelOffsetY > 0) {
        Xfer.MarginTop = 1;
        Xfer.Margin = s.UOffsetY;
    } else if (runX < s.PageSizeX) {
        Xfer.MarginRight = 1;
        // The offset is copied first for its unit and resolution; the next line then replaces its
        // length by the free room.
        Xfer.Margin = s.UOffsetX;
        Xfer.Margin.SetIntValue(static_cast<int32_t>(s.PageSizeX - runX));
    } else if (runY < s.PageSizeY) {
        Xfer.MarginBottom = 1;
        Xfer.Margin = s.UOffsetY;
        Xfer.Margin.SetIntValue(static_cast<int32_t>(s.PageSizeY - runY));
    } else {
        Xfer.MarginLeft = 1;
        Xfer.Margin = s.UOffsetX;
    }
}

// ---------------------------------------------------------------- printer selection

void TLabelWizard::ApplyPrinterSelection() {
    // With nothing selected the printer, the paper list and the page stay as they are.
    const int selected = printerList_->GetSelIndex();
    if (selected < 0) return;
    const std::string name = printerList_->GetString(selected).substr(0, kPrinterNameSize);
    // Another name selects a printer anew. The same name keeps the working DEVMODE, and with it
    // what ShowPrinterProperties or a stock has put there.
    if (name != Printer->GetSetup().GetDeviceName()) {
        try {
            Printer->SelectPrinter(name.c_str());
        } catch (const TXOwl& error) {
            // A printer that cannot be selected ends the change here, before paper list, extents
            // and media buttons are touched.
            ShowMessageById(this, error.TextId());
            return;
        }
    }
    DEVMODE* devMode = Printer->GetSetup().GetDevMode();
    if (!devMode) return;
    // A user-defined paper below two tenths of a millimetre both ways has no usable size, so the
    // device is asked for its page instead.
    if (devMode->dmPaperSize == DMPAPER_USER && devMode->dmPaperWidth < 2 && devMode->dmPaperLength < 2)
        TakePhysicalPage(*devMode);
    // The order matters from here on. SetMediaButtons needs to know about the own driver,
    // TakeExtents and FillPaperList turn their sizes by Landscape, and FillPaperList builds the
    // page lengths with the resolution taken before it.
    TakeOwnDriver();
    Landscape = devMode->dmOrientation == DMORIENT_LANDSCAPE;
    TakeResolution();
    TakeExtents();
    SetMediaButtons();
    FillPaperList();
}

// HORZSIZE and VERTSIZE are whole millimetres and the DEVMODE wants tenths, so 104 becomes 1040.
// Without a device context the DEVMODE stays unchanged.
void TLabelWizard::TakePhysicalPage(DEVMODE& devMode) {
    const TPrintDialog::TData& setup = Printer->GetSetup();
    const std::unique_ptr<TPrintDC> dc =
        platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(), setup.GetOutputName(), &devMode);
    if (!dc) return;
    devMode.dmPaperWidth = static_cast<int16_t>(dc->GetDeviceCaps(HORZSIZE) * 10);
    devMode.dmPaperLength = static_cast<int16_t>(dc->GetDeviceCaps(VERTSIZE) * 10);
}

// The own driver is recognised by the tail in its DEVMODE and not by the printer's name. A DEVMODE
// that cannot be read as a block counts as another driver's.
void TLabelWizard::TakeOwnDriver() {
    const TPrintDialog::TData& setup = Printer->GetSetup();
    const auto block = platform::DevModeBlock::FromStored({setup.GetDevModeBytes(), setup.GetDevModeSize()});
    Printer->SetOwnDriver(block && platform::FindOwnDriverTail(*block) != nullptr);
}

void TLabelWizard::TakeResolution() {
    const TPrintDialog::TData& setup = Printer->GetSetup();
    const std::unique_ptr<TPrintDC> dc = platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(),
                                                                 setup.GetOutputName(), setup.GetDevMode());
    // If no device context can be made, the resolution of the printer before stays in use.
    if (dc) {
        PrinterResX = dc->GetDeviceCaps(LOGPIXELSX);
        PrinterResY = dc->GetDeviceCaps(LOGPIXELSY);
    }
    // Field and edit are both moved to the new resolution, so that a later transfer does not bring
    // the old one back.
    Xfer.RowLabelWidth.ChangeRes(PrinterResX);
    Xfer.RowLabelHeight.ChangeRes(PrinterResY);
    rowWidth_->ChangeRes(PrinterResX);
    rowHeight_->ChangeRes(PrinterResY);
}

void TLabelWizard::TakeExtents() {
    const TPrintDialog::TData& setup = Printer->GetSetup();
    // Both numbers start with the mark, which shows afterwards how many of them the call wrote:
    // none means the fallback, one means two packed words, two mean a plain pair. A single
    // 0x05DC0064 gives x = 100 and y = 1500.
    auto ask = [&](uint16_t capability, TPoint fallback) {
        int32_t pair[2] = {kUnanswered, kUnanswered};
        const int32_t answer = platform::DeviceCapabilities(setup.GetDeviceName().c_str(),
                                                            setup.GetOutputName().c_str(), capability, pair,
                                                            setup.GetDevMode());
        if (answer < 0 || (pair[0] == kUnanswered && pair[1] == kUnanswered)) return fallback;
        // One 32-bit answer: x in the low word, y in the high word.
        if (pair[1] == kUnanswered) return TPoint(pair[0] & 0xFFFF, (pair[0] >> 16) & 0xFFFF);
        return TPoint(pair[0], pair[1]);
    };
    MinExtent = ask(platform::DC_MINEXTENT, kDefaultMinExtent);
    MaxExtent = ask(platform::DC_MAXEXTENT, kDefaultMaxExtent);
    // The extents are taken as those of the upright sheet, while the page edits show the turned
    // page, so the axes change places in landscape.
    if (Landscape) {
        std::swap(MinExtent.x, MinExtent.y);
        std::swap(MaxExtent.x, MaxExtent.y);
    }
    // Tenths of a millimetre divided by 100 are centimetres: 1000 gives 10.0.
    pageWidth_->SetRange(MinExtent.x / 100.0, MaxExtent.x / 100.0);
    pageHeight_->SetRange(MinExtent.y / 100.0, MaxExtent.y / 100.0);
}

// The own driver forces single labels, and a printer without custom paper sizes forces sheets. Any
// other printer keeps the present choice and is the one case in which the operator may change it.
void TLabelWizard::SetMediaButtons() {
    const bool own = Printer->IsOwnDriver();
    const bool custom = Printer->HasCustomPaperSize();
    if (own) {
        singleLabels_->setChecked(true);
        sheets_->setChecked(false);
    } else if (!custom) {
        singleLabels_->setChecked(false);
        sheets_->setChecked(true);
    }
    singleLabels_->setEnabled(!own && custom);
    sheets_->setEnabled(!own && custom);
}

// Asks the driver for its papers, selects the one the DEVMODE names and shows its size as the
// page. It needs a working DEVMODE, which ApplyPrinterSelection has checked before calling.
void TLabelWizard::FillPaperList() {
    const TPrintDialog::TData& setup = Printer->GetSetup();
    const DEVMODE& devMode = *setup.GetDevMode();
    const char* device = setup.GetDeviceName().c_str();
    const char* port = setup.GetOutputName().c_str();
    const int32_t codeCount = platform::DeviceCapabilities(device, port, platform::DC_PAPERS, nullptr, &devMode);
    const int32_t nameCount =
        platform::DeviceCapabilities(device, port, platform::DC_PAPERNAMES, nullptr, &devMode);
    // The smaller of the two counts is used, and a negative count, the sign of a failed call,
    // leaves the lists empty. MakePaperList then falls back on the paper in the DEVMODE.
    const int32_t count = std::min(codeCount, nameCount);
    std::vector<int16_t> codes;
    std::vector<TSize> sizes;
    std::vector<std::string> names;
    if (count >= 1) {
        codes.resize(size_t(count));
        // Each paper takes two numbers here, width and then length, so paper i starts at index 2 *
        // i.
        std::vector<int32_t> extents(2 * size_t(count));
        std::vector<char> nameBytes(size_t(count) * kPaperNameSize);
        platform::DeviceCapabilities(device, port, platform::DC_PAPERS, codes.data(), &devMode);
        platform::DeviceCapabilities(device, port, platform::DC_PAPERSIZE, extents.data(), &devMode);
        platform::DeviceCapabilities(device, port, platform::DC_PAPERNAMES, nameBytes.data(), &devMode);
        for (int32_t i = 0; i < count; ++i) {
            sizes.emplace_back(extents[2 * size_t(i)], extents[2 * size_t(i) + 1]);
            const char* text = nameBytes.data() + size_t(i) * kPaperNameSize;
            names.emplace_back(text, strnlen(text, kPaperNameSize));
        }
    }
    Papers = MakePaperList(codes, sizes, names, devMode.dmPaperSize, TSize(devMode.dmPaperWidth, devMode.dmPaperLength));

    paperList_->ClearList();
    for (const TWizardPaper& paper : Papers) paperList_->AddString(paper.Name);
    // The paper is looked up by its code. If the driver no longer lists that code, the first paper
    // is selected.
    const auto match = std::find_if(Papers.begin(), Papers.end(),
                                    [&](const TWizardPaper& paper) { return paper.Code == devMode.dmPaperSize; });
    const int selected = match == Papers.end() ? 0 : static_cast<int>(match - Papers.begin());
    TWizardPaper& paper = Papers[size_t(selected)];
    // The label's own sizes stand for its sheet: a standard sheet they give a little off the
    // printer's extent is still written back as they give it.
    const TSize given(devMode.dmPaperWidth, devMode.dmPaperLength);
    // Both axes must agree within a millimetre. With a listed 2100 by 2970, a DEVMODE of 2095 by
    // 2970 keeps its 2095, while 1480 by 2100 is another sheet and leaves the listed size.
    const bool givenSameSheet = given.cx > 0 && given.cy > 0 && std::abs(given.cx - paper.Size.cx) < kSnapTolerance &&
                                std::abs(given.cy - paper.Size.cy) < kSnapTolerance;
    if (paper.Code == DMPAPER_USER || givenSameSheet) paper.Size = given;
    paperList_->SetSelIndex(selected);
    TSize size = paper.Size;
    // Just the local copy is turned; the entry in Papers stays upright, as BindPrinter writes it
    // into the DEVMODE.
    if (Landscape) std::swap(size.cx, size.cy);
    Xfer.PageWidth = TUnit(Unit, FromTenths(size.cx), PrinterResX);
    Xfer.PageHeight = TUnit(Unit, FromTenths(size.cy), PrinterResY);
    // Codes below DMPAPER_USER switch the media to sheets, whatever SetMediaButtons chose just
    // before. A user-defined size and codes above it leave the media alone.
    if (paper.Code < DMPAPER_USER) {
        singleLabels_->setChecked(false);
        sheets_->setChecked(true);
    }
    pageWidth_->Transfer(&Xfer.PageWidth, tdSetData);
    pageHeight_->Transfer(&Xfer.PageHeight, tdSetData);
    // Holds for the next UpdatePageSize alone, which is the call below: the page just taken from
    // the paper must not be replaced at once by the room the roll's labels need.
    PaperListFilled = true;
    UpdatePageSize();
}

// ---------------------------------------------------------------- paper and page size

void TLabelWizard::UpdatePageSize() {
    // Brings the page fields in line with the selected paper, decides whether they can be typed
    // in, and then fits the labels to the page.
    const int selected = SelectedPaper();
    if (selected < 0) return;
    TWizardPaper& paper = Papers[size_t(selected)];
    // A size of the user's own that the printer gives no extent for keeps the page shown.
    if (paper.Code == DMPAPER_USER && (paper.Size.cx <= 0 || paper.Size.cy <= 0)) {
        ReadControls();
        // Hundredths of a millimetre are rounded to the tenths of the paper list, so 21004 is kept
        // as 2100.
        TSize page(static_cast<int32_t>(std::lround(Xfer.PageWidth.GetIntValue() / 10.0)),
                   static_cast<int32_t>(std::lround(Xfer.PageHeight.GetIntValue() / 10.0)));
        // The page shown is turned in landscape, so it is turned back before it becomes the
        // upright size of the paper.
        if (Landscape) std::swap(page.cx, page.cy);
        paper.Size = page;
    }
    TSize size = paper.Size;
    if (Landscape) std::swap(size.cx, size.cy);
    Xfer.PageWidth = LengthX(FromTenths(size.cx));
    Xfer.PageHeight = LengthY(FromTenths(size.cy));
    pageWidth_->Transfer(&Xfer.PageWidth, tdSetData);
    pageHeight_->Transfer(&Xfer.PageHeight, tdSetData);
    const bool single = IsChecked(singleLabels_);
    const bool user = paper.Code == DMPAPER_USER;
    // The user-defined paper is typed in whatever the printer calls it ("User defined").
    const bool editable = !single && user && Printer->HasCustomPaperSize();
    pageWidth_->setEnabled(editable);
    pageHeight_->setEnabled(editable);
    if (PaperListFilled)
        PaperListFilled = false;
    else if (single && user)
        UpdateSingleLabel();
    FitLabels();
}

void TLabelWizard::PaperChanged() {
    UpdatePageSize();
    // With the driver present the roll's label takes the size of the whole new paper.
    if (Label->GetVisor().IsDriverPresent()) {
        const int selected = SelectedPaper();
        if (selected >= 0) {
            TSize size = Papers[size_t(selected)].Size;
            if (Landscape) std::swap(size.cx, size.cy);
            Xfer.RowLabelWidth = LengthX(FromTenths(size.cx));
            Xfer.RowLabelHeight = LengthY(FromTenths(size.cy));
            rowWidth_->Transfer(&Xfer.RowLabelWidth, tdSetData);
            rowHeight_->Transfer(&Xfer.RowLabelHeight, tdSetData);
        }
    }
    // UpdatePageSize fitted the labels before their size was replaced above, so they are fitted a
    // second time; a margin or several labels beside a full-page label no longer fit.
    FitLabels();
}

void TLabelWizard::PageSizeChanged() {
    const int selected = SelectedPaper();
    if (selected < 0) return;
    TWizardPaper& paper = Papers[size_t(selected)];
    const bool editable = pageWidth_->isEnabled() && pageHeight_->isEnabled();
    // Goes on if the page can be typed in, or if single labels on a user-defined paper have given
    // the page its size. A listed paper keeps the size it has.
    if (!editable && !(IsChecked(singleLabels_) && paper.Code == DMPAPER_USER)) return;
    ReadControls();
    TSize size(static_cast<int32_t>(std::lround(Xfer.PageWidth.GetIntValue() / 10.0)),
               static_cast<int32_t>(std::lround(Xfer.PageHeight.GetIntValue() / 10.0)));
    if (Landscape) std::swap(size.cx, size.cy);
    // Stored in the paper itself, because UpdatePageSize shows the page from there and BindPrinter
    // takes the size for the DEVMODE from there too.
    paper.Size = size;
    FitLabels();
}

// Ticking the box selects the system's default printer and locks the list; unticking unlocks it
// and keeps the printer. If no name in the list matches, the selection stays where it was.
void TLabelWizard::DefaultPrinterChanged() {
    if (useDefault_->GetCheck() == BF_CHECKED) {
        const std::string name = GetDefaultPrinterName();
        for (int i = 0; i < printerList_->GetCount(); ++i)
            if (platform::EqualNoCase(printerList_->GetString(i), name)) printerList_->SetSelIndex(i);
        // Applied by a direct call, so the change does not depend on the list announcing a
        // selection made by the program.
        ApplyPrinterSelection();
        printerList_->setEnabled(false);
    } else {
        printerList_->setEnabled(true);
    }
}

void TLabelWizard::ShowPrinterProperties() {
    const TPrintDialog::TData& setup = Printer->GetSetup();
    // The dialog works on a copy, so a cancelled dialog leaves the working printer untouched.
    std::optional<platform::DevModeBlock> copy =
        platform::DevModeBlock::FromStored({setup.GetDevModeBytes(), setup.GetDevModeSize()});
    if (!copy) return;
    TSVisor::PrepareOwnDriverDevMode(*copy);
    // Paper and orientation are noted before the dialog; comparing them afterwards tells which
    // fields have to follow.
    const TSize paperBefore = Printer->GetPaperSize();
    const int16_t orientationBefore = (*copy)->dmOrientation;
    if (!EditPrinterDevMode(this, copy->Get())) return;
    Printer->GetSetup().SetDevMode(copy->Bytes().data(), copy->TotalSize());
    // Turning the page exchanges the x and y lengths first. A changed paper size below then has
    // the last word on the page and on the roll's label.
    if ((*copy)->dmOrientation != orientationBefore) SwapAxes();
    const TSize paper = Printer->GetPaperSize();
    if (paper != paperBefore) {
        // A new paper size becomes the page and also the size of the roll's label, replacing what
        // was typed there.
        Xfer.PageWidth = Xfer.RowLabelWidth = LengthX(FromTenths(paper.cx));
        Xfer.PageHeight = Xfer.RowLabelHeight = LengthY(FromTenths(paper.cy));
        for (auto [edit, field] : {std::pair{pageWidth_, &Xfer.PageWidth}, std::pair{pageHeight_, &Xfer.PageHeight},
                                   std::pair{rowWidth_, &Xfer.RowLabelWidth},
                                   std::pair{rowHeight_, &Xfer.RowLabelHeight}})
            edit->Transfer(field, tdSetData);
    }
    // Must precede TakeExtents, which exchanges the axes of the extents by this flag.
    Landscape = (*copy)->dmOrientation == DMORIENT_LANDSCAPE;
    TakeResolution();
    TakeExtents();
    rowWidth_->SetRange(MinExtent.x / 100.0, MaxExtent.x / 100.0);
    rowHeight_->SetRange(MinExtent.y / 100.0, MaxExtent.y / 100.0);
}

// ---------------------------------------------------------------- units and axes

void TLabelWizard::NextUnit() {
    // Steps through four unit numbers and puts millimetres in the place of dots, so this button
    // never arrives at dots.
    Unit = (Unit + 1) % 4;
    if (Unit == TUnit::Dot) Unit = TUnit::Millimetre;
    CaptionUnitButtons();
    // Read while the edits still show the old unit. After that the fields and the edits are both
    // converted, and the write back finds them agreeing.
    ReadControls();
    for (TUnit* field : UnitFields()) field->ConvertTo(Unit);
    for (TUnitEdit* edit : UnitEdits()) edit->ConvertTo(Unit);
    WriteControls();
}

// Exchanges the lengths and counts that belong to an axis. RowCount and RowGap are left out, as
// Landscape decides which axis they apply to.
void TLabelWizard::SwapAxes() {
    ReadControls();
    std::swap(Xfer.RowLabelWidth, Xfer.RowLabelHeight);
    std::swap(Xfer.SheetLabelWidth, Xfer.SheetLabelHeight);
    std::swap(Xfer.OffsetX, Xfer.OffsetY);
    std::swap(Xfer.SheetGapX, Xfer.SheetGapY);
    std::swap(Xfer.Across, Xfer.Down);
    WriteControls();
}

// ---------------------------------------------------------------- fitting

void TLabelWizard::FitLabels() {
    // Shrinks the layout until it fits the page, one step per axis in each round, and measures
    // again after each round. It gives up the least important things first: the gaps, then labels,
    // then the offset or margin, and the label's own size last.
    ReadControls();
    TLabelWizardXfer& x = Xfer;
    const int32_t pw = x.PageWidth.GetIntValue(), ph = x.PageHeight.GetIntValue();
    const bool sheets = x.Sheets != 0;
    auto run = [&] { return sheets ? SheetRun() : RollRun(); };
    auto set = [](TUnit& field, int64_t value) { field.SetIntValue(NonNegative(value)); };
    TSize current = run();
    bool changed = false;
    // An overhang of one hundredth is left alone; it comes from rounding the page to printer dots
    // and would otherwise cost a gap or a label.
    while (current.cx > pw + kPageRounding || current.cy > ph + kPageRounding) {
        if (sheets) {
            // Page 10000, offset 500, three labels of 3500 and gaps of 200 need 11400. The gap
            // would have to be -500 and becomes 0, which leaves 11000; the next round drops to two
            // labels, and 7500 fits.
            if (current.cx > pw) {
                const int64_t width = x.SheetLabelWidth.GetIntValue(), offset = x.OffsetX.GetIntValue();
                if (x.SheetGapX.GetIntValue() > 0 && x.Across > 1)
                    set(x.SheetGapX, (pw - width * x.Across - offset) / (x.Across - 1));
                else if (x.Across > 1) {
                    // A single label has no neighbour, so its gap is cleared together with the
                    // last removal.
                    if (--x.Across == 1) set(x.SheetGapX, 0);
                } else if (offset > 0)
                    set(x.OffsetX, pw - width);
                else
                    set(x.SheetLabelWidth, pw - offset);
            }
            // The same steps for the height, taken in the same round, so one round can change both
            // axes.
            if (current.cy > ph) {
                const int64_t height = x.SheetLabelHeight.GetIntValue(), offset = x.OffsetY.GetIntValue();
                if (x.SheetGapY.GetIntValue() > 0 && x.Down > 1)
                    set(x.SheetGapY, (ph - height * x.Down - offset) / (x.Down - 1));
                else if (x.Down > 1) {
                    if (--x.Down == 1) set(x.SheetGapY, 0);
                } else if (offset > 0)
                    set(x.OffsetY, ph - height);
                else
                    set(x.SheetLabelHeight, ph - offset);
            }
        } else {
            const bool inX = MarginInX();
            const int64_t margin = x.Margin.GetIntValue();
            // The margin counts on one axis; the other calculates with 0.
            const int64_t marginX = inX ? margin : 0, marginY = inX ? 0 : margin;
            if (current.cx > pw) {
                const int64_t width = x.RowLabelWidth.GetIntValue();
                // Gap and count can relieve the width just when the labels repeat along x, that
                // is, when the page is not landscape. Otherwise the margin or the label itself has
                // to give way.
                if (x.RowGap.GetIntValue() > 0 && !Landscape && x.RowCount > 1)
                    set(x.RowGap, (pw - width * x.RowCount - marginX) / (x.RowCount - 1));
                else if (!Landscape && x.RowCount > 1) {
                    if (--x.RowCount == 1) set(x.RowGap, 0);
                } else if (margin > 0 && inX)
                    set(x.Margin, pw - width);
                else
                    set(x.RowLabelWidth, pw - marginX);
            }
            if (current.cy > ph) {
                const int64_t height = x.RowLabelHeight.GetIntValue();
                if (x.RowGap.GetIntValue() > 0 && Landscape && x.RowCount > 1)
                    set(x.RowGap, (ph - height * x.RowCount - marginY) / (x.RowCount - 1));
                else if (Landscape && x.RowCount > 1)
                    --x.RowCount;
                else if (margin > 0 && !inX)
                    set(x.Margin, ph - height);
                else
                    set(x.RowLabelHeight, ph);
            }
        }
        const TSize next = run();
        // Ends the loop when a round changed nothing, as when the fields are already at zero and
        // the run is still too large.
        if (next == current) break;
        current = next;
        changed = true;
    }
    LayoutInvalid = current.cx > pw || current.cy > ph;
    // The controls are rewritten only after a change, so a layout that fits leaves them as they
    // were typed.
    if (changed) WriteControls();
}

// ---------------------------------------------------------------- page updates and preview

void TLabelWizard::UpdateSingleLabel() {
    // An edit that loses the focus while the window closes still reports it; the controls are not
    // read any more then.
    if (IsClosing()) return;
    ReadControls();
    TSize run = RollRun();
    rowGap_->setEnabled(Xfer.RowCount > 1);
    LayoutInvalid = false;
    const int selected = SelectedPaper();
    if (selected < 0) return;
    if (Papers[size_t(selected)].Code == DMPAPER_USER) {
        // The page follows the labels, within the printer's extents.
        const TPoint most(FromTenths(MaxExtent.x), FromTenths(MaxExtent.y));
        const TPoint least(FromTenths(MinExtent.x), FromTenths(MinExtent.y));
        // Labels beyond the largest page leave the page at that maximum and mark the layout
        // invalid. With a maximum of 141400, a run of 150000 shows a page of 141400 and a
        // crossed-out preview.
        if (run.cx > most.x) {
            run.cx = most.x;
            LayoutInvalid = true;
        }
        if (run.cy > most.y) {
            run.cy = most.y;
            LayoutInvalid = true;
        }
        // A run below the smallest page merely raises the page; the labels fit, so the layout
        // stays valid.
        run.cx = std::max(run.cx, least.x);
        run.cy = std::max(run.cy, least.y);
        // This sets the page fields but not the entry in Papers. CanClose calls PageSizeChanged
        // after this, which carries the size over to the paper.
        Xfer.PageWidth = LengthX(run.cx);
        Xfer.PageHeight = LengthY(run.cy);
        pageWidth_->Transfer(&Xfer.PageWidth, tdSetData);
        pageHeight_->Transfer(&Xfer.PageHeight, tdSetData);
    } else {
        // A listed paper does not grow with its labels, so the page stays and is just compared
        // with the run.
        LayoutInvalid = Xfer.PageWidth.GetIntValue() < run.cx || Xfer.PageHeight.GetIntValue() < run.cy;
    }
    UpdatePreview();
}

void TLabelWizard::UpdateSheet() {
    if (IsClosing()) return;
    ReadControls();
    // A gap means nothing with a single column or row, so its edit is locked until there are at
    // least two.
    sheetEdits_[SheetGapXId - OffsetXId]->setEnabled(Xfer.Across > 1);
    sheetEdits_[SheetGapYId - OffsetXId]->setEnabled(Xfer.Down > 1);
    const TSize run = SheetRun();
    // Typing on the sheet page marks a layout that is too large and leaves the numbers alone;
    // shrinking them is left to FitLabels.
    LayoutInvalid = Xfer.PageWidth.GetIntValue() < run.cx || Xfer.PageHeight.GetIntValue() < run.cy;
    UpdatePreview();
}

void TLabelWizard::ChangeProperty() {
    TWizzard::ChangeProperty();
    CaptionUnitButtons();
    switch (CurrentPage) {
        case RollPage:
            UpdateSingleLabel();
            // Takes labels off the roll until the layout is valid or one label is left. The count
            // goes through the edit's text, because UpdateSingleLabel reads it back from there
            // into Xfer.
            while (LayoutInvalid && Xfer.RowCount >= 2) {
                rowCount_->SetText(std::to_string(Xfer.RowCount - 1));
                UpdateSingleLabel();
            }
            break;
        case SheetPage: UpdateSheet(); break;
        case PrinterPage: optimizeCopies_->hide(); break;
        default: break;
    }
}

void TLabelWizard::UpdatePreview() {
    if (!PreviewLabel || PreviewBitmap.isNull()) return;
    TLabel* own = Label;
    // Label points at the preview label for the length of one CanClose, and PreviewApply cuts that
    // call down to writing the fields: no checks, no messages and no printer binding. Both must be
    // put back right after it, or later changes would go to the preview.
    Label = PreviewLabel.get();
    PreviewApply = true;
    CanClose();
    PreviewApply = false;
    Label = own;

    TLabel& preview = *PreviewLabel;
    TLabelSettings& s = preview.Settings;
    // The preview shows the whole sheet, so the page takes the full size of the paper.
    s.PageSizeX = s.PaperSizeX;
    s.PageSizeY = s.PaperSizeY;
    s.PhysicalPageSize = TPoint(s.PaperSizeX, s.PaperSizeY);
    TLabelButton* target = CurrentPage == RollPage ? rollPreview_ : sheetPreview_;
    // The bitmap is as large as the larger button, so drawing is limited to what this button can
    // show.
    const int w = std::min(target->width(), PreviewBitmap.width());
    const int h = std::min(target->height(), PreviewBitmap.height());
    TDC dc(PreviewBitmap);
    dc.FillRect(TRect(0, 0, w, h), TBrush(TColor::Black));
    const double rx = w > 0 ? double(s.PaperSizeX) / w : 0, ry = h > 0 ? double(s.PaperSizeY) / h : 0;
    if (rx > 0 && ry > 0) {
        TRect fitted(0, 0, w, h);
        // The axis with the larger ratio limits the scale, and the other is centred. Paper of
        // 20000 by 10000 on a face of 200 by 200 has ratios of 100 and 50, so the height becomes
        // 100 and the sheet runs from 50 to 150.
        if (rx > ry) {
            const int height = int(s.PaperSizeY / rx);
            fitted.top = (h - height) / 2;
            fitted.bottom = fitted.top + height;
        } else {
            const int width = int(s.PaperSizeX / ry);
            fitted.left = (w - width) / 2;
            fitted.right = fitted.left + width;
        }
        TDeviceScale& scale = preview.GetScreenScale();
        const TDeviceScale savedScale = scale;
        const TPoint savedOrigin = preview.GetViewOrigin();
        scale.ScaleX = scale.ScaleY = 1.0;
        // The smaller of the two zooms lets the whole sheet fit. The example of 20000 by 10000 on
        // 200 by 200 gives 100 and 200, so 100 is used; a result that rounds down to 0 is replaced
        // by 100.
        int zoom = int(std::min(int64_t(w) * 10000 / s.PaperSizeX, int64_t(h) * 10000 / s.PaperSizeY));
        scale.Zoom = zoom == 0 ? 100 : zoom;
        const TSize offset = scale.LabelToDeviceSize(s.LabelOffsetX, s.LabelOffsetY);
        // The label is painted from its own corner, so the view starts at the sheet's corner plus
        // the label's offset.
        preview.SetViewOrigin(TPoint(fitted.left + offset.cx, fitted.top + offset.cy));
        preview.DrawingForExport = true;
        preview.Paint(dc, TRect(0, 0, w, h));
        preview.DrawingForExport = false;
        // The preview label is used again for the next picture, so scale and origin go back to
        // what they were.
        scale = savedScale;
        preview.SetViewOrigin(savedOrigin);
    }
    if (LayoutInvalid) {
        dc.SelectObject(TPen(TColor(255, 0, 0)));
        dc.MoveTo(0, 0);
        dc.LineTo(w, h);
        dc.MoveTo(w, 0);
        dc.LineTo(0, h);
    }
    // The button keeps a pointer to the bitmap and no copy; the next preview draws into the same
    // image.
    target->SetBitmap(&PreviewBitmap, TSize(w, h));
    target->update();
}

// ---------------------------------------------------------------- close check and apply

bool TLabelWizard::CanClose() {
    // Brings the page and the layout up to date with what was typed last, in case the edit has not
    // lost the focus yet. The preview must skip this, since UpdateSingleLabel itself ends in
    // UpdatePreview.
    if (!PreviewApply && IsChecked(singleLabels_)) UpdateSingleLabel();
    ReadControls();
    if (!PreviewApply) {
        if (!TWizzard::CanClose()) return false;
        // The preview shows the fields as they are; fitting them is the page size's own change.
        PageSizeChanged();
        if (!Validate()) return false;
    }
    // The settings are written before the printer is bound, because ApplyPrinter works on the
    // label they belong to.
    bool changed = WriteLabel();
    TLabelSettings& s = Label->Settings;
    // The two flags are compared before they are overwritten below; assigned earlier, a change in
    // them would go unnoticed and BindPrinter could skip the layout.
    changed = changed || s.DefaultPrinter != (Xfer.UseDefaultPrinter != 0) || s.MediaSheets != (Xfer.Sheets != 0);
    if (!PreviewApply) BindPrinter(changed);
    s.DefaultPrinter = Xfer.UseDefaultPrinter != 0;
    s.MediaSheets = Xfer.Sheets != 0;
    return true;
}

// Moves the focus to the field, shows the message and returns false, so a check can return its
// result directly. A field id of 0 leaves the focus where it is.
bool TLabelWizard::Refuse(int message, int fieldId) {
    if (fieldId != 0) {
        FocusControl(GetControl(fieldId));
        SelectCatWithFocus();
    }
    ShowMessageById(this, message);
    return false;
}

// Checks single lengths before the whole run, so the operator first hears about a field that is
// too large by itself and only then that the sum does not fit.
bool TLabelWizard::Validate() {
    const TLabelWizardXfer& x = Xfer;
    const double pw = x.PageWidth.value, ph = x.PageHeight.value;
    const int32_t pwInternal = x.PageWidth.GetIntValue(), phInternal = x.PageHeight.GetIntValue();
    // Allows the same rounding as FitLabels: on a page of 10000 a label of 10001 passes and one of
    // 10002 is refused.
    const auto larger = [](const TUnit& length, int32_t page) { return length.GetIntValue() > page + kPageRounding; };
    if (x.Sheets) {
        if (x.SheetGapX.value > pw || x.SheetGapY.value > ph) return Refuse(GapMessage, SheetGapXId);
        if (larger(x.SheetLabelWidth, pwInternal) || larger(x.SheetLabelHeight, phInternal))
            return Refuse(LabelSizeMessage, SheetWidthId);
        if (x.OffsetX.value > pw || x.OffsetY.value > ph) return Refuse(OffsetMessage, OffsetXId);
        const TSize run = SheetRun();
        if (pwInternal + kPageRounding < run.cx || phInternal + kPageRounding < run.cy) return Refuse(NoFitMessage, 0);
        return true;
    }
    // The page length along which the roll's labels repeat; gap and margin are both measured
    // against it.
    const double across = Landscape ? ph : pw;
    if (across < x.RowGap.value) return Refuse(GapMessage, RowGapId);
    if (larger(x.RowLabelWidth, pwInternal) || larger(x.RowLabelHeight, phInternal))
        return Refuse(LabelSizeMessage, RowWidthId);
    if (across < x.Margin.value) return Refuse(OffsetMessage, MarginId);
    const TSize run = RollRun();
    if (pwInternal + kPageRounding < run.cx || phInternal + kPageRounding < run.cy)
        return Refuse(NoFitMessage, RowWidthId);
    return true;
}

// Returns whether the label changed, which BindPrinter uses to decide about a new layout. For the
// preview the fields are written as a whole and the answer is always true.
bool TLabelWizard::WriteLabel() {
    TLabelSettings& s = Label->Settings;
    s.OptimizeCopies = Xfer.OptimizeCopies != 0;
    if (PreviewApply) {
        WriteFields(s, Xfer, SelectedPaperCode());
        s.LabelDimensions = Unit;
        s.UpdateDeviceValues();
        return true;
    }
    // A length is written where the fields give it another value than the fields as taken
    // from the label give: what nobody changed stays as the label has it, to the last
    // hundredth of a millimetre and in its own form (an odd corner radius, an offset the
    // margin side would give otherwise).
    TLabelSettings now = s, was = s;
    // Both copies start from the label's present settings, so what WriteFields leaves alone is
    // equal in the two and cancels out in the comparison.
    WriteFields(now, Xfer, SelectedPaperCode());
    WriteFields(was, Taken, TakenPaperCode);
    using S = TLabelSettings;
    const std::pair<TUnit S::*, int32_t S::*> lengths[] = {{&S::ULabelSizeX, &S::LabelSizeX},
                                                           {&S::ULabelSizeY, &S::LabelSizeY},
                                                           {&S::UOffsetX, &S::LabelOffsetX},
                                                           {&S::UOffsetY, &S::LabelOffsetY},
                                                           {&S::UGapX, &S::GapX},
                                                           {&S::UGapY, &S::GapY},
                                                           {&S::UPaperSizeX, &S::PaperSizeX},
                                                           {&S::UPaperSizeY, &S::PaperSizeY}};
    bool changed = false;
    for (const auto& [unit, device] : lengths) {
        // The unit counts as well as the length, so after a change of unit the lengths are written
        // even where their internal value is the same.
        if ((now.*unit).unit == (was.*unit).unit && (now.*unit).GetIntValue() == (was.*unit).GetIntValue()) continue;
        s.*unit = now.*unit;
        // Each length exists twice in the settings, with its unit and as a plain internal number;
        // the two have to be written together.
        s.*device = (now.*unit).GetIntValue();
        changed = true;
    }
    for (int32_t S::*count : {&S::WEBX, &S::WEBY}) {
        // Keeps the -1 for as many as fit. The fields show it as 1, so an untouched count is 1 in
        // both copies and the label's -1 stays.
        if (now.*count == was.*count) continue;
        s.*count = now.*count;
        changed = true;
    }
    if (Unit != TakenUnit) {
        s.LabelDimensions = Unit;
        // Reaches lengths the loop above does not handle, the corner radii among them, so that the
        // label does not mix two units.
        for (TUnit S::*unit : {&S::ULabelSizeX, &S::ULabelSizeY, &S::UOffsetX, &S::UOffsetY, &S::UGapX, &S::UGapY,
                               &S::UPaperSizeX, &S::UPaperSizeY, &S::URadiusX, &S::URadiusY})
            (s.*unit).ConvertTo(Unit);
        changed = true;
    }
    return changed;
}

// Fills the settings from one set of fields without regard to what was there. WriteLabel runs it
// on the current fields and on those first taken, and compares the results.
void TLabelWizard::WriteFields(TLabelSettings& s, const TLabelWizardXfer& x, int16_t paperCode) const {
    s.URadiusX = CornerRadiusX;
    s.URadiusY = CornerRadiusY;
    if (x.Sheets) {
        s.ULabelSizeX = x.SheetLabelWidth;
        s.ULabelSizeY = x.SheetLabelHeight;
        s.UOffsetX = x.OffsetX;
        s.UOffsetY = x.OffsetY;
        s.UGapX = x.SheetGapX;
        s.UGapY = x.SheetGapY;
        s.WEBX = x.Across;
        s.WEBY = x.Down;
    } else {
        s.ULabelSizeX = x.RowLabelWidth;
        s.ULabelSizeY = x.RowLabelHeight;
        WriteRollOffsets(s, x, paperCode);
        // The count and gap go to the axis along which the labels repeat; the other axis is reset
        // to one label and no gap, so nothing remains there from an earlier layout.
        if (Landscape) {
            s.WEBY = x.RowCount;
            s.WEBX = 1;
            s.UGapY = x.RowGap;
            s.UGapX.SetIntValue(0);
        } else {
            s.WEBX = x.RowCount;
            s.WEBY = 1;
            s.UGapX = x.RowGap;
            s.UGapY.SetIntValue(0);
        }
    }
    s.UPaperSizeX = x.PageWidth;
    s.UPaperSizeY = x.PageHeight;
}

// The settings know offsets from the left and top edge alone. A left or top margin is written as
// it is, while one on the right or bottom has to be turned into the room left on the opposite
// side.
void TLabelWizard::WriteRollOffsets(TLabelSettings& s, const TLabelWizardXfer& x, int16_t paperCode) const {
    if (x.MarginLeft || x.MarginTop) {
        if (x.MarginLeft) {
            s.UOffsetX = x.Margin;
            s.UOffsetY.SetIntValue(0);
        } else {
            s.UOffsetX.SetIntValue(0);
            s.UOffsetY = x.Margin;
        }
        return;
    }
    s.UOffsetX.SetIntValue(0);
    s.UOffsetY.SetIntValue(0);
    // Without a listed paper the offset stays 0: a user-defined page is as long as labels plus
    // margin, so the margin already lies behind the last label.
    if (paperCode < 0 || paperCode == DMPAPER_USER) return;
    const int64_t across = Landscape ? 1 : x.RowCount, down = Landscape ? x.RowCount : 1;
    const int64_t gap = x.RowGap.GetIntValue(), margin = x.Margin.GetIntValue();
    if (x.MarginRight) {
        // The assignment brings unit and resolution, then the length is replaced. A page of 21000
        // with two labels of 9000, a gap of 500 and a right margin of 1000 leaves an offset of
        // 1500.
        s.UOffsetX = x.Margin;
        s.UOffsetX.SetIntValue(static_cast<int32_t>(x.PageWidth.GetIntValue() -
                                                    x.RowLabelWidth.GetIntValue() * across - gap * (across - 1) -
                                                    margin));
    } else {
        s.UOffsetY = x.Margin;
        s.UOffsetY.SetIntValue(static_cast<int32_t>(x.PageHeight.GetIntValue() -
                                                    x.RowLabelHeight.GetIntValue() * down - gap * (down - 1) -
                                                    margin));
    }
}

int16_t TLabelWizard::SelectedPaperCode() const {
    const int selected = SelectedPaper();
    return selected < 0 ? int16_t(-1) : Papers[size_t(selected)].Code;
}

// Hands the working printer to the label. The paper chosen in the list is written into a copy of
// the DEVMODE, so the working printer itself is not altered by closing.
void TLabelWizard::BindPrinter(bool relayout) {
    TPrintDialog::TData& target = Label->Printer.GetSetup();
    const TPrintDialog::TData& working = Printer->GetSetup();
    // Has to be found out before the names are copied below, after which the two device names
    // would be equal.
    const bool switchDriver = working.GetDeviceName() != target.GetDeviceName() && Printer->IsOwnDriver();
    // The full length is copied, not just the public structure, because the driver's private data
    // follows it.
    std::vector<uint8_t> copy(working.GetDevModeBytes(), working.GetDevModeBytes() + working.GetDevModeSize());
    // The bytes are treated as a DEVMODE only if they are long enough to hold one.
    if (copy.size() >= sizeof(DEVMODE)) {
        auto* devMode = reinterpret_cast<DEVMODE*>(copy.data());
        const int selected = SelectedPaper();
        if (selected >= 0) {
            const TWizardPaper& paper = Papers[size_t(selected)];
            devMode->dmPaperSize = paper.Code;
            devMode->dmPaperWidth = static_cast<int16_t>(paper.Size.cx);
            devMode->dmPaperLength = static_cast<int16_t>(paper.Size.cy);
        }
        // Compared with the label's DEVMODE while that still is the old one; SetDevMode below
        // replaces it.
        const DEVMODE* previous = target.GetDevMode();
        if (previous && previous->dmOrientation != devMode->dmOrientation) Label->OrientationChanged = true;
    }
    // The same printer and page on an unchanged layout: nothing to lay out again.
    const bool samePrinter = working.GetDriverName() == target.GetDriverName() &&
                             working.GetDeviceName() == target.GetDeviceName() &&
                             working.GetOutputName() == target.GetOutputName() &&
                             std::equal(copy.begin(), copy.end(), target.GetDevModeBytes(),
                                        target.GetDevModeBytes() + target.GetDevModeSize());
    if (samePrinter && !relayout) return;
    target.SetDevMode(copy.data(), copy.size());
    target.SetDevNames(working.GetDriverName(), working.GetDeviceName(), working.GetOutputName());
    try {
        Label->ApplyPrinter(false, switchDriver);
    } catch (const TXOwl& error) {
        ShowMessageById(this, error.TextId());
    }
}

// ---------------------------------------------------------------- page order

int TLabelWizard::GetNextPage(int page) {
    const bool single = IsChecked(singleLabels_);
    // LoadStock sets this flag around one NextClicked, which then leads straight to the layout
    // page.
    if (JumpToLabelPage) return single ? RollPage : SheetPage;
    switch (page) {
        case PrinterPage:
            // The own driver has its media fixed to single labels, and a printer without custom
            // sizes to sheets, so both skip the media page.
            if (Printer->IsOwnDriver()) return StockPage;
            return Printer->HasCustomPaperSize() ? MediaPage : StockPage;
        case MediaPage: return StockPage;
        // With single labels and fewer than two papers there is nothing to choose, so the paper
        // page is left out. Sheets pass through it even with one paper.
        case StockPage: return single && Papers.size() < 2 ? RollPage : PaperPage;
        case PaperPage: return single ? RollPage : SheetPage;
        default: return 0;
    }
}

bool TLabelWizard::HasNextPage() { return HasNextPageOf(CurrentPage); }

// The two layout pages end the path; WalkToCurrentPage uses this as well to know where to stop.
bool TLabelWizard::HasNextPageOf(int page) { return page != RollPage && page != SheetPage; }

// ---------------------------------------------------------------- stocks

void TLabelWizard::LoadStock() {
    if (!StockFiles) return;
    TOpenSaveDialog::TData record;
    record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    record.Filter = StockFiles->GetDescription() + "|" + StockFiles->GetFilter() + "|";
    record.InitialDir = StockFiles->GetDirectory();
    TLabelOpenDialog dialog(this, record, TResId(StockOpenTemplate), nullptr,
                            const_cast<TLanguageModule*>(GetLanguageModule()), 0);
    if (dialog.Execute() != platform::IDOK) return;
    const FileSpec chosen(record.FileName);
    // The directory is remembered as soon as a file is chosen, even if the stock cannot be used
    // afterwards.
    StockFiles->SetDirectory(chosen.drive() + chosen.dir());

    // The document lives until the end of this function, so Label may point at its label only in
    // between and is put back before the return.
    TStockDocument stock;
    stock.SetDocPath(record.FileName);
    try {
        if (!stock.InitDoc() || !stock.Open(TStockDocument::ModeRead)) return;
    } catch (const TXOwl& error) {
        ShowMessageById(this, error.TextId());
        return;
    }
    TLabel* stockLabel = stock.GetLabel();
    if (!stockLabel) return;
    // A stock whose printer fails is given up here, before the working printer or a field of the
    // wizard has changed.
    try {
        stockLabel->ApplyPrinter(false, false);
    } catch (const TXOwl& error) {
        ShowMessageById(this, error.TextId());
        return;
    }
    bool turned = false;
    if (!TakeStockPrinter(*stockLabel, turned)) {
        ShowMessageById(this, StockPaperMessage);
        return;
    }
    TLabel* own = Label;
    // SetupWindow takes its fields from Label, so pointing it at the stock loads the stock's
    // layout through the same code as the first set-up.
    Label = stockLabel;
    Reloading = true;
    SetupWindow();
    // Comes after SetupWindow, which has just filled the fields in the stock's orientation;
    // exchanging the axes fits them to the working printer's.
    if (turned) SwapAxes();
    Reloading = false;
    Label = own;
    JumpToLabelPage = true;
    NextClicked();
    JumpToLabelPage = false;
}

// A stock that names a printer brings that printer and its whole DEVMODE. One without a name keeps
// the working printer and supplies just the paper, which that printer must list. False makes
// LoadStock report that the paper cannot be used.
bool TLabelWizard::TakeStockPrinter(TLabel& stock, bool& turned) {
    const TPrintDialog::TData& source = stock.Printer.GetSetup();
    const DEVMODE* stockMode = source.GetDevMode();
    if (!stockMode) return false;
    if (!source.GetDeviceName().empty()) {
        try {
            // The printer is selected first and the stock's DEVMODE put over it afterwards, so the
            // stock's settings are the ones that remain.
            Printer->SelectPrinter(source.GetDeviceName().c_str());
        } catch (const TXOwl&) {
            return false;
        }
        Printer->GetSetup().SetDevMode(source.GetDevModeBytes(), source.GetDevModeSize());
        return true;
    }
    const auto found = std::find_if(Papers.begin(), Papers.end(),
                                    [&](const TWizardPaper& paper) { return paper.Code == stockMode->dmPaperSize; });
    DEVMODE* working = Printer->GetSetup().GetDevMode();
    if (found == Papers.end() || !working) return false;
    working->dmPaperSize = stockMode->dmPaperSize;
    working->dmPaperLength = stockMode->dmPaperLength;
    working->dmPaperWidth = stockMode->dmPaperWidth;
    // The working orientation stays as it is; the difference is passed back so that LoadStock can
    // exchange the axes.
    turned = stockMode->dmOrientation != working->dmOrientation;
    // A stock may give the paper's code with a size of 0, and then the size the printer listed for
    // that code stays.
    if (stockMode->dmPaperLength != 0 && stockMode->dmPaperWidth != 0)
        found->Size = TSize(stockMode->dmPaperWidth, stockMode->dmPaperLength);
    paperList_->SetSelIndex(static_cast<int>(found - Papers.begin()));
    return true;
}
