/*
 * Runs a file-open dialog with a preview area over small text fixtures in a temporary folder. A
 * subclass replaces the step that reads a file, so the tests can follow when the base class reads,
 * shows and clears the three texts and the picture. Selections reach the dialog through the file
 * dialog of a modal run or through direct SetControls calls without one. Results are read back
 * from the labels, from a grab of the picture frame and from the data record that the dialog
 * shares with its caller.
 */
#include "controls/widgets/TPreviewOpenDialog.h"

#include "platform/TModule.h"
#include "platform/message_service.h"
#include "platform/window_ids.h"

#include "DialogDriver.h"
#include "PixelAreas.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using testing_support::SaveGrab;
using testing_support::SelectInFileDialog;
using testing_support::ScopedModalDriver;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The tests find the controls by these numbers: 101 is the check box that switches the preview,
// 102, 103 and 105 take the three texts in that order, and 104 is the frame in which the picture
// is drawn.
constexpr const char* kTemplates =
    "DIALOG PREVIEW 5 0 0 90 150 WS_CHILD|DS_SETFONT - 8 MS Sans Serif\n"
    "0x80 101 BS_AUTOCHECKBOX|WS_VISIBLE|WS_TABSTOP 0 4 4 80 10 @\n"
    "0x82 102 SS_LEFT|WS_VISIBLE 0 4 18 80 8 -\n"
    "0x82 103 SS_LEFT|WS_VISIBLE 0 4 28 80 8 -\n"
    "0x82 104 SS_OWNERDRAW|WS_VISIBLE 0 4 40 60 60 -\n"
    "0x82 105 SS_LEFT|WS_VISIBLE 0 4 104 80 8 -\n"
    "END\n";

// Reads a preview fixture: three lines of text, then the picture's width and height.
class FixturePreviewDialog : public TPreviewOpenDialog {
public:
    using TPreviewOpenDialog::TPreviewOpenDialog;

    void ReadPreviewInfo(const char* path) override {
        ++reads;
        std::ifstream in(path);
        for (std::string& text : PreviewText) std::getline(in, text);
        // Both start at 0 because a failed read of the width leaves the height untouched.
        int w = 0, h = 0;
        in >> w >> h;
        // A width or height of 0 gives a null QImage, on which fill does nothing.
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
        PreviewPicture = TDib::FromImage(picture);
    }
    const std::array<std::string, 3>& Texts() const { return PreviewText; }
    bool HasPicture() const { return PreviewPicture != nullptr; }
    QWidget* Control(int id) const { return platform::FindWindowById(this, id); }
    // Only for the ids of labels (102, 103, 105): for another kind of control the cast gives null.
    QString Text(int id) const { return qobject_cast<QLabel*>(Control(id))->text(); }

    // Lets a test tell a selection that was read from one that was passed over.
    int reads = 0;
};

class PreviewOpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The "40 x 30" of the second line is only text for label 103; the size of the picture
        // comes from the numbers in the fourth line.
        WriteFile(dir_.file("small.lbl"), "Small label\n40 x 30\nfirst\n40 30\n");
        WriteFile(dir_.file("wide.lbl"), "Wide label\n200 x 100\nsecond\n200 100\n");
        data_.Filter = "Labels|*.lbl|";
        data_.InitialDir = dir_.path();
    }

    TempDir dir_;
    std::unique_ptr<TModule> module_ = TModule::FromText("PREVIEW.dll", "DPREVIEW.101\t&Preview\n", kTemplates);
    TOpenSaveDialog::TData data_;
};

// Looks for the colour that ReadPreviewInfo fills its pictures with, so the result is empty when
// no picture was drawn.
QRect blueArea(const QImage& image) { return pixel_areas::AreaOf(image, qRgb(0, 0, 255)); }

