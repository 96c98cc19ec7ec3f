// The label set-up wizard worked page by page on real widgets, and its paper list.
#include "dialogs/designer/TLabelWizard.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "TestSupport.h"
#include "app/printer_check.h"
#include "documents/APXPrintOut.h"
#include "documents/TPrintRequest.h"
#include "documents/TStockDocument.h"
#include "documents/TCommonDocData.h"
#include "dialogs/designer/TStockFiles.h"
#include "label/TRectangle.h"
#include "platform/global_memory.h"
#include "label/TLabel.h"
#include "platform/TComboBox.h"
#include "platform/TRadioButton.h"
#include "platform/TStatic.h"
#include "controls/widgets/TUnitEdit.h"
#include "platform/devmode.h"
#include "platform/message_service.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::ScopedModalDriver;
using testing_support::SelectInFileDialog;
using testing_support::TypeInto;

namespace {

// One printer report and the size the paper list should make of it. Codes and sizes run in
// parallel, one entry per paper, with sizes in tenths of a millimetre, so A4 is 2100 x 2970.
struct PaperCase {
    const char* name;
    std::vector<int16_t> codes;
    std::vector<TSize> sizes;
    TSize expected;
};

// The code and size passed last are the fallback: with no codes, sizes or names to go by, they
// become the single entry, so the list still has a paper to choose.
TEST(LabelWizardPapers, APrinterThatNamesNoPaperGivesOneCustomPaperOfItsDevMode) {
    const auto papers = MakePaperList({}, {}, {}, 256, TSize(1000, 500));
    ASSERT_EQ(papers.size(), 1u);
    EXPECT_EQ(papers[0].Name, "Custom");
    EXPECT_EQ(papers[0].Code, 256);
    EXPECT_EQ(papers[0].Size, TSize(1000, 500));
}

// A known code is compared with its standard size side by side. A4 at 2099 x 2971 is one unit off
// each way and becomes 2100 x 2970, and Letter at 2803 is 9 over 2794 and is corrected. A4 at 2089
// is 11 units short, more than a millimetre, so the reported size stays. Code 300 has no standard
// size to take, so its near-A4 size stays too.
TEST(LabelWizardPapers, StandardPapersWithinAMillimetreTakeTheirExactSize) {
    const PaperCase cases[] = {
        {"A4 a tenth off each way", {9}, {TSize(2099, 2971)}, TSize(2100, 2970)},
        {"A4 1.1 mm narrow", {9}, {TSize(2089, 2970)}, TSize(2089, 2970)},
        {"Letter 0.9 mm long", {1}, {TSize(2159, 2803)}, TSize(2159, 2794)},
        {"a printer's own paper", {300}, {TSize(2099, 2971)}, TSize(2099, 2971)},
    };
    for (const PaperCase& c : cases) {
        const auto papers = MakePaperList(c.codes, c.sizes, {"paper"}, 9, TSize());
        ASSERT_EQ(papers.size(), 1u) << c.name;
        EXPECT_EQ(papers[0].Size, c.expected) << c.name;
    }
}

// Fixture that starts each test from the same label: PDF printer, A4 paper, millimetres. The page
// widths and typed numbers in the tests rest on that start, so a change here shifts their
// arithmetic.
class LabelWizardTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        GetCXPrinterInfo(nullptr);
        label->Printer.SelectPrinter(platform::kPdfPrinterName);
        DEVMODE* devMode = label->Printer.GetSetup().GetDevMode();
        // The paper is written straight into the printer's DEVMODE, so ApplyPrinter has to follow
        // for the label to take its page from it.
        devMode->dmPaperSize = DMPAPER_A4;
        label->ApplyPrinter(false, false);
        label->Settings.LabelDimensions = TUnit::Millimetre;
        // SetupUnits follows the change of LabelDimensions here and wherever a test changes the
        // unit, so that the label's unit values are set up for the new one.
        label->Settings.SetupUnits(*label);
    }

    // Runs the set-up with `drive` working the live wizard.
    testing_support::TempDir dir_;

    // The driver is in place before LabelSetup starts, because the wizard is live only during that
    // call. Anything a test wants from the wizard must be read inside the drive; afterwards only
    // the label's settings are left to check. The cast to a reference throws if another kind of
    // dialog turns up. An ASSERT inside the drive leaves the drive alone, not the whole test.
    void RunSetup(const std::function<void(TLabelWizard&)>& drive) {
        ScopedDialogDriver driver([&](TDialog& dialog) { drive(dynamic_cast<TLabelWizard&>(dialog)); });
        label->LabelSetup();
    }
    static void Click(TLabelWizard& wizard, int id) {
        // The cast gives null both for an id without a control and for a control that is no
        // button, so the one assertion covers both.
        auto* button = qobject_cast<QAbstractButton*>(wizard.GetControl(id));
        ASSERT_NE(button, nullptr) << id;
        // Near the left edge, where a radio button's box is.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Types a value and moves the focus on, as a person tabbing through the page.
    static void Type(TLabelWizard& wizard, int id, const QString& text) {
        // The text alone is not enough: the Tab makes the field lose the focus, so whatever the
        // wizard does when a field is left has run before the next step looks at the result.
        TypeInto(wizard, id, text);
        QTest::keyClick(wizard.GetControl(id), Qt::Key_Tab);
    }
    // From the printer page: single labels on the media page, then on to the paper page.
    static void ChooseSingleLabels(TLabelWizard& wizard) {
        // Three Next clicks in all: printer to media, media to stock, stock to paper. This holds
        // only from the printer page, so the label must be on its first set-up.
        Click(wizard, TWizzard::NextId);
        Click(wizard, TLabelWizard::SingleLabelsId);
        Click(wizard, TWizzard::NextId);
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::PaperPage);
    }
    static void ChoosePaper(TLabelWizard& wizard, const std::string& name) {
        auto* list = qobject_cast<QComboBox*>(wizard.GetControl(TLabelWizard::PaperListId));
        // findText gives -1 for a name the printer does not offer, and the assertion then returns
        // before the list is touched.
        const int index = list->findText(QString::fromStdString(name));
        ASSERT_GE(index, 0) << name;
        list->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand. This also makes choosing the paper that is already current count as a
        // choice, which the roll fit test needs.
        emit list->activated(index);
    }
    // Looks for pure red on the diagonal close to the top left corner, where a cross over the
    // preview starts. Either of two neighbouring pixels will do, so a shift of one pixel in the
    // drawing does not matter.
    static bool PreviewCrossed(const TLabelWizard& wizard) {
        const QImage& preview = wizard.GetPreviewBitmap();
        return preview.pixelColor(3, 3) == QColor(255, 0, 0) || preview.pixelColor(4, 4) == QColor(255, 0, 0);
    }
};

