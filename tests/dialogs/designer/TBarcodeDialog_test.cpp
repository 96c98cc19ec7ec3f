// The barcode dialog worked through the label's own edit operation as a person works
// it: the engine's definition dialog, the general and variable pages, and for UCC/EAN-128
// and SSCC the EAN/UCC-128 wizard. Results are read from the label's objects, functions
// and variables, and the symbol of a label saved, read again and printed is decoded.
#include "dialogs/designer/TBarcodeDialog.h"

#include "dialogs/TVordEdit.h"
#include "dialogs/designer/TAppIDData.h"
#include "dialogs/designer/TEanWizData.h"
#include "dialogs/designer/TEanWizzard.h"
#include "engine_dialogs/BarDialog.h"
#include "engine_dialogs/TBarDialogs.h"

#include "DesignerDialogTest.h"
#include "EanTestSupport.h"
#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "StoredLabel.h"
#include "TestSupport.h"
#include "services/TVordProfile.h"
#include "barcode/TBarServer.h"
#include "controls/TAxisData.h"
#include "controls/TIO.h"
#include "documents/APXPrintOut.h"
#include "documents/TPrintRequest.h"
#include "printing/TBSModule.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "variables/TAppID.h"
#include "variables/TEan128Operator.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"
#include "variables/function_support.h"

#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TListBox.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

using Pages = TVarSourcePages;

// Besides the SSCC: 10 and 21, whose descriptions share their first 12 characters.
constexpr const char* kAppIds = R"([AI2]
ID=4
AppID=10
Description=Batch or lot number
MaxLen=20
Attributes=0

[AI3]
ID=6
AppID=21
Description=Batch or lot serial
MaxLen=20
Attributes=0
)";

// The barcode's slot among the designer's object defaults.
constexpr size_t kBarcodeDefaults = 5;
// These are the type ids that BarcodeData.BarID holds and that the engine's symbology list carries
// in the low word of its item data, so one constant serves to choose a symbology and to check it.
constexpr int kEan13 = 1, kCode128C = 9, kCode128 = 11, kEan128 = 26, kSscc = 29;
// What the SSCC of these tests holds: extension 3, company 123456789, serial 0000042
// and the check digit 6 the function adds.
const std::string kSsccData = "00312345678900000426";

