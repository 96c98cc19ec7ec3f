// The designer as a new user meets it on a first day, from an empty settings folder:
// a retail barcode with a prompted value, prices typed into the print dialog, several
// label windows arranged, the grid, leaving with unsaved work, and the help.
#include "DesignerUser.h"

#include "documents/TProdEdit.h"
#include "variables/TPromptVar.h"
#include "label/TLabelSettings.h"
#include "workspace/TVarsGadgetEx.h"

#include <QApplication>

namespace {

constexpr int kEan13 = 1;

class NewUser : public DesignerUser {
protected:
    // Opens the drop-down of the toolbox button `tool` and chooses its entry `kind` (a
    // kind of variable), as a person does with the mouse.
    void ChooseToolVariable(int tool, const QString& kind) {
        TVarsGadgetEx* button = nullptr;
        for (QWidget* gadget : Frame().ToolBox->GetGadgets())
            if (auto* vars = dynamic_cast<TVarsGadgetEx*>(gadget); vars && vars->GetId() == tool) button = vars;
        ASSERT_NE(button, nullptr) << tool;
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }));
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (action->text().remove('&') == kind) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(chosen) << kind.toStdString();
    }

    // The print dialog's row of the label's only prompted value.
    static TProdEdit* OnlyRow(TDialog& print) {
        auto* dialog = dynamic_cast<APXProdDialog*>(&print);
        EXPECT_NE(dialog, nullptr);
        return dialog ? dialog->GetRowEdit(0) : nullptr;
    }
};

// The barcode tool's "Prompted" and the symbology EAN-13 chosen in the barcode's
// dialog make a barcode that the dialog takes from an empty settings folder, where no
// barcode's defaults were ever stored; printed with a value it reads as that value.
TEST_F(NewUser, APromptedEan13FromEmptySettingsIsTakenAndPrints) {
    StartWithNewLabel();
    ChooseToolVariable(202, "Prompted");
    EXPECT_EQ(View()->GetMouseMode(), vordView::ModeBarcodeVarTool);
    std::vector<std::string> pages;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<BarDialog*>(&d)) {
                Pick(d.GetControl(BarDialog::IDC_TYPE), "Ean-13");
                testing_support::ClickButton(d.GetControl(platform::IDOK));
                return;
            }
            auto* dialog = dynamic_cast<TBarcodeDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            pages.push_back(std::to_string(dialog->GetCurrentPage()));
            TypeInto(d, TVarSourcePages::PromptTextId, "Article");
            // Back to the general page, where the symbology is chosen.
            testing_support::ClickButton(d.GetControl(TWizzard::BackId));
            testing_support::ClickButton(d.GetControl(TWizzard::BackId));
            pages.push_back(std::to_string(dialog->GetCurrentPage()));
            testing_support::ClickButton(d.GetControl(TBarcodeDialog::DefinitionId));
            SaveGrab(d, "app", "new_user_ean13_dialog");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Click(At(10 * kMm, 20 * kMm));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"2", "0"})) << "opened on the prompt page";
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    TBarcode* barcode = Only<TBarcode>();
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->BarcodeData.BarID, kEan13);
    auto* article = dynamic_cast<TPromptVar*>(barcode->Var);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->Prompt, "Article");
    SaveGrab(Frame(), "app", "new_user_ean13_placed");

    int dialogs = 0;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (++dialogs > 1) {
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            TypeInto(OnlyRow(d), "400638133393");
            testing_support::ClickButton(d.GetControl(platform::IDOK));
        });
        Choose(vordClient::CmFilePrintId);
    }
    const std::string pdf = dir_.file("Untitled1.pdf");
    ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(Messages);
    const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, dir_.file("ean13"));
    const std::vector<testing_support::DecodedSymbol> symbols = testing_support::DecodeBarcodes(page);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].format, "EAN-13");
    EXPECT_EQ(symbols[0].text, "4006381333931") << "the value with its check digit";
}

}  // namespace
