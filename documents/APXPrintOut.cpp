/*
 * Prints a label run through the page loop, in which one sheet takes as many pages as the label
 * has label pages. BeginPrinting prepares the first sheet, HasPage decides whether to go on, and
 * PrintPage prepares each later sheet before its output. A sheet is then drawn on the DC,
 * exchanged with a driver that asks for items, or kept as values for a session. Request.Printed is
 * the shared progress count, and SheetCopies says how many labels each filled slot stands for.
 */
#include "APXPrintOut.h"

#include "TSessionLabels.h"

#include "label/sheet_layout.h"

#include "printing/TVordPrinter.h"

#include "services/TDeskTop.h"
#include "TPrintRequest.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "platform/TPrintDC.h"
#include "platform/TXOwl.h"
#include "platform/devmode.h"
#include "platform/print_dc.h"
#include "platform/stop_request.h"
#include "variables/TPromptVar.h"
#include "variables/textnumbers.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The failure shown when the printer or its driver gives up.
constexpr int kPrinterFailed = 32742;
// Upper page bound for the setup, set before the label count is known; HasPage ends the run by
// quantity.
constexpr int kLastPage = 9999;

// The label draws at printer resolution for the length of one draw call.
class PrinterScaleInUse {
public:
    // The destructor switches the scale off rather than restoring an earlier state, so two of
    // these must not be nested on one label.
    explicit PrinterScaleInUse(TLabel& label) : label_(label) { label_.UsePrinterScale(true); }
    ~PrinterScaleInUse() { label_.UsePrinterScale(false); }
    PrinterScaleInUse(const PrinterScaleInUse&) = delete;
    PrinterScaleInUse& operator=(const PrinterScaleInUse&) = delete;

private:
    TLabel& label_;
};

}  // namespace

APXPrintOut::APXPrintOut(TVordPrinter& printer, std::string_view title, QWidget* parent, TLabel& label, int mode,
                         TPrintRequest& request)
    : TPrintout(title),
      Printer(printer),
      Request(request),
      Label(label),
      Production(parent, printer, label, mode, request, CountRecord) {}

APXPrintOut::~APXPrintOut() = default;

// Only the address is kept, so the labels must outlive the print, and the call must come before
// BeginPrinting, which already reads Making.
void APXPrintOut::MakeLabelsFor(TSessionLabels& labels) {
    Making = &labels;
    Production.MakeValuesOnly();
}

void APXPrintOut::DrawLabelsOf(TSessionLabels& labels) { Production.TakeLabelsFrom(labels); }

void APXPrintOut::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = maxPage = selFromPage = selToPage = 0;
}

// Settles start position, mode and quantity before the first page is asked for. A positive result
// of PreparePage becomes the quantity of a counted run, a negative one ends the run, and zero
// leaves the mode as it is.
void APXPrintOut::BeginPrinting() {
    TPrintDialog::TData& setup = Printer.GetSetup();
    setup.MinPage = setup.FromPage = 1;
    setup.MaxPage = setup.ToPage = kLastPage;
    const int perSheet = Production.GetLabelsPerPage();
    Request.Printed = 0;
    // The start position is an index into the sheet: with 4 labels per sheet, 0 to 3 stay and 4
    // becomes 0.
    if (Request.StartPosition >= perSheet || Request.StartPosition < 0) Request.StartPosition = 0;
    // With no prompt to end it, an unlimited run gets a finite count: 99 copies at most and 4
    // labels per sheet give 396.
    if (Request.Mode == TPrintRequest::ModeUnlimited && Label.IsPromptFree()) {
        Request.Mode = TPrintRequest::ModeCount;
        Request.Quantity = SaturatedMul(std::max(int(Label.GetVisor().GetCopiesInfo().MaxCopies), 1), perSheet);
    }
    TPrintout::BeginPrinting();
    try {
        Production.BeginRun();
        if (Printer.GetError() < 0) return;
        const int result = Production.PreparePage(true);
        if (result < 0 && Making && (Production.IsRefused() || result == TProduction::PageFunctionFailed)) {
            // A session's print that nothing would end, or whose first label failed,
            // makes no label, and the session's job goes on with the labels made before.
            Request.Mode = TPrintRequest::ModeCount;
            // A quantity of 0 makes HasPage refuse page 1, since Printed is already 0.
            Request.Quantity = 0;
        } else if (result < 0) {
            Printer.AbortJob();
        } else if (result > 0) {
            Request.Mode = TPrintRequest::ModeCount;
            Request.Quantity = result;
            if (CountRecord.Labels == 0) CountRecord.Labels = 1;
        }
    } catch (const TXOwl& failure) {
        Production.Fail(failure.TextId());
    }
}