// Much of what the barcode dialog uses is global: the application's formats, the identifiers, the
// system folder, the object defaults and the dialog provider. SetUp replaces these with the
// fixture's own and TearDown puts them back. A test adds a barcode, runs Edit with a driver for
// each dialog it expects, and then reads the label.
class BarcodeDialogTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        ean_test::LoadIdentifiersAndFormats(dir_, kAppIds, *label);
        // The engine's input formats, as the designer adds them at start-up.
        for (const TBarcodeInputFormat& record : GetBarcodeModule()->InputFormats()) {
            // The record is copied as raw bytes in the layout the TFormat constructor reads. The
            // copy takes RecordSize bytes from it, so the engine's record must not be shorter than
            // that.
            uint8_t bytes[TFormat::RecordSize];
            std::memcpy(bytes, &record, sizeof bytes);
            // engineFormats_ owns the formats and the application's list gets plain pointers, so
            // they have to leave that list before the fixture is destroyed.
            engineFormats_.push_back(std::make_unique<TFormat>(bytes));
            ApplicationFormats().push_back(engineFormats_.back().get());
        }
        TBarServer::SetDialogProvider(&barDialogs_);
        systemDir_ = DeskTop().SystemDir;
        // The temporary folder plays the system folder, which lets a test check that the dialog
        // writes no defaults there.
        DeskTop().SystemDir = dir_.path();
        // The slot is emptied so that a new barcode does not start from defaults an earlier test
        // left. The old handle is kept for TearDown.
        savedDefaults_ = std::exchange(DeskTop().ObjectDefaults[kBarcodeDefaults], HGLOBAL(0));
        // Each message is answered with the default button of its style, so no box waits for a
        // person, and its text is kept for Shown to search.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            messages.push_back(text);
            return platform::DefaultAnswer(style);
        });
    }
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        // A dialog closed with OK can leave a block of its own in the slot. That block is freed
        // before the saved handle goes back, or it would be lost.
        HGLOBAL& defaults = DeskTop().ObjectDefaults[kBarcodeDefaults];
        if (defaults) GlobalFree(defaults);
        defaults = savedDefaults_;
        DeskTop().SystemDir = systemDir_;
        TBarServer::SetDialogProvider(nullptr);
        // Formats are taken out by pointer, so others in the list stay. This runs before the base
        // class tears down and before engineFormats_ frees them.
        for (const auto& format : engineFormats_) std::erase(ApplicationFormats(), format.get());
        FreeAppIDs();
        ReleaseProfileCache();
        DesignerDialogTest::TearDown();
    }

    // A barcode of the type on the label, with the engine's defaults of its symbology.
    TBarcode* AddBarcode(int type, const std::string& contents) {
        auto* barcode = new TBarcode(label.get(), label->IncLastObjectId(), 500, 500);
        // EXPECT is used because the ASSERT macros return without a value and need a void
        // function. The defaults are taken before the other members are set, so that the units and
        // the printer update below work on a complete symbology.
        EXPECT_EQ(GetBarcodeModule()->TypeDefaults(&label->GetPrinterScale(), &barcode->BarcodeData, type), 0);
        barcode->Contents = contents;
        barcode->Name = "Code";
        barcode->SetupUnits();
        barcode->UpdateForPrinter();
        label->AddObject(barcode, false);
        return barcode;
    }

    // A prompted variable with id 1 of the label that the barcode shows.
    TPromptVar* ShowPrompted(TBarcode& barcode, const char* name, int length) {
        // The id is fixed at 1, so this suits one variable per label.
        auto* var = new TPromptVar(label.get(), 1);
        var->Name = name;
        var->InputType = TVar::Prompted;
        var->Length = length;
        // The barcode is tied to the variable by hand below, through both the pointer and the id,
        // so its one use is counted by hand too.
        var->UseCount = 1;
        label->GetVariables().Add(var);
        barcode.Var = var;
        barcode.VarID = var->ID;
        return var;
    }

    // Any driver may be null. A dialog without a driver is not worked, though a barcode or engine
    // dialog is still counted as shown.
    struct Drivers {
        std::function<void(TBarcodeDialog&)> dialog;
        std::function<void(BarDialog&)> engine;
        std::function<void(TEanWizzard&)> wizard;
    };
    // Opens the barcode's dialog (with `option`, on its definition) as the view's
    // properties command does; the drivers work the dialogs it opens.
    void Edit(TBarcode& barcode, const Drivers& drivers, unsigned char option = 0) {
        Edit(*label, barcode, drivers, option);
    }
    // The same on another label.
    void Edit(TLabel& on, TBarcode& barcode, const Drivers& drivers, unsigned char option = 0) {
        // One callback serves all the dialogs that open while the command runs, also those opened
        // from inside another dialog's driver, and sorts them by their dynamic type. It may be
        // called more than once for the wizard, which can be left and opened again.
        ScopedDialogDriver driver([&](TDialog& d) {
            if (auto* dialog = dynamic_cast<TBarcodeDialog*>(&d)) {
                ++dialogsShown;
                if (drivers.dialog) drivers.dialog(*dialog);
            }
            if (auto* engine = dynamic_cast<BarDialog*>(&d)) {
                ++engineShown;
                if (drivers.engine) drivers.engine(*engine);
            }
            if (auto* wizard = dynamic_cast<TEanWizzard*>(&d); wizard && drivers.wizard) drivers.wizard(*wizard);
        });
        // The properties command works on the selection, so the barcode has to be the one object
        // selected.
        on.DeselectAll();
        on.SelectObject(&barcode, true);
        on.EditObjectProperties({0, 0}, true, option);
    }

    // In the engine's dialog: the symbology of that type id, then OK.
    static void ChooseType(BarDialog& d, int type) {
        auto* types = dynamic_cast<TComboBox*>(d.GetControl(BarDialog::IDC_TYPE));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->GetCount(); ++i)
            if (int(types->GetItemData(i) & 0xFFFF) == type) {
                types->setCurrentIndex(i);
                // Qt emits activated just for a choice made by the user. setCurrentIndex alone
                // would not send it, so it is sent here for the dialog to take the new symbology.
                emit types->activated(i);
                testing_support::ClickButton(d.GetControl(1));
                return;
            }
        FAIL() << "no symbology " << type;
    }

    // An ASSERT here leaves this helper and not its caller: the driver goes on after a failed
    // click, with the failure recorded.
    static void Click(TDialog& d, int id) {
        QWidget* control = d.GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(control->isEnabled()) << id;
        // A control on a page that is not showing cannot receive a mouse click, so its button is
        // pressed by a direct call instead.
        if (control->isVisible())
            testing_support::ClickButton(control);
        else
            qobject_cast<QAbstractButton*>(control)->click();
    }
    static bool Enabled(TDialog& d, int id) { return d.GetControl(id)->isEnabled(); }
    static bool Checked(TDialog& d, int id) { return qobject_cast<QAbstractButton*>(d.GetControl(id))->isChecked(); }
    static std::string Contents(TBarcodeDialog& d) {
        return dynamic_cast<TVordEdit*>(d.GetControl(TBarcodeDialog::ContentsId))->GetText();
    }
    static std::string Text(TDialog& d, int id) { return dynamic_cast<TEdit*>(d.GetControl(id))->GetText(); }

    // In the wizard: the identifier's line on the identifier page, then Next.
    static void PickAppId(TEanWizzard& w, int id) {
        auto& list = *dynamic_cast<TListBox*>(w.GetControl(TEanWizzard::AppIdListId));
        // Lines are found by their item data, which is the ID= number of the section and not the
        // identifier printed: 4 stands for identifier 10 and 6 for identifier 21.
        for (int line = 0; line < list.GetCount(); ++line)
            if (int(list.GetItemData(line)) == id) {
                // The line has to be scrolled into view first; the rectangle of a line outside the
                // viewport would put the click where no line is.
                list.scrollToItem(list.item(line));
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(line)).center());
                Click(w, TWizzard::NextId);
                return;
            }
        FAIL() << "no line for identifier " << id;
    }
    // From the source page: a fixed value, back on the list page.
    static void FixedValue(TEanWizzard& w, const char* value) {
        // With a group, the last Next leads to the source page of the following member instead of
        // the list, so calls can follow one another. This check stops a call made from another
        // page.
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
        Click(w, TEanWizzard::FixedValueId);
        Click(w, TWizzard::NextId);
        TypeInto(w, TEanWizzard::ValueId, value);
        Click(w, TWizzard::NextId);
    }

    // Code 128 made an SSCC through the definition and the wizard: the three members of
    // the SSCC group as fixed values. The wizard is left once with Back and opened again.
    TBarcode* MakeSscc() {
        TBarcode* barcode = AddBarcode(kCode128, "12345");
        // A rotation other than 0 is set so that a caller can see the change to an SSCC bring it
        // back to 0.
        barcode->Rotation = 1;
        Edit(*barcode, {[&](TBarcodeDialog& d) {
                            // The click runs the engine's dialog to its end, where the second
                            // driver below chooses the SSCC. The lines after it therefore see the
                            // new symbology.
                            Click(d, TBarcodeDialog::DefinitionId);
                            EXPECT_TRUE(d.IsEanMode());
                            // The contents of an SSCC come from the wizard's entries, so neither
                            // source can be chosen or is marked, the contents edit is locked, and
                            // there is no finishing while no entries exist.
                            EXPECT_FALSE(Enabled(d, Pages::FixedId));
                            EXPECT_FALSE(Enabled(d, Pages::VariableId));
                            EXPECT_FALSE(Checked(d, Pages::FixedId));
                            EXPECT_FALSE(Checked(d, Pages::VariableId));
                            EXPECT_FALSE(Enabled(d, TBarcodeDialog::ContentsId));
                            EXPECT_FALSE(d.CanFinish());
                            SaveGrab(d, "designer_dialogs", "barcode_page0_sscc");
                            // Next opens the wizard and returns here once the wizard is left with
                            // Back. The text is then built from the three values: 3, 123456789 and
                            // 0000042 give 17 digits after the identifier.
                            Click(d, TWizzard::NextId);
                            // Back from the wizard's list: its text, the check digit still to come.
                            EXPECT_EQ(Contents(d), "(00)31234567890000042");
                            EXPECT_TRUE(d.isVisible());
                            Click(d, TWizzard::NextId);
                        },
                        [](BarDialog& e) { ChooseType(e, kSscc); },
                        [&](TEanWizzard& w) {
                            // The same driver serves both visits, and the number of entries tells
                            // them apart. It is zero on the first; on the second the entries made
                            // before Back must still be there.
                            if (w.Data().EntryCount == 0) {
                                // Opened on the SSCC group: its three members follow one another.
                                FixedValue(w, "3");
                                FixedValue(w, "123456789");
                                FixedValue(w, "0000042");
                                ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
                                Click(w, TWizzard::BackId);
                            } else {
                                // With entries present the wizard opens on its list, and Finish
                                // there ends the barcode dialog as well.
                                EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
                                Click(w, TWizzard::FinishId);
                            }
                        }});
        // The barcode comes back even when a check inside the drivers failed, so callers still
        // have to test that the function exists.
        return barcode;
    }

    // The label saved and read again, printed to a PDF and its symbols decoded.
    std::vector<testing_support::DecodedSymbol> PrintedSymbols(const std::string& name) {
        auto stored = MakeLabel();
        // The second label gets copies of the two formats, since each label needs its own objects.
        // They go in before the body is read.
        for (TFormat* format : label->GetFormats())
            if (format->ID == TFormat::DigitsId || format->ID == TFormat::Ean128CharsId)
                stored->GetFormats().push_back(new TFormat(*format));
        // What gets printed comes from the bytes the label writes, not from the objects the dialog
        // left in memory, so anything lost in storing shows up in the decoded symbol.
        EXPECT_TRUE(ReadBody(*stored, WriteBody(*label)));
        stored->ApplyPrinter(false, false);
        const std::string pdf = dir_.file(name + ".pdf");
        TPrintRequest request;
        request.Quantity = 1;
        stored->Printer.SetOutputName(pdf.c_str());
        {
            // The printout has a block of its own so that it is destroyed before the PDF is opened
            // for rendering.
            APXPrintOut printout(stored->Printer, name.c_str(), nullptr, *stored, TProduction::ModeCommand, request);
            EXPECT_TRUE(stored->Printer.Print(nullptr, printout, false, false));
        }
        const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, dir_.file(name));
        EXPECT_FALSE(page.isNull());
        // A page that did not render gives an empty list, so the caller's check on the number of
        // symbols fails instead of a null image being decoded.
        return page.isNull() ? std::vector<testing_support::DecodedSymbol>{} : testing_support::DecodeBarcodes(page);
    }

    // Gives the first such function on the fixture's label, or null, which the cancel test uses as
    // proof that none was made.
    TEan128Operator* EanFunction() const {
        for (TOperator* function : label->GetFunctions())
            if (auto* ean = dynamic_cast<TEan128Operator*>(function)) return ean;
        return nullptr;
    }
    // Texts are matched by the variable's address, so the variable must belong to this label. A
    // null argument would find the first text that shows no variable.
    TText* TextShowing(const TVar* var) const {
        for (TObject* object : label->GetObjects())
            if (object->Kind == TObject::KindText && object->Var == var) return static_cast<TText*>(object);
        return nullptr;
    }
    // The resource text is searched for inside the message, because a message can name more, such
    // as the entry it concerns. Messages pile up during a test, so one that asks repeatedly clears
    // the list in between.
    bool Shown(int id) const {
        const std::string text = LoadResString(id);
        for (const std::string& message : messages)
            if (message.find(text) != std::string::npos) return true;
        return false;
    }

    testing_support::TempDir dir_;
    // The dialog's defaults file is looked for in this folder, away from the system folder.
    testing_support::ScopedSettingsFolder settings_;
    TBarDialogs barDialogs_;
    std::string systemDir_;
    HGLOBAL savedDefaults_ = 0;
    std::vector<std::unique_ptr<TFormat>> engineFormats_;
    std::vector<std::string> messages;
    // Both counters run on over several calls of Edit within one test.
    int dialogsShown = 0, engineShown = 0;
};

}  // namespace

