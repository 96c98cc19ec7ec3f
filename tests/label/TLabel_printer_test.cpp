// Binding a label to its printer: the built-in "PDF" printer and a recording own
// driver, page extents and labels on the sheet, rolls writing their paper back,
// objects whose re-layout fails, printer changes by name and by the system default.
#include <gtest/gtest.h>

#include <QPageSize>

#include <array>
#include <cstring>

#include "PrintingTestSupport.h"
#include "services/TVordError.h"
#include "label/TBarcode.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "platform/RecordingDriver.h"
#include "platform/TXOwl.h"
#include "platform/devmode.h"
#include "platform/message_service.h"
#include "variables/TFormat.h"

namespace {

constexpr char OwnPrinter[] = "Label printer";

// An object whose re-layout for a printer fails: in UpdateContents, or earlier in AdjustToLabel.
class TFailingObject : public TObject {
public:
    // The flag picks the one step that throws; the other step then succeeds, so a test knows which
    // failure it sees.
    TFailingObject(TLabel* label, int32_t id, bool inAdjust)
        : TObject(label, id, 1000, 1000, 500, 500), inAdjust_(inAdjust) {}
    void AdjustToLabel() override {
        // The base class does its work first, so the failure comes after the position has been
        // adjusted.
        TObject::AdjustToLabel();
        if (inAdjust_) throw TXOwl(1099, "cannot be adjusted");
    }
    void UpdateContents() override {
        if (!inAdjust_) throw TXOwl(1098, "cannot be laid out");
    }

private:
    bool inAdjust_;
};

class PrinterBinding : public printing_test::PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        // The answer is read when a question arrives, not when the handler is set, so a test may
        // change it at any time. Title and text are kept as one string per message, which lets
        // tests count the messages.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
            messages.push_back(title + ": " + text);
            return answer;
        });
    }

    // Registers the driver first and then refills the printer table, so that the table can list
    // it; PDF stays the default printer. The driver is shared with the registry, and the returned
    // pointer lets a test read what was recorded.
    std::shared_ptr<platform::RecordingDriver> RegisterOwn(int16_t version = 3) {
        auto driver = std::make_shared<platform::RecordingDriver>(version);
        platform::RegisterOwnDriver(OwnPrinter, driver);
        printing_test::FillPrinterTable("PDF");
        return driver;
    }
    const DEVMODE& DevMode(TLabel& label) { return *label.Printer.GetSetup().GetDevMode(); }
    // The id is drawn from the label before the object is added, which keeps ids distinct. The
    // tests go on using the returned pointer but do not delete it.
    TRectangle* Line(TLabel& label, int x, int y) {
        auto* line = new TRectangle(&label, label.IncLastObjectId(), x, y, 2000, 100, true, false);
        label.AddObject(line, false);
        return line;
    }

    std::vector<std::string> messages;
    int answer = platform::IDYES;
};

TEST_F(PrinterBinding, ANewLabelTakesThePrintableAreaOfAnA4Page) {
    auto label = std::make_unique<TLabel>(false);
    ASSERT_EQ(label->Printer.GetSetup().GetDeviceName(), "PDF");
    label->ApplyPrinter(false, false);
    const TLabelSettings& s = label->Settings;
    EXPECT_EQ(int(label->GetPrinterScale().ResolutionX), 300);
    // The page is measured in whole points and dots; the sheet is the paper's own size.
    EXPECT_EQ(s.PhysicalPageSize.x, 21000);
    // Sizes are in hundredths of a millimetre, so A4 is 21000 by 29700.
    EXPECT_EQ(s.PhysicalPageSize.y, 29700);
    EXPECT_EQ(s.PrintingOffset, TPoint(0, 0));
    EXPECT_EQ(s.PageSizeX, s.PhysicalPageSize.x);
    EXPECT_EQ(s.PageSizeY, s.PhysicalPageSize.y);
    EXPECT_EQ(s.PaperSizeX, s.PhysicalPageSize.x);
    EXPECT_EQ(s.PaperFormat, DMPAPER_A4);
    // With no stock layout given, the label fills the whole page, which is why one label across
    // and one down are expected below.
    EXPECT_EQ(s.LabelSizeX, s.PageSizeX);
    EXPECT_EQ(s.LabelSizeY, s.PageSizeY);
    EXPECT_EQ(s.LabelOffsetX, 0);
    EXPECT_EQ(s.WEBX, 1);
    EXPECT_EQ(s.WEBY, 1);
    EXPECT_TRUE(s.MediaSheets) << "a standard sheet";
    EXPECT_FALSE(label->LayoutFromPage);
    EXPECT_NE(label->GetPrinterDC(), nullptr);
    EXPECT_EQ(s.ULabelSizeX.resolution, 300);
    EXPECT_FALSE(label->Printer.IsOwnDriver());
    EXPECT_TRUE(messages.empty());
}