// Combines three limits: labels already printed, the end of the run, and the page number against
// the quantity.
bool APXPrintOut::HasPage(int page) {
    if (page < 1) return false;
    const bool counted = Request.Mode == TPrintRequest::ModeCount;
    if (counted && Request.Printed >= Request.Quantity) return false;
    const int pages = std::max(Label.Settings.nPages, 1);
    // After the run has ended, the current sheet may still finish its label pages: with 3 of them
    // and CurrentPage 2, one more page follows.
    if (RunEnded && Label.Settings.CurrentPage >= pages) return false;
    // A sheet holds at least one label, so 5 labels of 2 label pages need at most 10 pages. The
    // product is taken in 64 bits to avoid overflow.
    if (counted && int64_t(page) > int64_t(Request.Quantity) * pages) return false;
    return true;
}

void APXPrintOut::DeriveCopies() {
    const int n = CountRecord.Labels;
    const int perSheet = Production.GetLabelsPerPage();
    // Turns a count of labels into copies of a sheet: 10 labels at 4 per sheet give 2, and 3
    // labels give 1. With one label per sheet the count is used unchanged.
    SheetCopies = n;
    if (n > 1 && perSheet > 1) SheetCopies = n < perSheet ? 1 : n / perSheet;
}

bool APXPrintOut::TakeCopiesIntoDevMode() {
    // dmCopies is a 16-bit signed field, hence the clamp. The return value is true only when the
    // field changed, which spares the callers a needless DC reset.
    const int16_t copies = int16_t(std::clamp(SheetCopies, 0, int(INT16_MAX)));
    if (!DevMode || DevMode->dmCopies == copies) return false;
    DevMode->dmCopies = copies;
    return true;
}

void APXPrintOut::ResetDC() {
    if (DC && DevMode) platform::ResetPrintDC(*DC, *DevMode);
}

// Returns false when the sheet must not be output. The count at its start is stored first, because
// later calls for the same sheet go back to it.
bool APXPrintOut::PrepareSheet(int sheet, bool prepareCall) {
    Request.LastSheet = sheet;
    Request.PrintedAtSheetStart = Request.Printed;
    int result = 0;
    try {
        result = Production.PreparePage(false);
    } catch (const TXOwl& failure) {
        // CurrentPage still stands at the previous sheet's last label page here, so HasPage
        // refuses any further page.
        RunEnded = true;
        Production.Fail(failure.TextId());
        return false;
    }
    // A positive result also ends the run, but this sheet is still printed, as the last one.
    if (result != 0) RunEnded = true;
    if (result == TProduction::PageFatal || result == TProduction::PageStop) {
        Printer.AbortJob();
        return false;
    }
    if (result == TProduction::PageCancelled || result == TProduction::PageFunctionFailed) {
        // Nothing to print on this sheet: the page loop starts no empty page.
        if (prepareCall) Printer.SetCopies(0);
        return false;
    }
    if (result > 0) {
        Request.Mode = TPrintRequest::ModeCount;
        // The result counts from this sheet on: with 8 labels printed and a result of 4, the run
        // ends at 12.
        Request.Quantity = Request.Printed + result;
        if (CountRecord.Labels < 1) CountRecord.Labels = 1;
    }
    DeriveCopies();
    // A prepare call only notes that the DC needs a reset; the next PrintPage call for the same
    // sheet carries it out.
    if (!OwnDriver && TakeCopiesIntoDevMode()) {
        if (prepareCall)
            DeferredReset = true;
        else if (Label.Settings.OptimizeCopies)
            ResetDC();
    }
    Printer.SetCopies(SheetCopies);
    return true;
}

