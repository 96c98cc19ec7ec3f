// A label that prints from a text table, opened again in the designer as a person opens
// it: its objects show the values of the view's mode at once, so a barcode that was
// stored with its placeholders is not left drawn as invalid across the label's edge.
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "variables/TSeekOperator.h"

#include "platform/automation.h"

#include "../DesignerUser.h"
#include "../LabelBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kVariableNamesId = 165, kVariableValuesId = 166;

class ReopenedTable : public DesignerUser {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
        DesignerUser::SetUp();
    }
    void TearDown() override {
        DesignerUser::TearDown();
        CloseDatabaseEngine();
        FreeDriverList();
        ReleaseBvCatalogue();
    }
    // The items table of the samples (fields 32 characters wide) on a label 50 mm wide:
    // the name as a text and the code as a Code 128, stored as the designer stores them,
    // with the placeholders of Variable Names.
    void MakeItemsLabel() {
        for (const char* file : {"ITEMS.TXT", "ITEMS.SCH"})
            std::filesystem::copy_file(std::string(VORD_EXAMPLES_DIR) + "/samples/" + file, dir_.file(file));
        LabelBuilder b(2);
        auto* seek = b.Function(new TSeekOperator(&b.Label(), 1), {});
        seek->Name = "Items";
        TVordDatabase& database = seek->GetDatabase();
        database.DriverType = "TEXT";
        database.Alias = database.Name = dir_.path();
        database.IsAlias = false;
        database.Delimited = true;
        seek->TableName = "ITEMS.TXT";
        auto field = [&](const char* name, int index, const char* column) {
            TVar* var = b.NewOutput(seek, name, 32);
            var->InputType = TVar::DatabaseField;
            seek->Fields.emplace_back(index, column, 32, -1, true, var, var->ID, 1);
            return var;
        };
        TVar* code = field("Code", 1, "CODE");
        TVar* name = field("Name", 2, "NAME");
        field("Price", 3, "PRICE");
        b.Label().Settings.LabelSizeX = 5000;
        const std::string placeholder(32, '?');
        TText* shown = b.Show(name);
        shown->Contents = placeholder;
        shown->UpdateContents();
        b.ShowBarcode(code, kCode128, true, placeholder);
        ASSERT_TRUE(b.Save(dir_.file("items.lbl")));
    }
};

// Opened in Variable Values, the label shows the table's first record at once, not the
// placeholders it was stored with: the barcode is valid (not red) and stays on the
// label. Variable Names shows a placeholder of the field's width in each object.
TEST_F(ReopenedTable, ShowsTheFirstRecordAtOnceAndNoBarcodeAsInvalid) {
    TRegProfile("Production", true, true).WriteInt("Variable View Mode", 1);
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    MakeItemsLabel();
    OpenThroughDialog(dir_.file("items.lbl"));
    ASSERT_NE(View(), nullptr);
    Grab("reopened_table");
    TText* name = Only<TText>();
    TBarcode* code = Only<TBarcode>();
    ASSERT_NE(name, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(name->Contents, "Brass hinge");
    EXPECT_EQ(code->Contents, "B-100");
    EXPECT_EQ(code->Status, 0) << code->StatusText;
    EXPECT_FALSE(code->PaddedValue);
    EXPECT_LE(code->GetRect().right, Label().Settings.LabelSizeX) << "the barcode runs off the label";

    const std::string placeholder(32, '?');
    Choose(kVariableNamesId);
    Grab("reopened_table_names");
    EXPECT_EQ(name->Contents, placeholder);
    EXPECT_EQ(code->Contents, placeholder);
    Choose(kVariableValuesId);
    EXPECT_EQ(code->Contents, "B-100");
    EXPECT_EQ(code->Status, 0) << code->StatusText;
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