// A page that the printer measures in whole points and dots is the paper's own size, in
// either orientation; a paper the page is clearly smaller than keeps the measured page.
TEST_F(PrinterBinding, ANewLabelOnAStandardPaperIsThePapersOwnSize) {
    struct Case {
        const char* name;
        QPageSize::PageSizeId paper;
        bool landscape;
        int resolution;
        TSize label;
    } cases[] = {
        {"A4", QPageSize::A4, false, 300, TSize(21000, 29700)},
        {"A4 at 600 dpi", QPageSize::A4, false, 600, TSize(21000, 29700)},
        {"A4 turned", QPageSize::A4, true, 300, TSize(29700, 21000)},
        {"Letter", QPageSize::Letter, false, 300, TSize(21590, 27940)},
        // A5 as the paper table has it, 148.5 mm across.
        {"A5", QPageSize::A5, false, 203, TSize(14850, 21000)},
    };
    for (const Case& c : cases) {
        auto label = std::make_unique<TLabel>(false);
        // Paper, orientation and resolution are written straight into the setup's DEVMODE before
        // ApplyPrinter, which derives the sheet and the label from them.
        DEVMODE& dm = *label->Printer.GetSetup().GetDevMode();
        platform::SetDevModePageSize(dm, QPageSize(c.paper));
        dm.dmOrientation = c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        platform::SetDevModeResolution(dm, c.resolution);
        label->ApplyPrinter(false, false);
        const TLabelSettings& s = label->Settings;
        // The measured page would fall short: A4 is 595 whole points wide, about 209.9 mm, yet
        // 21000 is expected. For the turned page the two sides change places.
        EXPECT_EQ(TSize(s.LabelSizeX, s.LabelSizeY), c.label) << c.name;
        EXPECT_EQ(TSize(s.PaperSizeX, s.PaperSizeY), c.label) << c.name;
        EXPECT_EQ(TSize(s.PageSizeX, s.PageSizeY), c.label) << c.name;
        EXPECT_EQ(s.PhysicalPageSize, TPoint(c.label.cx, c.label.cy)) << c.name;
    }
}

TEST_F(PrinterBinding, AStockCountsItsLabelsAcrossAndDown) {
    auto label = std::make_unique<TLabel>(true);
    // Without this the label would take its size from the page and the stock sizes set below would
    // be lost.
    label->LayoutFromPage = false;
    TLabelSettings& s = label->Settings;
    // A count of -1 stands for one not yet worked out, which ApplyPrinter then fills in.
    ASSERT_EQ(s.WEBX, -1);
    s.LabelSizeX = 5000;
    s.LabelSizeY = 3000;
    s.GapX = s.GapY = 200;
    label->ApplyPrinter(false, false);
    // The first label needs no gap, and each further one needs its width plus a gap. Division
    // drops the remainder: 16000 / 5200 gives 3, plus 1 is 4; down the sheet 26700 / 3200 gives 8,
    // plus 1 is 9.
    EXPECT_EQ(s.WEBX, 4) << "(21000 - 5000) / 5200 + 1";
    EXPECT_EQ(s.WEBY, 9) << "(29700 - 3000) / 3200 + 1";

    // A layout that no longer fits loses labels and is cut to the sheet.
    s.WEBX = 6;
    // The height of 40000 is cut to the sheet's 29700. Across, the offset of 5000, three labels
    // and two gaps reach 20400 of 21000; a fourth label would need 25600.
    s.LabelSizeY = 40000;
    s.LabelOffsetX = 5000;
    label->ApplyPrinter(false, false);
    EXPECT_EQ(s.LabelSizeY, s.PhysicalPageSize.y);
    EXPECT_EQ(s.WEBX, 3) << "three labels of 50 mm and two gaps after 50 mm";
}