// May be called more than once for a sheet, first to prepare it and then for each label page, so
// preparation and counting must not happen twice. With 2 label pages, page 5 is sheet 3, label
// page 1.
void APXPrintOut::PrintPage(int page, TRect& rect, unsigned) {
    const bool prepareCall = IsPrepareCall(rect);
    const int p = page - 1;
    const int pages = std::max(Label.Settings.nPages, 1);
    const int sheet = p / pages + 1;

    // BeginPrinting has already prepared the first sheet's data, so only its copies are derived
    // here; PrepareSheet would advance the production once more.
    if (Request.LastSheet == -1) {
        Request.LastSheet = sheet;
        Request.PrintedAtSheetStart = Request.Printed;
        DeriveCopies();
        if (!OwnDriver && Label.Settings.OptimizeCopies && TakeCopiesIntoDevMode()) ResetDC();
        Printer.SetCopies(SheetCopies);
    } else if (sheet == Request.LastSheet) {
        if (DeferredReset) {
            DeriveCopies();
            DeferredReset = false;
            if (Label.Settings.OptimizeCopies) ResetDC();
            // The page loop moves its page number on by the copies, which would skip
            // the sheet's further label pages.
            Printer.SetCopies(pages > 1 ? 1 : SheetCopies);
        }
        // The same labels are gone over again, so the count returns to the sheet's start.
        Request.Printed = Request.PrintedAtSheetStart;
    } else if (!PrepareSheet(sheet, prepareCall)) {
        return;
    }
    // A session print has no need of a DC, as it only collects values.
    if (prepareCall || (!DC && !Making)) return;

    const int printedAtPageStart = Request.Printed;
    Label.Settings.CurrentPage = p % pages + 1;
    if (Making) {
        KeepSheet();
    } else {
        PrinterScaleInUse printerScale(Label);
        if (OwnDriver)
            ExchangeSheet();
        else
            DrawSheet(rect);
    }
    // Labels count as printed only after their last label page; until then the count is put back,
    // or HasPage could end the run in the middle of a sheet.
    if (Label.Settings.CurrentPage < pages) Request.Printed = printedAtPageStart;
}

// Lists the slots to fill, skipping those before the start position: 6 per sheet and a start of 2
// give indexes 2 to 5. The index follows the processing order, the position is the place on the
// sheet.
std::vector<APXPrintOut::TSlot> APXPrintOut::SheetSlots() const {
    const TLabelSettings& settings = Label.Settings;
    const int perSheet = Production.GetLabelsPerPage();
    std::vector<TSlot> sheetSlots;
    for (int index = std::max(Request.StartPosition, 0); index < perSheet; ++index)
        sheetSlots.push_back({index, PrintOrderPosition(index, settings.nLabelProcessingOrder, settings.WEBX, settings.WEBY)});
    return sheetSlots;
}

// Adds up in label units and converts once at the end. Offset 10, printing offset 2, size 100 and
// gap 5 put column 2 at 10 - 2 + 2 * 105 = 218.
TPoint APXPrintOut::PrintOffsetOf(TPoint position) const {
    const TLabelSettings& settings = Label.Settings;
    // Label units from a file: sums that leave the int range stop at its ends.
    const int x = SaturatedAdd(SaturatedAdd(settings.LabelOffsetX, -int64_t(settings.PrintingOffset.x)),
                               SaturatedMul(position.x, SaturatedAdd(settings.LabelSizeX, settings.GapX)));
    const int y = SaturatedAdd(SaturatedAdd(settings.LabelOffsetY, -int64_t(settings.PrintingOffset.y)),
                               SaturatedMul(position.y, SaturatedAdd(settings.LabelSizeY, settings.GapY)));
    return Label.GetPrinterScale().LabelToDevicePoint(x, y);
}

// Fills the slots until the quantity is reached, so the last sheet may stay partly empty.
void APXPrintOut::DrawSheet(const TRect& rect) {
    const int printedAtStart = Request.Printed;
    for (const TSlot& slot : SheetSlots()) {
        if (Request.Mode == TPrintRequest::ModeCount && Request.Printed >= Request.Quantity) break;
        // A stop asked for from outside ends the sheet at its next label, the page loop then
        // the job; a page once started holds a label.
        if (Request.Printed != printedAtStart && platform::StopRequested()) break;
        if (const int result = Production.PrepareLabel(slot.Index)) {
            Production.Fail(result);
            return;
        }
        // The offset must be set before Paint, which gets the same rect for every slot.
        Label.SetPrintOffset(PrintOffsetOf(slot.Position));
        Label.Paint(*DC, rect);
        // One drawn label comes out on each copy of the sheet, so 4 slots at 2 copies add 8.
        Request.Printed += SheetCopies;
    }
}

void APXPrintOut::KeepSheet() {
    // Every label page of a sheet carries the same labels, which the session's sheets
    // draw on each of their own label pages.
    const bool keep = Label.Settings.CurrentPage == 1;
    // Each label goes into the objects as DrawSheet puts it, so that a value an object
    // refuses (its encoding included) fails this print, as it fails a print of its own.
    PrinterScaleInUse printerScale(Label);
    for (const TSlot& slot : SheetSlots()) {
        if (Request.Mode == TPrintRequest::ModeCount && Request.Printed >= Request.Quantity) break;
        if (keep) {
            if (const int result = Production.PrepareLabel(slot.Index)) {
                Production.Fail(result);
                return;
            }
            Making->Add(TLabelValues(Production.GetLabelValues()), SheetCopies);
        }
        // Counts on later label pages too, where nothing is kept, so the quantity check stops at
        // the same slot on each of them.
        Request.Printed += SheetCopies;
    }
}

