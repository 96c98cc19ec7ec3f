// Binding a label to its printer: the page, printable area, resolution and paper the
// printer's settings give, the labels' places on the sheet, and every object laid out
// again at the printer's resolution. Also moving the label to another printer by
// name and following the system's default printer.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "TLabel.h"
#include "TLabelView.h"
#include "TObject.h"
#include "TBarcode.h"
#include "TText.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "printing/TBSModule.h"
#include "printing/printer_table.h"
#include "label_modes.h"
#include "platform/TXOwl.h"
#include "platform/devmode.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/print_dc.h"
#include "platform/printers.h"
#include "platform/profile.h"
#include "sheet_layout.h"
#include "variables/TFormat.h"

namespace {

constexpr int TextNoPrinter = 1011;
constexpr int TextPrinterDCFailed = 15023;
constexpr int MessageObjectsFailed = 1179;
constexpr int MessageTurnObjects = 6508;
constexpr int MessageTurnLabel = 6509;
// The longest list of printer names read from WIN.INI.
constexpr uint32_t PrinterListSize = 1024;
// Extents that differ by less than this are taken as equal (label units).
constexpr int Tolerance = 10;
// One point (1/72 inch) in label units, rounded up.
constexpr int PointUnits = 36;

bool Landscape(const DEVMODE& dm) { return dm.dmOrientation == DMORIENT_LANDSCAPE; }

// The first printer WIN.INI [PrinterPorts] names; empty when it names none.
std::string FirstListedPrinter() {
    platform::EnsurePrinterProfile();
    char names[PrinterListSize] = {};
    GetProfileString("PrinterPorts", nullptr, "", names, sizeof names);
    return names;
}

// A placeholder value for an object whose variable is missing: as many characters as
// its contents, the allowed characters of its format in order from the first letter
// 'a' or 'A' at or after the second allowed one (without such a letter, from the
// third allowed one).
std::string Placeholder(const TFormat* format, size_t length) {
    // Without a format, or with one that allows nothing, every character is allowed.
    if (format && format->AllowedCount() == 0) format = nullptr;
    auto step = [format](int c, int& carry) {
        if (!format) {
            carry = c == 255 ? 1 : 0;
            return (c + 1) & 0xFF;
        }
        return format->StepChar(char(c), 1, carry);
    };
    const int second = format ? format->GetOneChar() : 1;
    int start = second;
    for (int c = second, carry = 0;;) {
        if (c == 'a' || c == 'A') {
            start = c;
            break;
        }
        c = step(c, carry);
        if (carry != 0) {
            start = step(second, carry);
            break;
        }
    }
    std::string value;
    for (int c = start, carry = 0; value.size() < length; c = step(c, carry)) value += char(c);
    return value;
}

// The reason an object's re-layout gave, as its status text.
std::string ReasonOf(const std::exception& error) {
    if (const auto* owl = dynamic_cast<const TXOwl*>(&error))
        return LoadResString(owl->TextId()) + (owl->Detail().empty() ? "" : " " + owl->Detail());
    return error.what();
}

}  // namespace