TEST_F(PrinterBinding, AStoredDevModeGivesTheSheetWithoutAPrinter) {
    auto label = std::make_unique<TLabel>(false);
    label->PrinterNotDefined = true;
    label->LayoutFromPage = false;
    platform::DevModeBlock stored = platform::DevModeBlock::Make("Elsewhere");
    stored->dmPaperSize = DMPAPER_USER;
    // Tenths of a millimetre: 1000 by 500 is 100 by 50 mm. Turned for landscape it becomes 50 by
    // 100 mm, the 5000 by 10000 expected in the settings' hundredths.
    stored->dmPaperWidth = 1000;
    stored->dmPaperLength = 500;
    stored->dmOrientation = DMORIENT_LANDSCAPE;
    stored->dmPrintQuality = 203;
    // The record names another device, yet the printer must still be PDF at the end: only the
    // sheet and the quality are taken from it.
    label->Printer.GetSetup().SetDevMode(stored.Bytes().data(), stored.TotalSize());
    label->Settings.PaperSizeX = 5000;
    label->Settings.PaperSizeY = 10000;
    label->ApplyPrinter(false, false);
    EXPECT_EQ(label->Settings.PhysicalPageSize, TPoint(5000, 10000)) << "turned for landscape";
    EXPECT_EQ(label->Settings.PrintQuality, 203);
    EXPECT_EQ(label->Settings.PageSizeX, 5000);
    EXPECT_EQ(label->Printer.GetSetup().GetDeviceName(), "PDF") << "the printer object is left alone";
}

TEST_F(PrinterBinding, APrinterThatCannotBeSelectedGivesWayToTheFirstInstalled) {
    RegisterOwn();
    auto label = std::make_unique<TLabel>(false);
    // The error is set by hand to stand for a failed selection. ApplyPrinter must clear it once it
    // has found a replacement, as checked below.
    label->Printer.GetSetup().Error = PDERR_NODEFAULTPRN;
    label->ApplyPrinter(false, false);
    EXPECT_EQ(label->Printer.GetSetup().GetDeviceName(), OwnPrinter) << "the first of WIN.INI [PrinterPorts]";
    EXPECT_EQ(label->Printer.GetSetup().Error, 0u);
    EXPECT_TRUE(label->Printer.IsOwnDriver());
}

TEST_F(PrinterBinding, APrinterWithoutDeviceContextFailsWith15023) {
    auto label = std::make_unique<TLabel>(false);
    // Names a device that does not exist, so creating a device context for it fails.
    label->Printer.GetSetup().SetDevNames("CUPS", "Vanished", "CUPS:");
    // Emptied first so that the count below reflects this call alone, and emptied again at the end
    // so that no entry is left for later tests.
    ErrorStack().Clear();
    try {
        label->ApplyPrinter(false, false);
        FAIL() << "no exception";
    } catch (const TXOwl& error) {
        EXPECT_EQ(error.TextId(), 15023);
    }
    EXPECT_GT(ErrorStack().GetCount(), 0);
    ErrorStack().Clear();
}

TEST_F(PrinterBinding, SetPrinterRefusesAPrinterThatIsNotInstalled) {
    auto label = std::make_unique<TLabel>(false);
    label->ApplyPrinter(false, false);
    // The device context is compared by address, which shows that a refused change does not put
    // another one in its place.
    const TDC* dc = label->GetPrinterDC();
    // Taken as a copy, since a reference would follow any change and the comparison would prove
    // nothing.
    const TLabelSettings before = label->Settings;
    EXPECT_FALSE(label->SetPrinter("Nowhere"));
    EXPECT_EQ(label->Printer.GetSetup().GetDeviceName(), "PDF");
    EXPECT_EQ(label->GetPrinterDC(), dc);
    EXPECT_EQ(label->Settings.LabelSizeX, before.LabelSizeX);
    EXPECT_EQ(label->Settings.PhysicalPageSize, before.PhysicalPageSize);
}

