// The barcode property dialog opened through bsVordDefineBarcode and worked on its
// real widgets; results read from the dialog's transfer record and from the record
// the engine writes back, and symbols defined here decoded by ZXingReader.
#include "engine_dialogs/BarDialog.h"
#include "engine_dialogs/TBarDialogs.h"
#include "engine_dialogs/TFocusColorButton.h"
#include "engine_dialogs/TPreviewBc.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/TPrinterDriver.h"
#include "barcode/TPrinterCapability.h"
#include "checkdigit/TAlgo.h"
#include "controls/widgets/TPaperButton.h"

#include "platform/DevModeBlock.h"
#include "platform/RecordingDriver.h"
#include "platform/TPrinter.h"
#include "platform/message_service.h"
#include "platform/modal_dialogs.h"
#include "platform/paths.h"
#include "platform/printer_context.h"
#include "platform/printers.h"
#include "platform/web_links.h"

#include "AlgoTestSupport.h"
#include "DialogDriver.h"
#include "EngineTestSupport.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::ScopedModalDriver;
using testing_support::TypeInto;

namespace {

// These are symbology type ids: engine_test::Record takes one to build a record, and the dialog's
// TypeId holds the same numbers.
constexpr int kEan13 = 1, kCode39 = 6, kCode128 = 11, kDataMatrix = 24, kAztec = 27, kPharmacode = 32,
              k2DPharmacode = 37;
// Units passed to bsVordDefineBarcode. They decide how a typed height is read: "1.5" opened with
// kCm means 15 mm, while "300" opened with kDots depends on the resolution.
constexpr int kCm = 0, kInch = 1, kDots = 2, kMm = 3;

// The resolution every printer reports while a test runs.
int g_printerDpi = 300;
// Ignores the print setup and reads the variable at every call, so a test changes the resolution
// by assigning g_printerDpi before it opens the dialog.
int PrinterDpi(const TPrintDialog::TData&) { return g_printerDpi; }

// Exposes its setup as a public member, so that OwnDriverPrinting can put device names and a
// DEVMODE into the same object that GetSetup hands to the engine.
class TestPrinter : public TPrinter {
public:
    TPrintDialog::TData& GetSetup() override { return setup; }
    TPrintDialog::TData setup;
};

// The cast yields null when the id belongs to another kind of control. Checked, Choose and most
// tests use the result without a test for null, so the id must name a control of the right class.
QComboBox* Combo(TDialog& d, int id) { return qobject_cast<QComboBox*>(d.GetControl(id)); }
QAbstractButton* Button(TDialog& d, int id) { return qobject_cast<QAbstractButton*>(d.GetControl(id)); }
bool Checked(TDialog& d, int id) { return Button(d, id)->isChecked(); }
bool Enabled(TDialog& d, int id) { return d.GetControl(id)->isEnabled(); }
// Qt reports a widget as visible only while all its parents are shown, so a control on a tab page
// that is not open counts as invisible. Enabled has no such dependence on the open page.
bool Visible(TDialog& d, int id) { return d.GetControl(id)->isVisible(); }
// Near the left edge, where a box's or radio's indicator is.
void Click(TDialog& d, int id) {
    QWidget* control = d.GetControl(id);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(std::min(6, control->width() / 2), control->height() / 2));
}