void TLabel::ApplyPrinter(bool fullRecalc, bool newOwnDriver) {
    TPrintDialog::TData& setup = Printer.GetSetup();
    // A bound object the file leaves empty would lie on the label unseen, of no size and out
    // of reach: it shows what Variable Names shows of its variable, which stays no design.
    // Told before the printer's formats give a clock's objects its text.
    std::vector<TObject*> empty;
    if (GetWindow()) {
        for (TObject* object : GetObjects())
            if (const std::string* contents = object->GetContents(); contents && object->Var && contents->empty()) {
                object->ContentsLeftOut = true;
                empty.push_back(object);
            }
    }
    SelectWorkingPrinter();
    AskToTurnLabel();
    GetVisor().AttachPrinter(PrinterNotDefined ? nullptr : &Printer);
    std::unique_ptr<TPrintDC> madeDC = ApplyPageExtents();
    GetVisor().QueryDriver(PrinterNotDefined ? nullptr : &Printer);
    ChooseMedia();
    if (ApplyPaperFixups()) newOwnDriver = true;
    LayOutLabels(fullRecalc);
    ShowPrinterInWindow();

    std::vector<TObject*> working = TakeObjectsForLayout();
    SetPrinterDC(madeDC ? std::move(madeDC)
                        : platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(), setup.GetOutputName(),
                                                  setup.GetDevMode()));
    TBSModule* module = GetBarcodeModule();
    if (module) module->StartPrinterCache(&Printer);
    try {
        LayOutObjects(working, fullRecalc, newOwnDriver);
    } catch (...) {
        if (module) module->EndPrinterCache(&Printer);
        throw;
    }
    AskToTurnObjects();
    KeepDesignedOverlaps();

    if (GetWindow()) GetWindow()->MarkControlBarsStale();
    // The file holds the objects as Variable Names shows them: in Variable Values a shown
    // label's objects take the values at once. No check, which would clear the marks of
    // the layouts that failed above.
    if (GetWindow() && IsDataPreviewMode())
        UpdateVariableValues(nullptr, true, false);
    else if (!empty.empty())
        ShowValuesIn(empty);
    if (module) module->EndPrinterCache(&Printer);
}

// No printer context until the new one is made; a printer that could not be selected
// gives way to the first one installed.
void TLabel::SelectWorkingPrinter() {
    TPrintDialog::TData& setup = Printer.GetSetup();
    SetPrinterDC(nullptr);
    if (setup.Error != 0 && !PrinterNotDefined) {
        const std::string first = FirstListedPrinter();
        if (first.empty()) throw TXOwl(TextNoPrinter, "no printer is installed");
        Printer.SelectPrinter(first.c_str());
    }
}

// The page was turned in the printer setup: the label turns with it when the user agrees.
void TLabel::AskToTurnLabel() {
    TLabelSettings& s = Settings;
    if (OrientationChanged) {
        const int answer = Questions().Ask(*this, MessageTurnLabel, platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES) {
            std::swap(s.LabelSizeX, s.LabelSizeY);
            std::swap(s.PageSizeX, s.PageSizeY);
            std::swap(s.PhysicalPageSize.x, s.PhysicalPageSize.y);
            std::swap(s.LabelOffsetX, s.LabelOffsetY);
            std::swap(s.GapX, s.GapY);
            std::swap(s.WEBX, s.WEBY);
            s.SetupUnits(*this);
        } else {
            TurnObjectsPending = false;
        }
        if (TurnObjectsPending)
            for (TObject* object : GetObjects()) object->KeepSize = true;
        OrientationChanged = false;
    }
}

// The page extents: from the stored DEVMODE without a printer, else from a new printer
// context, which is returned for the layout to use.
std::unique_ptr<TPrintDC> TLabel::ApplyPageExtents() {
    TLabelSettings& s = Settings;
    TPrintDialog::TData& setup = Printer.GetSetup();
    std::unique_ptr<TPrintDC> madeDC;
    if (setup.Error == 0 || PrinterNotDefined) {
        const DEVMODE* stored = setup.GetDevMode();
        if (PrinterNotDefined) {
            if (stored) {
                s.PhysicalPageSize = TPoint(stored->dmPaperWidth * 10, stored->dmPaperLength * 10);
                if (Landscape(*stored)) std::swap(s.PhysicalPageSize.x, s.PhysicalPageSize.y);
                s.PrintQuality = stored->dmPrintQuality;
                s.PaperFormat = stored->dmPaperSize;
            }
            s.PrintingOffset = TPoint();
            if (s.PhysicalPageSize.x < Tolerance || s.PhysicalPageSize.y < Tolerance)
                s.PhysicalPageSize = TPoint(s.PaperSizeX, s.PaperSizeY);
            s.PageSizeX = s.PaperSizeX;
            s.PageSizeY = s.PaperSizeY;
        } else {
            madeDC = BindPageExtents();
        }
    }
    return madeDC;
}