TEST_F(PrinterBinding, MovingToAnOwnDriverMakesARollThatWritesItsPaperBack) {
    auto driver = RegisterOwn();
    auto label = std::make_unique<TLabel>(false);
    label->ApplyPrinter(false, false);
    label->Settings.LabelSizeX = 8000;
    label->Settings.LabelSizeY = 5000;
    // A gap and three labels down are set on purpose, so that the roll's values of 0 and 1 below
    // show a real change.
    label->Settings.GapY = 300;
    label->Settings.WEBY = 3;
    // Dropped so that the records found later come from the change of printer and not from earlier
    // calls.
    driver->ClearRecords();
    // The name is spelled in a different case from the registered one and must still be found.
    ASSERT_TRUE(label->SetPrinter("label PRINTER"));
    const TLabelSettings& s = label->Settings;
    EXPECT_TRUE(label->Printer.IsOwnDriver());
    EXPECT_TRUE(label->GetVisor().IsDriverPresent());
    EXPECT_FALSE(driver->RecordsOf(6117).empty()) << "the driver's records were asked";
    EXPECT_EQ(int(label->GetPrinterScale().ResolutionX), 300) << "the label's quality merged into the new settings";
    EXPECT_FALSE(s.MediaSheets);
    EXPECT_EQ(s.nPages, 1);
    EXPECT_EQ(s.WEBY, 1) << "a roll holds one label down";
    EXPECT_EQ(s.GapY, 0);
    // The larger of page and paper is written back, divided by 10 because the DEVMODE counts
    // tenths and the settings hundredths of a millimetre.
    EXPECT_EQ(DevMode(*label).dmPaperWidth, std::max(s.PageSizeX, s.PaperSizeX) / 10);
    EXPECT_EQ(DevMode(*label).dmPaperLength, std::max(s.PageSizeY, s.PaperSizeY) / 10);
}

TEST_F(PrinterBinding, ARollOfItsOwnPaperIsOneLabelHighOnceOffsetAcross) {
    RegisterOwn();
    auto label = std::make_unique<TLabel>(false);
    // Selected before the first ApplyPrinter, so the label starts with the driver's own paper
    // format instead of one carried over from PDF.
    label->Printer.SelectPrinter(OwnPrinter);
    label->ApplyPrinter(false, false);
    ASSERT_EQ(label->Settings.PaperFormat, DMPAPER_USER);
    TLabelSettings& s = label->Settings;
    s.LabelSizeX = 6000;
    s.LabelSizeY = 3000;
    // Both offsets are set, but a roll has no room above its label: the one down the page falls to
    // 0 and the page height becomes the label's own 3000.
    s.LabelOffsetX = 500;
    s.LabelOffsetY = 700;
    label->ApplyPrinter(false, false);
    EXPECT_EQ(s.LabelOffsetY, 0);
    EXPECT_EQ(s.PageSizeY, 3000);
    EXPECT_EQ(s.PhysicalPageSize.y, 3000);
    EXPECT_EQ(DevMode(*label).dmPaperLength, std::max(s.PageSizeY, s.PaperSizeY) / 10);
}