// Chooses a list entry as the mouse would: the list tells the dialog.
void Choose(TDialog& d, int id, const QString& text) {
    QComboBox* combo = Combo(d, id);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The tabs the dialog offers, by page index.
std::vector<int> OfferedPages(BarDialog& d) {
    std::vector<int> pages;
    // Tabs are numbered 0 to 13. isHidden asks whether the tab itself was hidden, so the answer
    // does not depend on whether the dialog around it is on screen.
    for (int i = 0; i < 14; ++i)
        if (!d.GetButton(i)->isHidden()) pages.push_back(i);
    return pages;
}

// The page whose tab is clicked.
void OpenPage(BarDialog& d, int page) { QTest::mouseClick(d.GetButton(page), Qt::LeftButton, {}, QPoint(5, 5)); }

// Shared ground for the tests: the engine is started with replaced printer, dialog and message
// services, Define runs one dialog session, and each test reads what the session left behind. The
// hooks are global, so TearDown has to undo every one of them.
class BarDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resolution query is in place before the engine starts, and g_printerDpi goes back to
        // 300 because some tests leave another value in it.
        platform::SetPrinterResolutionQuery(&PrinterDpi);
        g_printerDpi = 300;
        ASSERT_EQ(bsVordInit(0, platform::ProgramFolder().c_str(), &algo_, 0), 0);
        TBarServer::SetDialogProvider(&dialogs_);
        // Message texts are collected and answered with OK at once, so no message box waits for a
        // user. The lambda holds the fixture's address and must be removed before the fixture is
        // destroyed.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            messages_.push_back(text);
            return platform::IDOK;
        });
    }
    // Runs after failed tests too. The hooks that point into the fixture, the answerer and the
    // dialog provider, are cleared first, then the engine is unloaded. The own driver is
    // unregistered after every test, whether or not the test registered one.
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        TBarServer::SetDialogProvider(nullptr);
        bsVordUnload();
        platform::SetPrinterResolutionQuery(nullptr);
        platform::UnregisterOwnDriver("Label printer");
    }

    // Opens the dialog on the record; `work` works it and ends it.
    int Define(TBarcodeData& data, int unit, const std::function<void(BarDialog&)>& work, bool* preview = nullptr,
               int dpi = 300) {
        TDeviceScale device = engine_test::Dpi(dpi);
        // The driver has to exist before the call below, because bsVordDefineBarcode returns only
        // after the dialog has ended. `work` must therefore end the dialog itself, normally as its
        // last step.
        ScopedDialogDriver driver([&](TDialog& d) { work(static_cast<BarDialog&>(d)); });
        // Stands in when the caller does not care about the preview flag; the dialog then starts
        // with the preview on.
        bool flag = true;
        return bsVordDefineBarcode(&device, &printer_, &data, nullptr, unit, preview ? preview : &flag);
    }

    // The printer becomes the suite's recording own driver, printing the given types itself.
    void OwnDriverPrinting(std::vector<int> types) {
        auto driver = std::make_shared<platform::RecordingDriver>(506, 1, 0);
        driver->Answer(8, {.result = 1, .answer = 0, .data = {8, 0, 1, 0}});
        driver->AnswerWith([types](const platform::RecordingDriver::Record& r)
                               -> std::optional<platform::RecordingDriver::Reply> {
            // Only subcode 9, the capability question, is answered here; an empty optional leaves
            // any other request unanswered by this lambda.
            if (r.subCode != 9) return std::nullopt;
            TPrinterCapability answer{};
            // The copy is limited to the smaller of the two sizes, so a short request fills only
            // the front of the structure and the rest stays zero.
            std::memcpy(&answer, r.data.data(), std::min(r.data.size(), sizeof answer));
            // The request carries the type id in Slot. With types {6}, a question about 6 gets
            // answer 1 and FlagsC 0, and a question about 11 gets answer 0 and FlagsC 0x80.
            const bool prints = std::find(types.begin(), types.end(), answer.Slot) != types.end();
            answer.FlagsC = prints ? 0 : 0x80;
            platform::RecordingDriver::Reply reply{.result = 1, .answer = int16_t(prints ? 1 : 0), .data = {}};
            reply.data.assign(reinterpret_cast<uint8_t*>(&answer),
                              reinterpret_cast<uint8_t*>(&answer) + r.data.size());
            return reply;
        });
        // The driver is registered under the same name that goes into the device names and the
        // DEVMODE below. The three must agree, and TearDown unregisters that name as well.
        platform::RegisterOwnDriver("Label printer", driver);
        printer_.setup.SetDevNames("VORD", "Label printer", "LPT1:");
        // The DEVMODE is made with the amount of private driver data that this driver reports, and
        // is copied into the setup with its total size.
        const auto devMode = platform::DevModeBlock::Make("Label printer", driver->DriverExtra());
        printer_.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
    }

    // Handed to bsVordInit in SetUp. A derived fixture that wants check-digit algorithms in it has
    // to load them before the base SetUp runs.
    TAlgo algo_;
    TBarDialogs dialogs_;
    TestPrinter printer_;
    // Texts of the messages shown so far, in order, so a test can check both the wording and how
    // many there were.
    std::vector<std::string> messages_;
};

// Checks the state straight after opening, before any control is touched: the include box is
// ticked but locked, and the ratio is locked at "1:2", which is entry 2 in the record. Leaving
// through button 2 gives result 1.
TEST_F(BarDialogTest, OpeningOnEan13OffersItsPagesAndFixesCheckDigitAndRatio) {
    TBarcodeData data = engine_test::Record(kEan13);
    const int result = Define(data, kCm, [](BarDialog& d) {
        EXPECT_EQ(OfferedPages(d), (std::vector<int>{0, 1, 9, 11}));
        EXPECT_TRUE(Checked(d, BarDialog::IDC_INCLUDECD));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_INCLUDECD));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_TEXTABOVE));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_RATIO));
        EXPECT_EQ(Combo(d, BarDialog::IDC_RATIO)->currentText(), "1:2");
        EXPECT_EQ(d.GetRecord().RatioIndex, 2);
        EXPECT_FALSE(Visible(d, BarDialog::IDC_CDINTEXT));
        SaveGrab(d, "dialogs", "barcode-dialog-ean13");
        Click(d, 2);
    });
    EXPECT_EQ(result, 1);
}