TEST_F(BarcodeDialogTest, OpenedForTheDefinitionAndCancelledEndsWithoutItsPages) {
    TBarcode* barcode = AddBarcode(kCode128, "12345");
    // The last argument opens the dialog on its definition. Cancel in the engine's dialog, control
    // 2, then ends the command before the dialog's own pages have been shown.
    Edit(*barcode, {nullptr, [](BarDialog& e) { testing_support::ClickButton(e.GetControl(2)); }, nullptr}, 1);
    EXPECT_EQ(engineShown, 1);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(barcode->BarcodeData.BarID, kCode128);
}

TEST_F(BarcodeDialogTest, OpenedForTheDefinitionItsOkClosesTheDialogAsFinish) {
    TBarcode* barcode = AddBarcode(kCode128, "590123412345");
    // Twelve digits are what an EAN-13 takes as data, the thirteenth being its check digit. The
    // contents can therefore be encoded at once, and the dialog closes without its pages.
    Edit(*barcode, {nullptr, [](BarDialog& e) { ChooseType(e, kEan13); }, nullptr}, 1);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(barcode->BarcodeData.BarID, kEan13);
    EXPECT_EQ(barcode->Contents, "590123412345");
}

TEST_F(BarcodeDialogTest, ARefusedCloseAfterTheDefinitionShowsThePages) {
    // Five digits are no EAN-13: the dialog stays open on its general page.
    TBarcode* barcode = AddBarcode(kCode128, "12345");
    Edit(*barcode,
         {[](TBarcodeDialog& d) {
              EXPECT_EQ(d.GetCurrentPage(), Pages::GeneralPage);
              Click(d, platform::IDCANCEL);
          },
          [](BarDialog& e) { ChooseType(e, kEan13); }, nullptr},
         1);
    // The pages appear just this once, after the refusal. The new symbology had been chosen in the
    // dialog alone, so Cancel leaves the barcode a Code 128.
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(Shown(TBarcodeDialog::NotEncodableMessage));
    EXPECT_EQ(barcode->BarcodeData.BarID, kCode128);
}