TEST_F(PrinterBinding, ObjectsWhoseLayoutFailsStayMarkedInvalidWithOneMessage) {
    auto label = std::make_unique<TLabel>(false);
    TRectangle* line = Line(*label, 500, 500);
    auto* first = new TFailingObject(label.get(), label->IncLastObjectId(), false);
    auto* second = new TFailingObject(label.get(), label->IncLastObjectId(), false);
    label->AddObject(first, false);
    label->AddObject(second, false);
    // Selected beforehand to show that a failed layout does not take the selection away.
    label->SelectObject(second, true);
    label->ApplyPrinter(false, false);
    EXPECT_EQ(label->GetObjects().size(), 3u) << "nothing is deleted";
    EXPECT_EQ(label->GetZOrder().size(), 3u);
    // The casts give both list entries one type, which the loop needs to deduce its list.
    for (TObject* failed : {static_cast<TObject*>(first), static_cast<TObject*>(second)}) {
        EXPECT_EQ(failed->Status, 1);
        EXPECT_FALSE(failed->StatusText.empty());
    }
    EXPECT_EQ(line->Status, 0);
    EXPECT_EQ(messages.size(), 1u) << "message 1179 once";
    EXPECT_TRUE(second->IsSelected());

    // Drawn on the screen, not printed.
    EXPECT_FALSE(first->IsPrintedOnPage(std::array{TPrintKindEntry{TObject::KindBase, 3}}.data(), 1));
}

// An adjustment that fails (a barcode whose data the engine cannot encode) is caught
// as a failed layout is: the label opens, the object is marked with the reason.
TEST_F(PrinterBinding, AFailingAdjustmentMarksTheObjectAndKeepsEveryObject) {
    auto label = std::make_unique<TLabel>(false);
    Line(*label, 500, 500);
    auto* failing = new TFailingObject(label.get(), label->IncLastObjectId(), true);
    label->AddObject(failing, false);
    Line(*label, 500, 1500);
    // Ids are noted before the call, so that an object removed and added again at another place
    // would show up as a changed order.
    std::vector<int32_t> order;
    for (TObject* object : label->GetZOrder()) order.push_back(object->ID);
    EXPECT_NO_THROW(label->ApplyPrinter(false, false));
    EXPECT_EQ(failing->Status, 1);
    EXPECT_FALSE(failing->StatusText.empty());
    ASSERT_EQ(label->GetObjects().size(), 3u);
    std::vector<int32_t> after;
    for (TObject* object : label->GetZOrder()) after.push_back(object->ID);
    EXPECT_EQ(after, order) << "the drawing order is kept";
    // The number stored in an object must equal its index in the drawing list, with no holes after
    // the failure.
    for (size_t i = 0; i < label->GetZOrder().size(); ++i) EXPECT_EQ(label->GetZOrder()[i]->ZOrder, int32_t(i));
}

TEST_F(PrinterBinding, MissingVariablesGetPlaceholdersFromTheirFormat) {
    auto label = std::make_unique<TLabel>(false);
    label->ApplyPrinter(false, false);
    TFormat digits(5, "digits");
    // Allows the ten digits and forbids every other byte, so no letter can serve as a placeholder
    // here.
    for (int c = 0; c < 256; ++c) digits.SetAllowed(uint8_t(c), c >= '0' && c <= '9');
    TFormat letters(6, "all");
    auto text = [&](TFormat* format) {
        auto* t = new TText(label.get(), label->IncLastObjectId(), 500, 500);
        t->Contents = "12345";
        // The label has no variable with this id, which makes the contents open to replacement
        // once MissingVariableValues is set.
        t->VarID = 10001;
        t->Format = format;
        label->AddObject(t, false);
        return t;
    };
    TText* numeric = text(&digits);
    TText* anything = text(&letters);
    TText* unformatted = text(nullptr);
    label->MissingVariableValues = true;
    label->ApplyPrinter(false, false);
    // The allowed characters are 0 to 9 and the third is 2, so five places give 23456. Where
    // letters are allowed the run starts at A. The length of the old contents, five, is kept.
    EXPECT_EQ(numeric->Contents, "23456") << "no letter among the digits: from the third allowed one";
    EXPECT_EQ(anything->Contents, "ABCDE");
    EXPECT_EQ(unformatted->Contents, "ABCDE");
    // The formats are locals declared after the label and are destroyed before it, so the texts
    // must let go of them first.
    for (TText* t : {numeric, anything, unformatted}) t->Format = nullptr;
}