TEST_F(BarDialogTest, CheckDigitAndTextControlsFollowTheSymbologyRules) {
    // Per control: 1 checked, 0 clear, -1 not looked at; then enabled likewise.
    struct State {
        // For example {109, 1, 0} expects control 109 to be ticked and greyed, while {115, -1, 1}
        // expects only that 115 is enabled and ignores its tick.
        int id, checked, enabled;
    };
    struct Case {
        int type;
        std::vector<State> states;
    } cases[] = {
        {17, {{109, 1, 0}, {116, 0, 0}, {114, -1, 0}, {115, -1, 1}, {111, 0, 0}}},            // Bookland
        {13, {{109, 1, 0}, {116, 1, 0}, {113, 1, -1}, {114, 0, 0}, {115, 0, 0}}},             // Postnet
        {11, {{109, 1, 0}, {110, 1, 0}, {111, 0, 0}, {116, 0, 0}, {114, -1, 1}, {115, 0, 0}}},  // Code 128
        {26, {{113, 1, -1}, {114, 0, 0}, {115, 0, 0}, {110, 1, 0}}},                           // UCC/EAN-128
        {19, {{109, 1, 0}, {110, 1, 0}, {111, 0, 0}, {116, 0, 0}, {115, 0, 0}}},               // Code 93
        {38, {{109, 1, 0}, {116, 1, 0}, {113, 1, 1}, {114, 0, 0}, {115, 0, 0}, {110, 1, 0}}},  // Code 32
        {32, {{109, 0, 0}, {116, 0, 0}, {110, 0, 0}, {113, 1, 0}, {114, 0, 0}, {115, 0, 0}}},  // Pharmacode
        {36, {{109, 1, 0}, {116, 1, 0}, {119, -1, 0}, {115, 0, 0}, {110, -1, 1}}},             // ITF-14
        {kCode39, {{109, -1, 1}, {115, 0, 0}, {114, -1, 1}, {107, -1, 1}, {154, -1, 1}}},
        {kEan13, {{154, -1, 0}, {120, -1, 1}, {153, -1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        TBarcodeData data = engine_test::Record(c.type);
        Define(data, kCm, [&](BarDialog& d) {
            for (const State& s : c.states) {
                if (s.checked >= 0) {
                    EXPECT_EQ(Checked(d, s.id), s.checked == 1) << s.id;
                }
                if (s.enabled >= 0) {
                    EXPECT_EQ(Enabled(d, s.id), s.enabled == 1) << s.id;
                }
            }
            // Without a check digit the digit controls are cleared and greyed.
            if (c.type == kCode39) {
                // The page has to be open for the clicks to reach its controls. The first click is
                // made only if the box is ticked, so the box ends up clear whatever state it
                // started in; the second click then ticks it again and must bring the digit
                // controls back.
                OpenPage(d, 1);
                if (Checked(d, 109)) Click(d, 109);
                EXPECT_FALSE(Checked(d, 110) || Checked(d, 111) || Enabled(d, 110) || Enabled(d, 111));
                Click(d, 109);
                EXPECT_TRUE(Enabled(d, 110) && Enabled(d, 111) && Checked(d, 110));
            }
            Click(d, 2);
        });
    }
}

// The record keeps the font height in printer dots, while the chooser works in points. A height of
// 50 dots at 300 dpi is 50 / 300 * 72 = 12 points; at 150 dpi the same 50 dots are 24 points.
TEST_F(BarDialogTest, TheFontChooserShowsTheHeightAtTheScreensResolution) {
    struct Case {
        int printerDpi;
        double shownPoints;  // at the screen's 96 dpi
    } cases[] = {{300, 12}, {150, 24}};  // 16 and 32 pixels
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printerDpi);
        g_printerDpi = c.printerDpi;
        TBarcodeData data = engine_test::Record(kCode39);
        Define(data, kCm, [&](BarDialog& d) {
            ASSERT_EQ(d.logicalDpiY(), 96);
            // GetRecord is read-only for callers, so the constness is cast away to plant a height
            // in the dialog's live record. The font button then starts from this value.
            auto& record = const_cast<BarDialogXfer&>(d.GetRecord());
            record.Font.lfHeight = -50;
            double shown = 0;
            {
                // Installed before the font button is clicked, because that click does not return
                // until the chooser closes. The shown size is read first, and the chooser is then
                // accepted unchanged.
                ScopedModalDriver accept([&](QDialog& chooser) {
                    shown = static_cast<QFontDialog&>(chooser).currentFont().pointSizeF();
                    chooser.accept();
                });
                OpenPage(d, 9);
                Click(d, BarDialog::IDC_TEXTBELOW);
                Click(d, BarDialog::IDC_FONT);
            }
            EXPECT_NEAR(shown, c.shownPoints, 0.5);
            // An accepted but unchanged font must come back as nearly the same printer height. The
            // margin of 2 dots covers rounding on the way to points and back.
            EXPECT_NEAR(d.GetRecord().Font.lfHeight, -50, 2);
            Click(d, 2);
        });
    }
}

TEST_F(BarDialogTest, ChangingTheSymbologyAppliesItsDefaults) {
    struct Case {
        // In each row -1 means that the value is not checked. The two Code-32 rows differ only in
        // resolution: 1 dot at 203 dpi is about 0.125 mm and 3 dots at 600 dpi are 0.127 mm, so
        // the default keeps its physical width while the dot count changes.
        int from;
        const char* to;
        int dpi, unit;
        int moduleX, moduleY, ratioIndex;
        double height;  // -1: not checked
        std::vector<int> pages;
    } cases[] = {
        {kCode128, "DataMatrix", 300, kCm, 3, 3, 1, -1, {0, 3, 10}},
        {kCode128, "Kix", 300, kCm, 6, -1, 1, 0.42, {0, 1, 9, 11}},
        {kCode128, "Code-32", 203, kMm, 1, -1, 3, 7.5, {0, 1, 9, 11}},
        {kCode128, "Code-32", 600, kMm, 3, -1, 3, 7.5, {0, 1, 9, 11}},
        {kCode128, "MaxiCode", 300, kCm, -1, -1, 1, -1, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " at " + std::to_string(c.dpi));
        // Only the printer's resolution changes here; Define is called with its default device
        // scale of 300 dpi. The module widths expected at 203 and 600 therefore follow the
        // printer, not the device.
        g_printerDpi = c.dpi;
        TBarcodeData data = engine_test::Record(c.from);
        Define(data, c.unit, [&](BarDialog& d) {
            Choose(d, BarDialog::IDC_TYPE, c.to);
            // A reference to the live record, already updated by the choice above; no transfer is
            // needed before reading it.
            const BarDialogXfer& x = d.GetRecord();
            if (c.moduleX >= 0) {
                EXPECT_EQ(x.ModuleX, c.moduleX);
            }
            if (c.moduleY >= 0) {
                EXPECT_EQ(x.ModuleY, c.moduleY);
            }
            EXPECT_EQ(x.RatioIndex, c.ratioIndex);
            if (c.height >= 0) {
                EXPECT_NEAR(x.ModuleHeight, c.height, 1e-9);
            }
            EXPECT_EQ(OfferedPages(d), c.pages);
            if (std::string(c.to) == "DataMatrix") {
                EXPECT_FALSE(Visible(d, BarDialog::IDC_HEIGHT));
                EXPECT_TRUE(Visible(d, BarDialog::IDC_YLIST));
                SaveGrab(d, "dialogs", "barcode-dialog-datamatrix");
            }
            // The width in mils is checked twice, as the dialog's computed value and as the text
            // in its control, since the two could drift apart.
            if (std::string(c.to) == "MaxiCode") {
                EXPECT_EQ(d.MilsValue(), 32);
                EXPECT_EQ(d.GetControl(BarDialog::IDC_MILS)->property("text").toString(), "32");
            }
            Click(d, 2);
        });
    }
}

TEST_F(BarDialogTest, ChoosingTheSameSymbologyAgainChangesNothing) {
    TBarcodeData data = engine_test::Record(kCode39);
    Define(data, kCm, [](BarDialog& d) {
        QComboBox* widths = Combo(d, BarDialog::IDC_XLIST);
        // The last width is picked first, so that a second run of the symbology's defaults would
        // show up as a changed ModuleX and a changed list position.
        Choose(d, BarDialog::IDC_XLIST, widths->itemText(widths->count() - 1));
        const int moduleX = d.GetRecord().ModuleX;
        Choose(d, BarDialog::IDC_TYPE, Combo(d, BarDialog::IDC_TYPE)->currentText());
        EXPECT_EQ(d.GetRecord().ModuleX, moduleX);
        EXPECT_EQ(Combo(d, BarDialog::IDC_XLIST)->currentIndex(), widths->count() - 1);
        Click(d, 2);
    });
}

// Heights end as hundredths of a millimetre: 1.5 cm gives 1500, 0.5 inch is 12.7 mm and gives
// 1270, and 12.345 mm gives 1234. In dots the resolution counts: 300 dots at 300 dpi are one inch,
// 2540, and 150 dots are 1270. With resolution 0 the result is 1000.
TEST_F(BarDialogTest, DerivesHeightOrientationAndTextFromTheControls) {
    struct Case {
        int unit, turnId, textId;
        const char* height;
        int resolution;
        int hundredths, orientation, textPos;
    } cases[] = {
        {kCm, BarDialog::IDC_TURN0, BarDialog::IDC_TEXTNONE, "1.5", 300, 1500, 0, 0},
        {kInch, BarDialog::IDC_TURN90, BarDialog::IDC_TEXTBELOW, "0.5", 300, 1270, 1, 1},
        {kMm, BarDialog::IDC_TURN180, BarDialog::IDC_TEXTABOVE, "12.345", 300, 1234, 2, 2},
        {kDots, BarDialog::IDC_TURN0, BarDialog::IDC_TEXTBELOW, "300", 300, 2540, 0, 1},
        {kDots, BarDialog::IDC_TURN270, BarDialog::IDC_TEXTBELOW, "150", 300, 1270, 3, 1},
        {kDots, BarDialog::IDC_TURN0, BarDialog::IDC_TEXTBELOW, "300", 0, 1000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + c.height + " at " + std::to_string(c.resolution));
        TBarcodeData data = engine_test::Record(kCode39);
        Define(
            data, c.unit,
            [&](BarDialog& d) {
                OpenPage(d, 13);
                // setChecked changes the button without a click, so the handlers for clicked do
                // not run. This test relies on the transfer below to derive the values from the
                // state of the controls.
                Button(d, c.turnId)->setChecked(true);
                OpenPage(d, 9);
                Button(d, c.textId)->setChecked(true);
                OpenPage(d, 0);
                TypeInto(d, BarDialog::IDC_HEIGHT, c.height);
                // Copies the controls into the record. Until this call the record need not show
                // the typed height or the buttons set above.
                d.Transfer(tdGetData);
                const BarDialogXfer& x = d.GetRecord();
                EXPECT_EQ(x.HeightHundredths, c.hundredths);
                EXPECT_EQ(x.Orientation, c.orientation);
                EXPECT_EQ(x.TextPos, c.textPos);
                // Without a resolution no width can be worked out from dots, and the dialog
                // reports 0 mils.
                if (c.resolution == 0) {
                    EXPECT_EQ(d.MilsValue(), 0);
                }
                Click(d, 2);
            },
            nullptr, c.resolution);
    }
}

TEST_F(BarDialogTest, AGraphicsBoxClearedOnAResidentTypeEmptiesTheMaskAndTiesTheTextDigit) {
    // Makes the symbology one that the printer prints itself. This has to come before Define,
    // which hands the printer to the engine.
    OwnDriverPrinting({kCode39});
    TBarcodeData data = engine_test::Record(kCode39);
    Define(data, kCm, [](BarDialog& d) {
        OpenPage(d, 11);
        EXPECT_TRUE(Enabled(d, BarDialog::IDC_GRAPHICS));
        // A mask is typed first so that its removal by the graphics box can be seen.
        TypeInto(d, BarDialog::IDC_MASK, "###");
        // Brings the box to the ticked state from either start, so that the next click always
        // clears it and runs its handler.
        if (!Checked(d, BarDialog::IDC_GRAPHICS)) Click(d, BarDialog::IDC_GRAPHICS);
        Click(d, BarDialog::IDC_GRAPHICS);
        EXPECT_FALSE(Checked(d, BarDialog::IDC_GRAPHICS));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetControl(BarDialog::IDC_MASK))->text(), "");
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_MASK));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_MASKCHAR));
        // With graphics off, the digit-in-text box copies the include box and is locked, so the
        // two cannot be set apart.
        EXPECT_EQ(Checked(d, BarDialog::IDC_CDINTEXT), Checked(d, BarDialog::IDC_INCLUDECD));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_CDINTEXT));
        // The own driver computes check digits itself: no algorithm of the set on any page.
        for (int page : {1, 9, 0}) {
            // Each page is opened before its controls are looked at, because a control on a closed
            // page is invisible in any case and the check would prove nothing.
            OpenPage(d, page);
            for (int id : {BarDialog::IDC_CUSTOMCD, BarDialog::IDC_CUSTOMGROUP, BarDialog::IDC_SELECT,
                           BarDialog::IDC_CUSTOMNAME})
                EXPECT_FALSE(Visible(d, id)) << page << " " << id;
        }
        Click(d, 2);
    });
}