TEST_F(BarcodeDialogTest, Code128MadeAnSsccBuildsItsFunctionAndTheTextUnderTheSymbol) {
    TBarcode* barcode = MakeSscc();
    EXPECT_EQ(barcode->BarcodeData.BarID, kSscc);
    EXPECT_EQ(barcode->Rotation, 0);
    TEan128Operator* ean = EanFunction();
    ASSERT_NE(ean, nullptr);
    EXPECT_EQ(ean->Name, "SSCC " + std::to_string(ean->ID));
    ASSERT_EQ(ean->Parts.size(), 3u);
    EXPECT_EQ(ean->Parts[0].AppID, 101);
    EXPECT_EQ(ean->Parts[2].AppID, 103);
    EXPECT_EQ(barcode->Var, ean->CodedOutput);
    // The check digit follows from the 17 digits before it, weighted 3 and 1 in turn from the
    // right: 3 times 25 plus 29 is 104, and 6 more reach 110, the next multiple of ten. FNC1 leads
    // the coded data.
    EXPECT_EQ(barcode->Contents, std::string(1, TEan128Operator::FNC1) + kSsccData);
    // Inputs named from their identifiers, members of the label's variables.
    EXPECT_EQ(ean->Inputs[0]->Name, "Extension di");
    EXPECT_EQ(FindVarById(label->GetVariables(), ean->Inputs[1]->ID), ean->Inputs[1]);
    // The outputs are as long as the function writes them: the identifier with its
    // separators and the check digit count, FNC1 in the coded data too.
    EXPECT_EQ(ean->CodedOutput->Length, static_cast<int>(barcode->Contents.size()));
    TText* text = TextShowing(ean->HumanOutput);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Contents, "(00)312345678900000426");
    EXPECT_EQ(ean->HumanOutput->Length, static_cast<int>(text->Contents.size()));
    EXPECT_TRUE(text->IsSelected());
    EXPECT_EQ(text->RotateFlag, 255);
    // The text starts exactly where the symbol ends, and no further left than the symbol does.
    EXPECT_EQ(text->Rect.top, barcode->Rect.bottom);
    EXPECT_GE(text->Rect.left, barcode->Rect.left);
}

// An SSCC made Code 128 prints what it printed: the symbol goes on showing the function's
// coded output, and neither the function nor the text under the symbol goes. Fixed
// contents chosen afterwards leave the function to the text that still shows it.
TEST_F(BarcodeDialogTest, AnSsccMadeCode128KeepsPrintingItsFunctionsData) {
    // Wide enough for the symbol at the engine's default module.
    label->Settings.LabelSizeX = 10000;
    TBarcode* barcode = MakeSscc();
    TEan128Operator* ean = EanFunction();
    ASSERT_NE(ean, nullptr);
    TText* text = TextShowing(ean->HumanOutput);
    ASSERT_NE(text, nullptr);
    // Both counts are taken once the SSCC stands, so that an object or variable lost or added by
    // the change of symbology shows.
    const size_t objects = Count(), variables = label->GetVariables().size();
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        EXPECT_TRUE(d.IsEanMode());
                        ASSERT_EQ(d.GetHumanText(), text);
                        // Leaving the wizard's mode must not cut the tie to the function: the
                        // symbol still shows a variable, so that source is marked and the contents
                        // edit stays locked.
                        Click(d, TBarcodeDialog::DefinitionId);
                        EXPECT_FALSE(d.IsEanMode());
                        EXPECT_TRUE(Checked(d, Pages::VariableId));
                        EXPECT_FALSE(Checked(d, Pages::FixedId));
                        EXPECT_FALSE(Enabled(d, TBarcodeDialog::ContentsId));
                        Click(d, TWizzard::FinishId);
                    },
                    [](BarDialog& e) { ChooseType(e, kCode128); }, nullptr});
    EXPECT_EQ(barcode->BarcodeData.BarID, kCode128);
    EXPECT_EQ(EanFunction(), ean);
    EXPECT_EQ(barcode->Var, ean->CodedOutput);
    EXPECT_EQ(Count(), objects);
    EXPECT_EQ(TextShowing(ean->HumanOutput), text);
    EXPECT_EQ(label->GetVariables().size(), variables);
    EXPECT_EQ(label->CheckIntegrity(), "");
    const auto symbols = PrintedSymbols("code128");
    ASSERT_EQ(symbols.size(), 1u);
    // The identifier ]C1 is what a reader reports for a Code 128 with FNC1 in first place. FNC1 is
    // thus still printed after the change, while the decoded text holds the 20 digits without it.
    EXPECT_EQ(symbols[0].identifier, "]C1");
    EXPECT_EQ(symbols[0].text, kSsccData);

    // Choosing fixed contents lets go of the barcode's variable and nothing else. The function
    // keeps one user, the text, and so must stay.
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        Click(d, Pages::FixedId);
                        TypeInto(d, TBarcodeDialog::ContentsId, "PALLET 7");
                        Click(d, TWizzard::FinishId);
                    },
                    nullptr, nullptr});
    EXPECT_EQ(barcode->Var, nullptr);
    EXPECT_EQ(barcode->Contents, "PALLET 7");
    EXPECT_EQ(EanFunction(), ean) << "the text under the symbol still shows its data";
    EXPECT_EQ(TextShowing(ean->HumanOutput), text);
    EXPECT_EQ(label->CheckIntegrity(), "");
}

