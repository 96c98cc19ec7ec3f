// The text that the EAN/UCC-128 and SSCC wizards put under a new symbol, made as a person
// makes it: a click on the label with the barcode tool, the symbology chosen in the
// engine's dialog, the wizard gone through and finished. The text lies under the symbol,
// clear of its bars, inside the label, also for a symbol near the label's right edge and
// bottom; the printed page shows it and its symbol decodes.
#include "DesignerUser.h"

#include "dialogs/designer/TEanWizzard.h"
#include "documents/APXProdDialog.h"
#include "platform/TComboBox.h"
#include "platform/TListBox.h"
#include "services/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kBarcodeTool = 202, kEan128 = 26, kSscc = 29;
// The identifier "10", batch or lot number, in the program's APPI.DEF.
constexpr int kBatchId = 4;
constexpr const char* kOutsideLabel = "lies outside the label";
constexpr const char* kLotPrompt = "Lot?";
constexpr const char* kLot = "4711";

struct HumanTextCase {
    const char* name;
    int type;
    // The click's distance from the label's right edge and bottom; 0 for the top left.
    int fromRight, fromBottom;
    std::string shownText, printedText, decoded;
};

void PrintTo(const HumanTextCase& c, std::ostream* out) { *out << c.name; }

class HumanReadableText : public DesignerUser, public ::testing::WithParamInterface<HumanTextCase> {
protected:
    static void Press(TDialog& d, int id) {
        QWidget* control = d.GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(control->isEnabled()) << id;
        testing_support::ClickButton(control);
    }
    // In the engine's dialog: the symbology of that type id, then OK.
    static void ChooseType(TDialog& d, int type) {
        auto* types = dynamic_cast<TComboBox*>(d.GetControl(BarDialog::IDC_TYPE));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->GetCount(); ++i)
            if (int(types->GetItemData(i) & 0xFFFF) == type) {
                types->setCurrentIndex(i);
                emit types->activated(i);
                Press(d, platform::IDOK);
                return;
            }
        FAIL() << "no symbology " << type;
    }
    // A fixed value, from the source page where the wizard asks for one; back on its
    // list page.
    static void FixedValue(TEanWizzard& w, const char* value) {
        if (w.GetCurrentPage() == TEanWizzard::SourcePage) {
            Press(w, TEanWizzard::FixedValueId);
            Press(w, TWizzard::NextId);
        }
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::ValuePage);
        TypeInto(w, TEanWizzard::ValueId, value);
        Press(w, TWizzard::NextId);
    }
    static void PickAppId(TEanWizzard& w, int id) {
        auto& list = *dynamic_cast<TListBox*>(w.GetControl(TEanWizzard::AppIdListId));
        for (int line = 0; line < list.GetCount(); ++line)
            if (int(list.GetItemData(line)) == id) {
                list.scrollToItem(list.item(line));
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(line)).center());
                Press(w, TWizzard::NextId);
                return;
            }
        FAIL() << "no line for identifier " << id;
    }
    // The wizard's entries: an SSCC's two members as fixed values, or one batch number
    // asked for at the print, whose placeholder the symbol shows until then.
    static void FillWizard(TEanWizzard& w, int type) {
        if (type == kSscc) {
            FixedValue(w, "3");
            FixedValue(w, "1234567890000042");
        } else {
            PickAppId(w, kBatchId);
            ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
            Press(w, TEanWizzard::PromptedId);
            Press(w, TWizzard::NextId);
            TypeInto(w, TEanWizzard::PromptTextId, kLotPrompt);
            Press(w, TWizzard::NextId);
        }
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
        Press(w, TWizzard::FinishId);
    }

    // The barcode tool clicked at `at`; the barcode dialog's definition, the engine's
    // dialog, Next into the wizard and its Finish.
    void MakeWithTool(int type, const TPoint& at) {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<BarDialog*>(&d)) {
                ChooseType(d, type);
            } else if (auto* wizard = dynamic_cast<TEanWizzard*>(&d)) {
                FillWizard(*wizard, type);
            } else {
                ASSERT_NE(dynamic_cast<TBarcodeDialog*>(&d), nullptr);
                Press(d, TBarcodeDialog::DefinitionId);
                Press(d, TWizzard::NextId);
            }
        });
        PlaceWithTool(kBarcodeTool, vordView::ModeBarcodeTool, at);
    }

    // File > Print of one label, a value asked for typed in the print dialog; the PDF it
    // wrote.
    std::string PrintOne() {
        int shown = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            ASSERT_NE(dynamic_cast<APXProdDialog*>(&d), nullptr);
            if (++shown > 1) {
                Press(d, platform::IDCANCEL);
                return;
            }
            if (QWidget* asked = d.GetControl(APXProdDialog::RowEditBase)) TypeInto(asked, kLot);
            Press(d, platform::IDOK);
        });
        Choose(vordClient::CmFilePrintId);
        std::vector<std::string> pdfs;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
        EXPECT_EQ(pdfs.size(), 1u) << ::testing::PrintToString(Messages);
        return pdfs.empty() ? std::string() : pdfs[0];
    }
};