// Goes through the sheet path once in full, from the printer page to a printed PDF. The numbers
// typed in millimetres come back from the settings in hundredths, so 90 becomes 9000.
TEST_F(LabelWizardTest, EveryPageIsWalkedAndFinishLaysOutTheSheet) {
    label->SetFirstSetup(true);
    bool crossed = true, clear = false;
    RunSetup([&](TLabelWizard& wizard) {
        EXPECT_EQ(wizard.GetCurrentPage(), TLabelWizard::PrinterPage);
        EXPECT_EQ(wizard.GetHelpTopic(), 61000);
        SaveGrab(wizard, "label_wizard", "page0_printer");
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::MediaPage);
        Click(wizard, TLabelWizard::SheetsId);
        SaveGrab(wizard, "label_wizard", "page1_media");
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::StockPage);
        SaveGrab(wizard, "label_wizard", "page2_stock");
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::PaperPage);
        ChoosePaper(wizard, "A4");
        SaveGrab(wizard, "label_wizard", "page3_paper");
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::SheetPage);
        Type(wizard, TLabelWizard::OffsetXId, "10");
        Type(wizard, TLabelWizard::OffsetYId, "15");
        Type(wizard, TLabelWizard::SheetWidthId, "90");
        Type(wizard, TLabelWizard::SheetHeightId, "40");
        Type(wizard, TLabelWizard::SheetGapXId, "0");
        // Across the page this asks for 10 + 3 x 90 = 280 mm. The layout is marked invalid but the
        // typed values stay, so the next steps can put them right.
        Type(wizard, TLabelWizard::AcrossId, "3");
        // Three 90 mm labels do not fit across 210 mm.
        EXPECT_TRUE(wizard.IsLayoutInvalid());
        crossed = PreviewCrossed(wizard);
        SaveGrab(wizard, "label_wizard", "page5_sheet_crossed_out");
        // The corrected sheet takes 10 + 2 x 90 + 5 = 195 mm of 210 across and 15 + 6 x 40 + 5 x 3
        // = 270 mm of 297 down, so it fits both ways.
        Type(wizard, TLabelWizard::AcrossId, "2");
        Type(wizard, TLabelWizard::SheetGapXId, "5");
        Type(wizard, TLabelWizard::DownId, "6");
        Type(wizard, TLabelWizard::SheetGapYId, "3");
        EXPECT_FALSE(wizard.IsLayoutInvalid());
        clear = !PreviewCrossed(wizard);
        SaveGrab(wizard, "label_wizard", "page5_sheet");
        Click(wizard, TWizzard::FinishId);
    });
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(clear);
    // Lengths in the settings are hundredths of a millimetre, ten times finer than the sizes in
    // the paper list: A4 is 21000 x 29700 here.
    const TLabelSettings& s = label->Settings;
    EXPECT_TRUE(s.MediaSheets);
    EXPECT_EQ(s.WEBX, 2);
    EXPECT_EQ(s.WEBY, 6);
    EXPECT_EQ(s.LabelSizeX, 9000);
    EXPECT_EQ(s.LabelSizeY, 4000);
    EXPECT_EQ(s.LabelOffsetX, 1000);
    EXPECT_EQ(s.LabelOffsetY, 1500);
    EXPECT_EQ(s.GapX, 500);
    EXPECT_EQ(s.GapY, 300);
    EXPECT_EQ(s.UPaperSizeX.GetIntValue(), 21000);
    EXPECT_EQ(s.UPaperSizeY.GetIntValue(), 29700);
    EXPECT_EQ(label->Printer.GetSetup().GetDevMode()->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(label->Printer.GetSetup().GetDeviceName(), platform::kPdfPrinterName);

    // Saved, read again and printed: every label of the sheet inked where the layout puts it.
    auto* ink = new TRectangle(label.get(), label->IncLastObjectId(), 0, 0, s.LabelSizeX, s.LabelSizeY, true, false);
    ink->UpdateContents();
    ink->UpdateForPrinter();
    label->AddObject(ink, false);
    // The print is made from a second label read back from the saved body, so a layout value lost
    // in writing or reading shows up as ink in the wrong place.
    auto stored = MakeLabel();
    ASSERT_TRUE(ReadBody(*stored, WriteBody(*label)));
    stored->ApplyPrinter(false, false);
    const std::string pdf = dir_.file("sheet.pdf");
    TPrintRequest request;
    // Twelve labels are 2 across by 6 down, which fills exactly one sheet; with fewer, some of the
    // places checked below would stay white.
    request.Quantity = 12;
    stored->Printer.SetOutputName(pdf.c_str());
    {
        // The block ends the printout before the PDF is opened for rendering.
        APXPrintOut printout(stored->Printer, "Sheet", nullptr, *stored, TProduction::ModeCommand, request);
        ASSERT_TRUE(stored->Printer.Print(nullptr, printout, false, false));
    }
    constexpr int kDpi = 100;
    const QImage page = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file("sheet"));
    ASSERT_FALSE(page.isNull());
    // Takes a place on the page in hundredths of a millimetre and turns it into a pixel: 2540
    // units make an inch, so 1200 becomes 1200 / 2540 x 100 = 47.
    auto dark = [&](int x, int y) {
        return qGray(page.pixel(int(x / 2540.0 * kDpi), int(y / 2540.0 * kDpi))) < 128;
    };
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 2; ++column) {
            // The step from label to label is its size plus the gap: 9000 + 500 across and 4000 +
            // 300 down. The last label, row 5 and column 1, starts at 10500, 23000.
            const int left = 1000 + column * 9500, top = 1500 + row * 4300;
            // The two dark points lie 2 mm inside opposite corners, so a label that is shifted or
            // too small misses one of them. The two light points lie 1.5 mm outside the left and
            // top edges, within the 5 mm and 3 mm gaps or the sheet's margins.
            EXPECT_TRUE(dark(left + 200, top + 200)) << row << ", " << column;
            EXPECT_TRUE(dark(left + 8800, top + 3800)) << row << ", " << column;
            EXPECT_FALSE(dark(left - 150, top + 2000)) << "left of " << row << ", " << column;
            EXPECT_FALSE(dark(left + 4500, top - 150)) << "above " << row << ", " << column;
        }
}