// A symbol that has its entries is finished from its first page: a new name or "Not
// printed" needs no walk through the wizard, and its function stays as it was.
TEST_F(BarcodeDialogTest, AnSsccWithItsEntriesFinishesFromItsFirstPage) {
    TBarcode* barcode = MakeSscc();
    TEan128Operator* ean = EanFunction();
    ASSERT_NE(ean, nullptr);
    const std::string coded = barcode->Contents;
    // The count has to stay at zero: finishing from the first page may not open the wizard on the
    // way.
    int wizards = 0;
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        EXPECT_EQ(d.GetCurrentPage(), Pages::GeneralPage);
                        EXPECT_TRUE(Enabled(d, TWizzard::FinishId));
                        auto* name = qobject_cast<QLineEdit*>(d.GetControl(TBarcodeDialog::NameId));
                        ASSERT_NE(name, nullptr);
                        name->selectAll();
                        QTest::keyClicks(name, "Pallet");
                        testing_support::ClickButton(d.GetControl(TBarcodeDialog::NotPrintedId));
                        SaveGrab(d, "designer_dialogs", "barcode_page0_sscc_finish");
                        Click(d, TWizzard::FinishId);
                    },
                    nullptr, [&](TEanWizzard&) { ++wizards; }});
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(barcode->Name, "Pallet");
    // Status 2 is what the click on the not-printed control leaves in the barcode.
    EXPECT_EQ(barcode->Status, 2);
    EXPECT_EQ(EanFunction(), ean);
    EXPECT_EQ(barcode->Var, ean->CodedOutput);
    // The coded data was saved before the edit, so an equal string shows that finishing did not
    // build it differently.
    EXPECT_EQ(barcode->Contents, coded);
}

TEST_F(BarcodeDialogTest, ASavedSsccPrintsTheComposedElementString) {
    // Wide enough for the symbol at the engine's default module.
    label->Settings.LabelSizeX = 10000;
    // The label owns the barcode and the checks read the printed page, so the returned pointer is
    // not needed.
    MakeSscc();
    const auto symbols = PrintedSymbols("sscc");
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].identifier, "]C1");
    EXPECT_EQ(symbols[0].text, kSsccData);
}

TEST_F(BarcodeDialogTest, IdentifiersSharingTwelveCharactersGetUniqueInputNames) {
    TBarcode* barcode = AddBarcode(kEan128, "");
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        EXPECT_TRUE(d.IsEanMode());
                        Click(d, TWizzard::NextId);
                    },
                    nullptr,
                    [&](TEanWizzard& w) {
                        // A new EAN/UCC-128 has no entries and no group, so the wizard starts on
                        // the page where an identifier is picked.
                        PickAppId(w, 4);
                        FixedValue(w, "A1");
                        // After the first value the wizard stands on its list. Add leads back to
                        // the identifier page for the second entry.
                        Click(w, TEanWizzard::AddId);
                        PickAppId(w, 6);
                        FixedValue(w, "B2");
                        SaveGrab(w, "designer_dialogs", "barcode_ean_wizard_list");
                        Click(w, TWizzard::FinishId);
                    }});
    TEan128Operator* ean = EanFunction();
    ASSERT_NE(ean, nullptr);
    EXPECT_EQ(ean->Name, "Ean " + std::to_string(ean->ID));
    ASSERT_EQ(ean->Inputs.size(), 2u);
    EXPECT_EQ(ean->Inputs[0]->Name, "Batch or lot");
    // Both descriptions cut to twelve characters read "Batch or lot". The second name gives up its
    // last character for a 1, which keeps it within twelve and different from the first.
    EXPECT_EQ(ean->Inputs[1]->Name, "Batch or lo1");
    // The batch value may have up to 20 characters and has two here, so an FNC1 marks its end
    // before identifier 21. The readable text shows that boundary by its brackets alone.
    EXPECT_EQ(barcode->Contents, std::string(1, TEan128Operator::FNC1) + "10A1" + TEan128Operator::FNC1 + "21B2");
    ASSERT_NE(TextShowing(ean->HumanOutput), nullptr);
    EXPECT_EQ(TextShowing(ean->HumanOutput)->Contents, "(10)A1(21)B2");
}

