// The "Database..." button of the database-field page, in the text and the barcode
// dialog, as a person reaches it: the toolbox's variable pop-up places a new object
// that shows a database field, and the button opens the database wizard over the
// dialog. It reaches the frame's database bar by its type, whatever other bars and
// windows the frame holds.
#include "DesignerUser.h"

#include "dialogs/TDBWizzard.h"
#include "dialogs/designer/TVarSourcePages.h"
#include "workspace/TVarsGadgetEx.h"

#include <QMenu>
#include <QTimer>

namespace {

class DatabaseButton : public DesignerUser {
protected:
    // Picks the item `item` of the pop-up that the arrow of toolbox button `tool` opens.
    void ChooseFromToolMenu(int tool, int item) {
        TVarsGadgetEx* button = nullptr;
        for (QWidget* gadget : Frame().ToolBox->GetGadgets())
            if (auto* vars = dynamic_cast<TVarsGadgetEx*>(gadget); vars && vars->GetId() == tool) button = vars;
        ASSERT_NE(button, nullptr) << tool;
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }));
        bool picked = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (action->data().toInt() == item) {
                    picked = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        // The arrow is the right end of the split button.
        QTest::mousePress(button, Qt::LeftButton, {},
                          QPoint(button->width() - TPopupButtonGadgetEx::ArrowWidth / 2, button->height() / 2));
        QTest::mouseRelease(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(picked) << "item " << item;
    }
};

TEST_F(DatabaseButton, OpensTheWizardOverTheTextAndTheBarcodeDialog) {
    StartPastTheOpenWizard();
    {
        ScopedDialogDriver driver([](TDialog& d) { testing_support::ClickButton(d.GetControl(TWizzard::FinishId)); });
        Choose(vordDocManager::CmFileNewId);
    }
    ASSERT_NE(View(), nullptr);
    struct Case {
        const char* name;
        int tool, item;
    } cases[] = {{"text", 204, 34794}, {"barcode", 202, 34994}};
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        QWidget* wizardParent = nullptr;
        QWidget* propertyDialog = nullptr;
        {
            ScopedDialogDriver driver([&](TDialog& d) {
                seen.push_back(typeid(d).name());
                if (dynamic_cast<TDBWizzard*>(&d)) {
                    wizardParent = d.parentWidget();
                    SaveGrab(d, "app", std::string("database_button_wizard_over_") + c.name);
                    testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                    return;
                }
                propertyDialog = &d;
                QWidget* button = d.GetControl(TVarSourcePages::DatabaseButtonId);
                ASSERT_NE(button, nullptr) << typeid(d).name();
                ASSERT_TRUE(button->isVisible()) << "the dialog opens on the database-field page";
                SaveGrab(d, "app", std::string("database_button_") + c.name + "_dialog");
                testing_support::ClickButton(button);
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
            });
            ChooseFromToolMenu(c.tool, c.item);
            Click(At(10 * kMm, 10 * kMm));
        }
        ASSERT_EQ(seen.size(), 2u) << c.name << ": " << ::testing::PrintToString(seen);
        EXPECT_EQ(seen[1], typeid(TDBWizzard).name()) << c.name;
        EXPECT_EQ(wizardParent, propertyDialog) << c.name << ": the wizard stands over the dialog";
        EXPECT_TRUE(Label().GetObjects().empty()) << c.name << ": the cancelled dialog placed nothing";
        EXPECT_TRUE(Label().GetFunctions().empty()) << c.name << ": the cancelled wizard made no look-up";
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