// Shows the order in which a row that is too wide is cut down: the gap is given up first, and the
// number of labels only when that is not enough.
TEST_F(LabelWizardTest, TheRollFitDropsTheGapThenALabel) {
    label->SetFirstSetup(true);
    RunSetup([&](TLabelWizard& wizard) {
        ChooseSingleLabels(wizard);
        ChoosePaper(wizard, "A5");
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::RollPage);
        // The left margin is chosen before its value is typed; the 10 mm then end up as
        // LabelOffsetX in the settings.
        Click(wizard, TLabelWizard::MarginLeftId);
        Type(wizard, TLabelWizard::MarginId, "10");
        Type(wizard, TLabelWizard::RowWidthId, "50");
        Type(wizard, TLabelWizard::RowGapId, "5");
        Type(wizard, TLabelWizard::RowCountId, "3");
        EXPECT_TRUE(wizard.IsLayoutInvalid());
        SaveGrab(wizard, "label_wizard", "page4_roll_crossed_out");
        // 10 + 3 x 50 + 2 x 5 = 170 mm on a 148 mm page: the gap goes (160 mm), then a label (110 mm).
        Click(wizard, TWizzard::BackId);
        // A5 is already the current paper. Typing only marked the row as invalid; going back and
        // choosing the paper again is what brings the fitted values checked next.
        ChoosePaper(wizard, "A5");
        EXPECT_EQ(wizard.GetXfer().RowGap.GetIntValue(), 0);
        EXPECT_EQ(wizard.GetXfer().RowCount, 2);
        EXPECT_FALSE(wizard.IsLayoutInvalid());
        Click(wizard, TWizzard::NextId);
        SaveGrab(wizard, "label_wizard", "page4_roll");
        Click(wizard, TWizzard::FinishId);
    });
    const TLabelSettings& s = label->Settings;
    EXPECT_FALSE(s.MediaSheets);
    EXPECT_EQ(s.WEBX, 2);
    // A roll of single labels has one row, whatever the count across.
    EXPECT_EQ(s.WEBY, 1);
    EXPECT_EQ(s.LabelOffsetX, 1000);
    EXPECT_EQ(s.LabelSizeX, 5000);
    EXPECT_EQ(s.GapX, 0);
}

