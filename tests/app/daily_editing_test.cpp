// Editing a label as a person does day to day: dialogs left with Cancel, a font name
// typed into the text bar, and the selection after a test run.
#include "DesignerUser.h"

#include "workspace/TODComboGadget.h"
#include "workspace/TTextControlBar.h"
#include "workspace/TVariablesWindow.h"

#include <QFileDialog>
#include <QTreeWidget>

#include <cstdio>
#include <map>

namespace {

constexpr int kUndoId = 24321;

class DailyEditing : public DesignerUser {
protected:
    // A new label on the "PDF" printer with the text "HELLO" placed and selected.
    void PlaceHello() {
        StartPastTheOpenWizard();
        {
            ScopedDialogDriver driver(
                [](TDialog& d) { testing_support::ClickButton(d.GetControl(TWizzard::FinishId)); });
            Choose(vordDocManager::CmFileNewId);
        }
        ASSERT_NE(View(), nullptr);
        ScopedDialogDriver driver([](TDialog& d) {
            TypeInto(d.GetControl(TTextDialog::ContentsId), "HELLO");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(204, vordView::ModeTextTool, TPoint(10 * kMm, 10 * kMm));
        ASSERT_NE(Only<TText>(), nullptr);
    }
    QPoint TextCentre() {
        const TRect r = Only<TText>()->GetRect();
        return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

// A click on the selected text and its dialog left with Cancel change nothing, and leave
// nothing to undo but the text's placing.
TEST_F(DailyEditing, ACancelledDialogLeavesNoUndoStep) {
    PlaceHello();
    ASSERT_EQ(Label().GetUndoCount(), 1);
    Click(TextCentre());
    EXPECT_EQ(Label().GetUndoCount(), 1) << "a click that moved nothing";
    int shown = 0;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            ++shown;
            ASSERT_NE(dynamic_cast<TTextDialog*>(&d), nullptr);
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        DoubleClick(TextCentre());
        BackToFrame();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Label().GetUndoCount(), 1) << "the dialog's Cancel";
    Choose(kUndoId);
    EXPECT_EQ(Only<TText>(), nullptr) << "the one undo takes the text away";
    Grab("cancelled_dialog_undone");
}

// A face name typed into the text bar's name list is that face, in the default
// character set: the list does not complete it to one of its script entries.
TEST_F(DailyEditing, AFaceNameTypedInTheTextBarIsTakenAsTyped) {
    PlaceHello();
    auto* bar = dynamic_cast<TTextControlBar*>(Frame().ControlBars[0]);
    ASSERT_NE(bar, nullptr);
    TODComboGadget& names = bar->GetNameList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return names.isEnabled() && names.count() > 0; }));
    ASSERT_GE(names.findText("DejaVu Serif (Western)"), 0) << "the face is listed by script";
    TypeInto(names.lineEdit(), "DejaVu Serif");
    EXPECT_EQ(names.lineEdit()->text().toStdString(), "DejaVu Serif") << "nothing completed";
    SaveGrab(*bar, "app", "text_bar_face_typed");
    QTest::keyClick(names.lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    const TText* text = Only<TText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->LogFont.lfFaceName), "DejaVu Serif");
    EXPECT_EQ(text->LogFont.lfCharSet, ANSI_CHARSET);
    Grab("face_typed");
}

// The variables window lists each variable by what it is: the one that keeps a fixed
// text's contents as a fixed value, the one a text asks for when printing as prompted.
TEST_F(DailyEditing, TheVariablesWindowListsAFixedTextsVariableAsAFixedValue) {
    PlaceHello();
    {
        ScopedDialogDriver driver([](TDialog& d) {
            testing_support::ClickButton(d.GetControl(TVarSourcePages::VariableId));
            testing_support::ClickButton(d.GetControl(TWizzard::NextId));
            testing_support::ClickButton(d.GetControl(TVarSourcePages::PromptKindId));
            testing_support::ClickButton(d.GetControl(TWizzard::NextId));
            TypeInto(d.GetControl(TVarSourcePages::PromptTextId), "Price");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(204, vordView::ModeTextTool, TPoint(10 * kMm, 30 * kMm));
    }
    TText* prompted = nullptr;
    for (TObject* object : Label().GetObjects())
        if (object->Var) prompted = static_cast<TText*>(object);
    ASSERT_NE(prompted, nullptr);
    const TRect r = prompted->GetRect();
    const QPoint centre = At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(View()->MakePopupMenu(TPoint(centre.x(), centre.y())));
    ASSERT_TRUE(View()->DispatchCommand(408));
    QApplication::processEvents();
    TVariablesWindow* window = Frame().GetVariablesWindow();
    ASSERT_NE(window, nullptr);
    std::map<std::string, std::string> kinds;
    for (int i = 0; i < window->GetList().topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = window->GetList().topLevelItem(i);
        kinds[row->text(0).left(6).toStdString()] = row->text(1).toStdString();
    }
    EXPECT_EQ(kinds, (std::map<std::string, std::string>{{"FixedV", "Fixed value"}, {"Prompt", "Prompted"}}));
    SaveGrab(*window, "app", "variables_window_kinds");
}

// Save As into a folder that nobody may write in: the message names the file and why it
// cannot be written, and the save dialog comes again, where another folder is chosen.
TEST_F(DailyEditing, SaveAsIntoAFolderThatCannotBeWrittenSaysWhyAndAsksAgain) {
    // A folder of the system that refuses new files, also to the superuser.
    const std::string locked = "/sys/shelf.lbl";
    if (FILE* probe = std::fopen(locked.c_str(), "w+")) {
        std::fclose(probe);
        std::remove(locked.c_str());
        GTEST_SKIP() << "/sys takes files here";
    }
    PlaceHello();
    // The folder as chosen in the dialog's "Look in", then the name typed.
    const std::vector<std::string> folders{"/sys", dir_.path()};
    size_t shown = 0;
    {
        ScopedModalDriver driver([&](QDialog& dialog) {
            ASSERT_LT(shown, folders.size());
            auto* files = dynamic_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            files->setDirectory(QString::fromStdString(folders[shown]));
            TypeFileName(dialog, "shelf.lbl");
            SaveGrab(dialog, "app", "save_as_" + std::to_string(++shown));
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileSaveAsId);
    }
    EXPECT_EQ(shown, 2u) << "the dialog comes again";
    ASSERT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_NE(Messages[0].find("cannot be written there"), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find(locked + ": Permission denied"), std::string::npos) << Messages[0];
    EXPECT_TRUE(fs::exists(dir_.file("shelf.lbl")));
    EXPECT_EQ(App->GetClient()->GetActiveChild()->windowTitle(), "shelf.lbl");
    Grab("saved_after_refusal");
}

}  // namespace