TEST_F(PreviewOpenDialogTest, TheSelectionIsPreviewedAndThePictureFitsTheFrame) {
    FixturePreviewDialog dialog(nullptr, data_, TResId("PREVIEW"), "Open label", module_.get(), 1);
    const QString small = QString::fromStdString(dir_.file("small.lbl"));
    const QString wide = QString::fromStdString(dir_.file("wide.lbl"));
    QRect smallDrawn, wideDrawn;
    ScopedModalDriver driver([&](QDialog& running) {
        // A square of 100 pixels makes the expected rectangles below easy to work out.
        dialog.Control(104)->resize(100, 100);
        SelectInFileDialog(dialog, small);
        EXPECT_EQ(dialog.Text(102), "Small label");
        EXPECT_EQ(dialog.Text(103), "40 x 30");
        EXPECT_EQ(dialog.Text(105), "first");
        smallDrawn = blueArea(dialog.Control(104)->grab().toImage());
        SelectInFileDialog(dialog, wide);
        wideDrawn = blueArea(dialog.Control(104)->grab().toImage());
        SaveGrab(dialog, "controls", "preview_open_dialog");
        running.accept();
    });
    // The driver's function runs inside this call, so the rectangles are filled in by the time it
    // returns.
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    // A picture smaller than the frame keeps its size and is centred: (100 - 40) / 2 = 30 and (100
    // - 30) / 2 = 35.
    EXPECT_EQ(smallDrawn, QRect(30, 35, 40, 30));
    // 200 x 100 is halved to fit the width, giving 100 x 50, and (100 - 50) / 2 = 25 is left above
    // it.
    EXPECT_EQ(wideDrawn, QRect(0, 25, 100, 50));
    EXPECT_EQ(data_.FileName, wide.toStdString());
}

TEST_F(PreviewOpenDialogTest, TheBoxClearsAtOnceAndReadsTheSelectionAgain) {
    FixturePreviewDialog dialog(nullptr, data_, TResId("PREVIEW"), nullptr, module_.get(), 1);
    ScopedModalDriver driver([&](QDialog&) {
        SelectInFileDialog(dialog, QString::fromStdString(dir_.file("small.lbl")));
        auto* box = qobject_cast<QAbstractButton*>(dialog.Control(101));
        ASSERT_TRUE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        EXPECT_EQ(dialog.GetPreview(), 0);
        EXPECT_EQ(dialog.Texts(), (std::array<std::string, 3>{}));
        EXPECT_FALSE(dialog.HasPicture());
        EXPECT_EQ(dialog.Text(102), "");
        // Moving while off reads nothing.
        const int reads = dialog.reads;
        SelectInFileDialog(dialog, QString::fromStdString(dir_.file("wide.lbl")));
        EXPECT_EQ(dialog.reads, reads);
        // Switching on again reads wide.lbl, which was selected while the box was off, and not
        // small.lbl, the last file read.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        EXPECT_EQ(dialog.GetPreview(), 1);
        EXPECT_EQ(dialog.Text(102), "Wide label");
        EXPECT_TRUE(dialog.HasPicture());
        dialog.reject();
    });
    EXPECT_EQ(dialog.Execute(), platform::IDCANCEL);
    // The box's state is still there after the dialog closed.
    EXPECT_EQ(dialog.GetPreview(), 1);
}

TEST_F(PreviewOpenDialogTest, AFolderOrNothingSelectedClears) {
    FixturePreviewDialog dialog(nullptr, data_, TResId("PREVIEW"), nullptr, module_.get(), 1);
    dialog.SetControls(QString::fromStdString(dir_.file("small.lbl")));
    EXPECT_TRUE(dialog.HasPicture());
    dialog.SetControls(QString::fromStdString(dir_.path()));
    EXPECT_FALSE(dialog.HasPicture());
    EXPECT_EQ(dialog.Text(103), "");
    // Fills the preview again, so that the empty selection after it has something to clear.
    dialog.SetControls(QString::fromStdString(dir_.file("small.lbl")));
    dialog.SetControls({});
    EXPECT_FALSE(dialog.HasPicture());
    EXPECT_EQ(dialog.DisplayHelp(), 1);
}

TEST_F(PreviewOpenDialogTest, APictureWithoutWidthOrHeightDrawsNothing) {
    FixturePreviewDialog dialog(nullptr, data_, TResId("PREVIEW"), nullptr, module_.get(), 1);
    // The two empty lines stand for the second and third text; only the width is 0, the height is
    // 30.
    WriteFile(dir_.file("flat.lbl"), "Flat\n\n\n0 30\n");
    dialog.SetControls(QString::fromStdString(dir_.file("flat.lbl")));
    dialog.Control(104)->resize(100, 100);
    EXPECT_TRUE(blueArea(dialog.Control(104)->grab().toImage()).isEmpty());
    EXPECT_EQ(dialog.Text(102), "Flat");
}

// No driver is installed here, so Execute has to come back by itself, and it does so without
// reading a preview.
TEST_F(PreviewOpenDialogTest, WithNobodyAtTheScreenItIsCancelled) {
    FixturePreviewDialog dialog(nullptr, data_, TResId("PREVIEW"), nullptr, module_.get(), 0);
    EXPECT_EQ(dialog.Execute(), platform::IDCANCEL);
    EXPECT_EQ(dialog.reads, 0);
}

}  // namespace