// The width of 210.01 mm is 21001 units on a page of 21000. One unit over is too little for the
// fit to change the typed value, yet enough for the layout to count as invalid.
TEST_F(LabelWizardTest, ARunOneThousandthOfACentimetreTooLongIsKeptButCrossedOut) {
    // With the first set-up done, the wizard opens on the label page of the media in the settings,
    // so MediaSheets must be set before RunSetup.
    label->SetFirstSetup(false);
    label->Settings.MediaSheets = true;
    RunSetup([&](TLabelWizard& wizard) {
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::SheetPage);
        Type(wizard, TLabelWizard::AcrossId, "1");
        Type(wizard, TLabelWizard::OffsetXId, "0");
        Type(wizard, TLabelWizard::SheetWidthId, "210.01");
        Click(wizard, TWizzard::BackId);
        ChoosePaper(wizard, "A4");
        EXPECT_EQ(wizard.GetXfer().SheetLabelWidth.GetIntValue(), 21001);
        EXPECT_TRUE(wizard.IsLayoutInvalid());
        // Closes the wizard as cancelled, since this test is about its working values and not
        // about what Finish stores.
        wizard.Destroy(platform::IDCANCEL);
    });
}

// A page measured in printer dots comes out up to a hundredth of a millimetre longer than
// its paper, and a new label takes that page: Finish takes such a label, and refuses one
// that stands out further.
TEST_F(LabelWizardTest, FinishTakesALabelAHundredthOfAMillimetreOverThePageAndRefusesALongerOne) {
    struct Case {
        const char* width;
        bool taken;
    };
    // Both widths stand out over the 21000 page, by one unit and by two, so the pair pins the
    // limit from both sides.
    for (const Case& c : {Case{"210.01", true}, Case{"210.02", false}}) {
        label->SetFirstSetup(false);
        label->Settings.MediaSheets = true;
        // A width that neither case types, so any other value after the set-up shows that Finish
        // stored the new one.
        label->Settings.LabelSizeX = 5000;
        std::vector<std::string> shown;
        // Answers each message box with OK and keeps its text, so the test does not wait for a
        // person and can tell whether Finish complained.
        platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
            shown.push_back(text);
            return platform::IDOK;
        });
        RunSetup([&](TLabelWizard& wizard) {
            ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::SheetPage);
            ASSERT_EQ(wizard.GetXfer().PageWidth.GetIntValue(), 21000);
            Type(wizard, TLabelWizard::AcrossId, "1");
            Type(wizard, TLabelWizard::OffsetXId, "0");
            Type(wizard, TLabelWizard::SheetWidthId, c.width);
            Click(wizard, TWizzard::FinishId);
        });
        // The answerer holds a reference to shown, which ends with this pass of the loop, so it is
        // taken out first.
        platform::SetMessageAnswerer(nullptr);
        // A message and a stored width exclude each other: the label that is taken brings no
        // message, and the refused one brings a message and leaves the width at 5000.
        EXPECT_EQ(shown.empty(), c.taken) << c.width;
        EXPECT_EQ(label->Settings.LabelSizeX != 5000, c.taken) << c.width;
    }
}

