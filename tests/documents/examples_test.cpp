/*
 * Checks the example label file in the examples folder from two sides. One test generates the
 * examples afresh into a temporary folder and compares the result with the kept file stream by
 * stream, so a change to the generator's output calls for a new kept file. The other opens the
 * kept file through a document and checks the printer, the sheet layout, the variables and the
 * barcodes of the label it yields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "LabelFileSupport.h"
#include "StoredLabel.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "examples/demo_label.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "platform/paths.h"
#include "TestSupport.h"
#include "variables/TVar.h"

namespace {

std::string CheckedInDemo() { return platform::JoinPath(VORD_EXAMPLES_DIR, "demo.lbl"); }

}  // namespace

class ExamplesTest : public LabelFileTest {
protected:
    testing_support::TempDir dir_;
};

// The checked-in example is what the program's own code makes today.
TEST_F(ExamplesTest, TheCheckedInDemoIsWhatTheGeneratorMakes) {
    ASSERT_TRUE(WriteExamples(dir_.path()));
    const auto made = StoredStreams(dir_.file("demo.lbl"));
    EXPECT_EQ(made.size(), 11u);
    const auto checkedIn = StoredStreams(CheckedInDemo());
    // The loop below walks only the generated streams, so this count is what catches an extra one
    // in the kept file.
    EXPECT_EQ(checkedIn.size(), made.size());
    for (const auto& [name, bytes] : made) {
        const auto kept = checkedIn.find(name);
        if (kept == checkedIn.end()) {
            ADD_FAILURE() << "the checked-in demo lacks the stream " << name;
            // Going on to the next stream lets one run report every missing or differing stream.
            continue;
        }
        EXPECT_EQ(testing_support::BytesDifference("made " + name, bytes, "checked-in " + name, kept->second), "");
    }
}

TEST_F(ExamplesTest, TheDemoOpensAsASheetForThePdfPrinter) {
    TCommonDocData::HandOver(MakeLabel().release(), false);
    vordDocument document;
    document.SetDocPath(CheckedInDemo());
    ASSERT_TRUE(document.InitDoc());
    ASSERT_TRUE(document.Open(0));
    const TLabel& label = *document.GetLabel();
    EXPECT_EQ(const_cast<TLabel&>(label).Printer.GetSetup().GetDeviceName(), "PDF");
    // Only the product counts: 2 x 5 and 5 x 2 both pass.
    EXPECT_EQ(label.Settings.WEBX * label.Settings.WEBY, 10);
    std::vector<std::string> names;
    for (const TVar* var : const_cast<TLabel&>(label).GetVariables()) {
        EXPECT_LE(var->Name.size(), 12u) << var->Name;
        names.push_back(var->Name);
    }
    // Compares order as well as content, so reordering the label's variables fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"EAN13Code", "ItemCode", "Serial"}));
    std::vector<std::string> symbologies;
    for (TObject* object : const_cast<TLabel&>(label).GetObjects())
        if (auto* barcode = dynamic_cast<TBarcode*>(object)) {
            symbologies.push_back(barcode->BarcodeData.GetBarcodeName());
            EXPECT_GT(barcode->GetWidth(), 0) << barcode->BarcodeData.GetBarcodeName();
            ASSERT_NE(barcode->Var, nullptr);
        }
    // Sorted so that the indexes below don't depend on the order of the objects in the label.
    std::sort(symbologies.begin(), symbologies.end());
    ASSERT_EQ(symbologies.size(), 2u);
    EXPECT_NE(symbologies[0].find("128"), std::string::npos) << symbologies[0];
    EXPECT_NE(symbologies[1].find("Ean-13"), std::string::npos) << symbologies[1];
}
