// File > Print and File > Test Run as a person uses them on a label with prompted values:
// the print dialog's keys, what the label shows after the dialogs, and the files the
// "PDF" printer writes.
#include "DesignerUser.h"
#include "LabelBuilder.h"

#include "documents/TProdEdit.h"

namespace {

class MenuPrint : public DesignerUser {
protected:
    // A label of two rows showing three prompted values, opened as a person opens it.
    void OpenPromptedLabel() {
        LabelBuilder b(2);
        b.Show(b.Prompt("Code", "C-1", 10));
        b.Show(b.Prompt("Batch", "B7", 10));
        b.Show(b.Prompt("Lot", "L3", 10));
        ASSERT_TRUE(b.Save(dir_.file("prompted.lbl")));
        StartPastTheOpenWizard();
        OpenThroughDialog(dir_.file("prompted.lbl"));
        ASSERT_NE(View(), nullptr);
    }
    std::vector<std::string> PdfsIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pdf") names.push_back(entry.path().filename().native());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Tab goes from the quantity through the prompted values in their order on the label,
// then to the check box and the buttons; what is typed after a Tab lands in a value.
TEST_F(MenuPrint, TabRunsFromTheQuantityThroughThePromptsToTheButtons) {
    OpenPromptedLabel();
    std::vector<int> order;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            QWidget* quantity = d.GetControl(APXProdDialog::QuantityEditId);
            ASSERT_NE(quantity, nullptr);
            quantity->setFocus();
            for (int step = 0; step < 7; ++step) {
                QWidget* focus = d.focusWidget();
                ASSERT_NE(focus, nullptr);
                order.push_back(platform::GetWindowId(focus));
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            // Back to the first value, typed over after one Tab from the quantity.
            quantity->setFocus();
            QTest::keyClick(quantity, Qt::Key_Tab);
            QTest::keyClicks(d.focusWidget(), "X9");
            SaveGrab(d, "app", "menu_print_tab_typed");
            EXPECT_EQ(dynamic_cast<TProdEdit*>(d.GetControl(APXProdDialog::RowEditBase))->GetText(), "C-1X9");
            EXPECT_EQ(d.GetControl(APXProdDialog::KeepValuesId)->property("checked").toBool(), false);
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    const int rows = APXProdDialog::RowEditBase;
    EXPECT_EQ(order, (std::vector<int>{APXProdDialog::QuantityEditId, rows, rows + 1, rows + 2,
                                       APXProdDialog::KeepValuesId, platform::IDOK, platform::IDCANCEL}));
}

// A print from the menu to the "PDF" printer finds a file of its name that an earlier
// run left: it writes beside it and says which file it wrote.
TEST_F(MenuPrint, APrintBesideAnEarlierPdfOfItsNameKeepsIt) {
    OpenPromptedLabel();
    const std::string earlier = dir_.file("prompted.lbl.pdf");
    testing_support::WriteFile(earlier, "earlier run");
    ::testing::internal::CaptureStdout();
    {
        int shown = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            testing_support::ClickButton(d.GetControl(++shown == 1 ? platform::IDOK : platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing_support::ReadFile(earlier), "earlier run");
    EXPECT_EQ(PdfsIn(dir_.path()), (std::vector<std::string>{"prompted.lbl-2.pdf", "prompted.lbl.pdf"}));
    EXPECT_EQ(PrintedLines(dir_.file("prompted.lbl-2.pdf")), (std::vector<std::string>{"C-1", "B7", "L3"}));
    EXPECT_EQ(out, "The print was written to the file " + dir_.file("prompted.lbl-2.pdf") + ".\n");
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