// Works on a copy, because CountRecord.Labels must keep the label count that DeriveCopies reads,
// while the driver gets the number of sheet copies.
void APXPrintOut::SendCountRecord() {
    TCountRecord record = CountRecord;
    record.Labels = SheetCopies;
    const bool fewer = Production.GetSheetLabels() < Production.GetLabelsPerPage();
    // The conditional applies to the whole "or": the flag is 1 for a sheet with fewer labels than
    // fit, or for a start position that differs from the last one sent.
    record.PositionChanged = fewer || Request.StartPosition != PreviousStart ? 1 : 0;
    PreviousStart = Request.StartPosition;
    int32_t answer = 0;
    if (Label.GetVisor().DriverEscape(sdCountRecord, sizeof record, &record, &answer) < 0)
        throw TXOwl(kPrinterFailed, "the printer driver refused the sheet's count record");
}

void APXPrintOut::SendVariableRecords() {
    for (TVar* var : Label.GetVariables()) {
        auto* prompted = dynamic_cast<TPromptVar*>(var);
        // The cast gives null for other kinds of variable; those, and prompted ones that are not
        // in use, send no record.
        if (!prompted || var->InputType != TVar::Prompted || !var->IsUsed(false)) continue;
        TPromptedVariable data;
        data.Length = var->Length;
        data.Justification = var->Justification;
        data.PadCharacter = char(var->PadCharacter);
        data.Id = var->ID;
        data.Name = var->Name;
        data.DefaultValue = prompted->DefaultValue;
        data.Prompt = prompted->Prompt;
        data.Prefix = var->Prefix;
        data.Suffix = var->Suffix;
        TVariableRecord record = MakeVariableRecord(data);
        int32_t answer = 0;
        if (Label.GetVisor().DriverEscape(sdVariableRecord, sizeof record, &record, &answer) < 0)
            throw TXOwl(kPrinterFailed, "the printer driver refused a variable record");
    }
}

// Sends the job header if a download is running, then the count record, and then answers the
// driver's requests until it wants no more items. Failures thrown on the way end up in
// Production.Fail.
void APXPrintOut::ExchangeSheet() {
    TSVisor& visor = Label.GetVisor();
    try {
        if (DeskTop().DownloadRunning) {
            TJobHeader header = MakeJobHeader(true, Label.GetDocumentPath());
            int32_t answer = 0;
            if (visor.DriverEscape(sdJobHeader, sizeof header, &header, &answer) < 0)
                throw TXOwl(kPrinterFailed, "the printer driver refused the job header");
        }
        SendCountRecord();
        const int printedAtSheetStart = Request.Printed;
        std::vector<TWantedItem> items;
        for (;;) {
            const int count = visor.RequestWantedItems(items);
            if (count < 0) throw TXOwl(kPrinterFailed, "the printer driver refused the sheet");
            if (count == 0) break;
            std::vector<TPrintKindEntry> kinds;
            kinds.reserve(items.size());
            // The first two bytes form a number, low byte first, and the third is the kind: 0x34,
            // 0x12, 3 gives 0x1234 with kind 3.
            for (const TWantedItem& item : items)
                kinds.push_back({uint32_t(uint16_t(item.Bytes[0] | item.Bytes[1] << 8)), item.Bytes[2]});
            // Only the first item's kind is looked at, and the variable records go out before the
            // labels of this pass.
            if (kinds.front().Kind == WantedVariables) SendVariableRecords();
            // Every pass of the driver goes over the same labels.
            Request.Printed = printedAtSheetStart;
            for (const TSlot& slot : SheetSlots()) {
                if (Request.Mode == TPrintRequest::ModeCount && Request.Printed >= Request.Quantity) break;
                if (const int result = Production.PrepareLabel(slot.Index)) {
                    Production.Fail(result);
                    return;
                }
                Label.SetPrintOffset(PrintOffsetOf(slot.Position));
                // Numbers the places row by row, whatever the processing order: column 1, row 2 on
                // a sheet 3 wide is 2 * 3 + 1 = 7.
                const int labelIndex = slot.Position.y * std::max(Label.Settings.WEBX, 1) + slot.Position.x;
                if (Label.PrintPage(*DC, kinds.data(), int(kinds.size()), labelIndex) < 0)
                    throw TXOwl(kPrinterFailed, "the printer driver refused a label");
                Request.Printed += SheetCopies;
            }
        }
    } catch (const TXOwl& failure) {
        Production.Fail(failure.TextId());
    }
}

void APXPrintOut::EndPrinting() { Production.EndRun(); }