TEST_P(HumanReadableText, LiesUnderItsSymbolInsideTheLabelAndPrints) {
    const HumanTextCase& c = GetParam();
    StartWithNewLabel();
    const TLabelSettings& s = Label().Settings;
    const TPoint at =
        c.fromRight ? TPoint(s.LabelSizeX - c.fromRight, s.LabelSizeY - c.fromBottom) : TPoint(5 * kMm, 5 * kMm);
    MakeWithTool(c.type, at);
    auto* barcode = Only<TBarcode>();
    auto* text = Only<TText>();
    ASSERT_NE(barcode, nullptr) << ::testing::PrintToString(Messages);
    ASSERT_NE(text, nullptr);
    Grab((std::string("human_text_") + c.name).c_str());
    EXPECT_EQ(barcode->BarcodeData.BarID, c.type);
    EXPECT_EQ(text->Contents, c.shownText);

    const TRect bars = barcode->GetRect(), under = text->GetRect();
    ExpectPlacedAt(*barcode, at);
    // Under the symbol and its quiet zones, not over them.
    EXPECT_GE(under.top, bars.bottom);
    EXPECT_LE(under.top, bars.bottom + PixelUnits());
    // Centred under it, within its width.
    EXPECT_GE(under.left, bars.left);
    EXPECT_LE(under.right, bars.right);
    EXPECT_NEAR(under.left + under.right, bars.left + bars.right, 2 * PixelUnits());
    EXPECT_FALSE(Label().LeavesLabel(*text));
    EXPECT_FALSE(Label().LeavesLabel(*barcode));
    EXPECT_EQ(text->Status, 0) << text->StatusText;
    EXPECT_EQ(barcode->Status, 0) << barcode->StatusText;
    EXPECT_EQ(text->StatusText.find(kOutsideLabel), std::string::npos) << text->StatusText;

    const std::string pdf = PrintOne();
    ASSERT_FALSE(pdf.empty());
    EXPECT_NE(testing_support::PdfText(pdf).find(c.printedText), std::string::npos) << testing_support::PdfText(pdf);
    const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, dir_.file("printed"));
    ASSERT_FALSE(page.isNull());
    const std::vector<testing_support::DecodedSymbol> symbols = testing_support::DecodeBarcodes(page);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].text, c.decoded);
    for (const std::string& message : Messages) EXPECT_EQ(message.find(kOutsideLabel), std::string::npos) << message;
}

constexpr const char* kSsccText = "(00)312345678900000426";
// A batch number of up to 20 characters, not known before the print.
constexpr const char* kLotShown = "(10)????????????????????";
// Near the edges: the click leaves just room for the symbol and the text under it.
INSTANTIATE_TEST_SUITE_P(
    BothWizards, HumanReadableText,
    ::testing::Values(HumanTextCase{"sscc", kSscc, 0, 0, kSsccText, kSsccText, "00312345678900000426"},
                      HumanTextCase{"sscc_near_edges", kSscc, 55 * kMm, 24 * kMm, kSsccText, kSsccText,
                                    "00312345678900000426"},
                      HumanTextCase{"ean128", kEan128, 0, 0, kLotShown, "(10)4711", "104711"},
                      HumanTextCase{"ean128_near_edges", kEan128, 58 * kMm, 24 * kMm, kLotShown, "(10)4711",
                                    "104711"}),
    [](const ::testing::TestParamInfo<HumanTextCase>& info) { return std::string(info.param.name); });

}  // namespace