TEST_F(LabelWizardTest, FinishOnTheFirstPageOfANewLabelKeepsTheLayoutAsTaken) {
    // A reference, not a copy, so the checks at the end read what the wizard left in the label.
    TLabelSettings& s = label->Settings;
    s.MediaSheets = true;
    // The layout has to fit, or keeping it would prove little: 1200 + 2 x 8000 + 400 = 17600 of
    // 21000 across, and 900 + 3 x 5000 + 2 x 200 = 16300 of 29700 down.
    s.WEBX = 2;
    s.WEBY = 3;
    s.LabelSizeX = 8000;
    s.LabelSizeY = 5000;
    s.LabelOffsetX = 1200;
    s.LabelOffsetY = 900;
    s.GapX = 400;
    s.GapY = 200;
    s.SetupUnits(*label);
    label->SetFirstSetup(true);
    RunSetup([&](TLabelWizard& wizard) {
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::PrinterPage);
        Click(wizard, TWizzard::FinishId);
    });
    EXPECT_EQ(s.WEBX, 2);
    EXPECT_EQ(s.WEBY, 3);
    EXPECT_EQ(s.LabelSizeX, 8000);
    EXPECT_EQ(s.LabelSizeY, 5000);
    EXPECT_EQ(s.LabelOffsetX, 1200);
    EXPECT_EQ(s.LabelOffsetY, 900);
    EXPECT_EQ(s.GapX, 400);
    EXPECT_EQ(s.GapY, 200);
}

// On this paper the width of the page is worked out from the row: no margin and one label of 80 mm
// give a page of 8000. It grows with the label only as far as the printer's largest extent.
TEST_F(LabelWizardTest, OnAUserDefinedPaperThePageFollowsTheLabelsUpToTheLargestExtent) {
    label->SetFirstSetup(true);
    RunSetup([&](TLabelWizard& wizard) {
        ChooseSingleLabels(wizard);
        ChoosePaper(wizard, "User defined");
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::RollPage);
        Click(wizard, TLabelWizard::MarginLeftId);
        Type(wizard, TLabelWizard::MarginId, "0");
        Type(wizard, TLabelWizard::RowCountId, "1");
        Type(wizard, TLabelWizard::RowHeightId, "30");
        Type(wizard, TLabelWizard::RowWidthId, "80");
        EXPECT_EQ(wizard.GetXfer().PageWidth.GetIntValue(), 8000);
        EXPECT_FALSE(wizard.IsLayoutInvalid());
        // The extent is in tenths of a millimetre and the page width in hundredths, hence the
        // factor of ten.
        const int most = wizard.GetMaxExtent().x * 10;
        // Back to whole millimetres for typing, and 10 mm more than the printer can take. An
        // extent of 2000, for example, gives 20000 and types 210. The page stops at the limit
        // while the label goes past it, so the layout is invalid.
        Type(wizard, TLabelWizard::RowWidthId, QString::number(most / 100 + 10));
        EXPECT_EQ(wizard.GetXfer().PageWidth.GetIntValue(), most);
        EXPECT_TRUE(wizard.IsLayoutInvalid());
        SaveGrab(wizard, "label_wizard", "page4_user_paper_capped");
        // 2 is the id of the Cancel button, the value of IDCANCEL.
        Click(wizard, 2);
    });
}