// A roll on the suite's own drivers; cut sheets where the paper is a standard one.
void TLabel::ChooseMedia() {
    TLabelSettings& s = Settings;
    if (Printer.IsOwnDriver()) {
        s.MediaSheets = false;
        s.nPages = 1;
        s.CurrentPage = 1;
    } else if ((!PrinterNotDefined && !Printer.HasCustomPaperSize()) || s.PaperFormat < DMPAPER_USER) {
        s.MediaSheets = true;
    }
}

// Paper fix-ups asked for by the reader or a change of the default printer; true when the
// sheet became a custom one, which lays the objects out as for a new own driver.
bool TLabel::ApplyPaperFixups() {
    TLabelSettings& s = Settings;
    bool becameCustom = false;
    if (CustomPaperUnavailable) {
        s.LabelOffsetX = s.PrintingOffset.x;
        s.LabelOffsetY = s.PrintingOffset.y;
        s.SetupUnits(*this);
        CustomPaperUnavailable = false;
    }
    if (SheetBecameCustom) {
        becameCustom = true;
        s.LabelOffsetX = s.LabelOffsetY = 0;
        s.WEBX = s.WEBY = 1;
        s.GapX = s.GapY = 0;
        if (s.LabelSizeX < s.PhysicalPageSize.x) s.PageSizeX = s.PhysicalPageSize.x = s.PaperSizeX = s.LabelSizeX;
        if (s.LabelSizeY < s.PhysicalPageSize.y) s.PageSizeY = s.PhysicalPageSize.y = s.PaperSizeY = s.LabelSizeY;
        s.SetupUnits(*this);
        SheetBecameCustom = false;
    }
    if (CustomPaperKept) {
        if (Printer.IsOwnDriver()) {
            s.PageSizeX = int32_t(int64_t(s.WEBX) * s.LabelSizeX + s.LabelOffsetX + int64_t(s.WEBX - 1) * s.GapX);
            s.PageSizeY = s.LabelOffsetY + s.LabelSizeY;
            s.PhysicalPageSize = TPoint(s.PageSizeX, s.PageSizeY);
            s.PaperSizeX = s.PageSizeX;
            s.PaperSizeY = s.PageSizeY;
            s.SetupUnits(*this);
        }
        CustomPaperKept = false;
    }
    return becameCustom;
}

void TLabel::ShowPrinterInWindow() {
    if (GetWindow()) {
        ShowPrinterName();
        ShowPageInfo();
        if (!ViewFitted) {
            ViewFitted = true;
            GetWindow()->ShowAtDefaultZoom(*this);
        }
    }
}