// A stored function whose second part names an input the label lacks: leaving the wizard
// names that entry and changes nothing; Edit gives the entry a value of its own, and the
// function made again holds both parts.
TEST_F(BarcodeDialogTest, AnEntryWhoseInputTheLabelLacksIsNamedUntilItHasAValue) {
    const std::string path = dir_.file("ean.lbt");
    // The label is opened from a copy in the temporary folder, so the stored test data cannot be
    // changed by it.
    std::filesystem::copy_file(testing_support::TestDataFolder() + "/textform/ean_missing_input.lbt", path);
    std::unique_ptr<vordDocument> document = OpenStoredLabel(path, true);
    TLabel& stored = *document->GetLabel();
    // SetUp gave the two formats to the fixture's own label; the label read from the file needs
    // them as well.
    ean_test::LoadIdentifiersAndFormats(dir_, kAppIds, stored);
    TBarcode* barcode = nullptr;
    for (TObject* object : stored.GetObjects())
        if (object->Kind == TObject::KindBarcode) barcode = static_cast<TBarcode*>(object);
    ASSERT_NE(barcode, nullptr);
    // Both states are written by the same code, so the comparison below shows what the edit did
    // and not how the original file differs from one written today.
    const auto save = [&](const std::string& name) {
        document->SetDocPath(dir_.file(name));
        EXPECT_TRUE(document->Commit(true));
        return testing_support::ReadFile(dir_.file(name));
    };
    const std::string before = save("before.lbt");

    Edit(stored, *barcode,
         {[&](TBarcodeDialog& d) { Click(d, TWizzard::NextId); }, nullptr,
          [&](TEanWizzard& w) {
              // The entry is kept although its input is missing: two entries are listed, and the
              // second has a null variable that users of the list must expect.
              ASSERT_EQ(w.Data().EntryCount, 2);
              EXPECT_EQ(w.Data().Entries[1]->Var, nullptr);
              // Finish is refused, and the message carries the description of the entry at fault.
              // That entry is also selected in the list, at index 1 counted from zero.
              Click(w, TWizzard::FinishId);
              EXPECT_TRUE(w.isVisible());
              ASSERT_FALSE(messages.empty());
              EXPECT_NE(messages.back().find(LoadResString(TEanWizzard::VariableMissingMessage)), std::string::npos);
              EXPECT_NE(messages.back().find("Batch or lot serial"), std::string::npos) << messages.back();
              EXPECT_EQ(dynamic_cast<TListBox*>(w.GetControl(TEanWizzard::EntryListId))->GetSelIndex(), 1);
              SaveGrab(w, "designer_dialogs", "barcode_ean_wizard_missing_input");
              Click(w, platform::IDCANCEL);
          }});
    const std::string cancelled = save("cancelled.lbt");
    // The files are compared as a plain condition so that a failure prints where they differ
    // instead of both contents.
    EXPECT_TRUE(cancelled == before) << testing_support::BytesDifference("cancelled", cancelled, "before", before);

    Edit(stored, *barcode,
         {[&](TBarcodeDialog& d) { Click(d, TWizzard::NextId); }, nullptr,
          [&](TEanWizzard& w) {
              auto& entries = *dynamic_cast<TListBox*>(w.GetControl(TEanWizzard::EntryListId));
              QTest::mouseClick(entries.viewport(), Qt::LeftButton, {},
                                entries.visualItemRect(entries.item(1)).center());
              // Edit works on the line just clicked and leads through the same pages as a new
              // entry: identifier, source, value, and back to the list.
              Click(w, TEanWizzard::EditId);
              PickAppId(w, 6);
              FixedValue(w, "B2");
              ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
              Click(w, TWizzard::FinishId);
          }});
    // EanFunction searches the fixture's label, so the functions of the opened label are gone
    // through here.
    TEan128Operator* ean = nullptr;
    for (TOperator* function : stored.GetFunctions())
        if (auto* found = dynamic_cast<TEan128Operator*>(function)) ean = found;
    ASSERT_NE(ean, nullptr);
    ASSERT_EQ(ean->Parts.size(), 2u);
    ASSERT_EQ(ean->Inputs.size(), 2u);
    EXPECT_EQ(ean->Parts[1].AppID, 6);
    // The part has to point at the new input by id; this is the link that was broken in the stored
    // label.
    EXPECT_EQ(ean->Parts[1].VariableID, ean->Inputs[1]->ID);
    // A fixed value is kept as the default value of a prompt variable. The cast to a reference
    // throws if the input is of another class.
    EXPECT_EQ(dynamic_cast<TPromptVar&>(*ean->Inputs[1]).DefaultValue, "B2");
    EXPECT_EQ(barcode->Contents, std::string(1, TEan128Operator::FNC1) + "10A1" + TEan128Operator::FNC1 + "21B2");
}

TEST_F(BarcodeDialogTest, CancelInTheWizardEndsTheDialogToo) {
    TBarcode* barcode = AddBarcode(kEan128, "");
    Edit(*barcode, {[&](TBarcodeDialog& d) { Click(d, TWizzard::NextId); }, nullptr,
                    [&](TEanWizzard& w) { Click(w, platform::IDCANCEL); }});
    // The barcode dialog was shown once and did not come up again after the wizard's Cancel,
    // unlike after Back.
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(EanFunction(), nullptr);
    EXPECT_EQ(barcode->Var, nullptr);
}

TEST_F(BarcodeDialogTest, AFixedLengthLocksBothLengthsAndCutsTheStartValue) {
    TBarcode* barcode = AddBarcode(kCode128, "12345");
    barcode->BarcodeData.IsFixedLenght = 1;
    // The symbology is fixed at 13 characters while the variable below has 15, so the dialog has
    // to cut the value.
    barcode->BarcodeData.nDataLen = 13;
    TPromptVar* counter = ShowPrompted(*barcode, "Serial", 15);
    // With an increment set, the dialog opens on the counter page; a prompted variable without one
    // opens on the prompt page.
    counter->IncrementType = 1;
    counter->DefaultType = TPromptVar::FixedDefault;
    counter->DefaultValue = "123456789012345";
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        EXPECT_EQ(d.GetCurrentPage(), Pages::CounterPage);
                        // The first 13 of the 15 digits stay. Both length edits show 13 and are
                        // locked, because the symbology decides the length.
                        EXPECT_EQ(Text(d, Pages::StartValueId), "1234567890123");
                        EXPECT_EQ(Text(d, Pages::CounterLengthId), "13");
                        EXPECT_FALSE(Enabled(d, Pages::CounterLengthId));
                        EXPECT_EQ(Text(d, Pages::PromptLengthId), "13");
                        EXPECT_FALSE(Enabled(d, Pages::PromptLengthId));
                        SaveGrab(d, "designer_dialogs", "barcode_page3_counter");
                        // The barcode dialog's Back passes the kind page.
                        Click(d, TWizzard::BackId);
                        EXPECT_EQ(d.GetCurrentPage(), Pages::KindPage);
                        SaveGrab(d, "designer_dialogs", "barcode_page1_kinds");
                        Click(d, Pages::PromptKindId);
                        Click(d, TWizzard::NextId);
                        EXPECT_EQ(d.GetCurrentPage(), Pages::PromptPage);
                        EXPECT_FALSE(d.GetControl(Pages::CurrencyId)->isVisible());
                        SaveGrab(d, "designer_dialogs", "barcode_page2_prompt");
                        // Each round goes back to the kind page, picks another kind and moves on,
                        // so the page reached depends on that kind alone.
                        for (auto [kind, page, grab] :
                             {std::tuple{Pages::DateKindId, Pages::DateTimePage, "barcode_page4_date"},
                              std::tuple{Pages::DatabaseKindId, Pages::DatabasePage, "barcode_page5_database"},
                              std::tuple{Pages::LinkedKindId, Pages::LinkedPage, "barcode_page6_linked"}}) {
                            Click(d, TWizzard::BackId);
                            Click(d, kind);
                            Click(d, TWizzard::NextId);
                            EXPECT_EQ(d.GetCurrentPage(), page);
                            SaveGrab(d, "designer_dialogs", grab);
                        }
                        Click(d, platform::IDCANCEL);
                    },
                    nullptr, nullptr});
    EXPECT_EQ(barcode->Var, counter);
    // The cut was made in the dialog's edit; after Cancel the variable still has its 15 digits.
    EXPECT_EQ(counter->DefaultValue, "123456789012345");
}