// The page size of sheets on the user-defined paper is typed in, with its unit beside it;
// a printed paper size is shown, not typed.
TEST_F(LabelWizardTest, TheUserDefinedPaperTakesItsSizeTypedInItsUnit) {
    label->SetFirstSetup(true);
    RunSetup([&](TLabelWizard& wizard) {
        Click(wizard, TWizzard::NextId);
        Click(wizard, TLabelWizard::SheetsId);
        Click(wizard, TWizzard::NextId);
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::PaperPage);
        const int sizes[] = {TLabelWizard::PageWidthId, TLabelWizard::PageHeightId};
        const auto unitsShown = [&] {
            std::vector<std::string> units;
            for (int id : sizes) {
                // The unit beside a field is a control of its own, whose id is the field's id plus
                // a fixed offset. A unit that is missing and one that is hidden both read as
                // "(none)".
                auto* unit = dynamic_cast<TStatic*>(wizard.GetControl(id + TUnitEdit::LabelIdOffset));
                units.push_back(unit && unit->isVisible() ? unit->GetText() : std::string("(none)"));
            }
            return units;
        };
        EXPECT_EQ(unitsShown(), (std::vector<std::string>{"mm", "mm"})) << "as the page opens";
        for (int id : sizes) EXPECT_FALSE(wizard.GetControl(id)->isEnabled()) << "A4 is not typed";
        ChoosePaper(wizard, "User defined");
        // Choosing the user-defined paper is what opens the two fields, so it must come before the
        // typing.
        for (int id : sizes) EXPECT_TRUE(wizard.GetControl(id)->isEnabled()) << id;
        EXPECT_EQ(unitsShown(), (std::vector<std::string>{"mm", "mm"}));
        Type(wizard, TLabelWizard::PageWidthId, "100");
        Type(wizard, TLabelWizard::PageHeightId, "150");
        SaveGrab(wizard, "label_wizard", "page3_user_paper_typed");
        // Finish is clicked on the paper page itself, without a visit to the sheet page, and the
        // typed size must still reach the settings.
        Click(wizard, TWizzard::FinishId);
    });
    EXPECT_EQ(label->Settings.PaperSizeX, 10000);
    EXPECT_EQ(label->Settings.PaperSizeY, 15000);
}

// Starting from inches, two clicks give millimetres and then centimetres. Dots are also a unit of
// the label but do not come up on the way.
TEST_F(LabelWizardTest, TheUnitButtonSkipsDots) {
    label->SetFirstSetup(false);
    label->Settings.LabelDimensions = TUnit::Inch;
    label->Settings.SetupUnits(*label);
    std::vector<int> units;
    RunSetup([&](TLabelWizard& wizard) {
        units.push_back(wizard.GetUnit());
        Click(wizard, TLabelWizard::SheetUnitId);
        units.push_back(wizard.GetUnit());
        Click(wizard, TLabelWizard::SheetUnitId);
        units.push_back(wizard.GetUnit());
        wizard.Destroy(platform::IDCANCEL);
    });
    EXPECT_EQ(units, (std::vector<int>{TUnit::Inch, TUnit::Millimetre, TUnit::Centimetre}));
}

// The unit button taken round once (cm, inch, mm, or from any of them) shows every
// length as it was, and Finish keeps it: a length is never the value its rounded text
// in another unit gives back (210 mm became 210.01).
TEST_F(LabelWizardTest, TheUnitButtonTakenRoundLeavesEveryLengthAsItWas) {
    // The sizes mix lengths that are exact in inches, such as 5080 for 2 inches, with ones that
    // are not, such as 3333, whose rounded text in inches could not give the same length back.
    const TSize sizes[] = {{21000, 29700}, {9910, 3810}, {5080, 2540}, {3333, 1270}};
    const int ids[] = {TLabelWizard::SheetWidthId, TLabelWizard::SheetHeightId, TLabelWizard::OffsetXId,
                       TLabelWizard::OffsetYId};
    for (int start : {TUnit::Centimetre, TUnit::Inch, TUnit::Millimetre})
        for (const TSize& size : sizes) {
            label->SetFirstSetup(false);
            label->Settings.MediaSheets = true;
            label->Settings.WEBX = label->Settings.WEBY = 1;
            label->Settings.LabelSizeX = size.cx;
            label->Settings.LabelSizeY = size.cy;
            // Places each label on the A4 page and makes uneven offsets: for 3333 x 1270 they are
            // 8833 and 9476 after the integer division. A label as large as the page gets 0 for
            // both.
            label->Settings.LabelOffsetX = (21000 - size.cx) / 2;
            label->Settings.LabelOffsetY = (29700 - size.cy) / 3;
            label->Settings.LabelDimensions = start;
            label->Settings.SetupUnits(*label);
            // A copy, because the wizard writes into the label's own settings on Finish.
            const TLabelSettings before = label->Settings;
            const std::string name = std::to_string(start) + " " + std::to_string(size.cx);
            RunSetup([&](TLabelWizard& wizard) {
                std::vector<std::string> shown;
                for (int id : ids)
                    shown.push_back(qobject_cast<QLineEdit*>(wizard.GetControl(id))->text().toStdString());
                // Three units take part, so three clicks lead back to the one at the start.
                for (int click = 0; click < 3; ++click) Click(wizard, TLabelWizard::SheetUnitId);
                EXPECT_EQ(wizard.GetUnit(), start) << name;
                // The texts are compared as well as the stored lengths, since a length that
                // drifted by one unit could still show the same rounded text, or the other way
                // round.
                for (size_t i = 0; i < std::size(ids); ++i)
                    EXPECT_EQ(qobject_cast<QLineEdit*>(wizard.GetControl(ids[i]))->text().toStdString(), shown[i])
                        << name << " field " << ids[i];
                if (start == TUnit::Millimetre && size.cx == 21000)
                    SaveGrab(wizard, "label_wizard", "units_taken_round");
                Click(wizard, TWizzard::FinishId);
            });
            EXPECT_EQ(label->Settings.LabelSizeX, before.LabelSizeX) << name;
            EXPECT_EQ(label->Settings.LabelSizeY, before.LabelSizeY) << name;
            EXPECT_EQ(label->Settings.LabelOffsetX, before.LabelOffsetX) << name;
            EXPECT_EQ(label->Settings.LabelOffsetY, before.LabelOffsetY) << name;
        }
}

