// The dialogs label editing runs, as the designer registers them.
#include "dialogs/designer/TDesignerDialogs.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "label/TGraphics.h"
#include "label/TLabel.h"

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedModalDriver;
using testing_support::SelectInFileDialog;

// Points the desktop's picture folder at the test pictures for one test and puts the old folder
// back afterwards. The test cancels and then accepts the picture dialog that InsertObject opens,
// with a driver installed beforehand to work it. The outcome is read from the label's objects.
class DesignerDialogsTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        savedFolder_ = DeskTop().PictureDir;
        DeskTop().PictureDir = testing_support::TestDataFolder() + "/pictures";
    }
    void TearDown() override {
        DeskTop().PictureDir = savedFolder_;
        DesignerDialogTest::TearDown();
    }

private:
    std::string savedFolder_;
};

TEST_F(DesignerDialogsTest, APictureChosenInThePictureDialogIsInsertedAndCancelInsertsNothing) {
    const std::string chosen = testing_support::TestDataFolder() + "/pictures/colours24.bmp";
    // Cancel goes first because both rounds share one label: the count has to be 0 after it and 1
    // after the accepted round.
    for (const bool accept : {false, true}) {
        ScopedModalDriver driver([&](QDialog& running) {
            auto& dialog = dynamic_cast<QFileDialog&>(running);
            if (!accept) {
                running.reject();
                return;
            }
            SelectInFileDialog(dialog, QString::fromStdString(chosen));
            SaveGrab(running, "designer_dialogs", "picture_open_dialog");
            running.accept();
        });
        // InsertObject returns 0 for a cancelled dialog too, so only the object count tells the
        // two rounds apart.
        ASSERT_EQ(label->InsertObject(TObject::KindPicture, {100, 100}, false, false, 0), 0);
        ASSERT_EQ(Count(), accept ? 1u : 0u);
    }
    const auto* picture = dynamic_cast<const TGraphics*>(label->GetObjects()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->FileName, chosen);
    EXPECT_EQ(DeskTop().PictureDir, testing_support::TestDataFolder() + "/pictures");
}