// Level 200 locks the format, option and flag controls; choosing 140 releases them. The record
// stores a code and not the level itself: 140 is kept as 12.
TEST_F(BarDialogTest, DataMatrixEccLevels) {
    TBarcodeData data = engine_test::Record(kDataMatrix);
    Define(data, kCm, [](BarDialog& d) {
        OpenPage(d, 3);
        EXPECT_EQ(Combo(d, BarDialog::IDC_DMECC)->currentText(), "200");
        for (int id : {BarDialog::IDC_DMFORMAT, BarDialog::IDC_DMOPTION, BarDialog::IDC_DMFLAG})
            EXPECT_FALSE(Enabled(d, id));
        Choose(d, BarDialog::IDC_DMECC, "140");
        EXPECT_EQ(d.GetRecord().DmEcc, 12);
        for (int id : {BarDialog::IDC_DMFORMAT, BarDialog::IDC_DMOPTION, BarDialog::IDC_DMFLAG})
            EXPECT_TRUE(Enabled(d, id));
        Click(d, 2);
    });
}

// Three ways from a stored code to a shown level: 27 matches no entry and falls back to "000" with
// code 0, 12 is known and stays "140", and for type 37 the stored 3 is replaced by 26, which shows
// as "200".
TEST_F(BarDialogTest, AnUnknownEccValueShowsTheFirstLevelAndTheTwoDimensionalPharmacodeAlwaysEcc200) {
    struct Case {
        int type, recordEcc;
        const char* shown;
        int ecc;
    } cases[] = {{kDataMatrix, 27, "000", 0}, {kDataMatrix, 12, "140", 12}, {k2DPharmacode, 3, "200", 26}};
    for (const Case& c : cases) {
        TBarcodeData data = engine_test::Record(c.type);
        Define(data, kCm, [&](BarDialog& d) {
            auto& record = const_cast<BarDialogXfer&>(d.GetRecord());
            record.DmEcc = c.recordEcc;
            record.TypeId = c.type;
            // The values planted in the record reach the controls only through this call, which
            // also writes the corrected code back to DmEcc.
            d.UpdateControls(-1);
            EXPECT_EQ(Combo(d, BarDialog::IDC_DMECC)->currentText(), c.shown);
            EXPECT_EQ(d.GetRecord().DmEcc, c.ecc);
            if (c.type == k2DPharmacode) {
                OpenPage(d, 4);
                SaveGrab(d, "dialogs", "barcode-dialog-2dpharmacode");
            }
            Click(d, 2);
        });
    }
}