TEST_F(PrinterBinding, AWizardMoveToAnOwnDriverLetsBarcodesPrintNatively) {
    auto label = std::make_unique<TLabel>(false);
    auto* barcode = new TBarcode(label.get(), label->IncLastObjectId(), 500, 500);
    barcode->Contents = "12345";
    barcode->BarcodeData.ForceGraphicsPrint = 1;
    label->AddObject(barcode, false);
    // The second argument marks the move as the wizard's; with it the forced graphics print is
    // taken back. The positive width below shows that the barcode was laid out too.
    label->ApplyPrinter(false, true);
    EXPECT_EQ(barcode->BarcodeData.ForceGraphicsPrint, 0);
    EXPECT_GT(barcode->GetWidth(), 0);
}

TEST_F(PrinterBinding, ATurnedPageAsksToTurnTheLabelAndItsObjects) {
    for (const int reply : {platform::IDYES, platform::IDNO}) {
        answer = reply;
        messages.clear();
        auto label = std::make_unique<TLabel>(false);
        label->ApplyPrinter(false, false);
        label->Settings.LabelSizeX = 8000;
        label->Settings.LabelSizeY = 5000;
        TRectangle* line = Line(*label, 500, 500);
        // Both flags are set by hand, as if the page had just been turned: one concerns the label,
        // the other its objects.
        label->OrientationChanged = label->TurnObjectsPending = true;
        label->ApplyPrinter(false, false);
        const bool yes = reply == platform::IDYES;
        EXPECT_EQ(messages.size(), yes ? 2u : 1u) << "6509, then 6508 when the label turned";
        // When the label turns, its width takes the old height of 5000; after a refusal it stays
        // 8000 and the line is not turned.
        EXPECT_EQ(label->Settings.LabelSizeX, yes ? 5000 : 8000);
        EXPECT_EQ(line->GetQuarterTurns(), yes ? 1 : 0);
        EXPECT_FALSE(line->KeepSize);
        // Both flags fall whatever the answer, so the next ApplyPrinter does not ask again.
        EXPECT_FALSE(label->OrientationChanged);
        EXPECT_FALSE(label->TurnObjectsPending);
    }
}

TEST_F(PrinterBinding, TheDefaultPrinterIsFollowedOnlyWhenTheLabelAsks) {
    RegisterOwn();
    auto follows = std::make_unique<TLabel>(false);
    auto stays = std::make_unique<TLabel>(false);
    for (TLabel* label : {follows.get(), stays.get()}) {
        label->ApplyPrinter(false, false);
        ASSERT_EQ(label->Printer.GetSetup().GetDeviceName(), "PDF");
    }
    follows->Settings.DefaultPrinter = true;
    // Refilling the table with the other name makes that printer the system default after both
    // labels were bound to PDF.
    printing_test::FillPrinterTable(OwnPrinter);
    // The port is changed directly in the refilled table, so that the label which stays on PDF has
    // something to refresh.
    for (TCXPrinterInfo* entry = PrinterTable(); entry != PrinterTable() + PrinterTableCount(); ++entry)
        if (entry->PrinterName == "PDF") entry->PortName = "PDF2:";
    follows->UpdateDefaultPrinter();
    stays->UpdateDefaultPrinter();
    EXPECT_EQ(follows->Printer.GetSetup().GetDeviceName(), OwnPrinter);
    EXPECT_TRUE(follows->Printer.IsOwnDriver());
    EXPECT_EQ(stays->Printer.GetSetup().GetDeviceName(), "PDF");
    EXPECT_EQ(stays->Printer.GetSetup().GetOutputName(), "PDF2:") << "only the port is refreshed";
}

TEST_F(PrinterBinding, ANewPrinterMarksTheControlBarsStaleWithoutShowingTheSelection) {
    auto label = std::make_unique<TLabel>(false);
    RecordingView view;
    label->SetWindow(&view);
    label->ApplyPrinter(false, false);
    EXPECT_EQ(view.staleNotes, 1);
    EXPECT_EQ(view.barNotes, 0);
    // The view is declared after the label and is destroyed first, so the label must drop its
    // pointer before the test ends.
    label->SetWindow(nullptr);
}

}  // namespace