// The typed values live in the wizard until Finish; Cancel drops them, so the settings must match
// the copy taken before.
TEST_F(LabelWizardTest, CancelLeavesTheLabelAsItWas) {
    label->SetFirstSetup(false);
    label->Settings.MediaSheets = true;
    const TLabelSettings before = label->Settings;
    RunSetup([&](TLabelWizard& wizard) {
        Type(wizard, TLabelWizard::SheetWidthId, "20");
        Type(wizard, TLabelWizard::AcrossId, "4");
        Click(wizard, 2);
    });
    EXPECT_EQ(label->Settings.LabelSizeX, before.LabelSizeX);
    EXPECT_EQ(label->Settings.WEBX, before.WEBX);
}

// A label set up before opens on the label page of its media; Back then leads through the
// pages Next would have taken, and Next from each of them back to where Back came from.
TEST_F(LabelWizardTest, ALabelSetUpBeforeOpensOnItsLabelPageAndBackGoesToThePageBefore) {
    // The pages are listed in the order Back visits them. Both cases share one label, and sheets
    // come first, because the roll case changes the paper and would leave it changed for the
    // other.
    const struct {
        bool sheets;
        std::vector<int> pages;
    } cases[] = {
        {true,
         {TLabelWizard::SheetPage, TLabelWizard::PaperPage, TLabelWizard::StockPage, TLabelWizard::MediaPage,
          TLabelWizard::PrinterPage}},
        {false,
         {TLabelWizard::RollPage, TLabelWizard::PaperPage, TLabelWizard::StockPage, TLabelWizard::MediaPage,
          TLabelWizard::PrinterPage}},
    };
    // A roll on the user-defined paper: the set-up keeps it single labels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheets ? "sheets" : "roll");
        label->SetFirstSetup(false);
        label->Settings.MediaSheets = c.sheets;
        if (!c.sheets) {
            label->Printer.GetSetup().GetDevMode()->dmPaperSize = DMPAPER_USER;
            label->ApplyPrinter(false, false);
        }
        RunSetup([&](TLabelWizard& wizard) {
            std::vector<int> backed{wizard.GetCurrentPage()};
            // The limit of 8 ends the loop if Back stops leading to the printer page; a right walk
            // needs 5 entries.
            while (wizard.GetCurrentPage() != TLabelWizard::PrinterPage && backed.size() < 8) {
                Click(wizard, TWizzard::BackId);
                backed.push_back(wizard.GetCurrentPage());
            }
            EXPECT_EQ(backed, c.pages);
            // The reversed list starts with the printer page, where the wizard already stands, so
            // the walk with Next begins one further on.
            for (auto page = c.pages.rbegin() + 1; page != c.pages.rend(); ++page) {
                Click(wizard, TWizzard::NextId);
                EXPECT_EQ(wizard.GetCurrentPage(), *page);
            }
            wizard.Destroy(platform::IDCANCEL);
        });
    }
}

