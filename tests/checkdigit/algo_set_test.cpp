// The set's operations by id and name, and the way New, Edit and Manipulate reach
// the dialogs through the registered provider.
#include "AlgoTestSupport.h"

#include "checkdigit/TAlgoDialogProvider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using algo_testing::AlgoFolder;
using algo_testing::Names;
using algo_testing::UserSection;

namespace {

tagAlgoStr* MakeRecord(const char* name, int32_t modulus = 10) {
    auto* r = new tagAlgoStr;
    std::strcpy(r->Name, name);
    r->Modulus = modulus;
    r->Weights[0] = 1;
    return r;
}

class AlgoSet : public ::testing::Test {
protected:
    void SetUp() override { algo.Setup(folder.system.path().c_str(), nullptr); }
    AlgoFolder folder;
    TAlgo algo;
};

TEST_F(AlgoSet, UnknownIdsAndNames) {
    std::string name = "unchanged";
    for (int id : {-1, 6, 1000}) {
        EXPECT_FALSE(algo.GetName(id, name));
        EXPECT_EQ(algo.GetStruct(id), nullptr);
        EXPECT_EQ(algo.GetCDLen(id), 1);
        EXPECT_FALSE(algo.IsPredefined(id));
        EXPECT_FALSE(algo.Delete(id));
        char data[] = "123";
        unsigned char out[10] = "x";
        EXPECT_EQ(algo.Calc(id, data, out, sizeof out), 0);
        EXPECT_STREQ(reinterpret_cast<char*>(out), "x");
    }
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(algo.GetID("modulo 43"), -1);  // names match with case
    EXPECT_EQ(algo.GetID("Modulo 43"), 0);
}

TEST_F(AlgoSet, AddLinksAtThePositionOrRefuses) {
    EXPECT_EQ(algo.Add(6, MakeRecord("last")), 6);  // one past the last appends
    tagAlgoStr* refused = MakeRecord("refused");
    EXPECT_EQ(algo.Add(8, refused), -1);  // two past the last
    TAlgo::DeleteStruct(refused);
    EXPECT_EQ(algo.Add(0, MakeRecord("Modulo 11")), 0);
    EXPECT_EQ(algo.Add(2, MakeRecord("middle")), 2);
    EXPECT_EQ(Names(algo), (std::vector<std::string>{"Modulo 11", "Modulo 43", "middle", "Modulo 11", "Taiwan Modulo 11",
                                                      "Tarn Vessa", "MOD 36", "Taiwan Modulo 10", "last"}));
    EXPECT_EQ(algo.GetCount(), 9);
    // Of two algorithms of one name the lower id is found.
    EXPECT_EQ(algo.GetID("Modulo 11"), 0);
    EXPECT_FALSE(TAlgo::DeleteStruct(nullptr));
}

TEST_F(AlgoSet, DeleteShiftsIdsAndRewritesTheFile) {
    algo.Add(0, MakeRecord("mine"));
    ASSERT_TRUE(algo.Delete(1));  // "Modulo 43"
    EXPECT_EQ(algo.GetID("Modulo 11"), 1);
    EXPECT_NE(folder.DefText().find("Name=mine"), std::string::npos);
    ASSERT_TRUE(algo.Delete(0));
    EXPECT_EQ(folder.DefText().find("Name=mine"), std::string::npos);
    EXPECT_TRUE(algo.Reset());
    EXPECT_EQ(algo.GetCount(), 0);
    EXPECT_EQ(algo.GetStruct(0), nullptr);
}

TEST_F(AlgoSet, WithoutDialogsTheOperatorFunctionsFail) {
    ASSERT_EQ(TAlgo::GetDialogProvider(), nullptr);
    EXPECT_EQ(algo.New(nullptr, 0), -2);
    EXPECT_EQ(algo.GetCount(), 6);
    EXPECT_NE(folder.DefText().find("[Version]"), std::string::npos);  // rewritten all the same
    EXPECT_FALSE(algo.Edit(nullptr, 0));
    EXPECT_FALSE(algo.EditStr(nullptr, algo.GetStruct(0)));
    EXPECT_EQ(algo.Manipulate(nullptr, 3), -1);
}

// Plays the operator: records what the dialogs were given and answers as told.
class FakeDialogs : public TAlgoDialogProvider {
public:
    FakeDialogs() { TAlgo::SetDialogProvider(this); }
    ~FakeDialogs() override { TAlgo::SetDialogProvider(nullptr); }

    int ExecuteAlgoDialog(TWindow*, TAlgoXfer& xfer, tagAlgoStr* first, TModule*) override {
        shown = xfer;
        firstRecord = first;
        if (edit) edit(xfer);
        return answer;
    }
    int ExecuteAlgosDialog(TWindow*, TAlgo& set, int* selected, const std::string& defFilePath, TModule*) override {
        managedSet = &set;
        initialSelection = *selected;
        path = defFilePath;
        *selected = 4;
        return answer;
    }