// The page was turned; the objects may turn with it.
void TLabel::AskToTurnObjects() {
    TLabelSettings& s = Settings;
    TPrintDialog::TData& setup = Printer.GetSetup();
    if (TurnObjectsPending) {
        TurnObjectsPending = false;
        if (!GetObjects().empty() &&
            Questions().Ask(*this, MessageTurnObjects, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                platform::IDYES) {
            const bool portrait = !setup.GetDevMode() || !Landscape(*setup.GetDevMode());
            for (TObject* object : std::vector<TObject*>(GetObjects().begin(), GetObjects().end())) {
                if (portrait) {
                    object->Rotate(TRect(0, 0, s.LabelSizeY, s.LabelSizeY));
                } else {
                    object->KeepSize = true;
                    object->Rotate(TRect(0, 0, s.LabelSizeY, s.LabelSizeY));
                    object->Rotate(TRect(0, 0, s.LabelSizeX, s.LabelSizeX));
                    object->Rotate(TRect(0, 0, s.LabelSizeY, s.LabelSizeY));
                    object->KeepSize = false;
                }
            }
        }
        for (TObject* object : GetObjects()) object->KeepSize = false;
        if (GetWindow()) GetWindow()->ShowAtDefaultZoom(*this);
    }
}

std::unique_ptr<TPrintDC> TLabel::BindPageExtents() {
    TLabelSettings& s = Settings;
    TPrintDialog::TData& setup = Printer.GetSetup();

    // a: a paper of the user's own without a size takes the printable size of the
    // printer's own settings.
    if (const DEVMODE* dm = setup.GetDevMode();
        dm && dm->dmPaperSize == DMPAPER_USER && dm->dmPaperWidth < 2 && dm->dmPaperLength < 2) {
        if (auto plain = platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(), setup.GetOutputName(),
                                                 nullptr)) {
            std::vector<uint8_t> copy(setup.GetDevModeBytes(), setup.GetDevModeBytes() + setup.GetDevModeSize());
            auto* sized = reinterpret_cast<DEVMODE*>(copy.data());
            sized->dmPaperWidth = int16_t(std::min(plain->GetDeviceCaps(HORZSIZE) * 10, int(INT16_MAX)));
            sized->dmPaperLength = int16_t(std::min(plain->GetDeviceCaps(VERTSIZE) * 10, int(INT16_MAX)));
            setup.SetDevMode(copy.data(), copy.size());
        }
    }

    // b, c
    std::unique_ptr<TPrintDC> dc = platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(),
                                                           setup.GetOutputName(), setup.GetDevMode());
    if (!dc) {
        ErrorStack().PushNumber(TextPrinterDCFailed);
        throw TXOwl(TextPrinterDCFailed, "no device context for printer \"" + setup.GetDeviceName() + "\"");
    }
    TDeviceScale& scale = GetPrinterScale();
    scale.SetFromDC(*dc);

    // d, e
    const TSize physical = scale.DeviceToLabelSize(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(PHYSICALHEIGHT));
    s.PhysicalPageSize = TPoint(physical.cx, physical.cy);
    s.PrintingOffset = scale.DeviceToLabelPoint(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY));
    s.PageSizeX = scale.DeviceToLabel(dc->GetDeviceCaps(HORZRES), true);
    s.PageSizeY = scale.DeviceToLabel(dc->GetDeviceCaps(VERTRES), false);
    const DEVMODE* dm = setup.GetDevMode();
    if (dm) {
        s.PrintQuality = dm->dmPrintQuality;
        s.PaperFormat = dm->dmPaperSize;

        // f: the paper as it lies when printed, unless the driver reports it turned already.
        const int width = dm->dmPaperWidth, length = dm->dmPaperLength;
        const bool reportedTurned = std::abs(width - length) > 100 && std::abs(s.PageSizeY / 10 - width) > 100 &&
                                    std::abs(s.PageSizeX / 10 - length) > 100 &&
                                    std::abs(s.PageSizeX / 10 - width) < 20 && std::abs(s.PageSizeY / 10 - length) < 20;
        if (Landscape(*dm) && !reportedTurned) {
            s.PaperSizeX = length * 10;
            s.PaperSizeY = width * 10;
        } else {
            s.PaperSizeX = width * 10;
            s.PaperSizeY = length * 10;
        }
    }

    // g, h: the sheet is the paper; a printable page about as large as it is the paper too.
    if (s.PhysicalPageSize.x == 0 || s.PhysicalPageSize.y == 0) s.PhysicalPageSize = TPoint(s.PageSizeX, s.PageSizeY);
    // A page measured in whole points and then in dots comes within a point and a dot of
    // the paper it was measured from: such a page is the paper's own size, not a size
    // a little off it.
    const TSize precision(scale.DeviceToLabel(1, true) + PointUnits, scale.DeviceToLabel(1, false) + PointUnits);
    const bool paperGiven = s.PaperSizeX >= 1 && s.PaperSizeY >= 1;
    const bool measuredPaper = paperGiven && std::abs(s.PhysicalPageSize.x - s.PaperSizeX) <= precision.cx &&
                               std::abs(s.PhysicalPageSize.y - s.PaperSizeY) <= precision.cy;
    if (!paperGiven || (s.PaperFormat <= 68 && !measuredPaper)) {
        s.PaperSizeX = s.PhysicalPageSize.x;
        s.PaperSizeY = s.PhysicalPageSize.y;
    }
    s.PhysicalPageSize = TPoint(s.PaperSizeX, s.PaperSizeY);
    if (s.PaperSizeX - s.PageSizeX < std::max(Tolerance, precision.cx)) s.PageSizeX = s.PaperSizeX;
    if (s.PaperSizeY - s.PageSizeY < std::max(Tolerance, precision.cy)) s.PageSizeY = s.PaperSizeY;
    return dc;
}