TEST_F(BarDialogTest, PharmacodePresetAndNearestModuleChoice) {
    TBarcodeData data = engine_test::Record(kPharmacode);
    Define(data, kMm, [](BarDialog& d) {
        QComboBox* sizes = Combo(d, BarDialog::IDC_PHARMASIZE);
        int preset2 = -1;
        // The preset is found by the number attached to the entry and not by its text. The list in
        // the record and the combo box share their order, so the index found in one is used in the
        // other.
        for (int i = 0; i < sizes->count(); ++i)
            if (d.GetRecord().PharmaSizeList.GetItemData(i) == 2) preset2 = i;
        ASSERT_GE(preset2, 0);
        sizes->setCurrentIndex(preset2);
        emit sizes->activated(preset2);
        const BarDialogXfer& x = d.GetRecord();
        EXPECT_EQ(x.PharmaSize, 2);
        // The printer has 300 / 25.4 = 11.81 dots per mm; divided by 2.62 this is 4.51, which
        // rounds up to 5.
        EXPECT_EQ(x.ModuleX, 5);  // round(300 / 25.4 / 2.62)
        EXPECT_NEAR(x.ModuleHeight, 6.0, 1e-9);

        // Entries 4, 6 and 8: 7 lies between 6 and 8, and the greater wins the tie.
        auto& record = const_cast<BarDialogXfer&>(x);
        // The width list in the record is replaced, and the transfer below copies it to the combo
        // box. Without that step SelectModuleChoice would work with a list that the control does
        // not show.
        record.XFactorList.Clear();
        for (uint32_t w : {4u, 6u, 8u}) record.XFactorList.AddStringItem(std::to_string(w), w);
        d.Transfer(tdSetData);
        EXPECT_EQ(d.SelectModuleChoice(7, false), 8);
        EXPECT_EQ(x.ModuleX, 8);
        EXPECT_EQ(Combo(d, BarDialog::IDC_XLIST)->currentText(), "8");
        // 5 is equally far from 4 and 6, so the greater entry wins here too.
        EXPECT_EQ(d.SelectModuleChoice(5, false), 6);
        EXPECT_EQ(d.SelectModuleChoice(9, false), 9);  // above every entry: nothing chosen, the value stays
        Click(d, 2);
    });
}

