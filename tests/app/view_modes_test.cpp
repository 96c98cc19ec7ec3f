// View > Variable Names and View > Variable Values as a person uses them: every label
// window shows the variables' design texts or their sample values at once, and the View
// menu marks the mode in use and the bars that are shown.
#include "DesignerUser.h"
#include "LabelBuilder.h"

#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int kVariableNamesId = 165, kVariableValuesId = 166;
constexpr int kToolBoxId = 109, kTextBarId = 150, kAlignBarId = 153, kDatabaseBarId = 154;

class ViewModes : public DesignerUser {
protected:
    // A text and a barcode showing prompted values; the barcode is made by the started engine.
    void OpenLabel() {
        StartPastTheOpenWizard();
        LabelBuilder b(2);
        b.Show(b.Prompt("Code", "C-1", 6));
        b.ShowBarcode(b.Prompt("Item", "ITEM-7", 6), kCode128);
        ASSERT_TRUE(b.Save(dir_.file("modes.lbl")));
        OpenThroughDialog(dir_.file("modes.lbl"));
        ASSERT_NE(View(), nullptr);
    }
    // The contents the label's text and barcode show, text first.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const ObjectState& object : Objects()) shown.push_back(object.contents);
        if (Objects().size() == 2 && Objects()[0].kind == TObject::KindBarcode) std::swap(shown[0], shown[1]);
        return shown;
    }
    // The View menu as it opens: its entries that carry a mark, by command.
    std::vector<int> Marked() {
        std::vector<int> marked;
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* menu = top->menu(); menu && top->text().remove('&') == "View") {
                emit menu->aboutToShow();
                for (QAction* item : menu->actions())
                    if (item->isCheckable() && item->isChecked()) marked.push_back(item->data().toInt());
            }
        return marked;
    }
    // The View menu opened on the frame, as a picture.
    void GrabViewMenu(const std::string& name) {
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* menu = top->menu(); menu && top->text().remove('&') == "View") {
                emit menu->aboutToShow();
                menu->popup(Frame().mapToGlobal(QPoint(0, 0)));
                QApplication::processEvents();
                SaveGrab(*menu, "app", name);
                menu->hide();
            }
    }
};

TEST_F(ViewModes, NamesAndValuesShowAtOnceAndTheMenuMarksThem) {
    OpenLabel();
    const std::vector<int> bars{kToolBoxId, kTextBarId, kAlignBarId, kDatabaseBarId};
    struct Step {
        int command;
        std::vector<std::string> shown;
        const char* name;
    } steps[] = {
        {kVariableValuesId, {"C-1", "ITEM-7"}, "values"},
        // Back in Variable Names each object shows the contents it was designed with, which
        // is what a save writes.
        {kVariableNamesId, {"x", "0"}, "names"},
        {kVariableValuesId, {"C-1", "ITEM-7"}, "values_again"},
    };
    for (const Step& step : steps) {
        Choose(step.command);
        EXPECT_EQ(Shown(), step.shown) << step.name;
        std::vector<int> marked{step.command};
        marked.insert(marked.end(), bars.begin(), bars.end());
        EXPECT_EQ(Marked(), marked) << step.name;
        Grab((std::string("view_modes_") + step.name).c_str());
        GrabViewMenu(std::string("view_modes_menu_") + step.name);
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