    int answer = 1;
    std::function<void(TAlgoXfer&)> edit;
    TAlgoXfer shown{};
    tagAlgoStr* firstRecord = nullptr;
    TAlgo* managedSet = nullptr;
    int initialSelection = 0;
    std::string path;
};

TEST_F(AlgoSet, NewTakesWhatTheOperatorEntered) {
    FakeDialogs dialogs;
    dialogs.edit = [](TAlgoXfer& x) {
        std::strcpy(x.Name, "Pallet");
        std::strcpy(x.Description, "Pallet labels");
        x.Modulus = 11;
        std::strcpy(x.Weights, "3,1,3.6");
        x.Products = 1;
        x.Digits = 0;
        x.Complements = 1;
        x.OneDigit = 0;
    };
    EXPECT_EQ(algo.New(nullptr, 2), 2);
    // The editor opened on the new record's defaults.
    EXPECT_STREQ(dialogs.shown.Name, "");
    EXPECT_EQ(int(dialogs.shown.Modulus), 10);
    EXPECT_STREQ(dialogs.shown.Weights, "1");
    EXPECT_EQ(dialogs.shown.Products, 0);
    EXPECT_EQ(dialogs.shown.Digits, 1);
    EXPECT_EQ(dialogs.shown.OneDigit, 1);
    EXPECT_EQ(dialogs.firstRecord, algo.GetStruct(0));

    const tagAlgoStr& r = *algo.GetStruct(2);
    EXPECT_STREQ(r.Name, "Pallet");
    EXPECT_EQ(r.Description, "Pallet labels");
    EXPECT_EQ(r.Modulus, 11);
    const int32_t weights[] = {3, 1, 3, 4, 5, 6, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.Weights[i], weights[i]);
    EXPECT_TRUE(r.Products && r.Complements && !r.OneDigit);
    EXPECT_NE(folder.DefText().find("Name=Pallet\r\nDescription=Pallet labels\r\nModulus=11\r\nWeights=3,1,3,4,5,6\r\n"),
              std::string::npos);

    dialogs.answer = 2;
    EXPECT_EQ(algo.New(nullptr, 0), -2);
    EXPECT_EQ(algo.GetCount(), 7);
}

TEST_F(AlgoSet, EditChangesNothingOnCancel) {
    FakeDialogs dialogs;
    folder.WriteDef(UserSection(0, "Mine", 10, "3,1", true, true, true));
    algo.ReadDefFile();
    dialogs.answer = 2;
    dialogs.edit = [](TAlgoXfer& x) { std::strcpy(x.Name, "Changed"); };
    EXPECT_FALSE(algo.Edit(nullptr, 0));
    EXPECT_STREQ(algo.GetStruct(0)->Name, "Mine");
    EXPECT_STREQ(dialogs.shown.Weights, "3,1");
    EXPECT_EQ(dialogs.shown.Products, 1);
    EXPECT_EQ(dialogs.shown.Digits, 0);

    dialogs.answer = 1;
    EXPECT_TRUE(algo.Edit(nullptr, -3));  // a negative id edits the first
    EXPECT_STREQ(algo.GetStruct(0)->Name, "Changed");
    EXPECT_NE(folder.DefText().find("Name=Changed"), std::string::npos);
}

// The editor's fields are fixed-size: what the record holds is cut to fit, and what
// comes back is read only up to the field's end.
TEST_F(AlgoSet, EditorFieldsNeverOverflow) {
    FakeDialogs dialogs;
    tagAlgoStr* r = MakeRecord("big");
    for (int i = 0; i < kMaxWeights; ++i) r->Weights[i] = 2000000000 + i;
    algo.Add(0, r);
    dialogs.edit = [](TAlgoXfer& x) {
        std::memset(x.Name, 'n', sizeof x.Name);
        std::memset(x.Description, 'd', sizeof x.Description);
        std::memset(x.Weights, '7', sizeof x.Weights);
    };
    ASSERT_TRUE(algo.EditStr(nullptr, r));
    const std::string shown = dialogs.shown.Weights;
    EXPECT_LT(shown.size(), sizeof dialogs.shown.Weights);
    EXPECT_EQ(shown.substr(0, 22), "2000000000,2000000001,");
    EXPECT_NE(shown.back(), ',');
    EXPECT_EQ(std::string(r->Name), std::string(31, 'n'));
    EXPECT_EQ(r->Description, std::string(254, 'd'));
}

TEST_F(AlgoSet, ManipulateReturnsTheSelectionOnlyOnOk) {
    FakeDialogs dialogs;
    EXPECT_EQ(algo.Manipulate(nullptr, -1), 4);
    EXPECT_EQ(dialogs.managedSet, &algo);
    EXPECT_EQ(dialogs.initialSelection, -1);
    EXPECT_EQ(dialogs.path, folder.DefPath());
    dialogs.answer = 2;
    EXPECT_EQ(algo.Manipulate(nullptr, 0), -1);
}

}  // namespace