void TLabel::LayOutLabels(bool fullRecalc) {
    TLabelSettings& s = Settings;
    TPoint& sheet = s.PhysicalPageSize;
    auto count = [&] {
        s.WEBX = LabelsThatFit(sheet.x, s.LabelSizeX, s.LabelOffsetX, s.GapX);
        s.WEBY = LabelsThatFit(sheet.y, s.LabelSizeY, s.LabelOffsetY, s.GapY);
    };
    if (LayoutFromPage) {
        s.LabelSizeX = s.PageSizeX;
        s.LabelSizeY = s.PageSizeY;
        s.LabelOffsetX = s.PrintingOffset.x;
        s.LabelOffsetY = s.PrintingOffset.y;
        if (s.WEBX == -1) count();
        s.SetupUnits(*this);
        LayoutFromPage = false;
        return;
    }

    bool changed = false;
    auto fit = [&](int32_t& size, int32_t& offset, int32_t& labels, int32_t gap, int32_t extent) {
        if (size - extent > Tolerance) {
            size = extent;
            changed = true;
        }
        if (int64_t(offset) + size - extent > Tolerance) {
            offset = std::max(0, extent - size);
            changed = true;
        }
        // Labels without a forward pitch would print on top of one another or off the sheet.
        if (labels >= 2 && int64_t(size) + gap <= 0) {
            labels = 1;
            changed = true;
        }
        while (labels >= 2 && int64_t(size) * labels + offset + int64_t(gap) * (labels - 1) - extent > Tolerance) {
            --labels;
            changed = true;
        }
    };
    fit(s.LabelSizeX, s.LabelOffsetX, s.WEBX, s.GapX, sheet.x);
    fit(s.LabelSizeY, s.LabelOffsetY, s.WEBY, s.GapY, sheet.y);
    if (!s.MediaSheets) {
        // A roll is as long as its labels: one label down (across when printed turned).
        if (s.PaperFormat == DMPAPER_USER && s.LabelOffsetX != 0) {
            s.LabelOffsetY = 0;
            s.PageSizeY = sheet.y = s.LabelSizeY;
        }
        const DEVMODE* dm = Printer.GetSetup().GetDevMode();
        if (dm && Landscape(*dm)) {
            s.WEBX = 1;
            s.GapX = 0;
        } else {
            s.WEBY = 1;
            s.GapY = 0;
        }
        WritePaperSize(Printer, std::max(s.PageSizeX, s.PaperSizeX), std::max(s.PageSizeY, s.PaperSizeY));
        changed = true;
    }
    // The printer gives the paper: its size in the user's unit follows.
    if (changed)
        s.SetupUnits(*this);
    else
        s.KeepUnitsInStep(*this);

    const int resolutionX = GetPrinterScale().ResolutionX, resolutionY = GetPrinterScale().ResolutionY;
    for (TUnit* unit : {&s.ULabelSizeX, &s.UOffsetX, &s.UGapX, &s.URadiusX, &s.UPaperSizeX,  //
                        &s.ULabelSizeY, &s.UOffsetY, &s.UGapY, &s.URadiusY, &s.UPaperSizeY}) {
        const bool xAxis = unit == &s.ULabelSizeX || unit == &s.UOffsetX || unit == &s.UGapX || unit == &s.URadiusX ||
                           unit == &s.UPaperSizeX;
        const int resolution = xAxis ? resolutionX : resolutionY;
        if (fullRecalc)
            unit->resolution = resolution;
        else
            unit->ChangeRes(resolution);
    }
    if (s.WEBX == -1) count();
}

std::vector<TObject*> TLabel::TakeObjectsForLayout() {
    // In drawing order, taken out from the last so that each keeps its place in it.
    std::vector<TObject*> working = GetZOrder();
    for (TObject* object : GetObjects())
        if (std::find(working.begin(), working.end(), object) == working.end()) working.push_back(object);
    for (auto it = working.rbegin(); it != working.rend(); ++it) RemoveObject(*it, false);

    if (MissingVariableValues) {
        for (TObject* object : working) {
            const std::string* contents = object->GetContents();
            if (!contents || object->VarID < 1 || object->Var) continue;
            object->SetValue(Placeholder(object->Format, contents->size()), -1, -1);
            object->NeedsLayout = true;
        }
    }
    return working;
}

