// Two label windows as a person works with them, maximised, switched through the
// Window menu: each shows again what it showed, the status bar speaks of the window in
// front, and what is copied in one is pasted on the other's label.
#include "DesignerUser.h"
#include "LabelBuilder.h"

#include "app/vordChild.h"
#include "dialogs/designer/TDimensionsDialog.h"
#include "documents/vordDocManager.h"
#include "workspace/TBmpMenu.h"
#include "workspace/TUnitButton.h"
#include "workspace/TVordStatusBar.h"

namespace {

// The Window menu's entries of the open windows, in their order.
constexpr int kFirstWindowEntry = 0xFF01;

class LabelWindows : public DesignerUser {
protected:
    // Two labels opened maximised, the first while the frame was smaller; the second is
    // in front. The first is an A4 label with a text far from its top-left corner, at
    // (120 mm, 200 mm), the second a 40 x 20 mm label with a text at its corner.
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
            TObject* text = b.Label().GetObjects()[0];
            if (name == std::string("first")) {
                text->Rect = text->Rect.OffsetBy(120 * kMm - text->Rect.left, 200 * kMm - text->Rect.top);
                text->SetupUnits();
            } else {
                b.Label().Settings.LabelSizeX = 40 * kMm;
                b.Label().Settings.LabelSizeY = 20 * kMm;
            }
            // Stored as the designer stores it: the text at the size its value takes.
            b.Label().UpdateVariableValues(nullptr, true, true);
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
    // Selects the label's one text with a click.
    void SelectText() {
        const TRect r = Only<TText>()->GetRect();
        Click(At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_EQ(Label().GetSelection().size(), 1u);
    }

    vordChild* first_ = nullptr;
    vordChild* second_ = nullptr;
    TPoint firstCentre_;
};

// Page view shows the label's dimensions in a read-only panel inside the label window,
// at the corner of its view, and leaving page view hides it.
TEST_F(LabelWindows, PageViewShowsTheDimensionsPanelInsideTheLabelWindow) {
    OpenTwoLabels();
    vordChild* child = App->GetClient()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(!child->Dimensions || !child->Dimensions->isVisible());
    Choose(vordView::CmPageViewId);
    ASSERT_NE(child->Dimensions, nullptr);
    TDimensionsDialog& panel = *child->Dimensions;
    EXPECT_FALSE(panel.isWindow()) << "a panel of the label window, no window of its own";
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.isEnabled()) << "it only shows the dimensions";
    EXPECT_EQ(panel.mapTo(child, QPoint(0, 0)), View()->mapTo(child, QPoint(0, 0)));
    EXPECT_EQ(panel.GetValues().WebY, 1);
    SaveGrab(Frame(), "app", "page_view_dimensions_panel");
    Choose(vordView::CmPageViewId);
    EXPECT_FALSE(panel.isVisible());
}

// A stock's dimensions panel shows the lengths in the unit its rulers count in: a click on
// the unit button turns both.
TEST_F(LabelWindows, AStocksDimensionsPanelFollowsTheRulersUnit) {
    StartPastTheOpenWizard();
    dynamic_cast<vordDocManager&>(*App->GetDocManager()).CmFileNewStock();
    vordChild* child = App->GetClient()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->Dimensions, nullptr);
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(child->UnitButton, Qt::LeftButton);
        SCOPED_TRACE(child->UnitButton->text().toStdString());
        EXPECT_EQ(child->Dimensions->GetValues().LabelSizeX.unit, child->GetUnit());
        EXPECT_EQ(child->Dimensions->GetValues().GapY.unit, child->GetUnit());
        if (click == 0) SaveGrab(Frame(), "app", "stock_panel_follows_the_unit");
    }
}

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
    SelectText();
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

// Edit > Paste puts what Edit > Copy took a little beyond its place, on the label it
// was copied from, and as far back as it must go to lie on a smaller label.
TEST_F(LabelWindows, APasteKeepsTheObjectsOnTheLabel) {
    constexpr int kCopyId = 24323, kPasteId = 24324;
    OpenTwoLabels();
    ToWindow(first_);
    SelectText();
    const TRect copied = Only<TText>()->GetRect();
    Choose(kCopyId);
    Choose(kPasteId);
    ASSERT_EQ(Label().GetObjects().size(), 2u);
    const TRect pastedHere = Label().GetSelection()[0]->GetRect();
    EXPECT_EQ(pastedHere.TopLeft(), TPoint(copied.left + 2 * kMm, copied.top + 2 * kMm)) << "the copy's place, 2 mm on";

    ToWindow(second_);
    ASSERT_EQ(Label().GetObjects().size(), 1u);
    Choose(kPasteId);
    ASSERT_EQ(Label().GetObjects().size(), 2u);
    const TRect r = Label().GetSelection()[0]->GetRect();
    EXPECT_EQ(r.Size(), copied.Size());
    EXPECT_EQ(r.right, Label().Settings.LabelSizeX) << "as far right as the label reaches";
    EXPECT_EQ(r.bottom, Label().Settings.LabelSizeY);
    Grab("windows_pasted_on_smaller_label");
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace

namespace {

// After Window > Tile a label opened again is placed within the workspace, its title bar's
// buttons in reach: the workspace places a window for the size it has before it grows.
TEST_F(LabelWindows, ALabelOpenedAfterTileStaysWithinTheWorkspace) {
    OpenTwoLabels();
    Choose(vordClient::CmTileChildrenId);
    const QRect area = App->GetClient()->viewport()->rect();
    for (vordChild* child : App->GetClient()->GetChildren()) ASSERT_TRUE(area.contains(child->geometry())) << "tiled";
    // The right one goes and comes again.
    vordChild* right = first_->x() > second_->x() ? first_ : second_;
    const std::string name = right == first_ ? "first.lbl" : "second.lbl";
    ToWindow(right);
    Choose(vordDocManager::CmFileCloseId);
    OpenThroughDialog(dir_.file(name));
    vordChild* again = App->GetClient()->GetActiveChild();
    ASSERT_NE(again, nullptr);
    const QRect placed = again->geometry();
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                       << placed.height() << " in " << area.width() << "x" << area.height();
    Grab("windows_after_tile");
}

}  // namespace

namespace {

// The Window menu names each label window by its file's name as written, letters beyond
// the labels' code page and an "&" included, and draws that name.
TEST_F(LabelWindows, TheWindowMenuShowsEachFileNameAsWritten) {
    {
        ScopedDialogDriver driver([&](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartInteractive();
    }
    const std::vector<std::string> names = {"Größe-東京.lbl", "Tom &Jerry.lbl"};
    for (const std::string& name : names) {
        LabelBuilder b(1);
        ASSERT_TRUE(b.Save(dir_.file(name)));
        OpenThroughDialog(dir_.file(name));
    }
    std::vector<std::string> entries, drawn;
    for (int id : {kFirstWindowEntry, kFirstWindowEntry + 1}) {
        QAction* entry = MenuItem(id);
        ASSERT_NE(entry, nullptr);
        entries.push_back(entry->text().toStdString());
        const TBmpMenuItem* record = Frame().GetBmpMenu().Find(entry);
        ASSERT_NE(record, nullptr);
        drawn.push_back(record->Text.toStdString());
    }
    const std::vector<std::string> expected = {"&1 Größe-東京.lbl", "&2 Tom &&Jerry.lbl"};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(drawn, expected);
    Grab("windows_named_as_written");
}

}  // namespace
