// The align bar on a real label view: its buttons follow the selection, and a press
// aligns against the selection or, with Ctrl held, the label.
#include "workspace/TAlignControlBar.h"

#include "BarTestSupport.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "documents/TDocument.h"
#include "label/TRectangle.h"
#include "workspace/TFlatButtonGadget.h"

#include <QApplication>
#include <QTest>

using testing_support::SaveGrab;

namespace {

// The bar has no parent widget and is given the address of Frame, so the fixture owns it: built
// after the base SetUp, destroyed before the base TearDown closes the documents.
class AlignBarTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        Bar = std::make_unique<TAlignControlBar>(TAlignControlBar::WindowId, "Align", &Frame, nullptr, true, QFont());
        Bar->Layout(1);
        Bar->show();
    }
    void TearDown() override {
        Bar.reset();
        BarTest::TearDown();
    }
    TRectangle* AddBox(int x, int y) {
        auto* box = new TRectangle(&Label(), Label().IncLastObjectId(), x, y, 500, 300, false, false);
        Label().AddObject(box, false);
        return box;
    }
    // The idle pass over the eight buttons in bar order, as the frame routes them.
    std::vector<bool> IdlePass() {
        std::vector<bool> enabled;
        for (TFlatButtonGadget* button : Bar->findChildren<TFlatButtonGadget*>()) {
            TCommandEnabler enabler(button->GetId());
            if (button->GetId() == TAlignControlBar::CmAlignFirst)
                Bar->CeAlignRefresh(enabler);
            else
                Bar->CeAlign(enabler);
            button->setEnabled(enabler.IsEnabled());
            enabled.push_back(enabler.IsEnabled());
        }
        return enabled;
    }
    // A disabled button ignores the click, and the enabled state is the one left by the last
    // IdlePass, so run that after a change of selection and before pressing.
    void Press(int id, Qt::KeyboardModifiers modifiers = {}) {
        for (TFlatButtonGadget* button : Bar->findChildren<TFlatButtonGadget*>())
            if (button->GetId() == id) QTest::mouseClick(button, Qt::LeftButton, modifiers);
        QApplication::processEvents();
    }

    std::unique_ptr<TAlignControlBar> Bar;
};

TEST_F(AlignBarTest, TheButtonsFollowTheSelection) {
    TRectangle* box = AddBox(1000, 1000);
    EXPECT_EQ(IdlePass(), std::vector<bool>(8, false));
    Label().SelectObject(box, true);
    EXPECT_EQ(IdlePass(), std::vector<bool>(8, true));
    SaveGrab(*Bar, "workspace", "align-bar");
    // The box is still selected here, so the buttons go off because of the missing view alone.
    Frame.View = nullptr;
    EXPECT_EQ(IdlePass(), std::vector<bool>(8, false)) << "no active view";

    // One object spread evenly stays where it is.
    Frame.View = View;
    // The pass above left the buttons disabled; without this one the two presses would do nothing
    // and the check would pass for the wrong reason.
    IdlePass();
    Press(176);
    Press(177);
    EXPECT_EQ(box->Rect, TRect(1000, 1000, 1500, 1300));
}

TEST_F(AlignBarTest, CtrlAlignsToTheLabelInsteadOfTheSelection) {
    TRectangle* a = AddBox(1000, 1000);
    TRectangle* b = AddBox(2000, 1600);
    Label().SelectObject(a, true);
    Label().SelectObject(b, true);
    IdlePass();
    // Against the selection the outermost left edge counts: boxes at 1000 and 2000 both end at
    // 1000. With Ctrl both go to 0, the label's edge.
    Press(173);
    EXPECT_EQ(a->Rect.left, 1000);
    EXPECT_EQ(b->Rect.left, 1000);
    EXPECT_TRUE(Manager.GetCurrentDoc()->IsDirty());
    Press(173, Qt::ControlModifier);
    EXPECT_EQ(a->Rect.left, 0);
    EXPECT_EQ(b->Rect.left, 0);
    EXPECT_EQ(a->Rect.top, 1000) << "only the left edges move";
}

TEST_F(AlignBarTest, EachButtonHasItsFlagsAndTheBarItsDockingPlace) {
    // Each id has one bit of its own, but not in id order: 171 gives 4 and 172 gives 2.
    const int flags[] = {1, 4, 2, 16, 64, 32, 128, 8};
    for (int id = 170; id <= 177; ++id) EXPECT_EQ(TAlignControlBar::AlignFlags(id), flags[id - 170]) << id;
    const int positions[][2] = {{0, 2}, {1, 3}, {2, 3}, {3, 2}, {4, 2}};
    for (const auto& [location, position] : positions) {
        // Entry 3 of the desk top is this bar's own; locations 1 and 2 lead to position 3, the
        // others here to 2.
        DeskTop().ControlBars[3].Location = location;
        EXPECT_EQ(Bar->GetDockPosition(), position) << location;
    }
}

}  // namespace
