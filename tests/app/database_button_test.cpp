// The "Database..." button of the database-field page, in the text and the barcode
// dialog, as a person reaches it: the toolbox's variable pop-up places a new object
// that shows a database field, and the button opens the database wizard over the
// dialog. It reaches the frame's database bar by its type, whatever other bars and
// windows the frame holds. What the wizard makes there is part of the dialog's undo step.
#include "DesignerUser.h"

#include "dialogs/TDBWizzard.h"
#include "documents/TDocument.h"
#include "dialogs/designer/TVarSourcePages.h"
#include "platform/TButton.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"
#include "workspace/TDBControlBar.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TVarsGadgetEx.h"
#include "workspace/TVordStatusBar.h"

#include <QMenu>
#include <QTimer>

namespace {

// From a dialog's first page to its database page: a variable, of the database kind.
void ToDatabasePage(TDialog& d) {
    testing_support::ClickButton(d.GetControl(TVarSourcePages::VariableId));
    testing_support::ClickButton(d.GetControl(TWizzard::NextId));
    testing_support::ClickButton(d.GetControl(TVarSourcePages::DatabaseKindId));
    testing_support::ClickButton(d.GetControl(TWizzard::NextId));
}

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
    // A hand-written label with one fixed text, and a table beside it, opened by File > Open.
    void OpenCaptionLabel() {
        const std::string file = dir_.file("caption.lbt");
        testing_support::WriteFile(dir_.file("items.csv"), "CODE,NAME,PRICE\r\nB-100,Brass hinge,4.20\r\n");
        testing_support::WriteFile(file,
                                   "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnTexts=1\r\n"
                                   "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\n"
                                   "LabelSizeX=10000\r\nLabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
                                   "[TEXT1]\r\nKind=301\r\nName=\"Caption\"\r\nRectLeft=1000\r\nRectTop=1000\r\n"
                                   "lfFaceName=Arial\r\nPtSizeY=120\r\nContents=\"Sample\"\r\n");
        StartPastTheOpenWizard();
        OpenThroughDialog(file);
    }
    std::string ChangedMark() { return Frame().StatusBar->GetFieldText(TVordStatusBar::ModifiedField); }
};

