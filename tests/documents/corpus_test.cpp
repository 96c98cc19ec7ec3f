// The corpus in tests/data/corpus: hand-written labels and templates that together hold
// an example of every kind the label model knows (objects, stored variables, input and
// output pictures, stored functions, a lookup's fields, an SSCC, RFID blocks, pictures of
// both formats). A kind added to the model without a label here fails the test.
#include "LabelFileSupport.h"
#include "StoredLabel.h"
#include "TestSupport.h"

#include "label/TGraphics.h"
#include "label/TObject.h"
#include "label/TOleObject.h"
#include "variables/TEan128Operator.h"
#include "variables/TOperator.h"
#include "variables/TPicture.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Compared with a part's AppID, which holds the identifier's number in that file and not its
// digits: AI 00 is matched by 1, not by 0.
constexpr int SsccIdentifier = 1;  // APPI.DEF's AI 00

// Looks only at the top level of the corpus folder, not in subfolders. A missing folder throws,
// and an empty one gives an empty list, on which the test's closing checks fail because nothing
// was gathered.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestDataFolder() + "/corpus")) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".lbl" || extension == ".lbt") files.push_back(entry.path().string());
    }
    // A directory is iterated in no specified order; sorting makes each run open the files, and
    // report failures, in the same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusTest : public LabelFileTest {};

TEST_F(CorpusTest, HoldsAnExampleOfEveryKindOfTheModel) {
    // Filled across all the files and checked only after the loop, so one label need not hold
    // every kind: the examples may be spread over the corpus.
    std::set<uint32_t> objects;
    std::set<int> variables, inputPictures, outputPictures, functions, pictureFormats;
    bool lookupField = false, sscc = false, rfidData = false, rfidVariable = false, partShown = false;
    for (const std::string& path : CorpusFiles()) {
        SCOPED_TRACE(path);
        // CorpusFiles lets through two extensions only, so a false flag here means a .lbl file.
        const std::unique_ptr<vordDocument> document = OpenStoredLabel(path, path.ends_with(".lbt"));
        TLabel& label = *document->GetLabel();
        // Read whole: nothing dropped, nothing refused.
        EXPECT_TRUE(TakeMessages().empty());
        for (const TObject* object : label.GetObjects()) {
            objects.insert(object->Kind);
            if (const auto* picture = dynamic_cast<const TGraphics*>(object)) pictureFormats.insert(picture->GFormat);
            // The flag is only ever or-ed, so one embedded object with a part is enough, and later
            // ones without a part do not clear it.
            if (const auto* embedded = dynamic_cast<const TOleObject*>(object))
                partShown |= embedded->GetPart() != nullptr;
        }
        for (const TVar* var : label.GetVariables()) {
            variables.insert(var->InputType);
            inputPictures.insert(var->GetInputPicture()->GetType());
            outputPictures.insert(var->GetOutputPicture()->GetType());
        }
        for (const TOperator* function : label.GetFunctions()) {
            functions.insert(function->OperatorKind);
            // Both conditions must hold for the same field: one that is selected but has no
            // variable does not count.
            if (const auto* lookup = dynamic_cast<const TSeekOperator*>(function))
                lookupField |= std::any_of(lookup->Fields.begin(), lookup->Fields.end(),
                                           [](const TVordField& field) { return field.Selected && field.Var; });
            if (const auto* ean = dynamic_cast<const TEan128Operator*>(function))
                sscc |= std::any_of(ean->Parts.begin(), ean->Parts.end(),
                                    [](const TEan128Operator::Part& part) { return part.AppID == SsccIdentifier; });
        }
        for (const TRFIDBlockData& block : label.RFID.Blocks) {
            // A block with neither a variable nor data sets neither flag, so an empty block is no
            // example of either sort.
            rfidData |= !block.Var && !block.RFIDBlockData.empty();
            rfidVariable |= block.Var != nullptr;
        }
    }
    // Checked from the model's list towards the labels, so a kind added there fails until a label
    // holds it. EXPECT goes on after a failure, so one run names every missing kind.
    for (uint32_t kind : TObject::Kinds) EXPECT_TRUE(objects.count(kind)) << "no object of kind " << kind;
    for (int kind : TVar::StoredKinds) EXPECT_TRUE(variables.count(kind)) << "no variable of kind " << kind;
    // The two sides are counted apart: a type found only as an input picture still fails as an
    // output picture.
    for (int type : TPicture::Types) {
        EXPECT_TRUE(inputPictures.count(type)) << "no input picture of type " << type;
        EXPECT_TRUE(outputPictures.count(type)) << "no output picture of type " << type;
    }
    for (int kind : TOperator::StoredKinds) EXPECT_TRUE(functions.count(kind)) << "no function of kind " << kind;
    for (int format : {int(TGraphics::BitmapFormat), int(TGraphics::MetaFileFormat)})
        EXPECT_TRUE(pictureFormats.count(format)) << "no picture of format " << format;
    EXPECT_TRUE(lookupField) << "no lookup with a field read into a variable";
    EXPECT_TRUE(sscc) << "no SSCC";
    EXPECT_TRUE(rfidData) << "no RFID block of fixed data";
    EXPECT_TRUE(rfidVariable) << "no RFID block from a variable";
    EXPECT_TRUE(partShown) << "no embedded object with its part";
}

}  // namespace
