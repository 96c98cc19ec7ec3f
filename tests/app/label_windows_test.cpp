// Two label windows as a person works with them, maximised, switched through the
// Window menu: each shows again what it showed, and the status bar speaks of the
// window in front.
#include "DesignerUser.h"
#include "LabelBuilder.h"

#include "workspace/TVordStatusBar.h"

namespace {

// The Window menu's entries of the open windows, in their order.
constexpr int kFirstWindowEntry = 0xFF01;

class LabelWindows : public DesignerUser {
protected:
    // Two labels, each a text on an A4 page, opened maximised, the first while the frame
    // was smaller; the second is in front.
    void OpenTwoLabels() {
        {
            ScopedDialogDriver driver(
                [&](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
            StartInteractive();
            Frame().resize(700, 500);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
        }
        for (const char* name : {"first", "second"}) {
            LabelBuilder b(1);
            b.Show(b.Prompt("Code", name, 8));
            ASSERT_TRUE(b.Save(dir_.file(std::string(name) + ".lbl")));
        }
        OpenThroughDialog(dir_.file("first.lbl"));
        first_ = App->GetClient()->GetActiveChild();
        ASSERT_NE(first_, nullptr);
        first_->showMaximized();
        Frame().resize(1100, 800);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        firstCentre_ = Centre();
        Grab("windows_first_opened");
        OpenThroughDialog(dir_.file("second.lbl"));
        second_ = App->GetClient()->GetActiveChild();
        ASSERT_NE(second_, first_);
        ASSERT_TRUE(second_->isMaximized());
    }
    void ToWindow(vordChild* child) {
        Choose(child == first_ ? kFirstWindowEntry : kFirstWindowEntry + 1);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ASSERT_EQ(App->GetClient()->GetActiveChild(), child);
    }
    // The label point in the middle of the active view.
    TPoint Centre() {
        const QSize client = View()->viewport()->size();
        const TPoint origin = View()->GetScrollOrigin();
        return Label().GetScreenScale().DeviceToLabelPoint(origin.x + client.width() / 2,
                                                           origin.y + client.height() / 2);
    }
    std::string Message() { return Frame().StatusBar->GetFieldText(0); }

    vordChild* first_ = nullptr;
    vordChild* second_ = nullptr;
    TPoint firstCentre_;
};

// A label window brought to the front again shows the part of its label it showed,
// centred as before, not a corner of the sheet.
TEST_F(LabelWindows, AWindowBroughtBackShowsWhatItShowed) {
    OpenTwoLabels();
    for (int round = 0; round < 2; ++round) {
        ToWindow(first_);
        EXPECT_TRUE(first_->isMaximized());
        EXPECT_NEAR(Centre().x, firstCentre_.x, PixelUnits() * vordView::ScrollUnit) << round;
        EXPECT_NEAR(Centre().y, firstCentre_.y, PixelUnits() * vordView::ScrollUnit) << round;
        ToWindow(second_);
    }
    ToWindow(first_);
    Grab("windows_first_again");
}

// The status bar's message area shows the selection of the window in front: what the
// other window's selection wrote there goes when that window goes behind.
TEST_F(LabelWindows, TheStatusBarSpeaksOfTheWindowInFront) {
    OpenTwoLabels();
    Click(At(Only<TText>()->GetRect().left + 50, Only<TText>()->GetRect().top + 50));
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    const std::string selected = Message();
    EXPECT_NE(selected.find("Text"), std::string::npos) << selected;
    ToWindow(first_);
    EXPECT_TRUE(Label().GetSelection().empty());
    EXPECT_EQ(Message(), "");
    Grab("windows_status_first");
    ToWindow(second_);
    EXPECT_EQ(Message(), selected);
    Grab("windows_status_second");
}

}  // namespace