// A text bound to a field through the wizard its dialog's button opens, on a placed fixed
// text (the edit road) and on a new text (the insert road): one undo step. Undo gives the
// label back as it was, the text at its place in the drawing order; Redo brings the
// look-up, its fields and the binding back, the field counted as shown, so that the
// database bar refuses to delete the look-up.
TEST_F(DatabaseButton, TheWizardFromTheButtonIsPartOfTheDialogsStep) {
    constexpr int kTextTool = 204, kDatabaseTextItem = 34794, kDatabaseBarSlot = 4;
    testing_support::WriteFile(dir_.file("PARTS.csv"), "B-100,Hinge,4.20\r\nB-200,Nail,0.15\r\n");
    StartWithNewLabel();
    // On the dialog's database page: the button, the wizard on the table, then the field.
    const auto bindToField = [&](TDialog& d) {
        if (auto* wizard = dynamic_cast<TDBWizzard*>(&d)) {
            TypeInto(wizard->GetControl(TDBWizzard::PathId), QString::fromStdString(dir_.file("PARTS.csv")));
            for (int guard = 0; guard < 8 && wizard->GetButton(TWizzard::NextId)->isEnabled(); ++guard)
                testing_support::ClickButton(wizard->GetButton(TWizzard::NextId));
            testing_support::ClickButton(wizard->GetControl(TWizzard::FinishId));
            return;
        }
        auto& pages = dynamic_cast<TVarSourcePages&>(d);
        if (pages.GetCurrentPage() == TVarSourcePages::GeneralPage) ToDatabasePage(d);
        ASSERT_EQ(pages.GetCurrentPage(), TVarSourcePages::DatabasePage);
        testing_support::ClickButton(d.GetControl(TVarSourcePages::DatabaseButtonId));
        Pick(d.GetControl(TVarSourcePages::FieldId), "FIELD1");
        testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
    };
    const auto field = [&] { return FindVarByName(Label().GetVariables(), "FIELD1", -1); };
    const auto lookups = [&] {
        int count = 0;
        for (const TOperator* function : Label().GetFunctions()) count += function->OperatorKind == TOperator::DatabaseLookup;
        return count;
    };
    const auto bound = [&](const char* road) {
        SCOPED_TRACE(road);
        TText* text = nullptr;
        for (TObject* object : Label().GetObjects())
            if (object->Var && object->Var == field()) text = static_cast<TText*>(object);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Var->UseCount, 1);
        EXPECT_EQ(lookups(), 1);
    };
    const auto deleteLookupRefused = [&] {
        auto& bar = *dynamic_cast<TDBControlBar*>(Frame().ControlBars[kDatabaseBarSlot]);
        QApplication::processEvents();
        Frame().UpdateCommandEnablers();
        for (QWidget* gadget : bar.GetGadgets())
            if (auto* button = dynamic_cast<TFlatButtonGadget*>(gadget);
                button && button->GetId() == TDBControlBar::CmDeleteFunctionId) {
                ASSERT_TRUE(button->isEnabled());
                Messages.clear();
                QTest::mouseClick(button, Qt::LeftButton);
            }
        EXPECT_EQ(Messages.size(), 1u) << "the look-up's field is shown";
        EXPECT_EQ(lookups(), 1);
        EXPECT_NE(field(), nullptr);
    };

    // The edit road: a fixed text under another text, opened by a double click.
    for (const std::pair<const char*, int>& text : {std::pair("FIXED", 10 * kMm), std::pair("ABOVE", 20 * kMm)}) {
        ScopedDialogDriver driver([&](TDialog& d) {
            TypeInto(d.GetControl(TTextDialog::ContentsId), text.first);
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(kTextTool, vordView::ModeTextTool, TPoint(10 * kMm, text.second));
    }
    ASSERT_EQ(Label().GetObjects().size(), 2u);
    TObject* fixed = nullptr;
    for (TObject* object : Label().GetZOrder())
        if (static_cast<TText*>(object)->Contents == "FIXED") fixed = object;
    ASSERT_NE(fixed, nullptr);
    const int32_t id = fixed->ID, order = fixed->ZOrder;
    const auto shown = [&] {
        const TObject* object = Label().FindObject(id);
        return object && object->Var ? object->Var->Name : std::string();
    };
    const std::string fixedValue = shown();
    const int steps = Label().GetUndoCount();
    PressTool(vordView::CmPointerId);
    {
        ScopedDialogDriver driver(bindToField);
        const TRect r = fixed->GetRect();
        DoubleClick(At(r.left + 10, (r.top + r.bottom) / 2));
        BackToFrame();
    }
    bound("edit road");
    EXPECT_EQ(Label().GetUndoCount(), steps + 1) << "one step";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), fixedValue);
    EXPECT_EQ(static_cast<TText*>(Label().FindObject(id))->Contents, "FIXED");
    EXPECT_EQ(Label().FindObject(id)->ZOrder, order) << "the text keeps its place in the drawing order";
    EXPECT_EQ(field(), nullptr);
    EXPECT_EQ(lookups(), 0);
    Choose(kRedoId);
    bound("edit road redone");
    EXPECT_EQ(Label().FindObject(id)->ZOrder, order);
    deleteLookupRefused();

    // The insert road: a new text showing a field, from the text tool's pop-up.
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(lookups(), 0);
    const size_t objects = Label().GetObjects().size();
    {
        ScopedDialogDriver driver(bindToField);
        ChooseFromToolMenu(kTextTool, kDatabaseTextItem);
        Click(At(10 * kMm, 30 * kMm));
    }
    bound("insert road");
    ASSERT_EQ(Label().GetObjects().size(), objects + 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Label().GetObjects().size(), objects);
    EXPECT_EQ(field(), nullptr);
    EXPECT_EQ(lookups(), 0);
    Choose(kRedoId);
    bound("insert road redone");
    deleteLookupRefused();
}