TEST_F(BarcodeDialogTest, LettersAsContentsOfADigitSymbologyAreRefused) {
    TBarcode* barcode = AddBarcode(kEan13, "590123412345");
    // Twelve letters have the right length for an EAN-13, so it is the characters that get refused
    // here and not their number.
    barcode->Contents = "ABCDEFGHIJKL";
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        Click(d, TWizzard::FinishId);
                        EXPECT_TRUE(d.isVisible());
                        EXPECT_TRUE(Shown(TBarcodeDialog::NotEncodableMessage));
                        Click(d, platform::IDCANCEL);
                    },
                    nullptr, nullptr});
    EXPECT_EQ(barcode->Contents, "ABCDEFGHIJKL");
}

TEST_F(BarcodeDialogTest, AVariableTheSymbologyRefusesChangesNothing) {
    // Code 128 C takes digit pairs: a prompted value of odd length is refused.
    TBarcode* barcode = AddBarcode(kCode128C, "1234");
    TPromptVar* old = ShowPrompted(*barcode, "Old", 4);
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        EXPECT_EQ(d.GetCurrentPage(), Pages::PromptPage);
                        TypeInto(d, Pages::PromptTextId, "Number?");
                        // A length of 3 cannot be split into pairs, while the old variable's 4
                        // can. The refusal thus comes from the new length.
                        TypeInto(d, Pages::PromptLengthId, "3");
                        Click(d, TWizzard::FinishId);
                        EXPECT_TRUE(d.isVisible());
                        EXPECT_TRUE(Shown(TBarcodeDialog::RefusedVariableMessage));
                        Click(d, platform::IDCANCEL);
                    },
                    nullptr, nullptr});
    EXPECT_EQ(barcode->Var, old);
    // The variable that was tried may not remain on the label after the refusal: there is still
    // one, and id 1 still leads to the old one.
    EXPECT_EQ(label->GetVariables().size(), 1u);
    EXPECT_EQ(FindVarById(label->GetVariables(), 1), old);
}

TEST_F(BarcodeDialogTest, AnUnboundEngineDefinesNothingAndEncodesNothing) {
    TBarcode* barcode = AddBarcode(kCode128, "12345");
    // The barcode is added before the engine is exchanged, since its defaults come from the bound
    // one. The replacement is a local, so the bound engine is put back before the test ends.
    TBSModule* bound = GetBarcodeModule();
    TBSModule unbound;
    SetBarcodeModule(&unbound);
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        Click(d, TBarcodeDialog::DefinitionId);
                        Click(d, TWizzard::FinishId);
                        EXPECT_TRUE(d.isVisible());
                        Click(d, platform::IDCANCEL);
                    },
                    nullptr, nullptr});
    SetBarcodeModule(bound);
    // The definition button had been clicked, yet without a bound engine its dialog did not open.
    EXPECT_EQ(engineShown, 0);
    EXPECT_TRUE(Shown(TBarcodeDialog::NotEncodableMessage));
    EXPECT_EQ(barcode->Contents, "12345");
}

TEST_F(BarcodeDialogTest, OkWritesTheDefaultsWithoutRotation) {
    TBarcode* barcode = AddBarcode(kCode128, "12345");
    // The rotation is 2 so that two results can be told apart: the barcode keeps it, and the
    // stored defaults must hold 0.
    barcode->Rotation = 2;
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        EXPECT_EQ(d.GetV3Controls(Pages::GeneralPage).bitmapId, TBarcodeDialog::GeneralBitmap);
                        EXPECT_EQ(Text(d, TBarcodeDialog::SymbologyId), barcode->BarcodeData.GetBarcodeName());
                        SaveGrab(d, "designer_dialogs", "barcode_page0_general");
                        TypeInto(d, TBarcodeDialog::NameId, "Parcel");
                        Click(d, TWizzard::FinishId);
                    },
                    nullptr, nullptr});
    EXPECT_EQ(barcode->Name, "Parcel");
    EXPECT_EQ(barcode->Rotation, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("DB.DOB"))) << "the system folder keeps the shipped defaults";
    const std::string stored = testing_support::ReadFile(settings_.path() + "/DB.DOB");
    ASSERT_FALSE(stored.empty());
    // The defaults are read as a barcode reads them, from a global memory block. GHND gives a
    // movable block filled with zeros, so it has to be locked before the file's bytes can be
    // copied in.
    HGLOBAL block = GlobalAlloc(GHND, stored.size());
    std::memcpy(GlobalLock(block), stored.data(), stored.size());
    GlobalUnlock(block);
    TBarcode defaults(label.get(), 0);
    // The rotation starts at 3, so the 0 checked below must have come from the stored record.
    defaults.Rotation = 3;
    {
        // The reader has a block of its own so that it is gone before the memory it reads from is
        // freed.
        TIO io;
        io.SetInputBlock(&block);
        io.Open();
        defaults.Read(io, true);
        io.Close();
    }
    GlobalFree(block);
    EXPECT_EQ(defaults.Rotation, 0);
    EXPECT_EQ(defaults.BarcodeData.BarID, kCode128);
}