// Next goes from the printer page straight to the stock page, leaving out the media page, whose
// two choices are disabled. The only paper is the "Custom" one that the list makes when the
// printer names none.
TEST_F(LabelWizardTest, OnAnOwnDriverNextLeadsToTheStockPageWithTheMediaFixed) {
    InstallOwnDriver(*label);
    GetCXPrinterInfo(nullptr);
    label->SetFirstSetup(true);
    RunSetup([&](TLabelWizard& wizard) {
        EXPECT_TRUE(wizard.GetWorkingPrinter().IsOwnDriver());
        EXPECT_FALSE(wizard.GetControl(TLabelWizard::SingleLabelsId)->isEnabled());
        EXPECT_FALSE(wizard.GetControl(TLabelWizard::SheetsId)->isEnabled());
        ASSERT_EQ(wizard.GetPapers().size(), 1u);
        EXPECT_EQ(wizard.GetPapers()[0].Name, "Custom");
        Click(wizard, TWizzard::NextId);
        EXPECT_EQ(wizard.GetCurrentPage(), TLabelWizard::StockPage);
        wizard.Destroy(platform::IDCANCEL);
    });
}

// Stocks kept in one folder of the test's own.
class FolderStockFiles : public TStockFiles {
public:
    explicit FolderStockFiles(std::string folder) : folder_(std::move(folder)) {}
    std::string GetDescription() const override { return "Stocks"; }
    std::string GetFilter() const override { return "*.stk"; }
    std::string GetDirectory() const override { return folder_; }
    void SetDirectory(const std::string& folder) override { folder_ = folder; }

private:
    std::string folder_;
};

TEST_F(LabelWizardTest, ALoadedStockFillsItsPageAndCancelLeavesTheLabel) {
    const std::string path = dir_.file("address.stk");
    {
        // Builds a stock file to load: 3 labels across take 720 + 3 x 6350 + 2 x 250 = 20270 of
        // 21000, and 7 down take 1500 + 7 x 3810 = 28170 of 29700.
        auto stock = MakeLabel(true);
        stock->Printer.SelectPrinter(platform::kPdfPrinterName);
        stock->Printer.GetSetup().GetDevMode()->dmPaperSize = DMPAPER_A4;
        stock->ApplyPrinter(false, false);
        TLabelSettings& t = stock->Settings;
        t.MediaSheets = true;
        t.LabelSizeX = 6350;
        t.LabelSizeY = 3810;
        t.WEBX = 3;
        t.WEBY = 7;
        t.LabelOffsetX = 720;
        t.LabelOffsetY = 1500;
        t.GapX = 250;
        t.GapY = 0;
        t.LabelDimensions = TUnit::Millimetre;
        t.SetupUnits(*stock);
        // The label is given away here, so neither stock nor the reference t may be used after
        // this line. It has to be handed over before InitDoc, as the document is given no label of
        // its own to save.
        TCommonDocData::HandOver(stock.release(), true);
        TStockDocument document;
        ASSERT_TRUE(document.InitDoc());
        document.SetDocPath(path);
        ASSERT_TRUE(document.Commit(true));
    }
    FolderStockFiles files(dir_.path());
    // The designer is given a pointer to a local object, so it is set back to null before the test
    // ends.
    designer.SetStockFiles(&files);
    const TLabelSettings before = label->Settings;
    label->SetFirstSetup(true);
    RunSetup([&](TLabelWizard& wizard) {
        Click(wizard, TWizzard::NextId);
        Click(wizard, TWizzard::NextId);
        ASSERT_EQ(wizard.GetCurrentPage(), TLabelWizard::StockPage);
        {
            // The file dialog runs inside the click on the load button, so its driver has to be
            // waiting before that click; the block removes it once the file is chosen.
            ScopedModalDriver chooser([&](QDialog& running) {
                SelectInFileDialog(dynamic_cast<QFileDialog&>(running), QString::fromStdString(path));
                running.accept();
            });
            Click(wizard, TLabelWizard::LoadStockId);
        }
        // Loading skips the paper page and goes to the label page that suits the stock, here
        // sheets, with the values of the file filled in.
        EXPECT_EQ(wizard.GetCurrentPage(), TLabelWizard::SheetPage);
        EXPECT_EQ(wizard.GetXfer().Across, 3);
        EXPECT_EQ(wizard.GetXfer().Down, 7);
        EXPECT_EQ(wizard.GetXfer().SheetLabelWidth.GetIntValue(), 6350);
        SaveGrab(wizard, "label_wizard", "page5_stock_loaded");
        Click(wizard, 2);
    });
    designer.SetStockFiles(nullptr);
    // Even a loaded stock stays in the wizard's working values until Finish, so after Cancel the
    // label keeps its own count, size and media.
    EXPECT_EQ(label->Settings.WEBX, before.WEBX);
    EXPECT_EQ(label->Settings.LabelSizeX, before.LabelSizeX);
    EXPECT_EQ(label->Settings.MediaSheets, before.MediaSheets);
}

}  // namespace