TEST_F(BarDialogTest, ColourFieldExclusionsAndColours) {
    TBarcodeData data = engine_test::Record(k2DPharmacode);
    Define(data, kCm, [](BarDialog& d) {
        OpenPage(d, 4);
        EXPECT_TRUE(Checked(d, BarDialog::IDC_FIELDTOPLEFT) && Checked(d, BarDialog::IDC_FIELDTOPRIGHT));
        // The top zone and the marks at the top exclude each other. Ticking the zone clears both
        // top fields and the stop mark but leaves the bottom field alone; ticking a top field
        // clears the zone again. The record follows each click at once.
        Click(d, BarDialog::IDC_TOPZONE);
        EXPECT_FALSE(Checked(d, BarDialog::IDC_FIELDTOPLEFT) || Checked(d, BarDialog::IDC_FIELDTOPRIGHT) ||
                     Checked(d, BarDialog::IDC_MARKSTOP));
        EXPECT_TRUE(Checked(d, BarDialog::IDC_FIELDBOTTOMLEFT));
        Click(d, BarDialog::IDC_FIELDTOPLEFT);
        EXPECT_FALSE(Checked(d, BarDialog::IDC_TOPZONE));
        EXPECT_EQ(d.GetRecord().TopZoneBox, 0);
        EXPECT_EQ(d.GetRecord().FieldTopLeftBox, 1);

        // A cancelled chooser keeps the colour; a chosen one is stored and shown.
        const TColor before = d.GetRecord().Color1;
        std::vector<QColor> offered;
        {
            // This driver never accepts the chooser, so it closes as cancelled. The custom colours
            // are read while it is open, and they are what the dialog has placed there.
            ScopedModalDriver cancel([&](QDialog&) {
                for (int i = 0; i < 5; ++i) offered.push_back(QColorDialog::customColor(i));
            });
            Click(d, BarDialog::IDC_COLOUR1);
        }
        EXPECT_EQ(d.GetRecord().Color1.GetValue(), before.GetValue());
        // The list is filled only inside the chooser, so five entries also prove that the click
        // opened it. It guards the indexing below.
        ASSERT_EQ(offered.size(), 5u);
        EXPECT_EQ(offered[0], QColor(before.Red(), before.Green(), before.Blue()));
        EXPECT_EQ(offered[4], QColor(Qt::black));
        {
            ScopedModalDriver choose([](QDialog& chooser) {
                static_cast<QColorDialog&>(chooser).setCurrentColor(QColor(10, 20, 30));
                chooser.accept();
            });
            // The colour buttons have consecutive ids, so the first id plus 1 is the button for
            // Color2.
            Click(d, BarDialog::IDC_COLOUR1 + 1);
        }
        EXPECT_EQ(d.GetRecord().Color2.GetValue(), TColor(10, 20, 30).GetValue());
        auto* button = static_cast<TFocusColorButton*>(d.GetControl(BarDialog::IDC_COLOUR1 + 1));
        EXPECT_EQ(button->Color.GetValue(), TColor(10, 20, 30).GetValue());

        // The focused button shows a cross: its centre is dark.
        button->setFocus();
        QImage focused = button->grab().toImage();
        EXPECT_LT(qGray(focused.pixel(focused.width() / 2, focused.height() / 2)), 60);
        // Focus is moved to another control so that the button is drawn in its plain state, where
        // the centre pixel must be exactly the chosen colour.
        d.GetControl(BarDialog::IDC_FRAME)->setFocus();
        QImage plain = button->grab().toImage();
        EXPECT_EQ(plain.pixelColor(plain.width() / 2, plain.height() / 2), QColor(10, 20, 30));
        Click(d, 2);
    });
}

// Each size radio enables its own edit and locks the others. OK checks the range of the enabled
// one: a compact size of 5 keeps the dialog open, and 3 lets it close with result 0.
TEST_F(BarDialogTest, AztecSizeRadiosEnableTheirEditAndTheRangeRefusesTheClose) {
    TBarcodeData data = engine_test::Record(kAztec);
    const int result = Define(data, kCm, [](BarDialog& d) {
        OpenPage(d, 6);
        Click(d, BarDialog::IDC_AZTECCOMPACT);
        EXPECT_TRUE(Enabled(d, BarDialog::IDC_AZTECCOMPACTVALUE));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_AZTECECCVALUE));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_AZTECFULLVALUE));
        TypeInto(d, BarDialog::IDC_AZTECCOMPACTVALUE, "5");
        Click(d, 1);
        EXPECT_TRUE(d.isVisible());
        TypeInto(d, BarDialog::IDC_AZTECCOMPACTVALUE, "3");
        Click(d, 1);
    });
    EXPECT_EQ(result, 0);
}

TEST_F(BarDialogTest, AStartHandlerMatchesTheAztecEditToItsRadio) {
    TBarcodeData data = engine_test::Record(kAztec);
    Define(data, kCm, [](BarDialog& d) {
        auto& record = const_cast<BarDialogXfer&>(d.GetRecord());
        // The size flags belong to a radio group, so one is cleared as the other is set. The
        // transfer then moves the radios, and UpdateControls enables the edit that belongs to the
        // chosen one.
        record.AztecSizeAuto = 0;
        record.AztecSizeFull = 1;
        d.Transfer(tdSetData);
        d.UpdateControls(-1);
        EXPECT_TRUE(Enabled(d, BarDialog::IDC_AZTECFULLVALUE));
        EXPECT_FALSE(Enabled(d, BarDialog::IDC_AZTECCOMPACTVALUE));
        Click(d, 2);
    });
}

// The check-digit set holds one algorithm with a 31-character name.
class CheckDigitNames : public BarDialogTest {
protected:
    void SetUp() override {
        // The definition is written and loaded into algo_ before the base SetUp, because that
        // passes algo_ to bsVordInit.
        folder_.WriteDef(algo_testing::UserSection(0, kLongName, 10, "3,1", true, true, true));
        algo_.Setup(folder_.system.path().c_str(), nullptr);
        BarDialogTest::SetUp();
    }
    // Exactly 31 characters, which the test asserts before use. A name cut short anywhere between
    // the edit, the record and the written data would fail the final comparison.
    static constexpr const char* kLongName = "A name of exactly thirty-one ch";
    algo_testing::AlgoFolder folder_;
};