TEST_F(BarcodeDialogTest, TheBarcodeToolInsertsWhatTheDialogSetsUp) {
    // Edit needs a barcode that is already on the label. Here the insert command opens the dialog,
    // so the driver is set up directly.
    ScopedDialogDriver driver([&](TDialog& d) {
        auto* dialog = dynamic_cast<TBarcodeDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Checked(d, Pages::FixedId));
        auto* contents = dynamic_cast<TVordEdit*>(d.GetControl(TBarcodeDialog::ContentsId));
        contents->setFocus();
        QTest::keyClicks(contents, "ABC123");
        Click(d, TWizzard::FinishId);
    });
    const size_t before = Count();
    EXPECT_EQ(label->InsertObject(TObject::KindBarcode, {1000, 1000}, false, false, 0), 0);
    ASSERT_EQ(Count(), before + 1);
    // A new object goes to the end of the label's list, so the count taken before the insertion is
    // its index.
    auto* barcode = dynamic_cast<TBarcode*>(label->GetObjects()[before]);
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->Contents, "ABC123");
    EXPECT_GT(barcode->Rect.Width(), 0);
}

TEST_F(BarcodeDialogTest, ANewDefinitionKeepsTheContentsToItsFormat) {
    TBarcode* barcode = AddBarcode(kCode128, "AB12");
    Edit(*barcode, {[&](TBarcodeDialog& d) {
                        Click(d, TBarcodeDialog::DefinitionId);
                        // An EAN-13 takes digits, so the A and B of "AB12" are removed and a
                        // message tells of it. The barcode itself still holds "AB12" after Cancel.
                        EXPECT_EQ(Contents(d), "12");
                        EXPECT_TRUE(Shown(TBarcodeDialog::CharactersRemovedMessage));
                        // Digits only: the prompt's format is the numeric one, and no other can be chosen.
                        EXPECT_TRUE(Checked(d, Pages::NumericFormatId));
                        EXPECT_FALSE(Enabled(d, Pages::AnyFormatId));
                        Click(d, platform::IDCANCEL);
                    },
                    [](BarDialog& e) { ChooseType(e, kEan13); }, nullptr});
    EXPECT_EQ(barcode->Contents, "AB12");
    EXPECT_EQ(barcode->BarcodeData.BarID, kCode128);
}

// Whatever mark the stored defaults left on the definition, the dialog takes fixed
// contents exactly when the engine encodes them as a value, and takes a new prompted
// value of every symbology: its designer text stands for a value not known yet.
TEST_F(BarcodeDialogTest, TheStoredVariableMarkDecidesNoCheckOfAnySymbology) {
    TBSModule& engine = *GetBarcodeModule();
    // Type numbers for which the engine has no defaults are passed over, and so are the two
    // symbologies whose contents come from the wizard.
    for (int type = 1; type <= 38; ++type) {
        TBarcodeData probe;
        if (type == kEan128 || type == kSscc || engine.TypeDefaults(&label->GetPrinterScale(), &probe, type) != 0)
            continue;
        for (const uint8_t mark : {uint8_t(0), uint8_t(1)}) {
            const std::string name = "type " + std::to_string(type) + " mark " + std::to_string(mark);
            // One text is digits and the other mixes letters, a dash and digits, so that a digit
            // symbology meets contents it cannot encode as well.
            for (const std::string text : {"590123412345", "ABC-12345"}) {
                TBarcode* barcode = AddBarcode(type, text);
                barcode->BarcodeData.IsVariable = mark;
                // Shown searches the whole list, so a message from the round before would count
                // for this one.
                messages.clear();
                bool taken = false, encodes = false;
                Edit(*barcode, {[&](TBarcodeDialog& d) {
                                    // The contents as the dialog holds them, cut to the data length.
                                    const std::string shown = Contents(d);
                                    // The engine is asked about a copy with the mark cleared, so
                                    // its answer is that for a plain value, whatever mark the
                                    // barcode was given. It is asked before Finish, with the
                                    // contents the dialog shows.
                                    TBarcodeData value = barcode->BarcodeData;
                                    value.IsVariable = 0;
                                    TAxisData x(true), y(false);
                                    int size[2] = {0, 0};
                                    encodes = engine.ProcessBarcode(&label->GetPrinterScale(), &label->Printer, &value,
                                                                    shown.c_str(), int(shown.size()), &x, &y, size,
                                                                    0) == BS_OK;
                                    Click(d, TWizzard::FinishId);
                                    // A dialog that has closed took the contents. One still open
                                    // is cancelled, or the edit command would not return.
                                    taken = !d.isVisible();
                                    if (!taken) Click(d, platform::IDCANCEL);
                                },
                                nullptr, nullptr});
                EXPECT_EQ(taken, encodes) << name << ", contents " << text;
                // The message has to match the refusal both ways: shown when the engine cannot
                // encode the contents, absent when it can.
                EXPECT_EQ(Shown(TBarcodeDialog::NotEncodableMessage), !encodes) << name << ", contents " << text;
                // The label is cleared for the next round; the barcode pointer may not be used
                // after this.
                label->RemoveObject(barcode, true);
            }
            TBarcode* barcode = AddBarcode(type, "1");
            barcode->BarcodeData.IsVariable = mark;
            messages.clear();
            // The route goes through the kind page to a prompted variable that gets a prompt text
            // but no value.
            Edit(*barcode, {[&](TBarcodeDialog& d) {
                                Click(d, Pages::VariableId);
                                Click(d, TWizzard::NextId);
                                Click(d, Pages::PromptKindId);
                                Click(d, TWizzard::NextId);
                                TypeInto(d, Pages::PromptTextId, "Value?");
                                Click(d, TWizzard::FinishId);
                                if (d.isVisible()) Click(d, platform::IDCANCEL);
                            },
                            nullptr, nullptr});
            // It is the message that is checked, not the closing: the dialog may still refuse for
            // another reason, but not because the placeholder cannot be encoded.
            EXPECT_FALSE(Shown(TBarcodeDialog::NotEncodableMessage)) << name << ", prompted";
            label->RemoveObject(barcode, true);
        }
    }
}