void TLabel::LayOutObjects(std::vector<TObject*>& working, bool fullRecalc, bool newOwnDriver) {
    std::vector<std::pair<TObject*, std::string>> failed;
    size_t next = 0;
    try {
        for (; next < working.size(); ++next) {
            TObject* object = working[next];
            if (newOwnDriver && object->Kind == TObject::KindBarcode)
                static_cast<TBarcode*>(object)->BarcodeData.ForceGraphicsPrint = 0;
            bool laidOut = true;
            try {
                // A barcode whose data cannot be encoded fails here as well as in its contents.
                object->AdjustToLabel();
                object->UpdateContents();
            } catch (const std::exception& error) {
                // Kept as invalid with its reason, so that nothing is lost with a printer change.
                laidOut = false;
                if (object->Status != 2) object->Status = 1;
                object->StatusText = ReasonOf(error);
                object->NeedsLayout = false;
                failed.emplace_back(object, object->StatusText);
            }
            if (laidOut) {
                if (fullRecalc && (object->Kind == TObject::KindText || object->Kind == TObject::KindParagraph))
                    static_cast<TText*>(object)->MatchFontSize(false);
                object->UpdateForPrinter();
            }
            if (fullRecalc)
                object->SetUnitResolution();
            else
                object->ChangeResolution();
            AddObject(object, false);
        }
    } catch (...) {
        // Whatever failed, the label keeps every object.
        for (; next < working.size(); ++next) AddObject(working[next], false);
        throw;
    }
    if (failed.empty()) return;
    for (const auto& [object, reason] : failed) ErrorStack().PushString(object->Name + ": " + reason);
    Questions().Ask(*this, MessageObjectsFailed);
    if (GetWindow()) GetWindow()->Invalidate();
}

bool TLabel::SetPrinter(const std::string& name) {
    if (GetPrinterPortByName(name).empty()) return false;
    SetPrinterDC(nullptr);
    HGLOBAL copy = Printer.CopyDevMode();
    if (!copy) return false;
    auto* devMode = static_cast<DEVMODE*>(GlobalLock(copy));
    if (!devMode) {
        GlobalFree(copy);
        return false;
    }
    struct TRelease {
        HGLOBAL block;
        ~TRelease() {
            GlobalUnlock(block);
            GlobalFree(block);
        }
    } release{copy};
    Printer.SelectPrinter(name.c_str());
    Printer.GetDocumentProperties(devMode);
    ViewFitted = false;
    ApplyPrinter(false, false);
    return true;
}

void TLabel::UpdateDefaultPrinter() {
    TPrintDialog::TData& setup = Printer.GetSetup();
    const int oldPaper = setup.GetDevMode() ? setup.GetDevMode()->dmPaperSize : 0;
    const std::string name = GetDefaultPrinterName();
    if (Settings.DefaultPrinter && !name.empty() && name != setup.GetDeviceName()) {
        SetPrinterDC(nullptr);
        Printer.SelectPrinter(name.c_str());
        const int newPaper = setup.GetDevMode() ? setup.GetDevMode()->dmPaperSize : 0;
        if (oldPaper == DMPAPER_USER && !Printer.HasCustomPaperSize())
            CustomPaperUnavailable = true;
        else if (Settings.MediaSheets)
            SheetBecameCustom = newPaper == DMPAPER_USER && oldPaper != DMPAPER_USER;
        else
            CustomPaperKept = newPaper == DMPAPER_USER && oldPaper == DMPAPER_USER;
        ViewFitted = false;
        ApplyPrinter(false, false);
        Settings.SetupUnits(*this);
    }
    const std::string port = GetPrinterPortByName(setup.GetDeviceName());
    if (!port.empty()) {
        if (port != setup.GetOutputName()) setup.SetDevNames(setup.GetDriverName(), setup.GetDeviceName(), port);
    } else {
        Printer.GetDefaultPrinter();
        ViewFitted = false;
        ApplyPrinter(false, false);
    }
}