// The wizard run from a text dialog's button and finished on a table, then the text dialog
// cancelled: nothing of the wizard stays, and the label is not marked changed, so that
// closing it asks nothing.
TEST_F(DatabaseButton, ACancelledDialogLeavesTheLabelAsItsFileHoldsIt) {
    OpenCaptionLabel();
    ASSERT_NE(View(), nullptr);
    ASSERT_EQ(Label().GetObjects().size(), 1u);
    const int steps = Label().GetUndoCount();
    const size_t variables = Label().GetVariables().size();
    bool finished = false;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (auto* wizard = dynamic_cast<TDBWizzard*>(&d)) {
                TypeInto(wizard->GetControl(TDBWizzard::PathId), QString::fromStdString(dir_.file("items.csv")));
                testing_support::ClickButton(wizard->GetControl(TWizzard::FinishId));
                finished = true;
                return;
            }
            auto& pages = dynamic_cast<TVarSourcePages&>(d);
            ToDatabasePage(d);
            ASSERT_EQ(pages.GetCurrentPage(), TVarSourcePages::DatabasePage);
            testing_support::ClickButton(d.GetControl(TVarSourcePages::DatabaseButtonId));
            EXPECT_FALSE(Label().GetFunctions().empty()) << "the wizard made its look-up";
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        const TRect r = (*Label().GetObjects().begin())->GetRect();
        DoubleClick(At(r.left + 10, (r.top + r.bottom) / 2));
        BackToFrame();
    }
    ASSERT_TRUE(finished);
    SaveGrab(Frame(), "app", "database_button_cancelled");
    EXPECT_TRUE(Label().GetFunctions().empty());
    EXPECT_EQ(Label().GetVariables().size(), variables);
    EXPECT_EQ(Label().GetUndoCount(), steps);
    EXPECT_FALSE(View()->GetDocument().IsDirty());
    EXPECT_EQ(ChangedMark(), "");
    Messages.clear();
    Choose(vordDocManager::CmFileCloseId);
    EXPECT_EQ(View(), nullptr);
    EXPECT_TRUE(Messages.empty()) << "closing asks nothing: " << testing::PrintToString(Messages);
}

// The database bar's wizard button: a Cancel in the wizard leaves the label unmarked, a
// Finish marks it changed.
TEST_F(DatabaseButton, TheBarsWizardMarksTheLabelChangedOnlyWhenFinished) {
    constexpr int kDatabaseBarSlot = 4;
    OpenCaptionLabel();
    ASSERT_NE(View(), nullptr);
    auto& bar = *dynamic_cast<TDBControlBar*>(Frame().ControlBars[kDatabaseBarSlot]);
    const auto clickWizardButton = [&] {
        QApplication::processEvents();
        Frame().UpdateCommandEnablers();
        for (QWidget* gadget : bar.GetGadgets())
            if (auto* button = dynamic_cast<TFlatButtonGadget*>(gadget);
                button && button->GetId() == TDBControlBar::CmRunDatabaseWizardId) {
                ASSERT_TRUE(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        FAIL() << "the bar has no wizard button";
    };
    const struct {
        const char* road;
        bool finish;
        const char* mark;
    } roads[] = {{"cancelled", false, ""}, {"finished", true, "*"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        bool ran = false;
        {
            ScopedDialogDriver driver([&](TDialog& d) {
                auto* wizard = dynamic_cast<TDBWizzard*>(&d);
                ASSERT_NE(wizard, nullptr);
                ran = true;
                if (!road.finish) {
                    testing_support::ClickButton(wizard->GetControl(platform::IDCANCEL));
                    return;
                }
                TypeInto(wizard->GetControl(TDBWizzard::PathId), QString::fromStdString(dir_.file("items.csv")));
                testing_support::ClickButton(wizard->GetControl(TWizzard::FinishId));
            });
            clickWizardButton();
            BackToFrame();
        }
        ASSERT_TRUE(ran);
        EXPECT_EQ(View()->GetDocument().IsDirty(), road.finish);
        EXPECT_EQ(ChangedMark(), road.mark);
        EXPECT_EQ(Label().GetFunctions().empty(), !road.finish);
    }
}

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