TEST_F(CheckDigitNames, AKnownNameSurvivesAndAnUnknownOneKeepsTheDialogOpen) {
    ASSERT_EQ(std::string(kLongName).size(), 31u);
    TBarcodeData data = engine_test::Record(kCode39);
    const int result = Define(data, kCm, [](BarDialog& d) {
        OpenPage(d, 1);
        Click(d, BarDialog::IDC_CUSTOMCD);
        EXPECT_TRUE(Enabled(d, BarDialog::IDC_CUSTOMNAME));
        TypeInto(d, BarDialog::IDC_CUSTOMNAME, "No such algorithm");
        // OK is pressed from another page on purpose: the refusal has to switch back to page 1 and
        // put the focus on the name that was not found. It does so without a message, as the empty
        // list at the end shows.
        OpenPage(d, 0);
        Click(d, 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.GetCurrentCategory(), 1);
        EXPECT_EQ(d.GetFocusControl(), d.GetControl(BarDialog::IDC_CUSTOMNAME));
        TypeInto(d, BarDialog::IDC_CUSTOMNAME, kLongName);
        Click(d, 1);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(data.CustomCD, 1);
    EXPECT_EQ(data.GetCustomCDName(), kLongName);
}

// Works without the dialog: a barcode object fills the transfer record, the record is altered, and
// a second object built from it writes the data. A ticked box with no name must end as CustomCD 0.
TEST_F(BarDialogTest, ACheckedBoxWithoutANameWritesNoAlgorithm) {
    BarDialogXfer xfer;
    auto object = GetVordBarServer()->CreateBarcode(kCode39);
    object->ToXfer(xfer, kCm, 300, 300);
    xfer.CustomCDBox = 1;
    xfer.CustomCDText[0] = '\0';
    TBarcodeData data;
    GetVordBarServer()->CreateFromXfer(xfer)->ToBarcodeData(data);
    EXPECT_EQ(data.CustomCD, 0);
}

TEST_F(BarDialogTest, CancelLeavesRecordFlagAndNoCachedPrinter) {
    TBarcodeData data = engine_test::Record(kEan13);
    // A copy taken before the call, since Define works on the record itself. Comparing the saved
    // streams at the end covers the whole stored record, not only the type.
    TBarcodeData before = data;
    // The cache is started first so that there is something to drop: after the cancelled dialog
    // the server must hold no printer driver.
    ASSERT_EQ(bsVordStartPrinterCache(&printer_), 0);
    bool preview = false;
    const int result = Define(
        data, kCm,
        [](BarDialog& d) {
            Choose(d, BarDialog::IDC_TYPE, "QR");
            Click(d, BarDialog::IDC_PREVIEWON);
            Click(d, 2);
        },
        &preview);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(preview);
    EXPECT_EQ(data.BarID, before.BarID);
    EXPECT_EQ(engine_test::SaveStream(data), engine_test::SaveStream(before));
    EXPECT_EQ(GetVordBarServer()->GetPrinterDriver(), nullptr);
}

TEST_F(BarDialogTest, OkWritesThePreviewFlagAndARecordWithoutAClassIsRefused) {
    TBarcodeData data = engine_test::Record(kEan13);
    bool preview = true;
    EXPECT_EQ(Define(data, kCm, [](BarDialog& d) {
                  // The box starts ticked because the flag comes in as true, so one click clears
                  // it and OK writes false back.
                  Click(d, BarDialog::IDC_PREVIEWON);
                  Click(d, 1);
              }, &preview),
              0);
    EXPECT_FALSE(preview);

    TBarcodeData unknown = engine_test::Record(kEan13);
    unknown.BarID = 12;  // a type id without a symbology
    bool opened = false;
    EXPECT_EQ(Define(unknown, kCm, [&](BarDialog& d) {
                  // Should the dialog open after all, it is cancelled at once, so a failure shows
                  // up as a wrong result and not as a hanging test.
                  opened = true;
                  Click(d, 2);
              }),
              -1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages_, (std::vector<std::string>{"Not yet implemented!"}));
    EXPECT_EQ(GetVordBarServer()->GetPrinterDriver(), nullptr);
}

TEST_F(BarDialogTest, TheLinkOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Catches the address in place of a browser and reports success, so that the test can count
    // what would have been opened.
    platform::SetWebLinkHook([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    TBarcodeData data = engine_test::Record(kEan13);
    Define(data, kCm, [](BarDialog& d) {
        Click(d, BarDialog::IDC_LINK);
        // The label's text is what a click opens. It is replaced by a program path, and the second
        // click must add nothing to the list.
        qobject_cast<QLabel*>(d.GetControl(BarDialog::IDC_LINK))->setText("/usr/bin/xterm");
        Click(d, BarDialog::IDC_LINK);
        Click(d, 2);
    });
    // The hook refers to the local list, so it is removed before that goes out of scope. The
    // addresses below are then judged by OpenWebLink alone, including one with a scheme but no
    // host.
    platform::SetWebLinkHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.brimvale.com/barcodes"}));
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "xterm", "http://", "ftp://host/x"})
        EXPECT_FALSE(platform::OpenWebLink(address)) << address;
}

// Settings that are never printed are shown for what they are at once: the preview
// says why in place of the symbol, and OK keeps the dialog open with a message that
// names the setting until it is changed.
TEST_F(BarDialogTest, SettingsThatNeverPrintAreNamedAtOnceAndRefusedOnOk) {
    constexpr int kQr = 28;
    struct Case {
        const char* name;
        int type;
        std::function<void(BarDialog&)> choose;  // the setting that never prints
        std::function<void(BarDialog&)> undo;    // back to one that prints
        const char* said;
    };
    const Case cases[] = {
        {"qr-model1", kQr,
         [](BarDialog& d) {
             OpenPage(d, 7);
             Click(d, BarDialog::IDC_QRMODEL1);
         },
         [](BarDialog& d) { Click(d, BarDialog::IDC_QRMODEL2); }, "QR Code model 1 cannot be printed"},
        {"datamatrix-ecc140", kDataMatrix,
         [](BarDialog& d) {
             OpenPage(d, 3);
             Choose(d, BarDialog::IDC_DMECC, "140");
         },
         [](BarDialog& d) { Choose(d, BarDialog::IDC_DMECC, "200"); }, "Data Matrix ECC 000 to 140 cannot be printed"},
        {"aztec-count", kAztec,
         [](BarDialog& d) {
             OpenPage(d, 6);
             TypeInto(d, BarDialog::IDC_AZTECCOUNT, "3");
             // Moving the focus off the edit finishes the entry, so that the dialog takes up the
             // typed count. The undo step does the same.
             d.GetControl(BarDialog::IDC_AZTECID)->setFocus();
         },
         [](BarDialog& d) {
             TypeInto(d, BarDialog::IDC_AZTECCOUNT, "1");
             d.GetControl(BarDialog::IDC_AZTECID)->setFocus();
         },
         "Aztec Code symbol count above 1 cannot be printed"},
        {"aztec-append", kAztec,
         [](BarDialog& d) {
             OpenPage(d, 6);
             Click(d, BarDialog::IDC_AZTECFLAGB);
         },
         [](BarDialog& d) { Click(d, BarDialog::IDC_AZTECFLAGB); }, "Aztec Code structured append cannot be printed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages are counted for each case, so those of the case before must go.
        messages_.clear();
        TBarcodeData data = engine_test::Record(c.type);
        const int result = Define(data, kCm, [&](BarDialog& d) {
            auto* preview = static_cast<TPreviewBc*>(d.GetControl(BarDialog::IDC_PREVIEW));
            ASSERT_NE(preview, nullptr);
            // A fresh record must be printable; otherwise the refusal seen after the choice would
            // prove nothing.
            EXPECT_TRUE(preview->GetRefusal().empty());
            c.choose(d);
            // Lets pending events run so that the preview has caught up with the changed setting
            // before it is read.
            QApplication::processEvents();
            EXPECT_NE(preview->GetRefusal().find(c.said), std::string::npos) << preview->GetRefusal();
            EXPECT_EQ(preview->GetPreviewObject(), nullptr);
            SaveGrab(d, "dialogs", std::string("barcode-dialog-") + c.name);
            Click(d, 1);
            EXPECT_TRUE(d.isVisible()) << "OK is refused";
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_NE(messages_.front().find(c.said), std::string::npos) << messages_.front();
            c.undo(d);
            QApplication::processEvents();
            EXPECT_TRUE(preview->GetRefusal().empty()) << preview->GetRefusal();
            Click(d, 1);
        });
        EXPECT_EQ(result, 0);
        // Still one message, so the second OK went through without a complaint. Processing a value
        // with the stored data then has to succeed as well.
        EXPECT_EQ(messages_.size(), 1u);
        EXPECT_EQ(engine_test::Process(data, "VALUE 1", engine_test::Dpi(300)).code, 0);
    }
}

// Symbols defined through the dialog, then encoded, painted at 300 dpi and read back.
TEST_F(BarDialogTest, DefinedSymbolsDecode) {
    // The starting type differs from the wanted one in every row, so each symbol comes from a
    // change of symbology inside the dialog. A null `decoded` means that the text is checked by
    // its parts.
    struct Case {
        int startType;
        const char* type;
        std::function<void(BarDialog&)> settings;
        const char* value;
        const char* format;
        const char* decoded;
    } cases[] = {
        {kEan13, "QR",
         [](BarDialog& d) {
             OpenPage(d, 7);
             Click(d, BarDialog::IDC_QRLEVELH);
         },
         "Brimvale QR", "QRCode",
         "Brimvale QR"},
        {kEan13, "DataMatrix", [](BarDialog&) {}, "DM 0123456789", "DataMatrix", "DM 0123456789"},
        {kEan13, "Aztec",
         [](BarDialog& d) {
             OpenPage(d, 6);
             Click(d, BarDialog::IDC_AZTECCOMPACT);
             TypeInto(d, BarDialog::IDC_AZTECCOMPACTVALUE, "3");
         },
         "AZTEC 12345", "Aztec", "AZTEC 12345"},
        {kEan13, "PDF-417", [](BarDialog&) {}, "PDF417 TEXT", "PDF417", "PDF417 TEXT"},
        {kEan13, "Code-39",
         [](BarDialog& d) {
             OpenPage(d, 1);
             // Ticks the check-digit box only when it is clear, since a plain click would turn it
             // off if it were already on.
             if (!Checked(d, BarDialog::IDC_INCLUDECD)) Click(d, BarDialog::IDC_INCLUDECD);
         },
         "CODE39", "Code39", nullptr},
        {kCode128, "Ean-13", [](BarDialog&) {}, "400638133393", "EAN-13", "4006381333931"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TBarcodeData data = engine_test::Record(c.startType);
        const int result = Define(data, kCm, [&](BarDialog& d) {
            Choose(d, BarDialog::IDC_TYPE, c.type);
            // The settings come after the choice of type, because choosing a type applies its
            // defaults and would overwrite them.
            c.settings(d);
            if (std::string(c.type) == "QR") {
                // Brings the level button's state into the record before it is read.
                d.Transfer(tdGetData);
                EXPECT_EQ(d.GetRecord().QrLevelH, 1);
                SaveGrab(d, "dialogs", "barcode-dialog-qr");
            }
            Click(d, 1);
        });
        ASSERT_EQ(result, 0);
        const QImage image = engine_test::Render(data, c.value, 300, 40);
        ASSERT_FALSE(image.isNull());
        const auto symbols = engine_test::Decode(image);
        // Exactly one symbol has to be found, which also makes the use of entry 0 below valid.
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols[0].format, c.format);
        if (c.decoded) {
            // For Ean-13 the engine adds the last digit: the twelve digits 400638133393 give 20 +
            // 3 * 23 = 89, and 1 is missing to the next ten, so 4006381333931 is read back.
            EXPECT_EQ(symbols[0].text, c.decoded);
        } else {
            // Code 39 with its modulo 43 check character after the value.
            EXPECT_EQ(symbols[0].text.substr(0, 6), "CODE39");
            EXPECT_EQ(symbols[0].text.size(), 7u);
        }
    }
}

}  // namespace
