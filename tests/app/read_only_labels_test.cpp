// A label whose file is read-only, as a person works on it in the running designer:
// File > Send hands a copy to the mail program and leaves the label one that is saved
// only under another name; File > Save asks for that name, and the label's own file is
// refused there as it is by Save As. The file keeps its bytes and its mode.
#include "DesignerUser.h"
#include "LabelBuilder.h"
#include "workspace/TRuler.h"

#include <QMessageBox>

#include <sys/stat.h>

#include <algorithm>

using testing_support::ReadFile;
using testing_support::ScopedEnvironment;
using testing_support::WriteFile;

namespace {

constexpr char kReadOnlyText[] = "The file is read-only. Save the label under another name.";

class ReadOnlyLabels : public DesignerUser {
protected:
    // The sample label in `name`, read-only, opened through File > Open.
    void OpenReadOnly(const std::string& name) {
        StartPastTheOpenWizard();
        LabelBuilder b(1);
        b.Show(b.Prompt("Lot", "L-1", 6));
        ASSERT_TRUE(b.Save(dir_.file(name)));
        ASSERT_EQ(::chmod(dir_.file(name).c_str(), 0444), 0);
        OpenThroughDialog(dir_.file(name));
        ASSERT_NE(View(), nullptr);
        ASSERT_FALSE(View()->GetDocument().IsWritable());
    }
    // Places a text with the text tool, so that the label has a change to save.
    void AddText() {
        ScopedDialogDriver driver([&](TDialog& d) {
            TypeInto(d.GetControl(TTextDialog::ContentsId), "ADDED");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(204, vordView::ModeTextTool, TPoint(5 * kMm, 15 * kMm));
        ASSERT_TRUE(View()->GetDocument().IsDirty());
    }
    // Runs the command with the first `dialogs` save dialogs answered by `path`, a file
    // of the label's folder, and the question whether to replace it answered yes; how
    // many save dialogs came.
    int SaveUnder(int command, const std::string& path, int dialogs) {
        int shown = 0;
        ScopedModalDriver driver([&](QDialog& dialog) {
            // Asked once more than the test answers, the person cancels.
            if (++shown > dialogs) {
                dialog.reject();
                return;
            }
            // The dialog opens in the label's folder with the label picked: the person
            // clears the pick and types the name.
            dialog.findChild<QAbstractItemView*>("listView")->clearSelection();
            TypeFileName(dialog, fs::path(path).filename().string());
            // The file dialog's own question whether to replace a file there.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            });
            ClickAccept(dialog);
        });
        Choose(command);
        return shown;
    }
    // How far each ruler's zero lies from the label's corner in the view, in pixels.
    std::pair<int, int> RulerZeroFromCorner() {
        vordChild* child = App->GetClient()->GetActiveChild();
        const QPoint corner = At(0, 0);
        const auto zero = [](const TRuler* ruler) {
            for (const TRuler::TTick& tick : ruler->GetTicks())
                if (tick.Number == 0) return tick.Position;
            return -1000000;
        };
        return {zero(child->HorzRuler) - corner.x(), zero(child->VertRuler) - corner.y()};
    }
    long Refusals() const {
        return std::count(Messages.begin(), Messages.end(), std::string("Error: ") + kReadOnlyText);
    }
    static unsigned ModeOf(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }
};

// Save As of a read-only label makes its document again under the new name: the label
// is saved, and nothing else happens; no label setup opens as for a new label.
TEST_F(ReadOnlyLabels, SaveAsUnderANewNameOnlySaves) {
    OpenReadOnly("kept.lbl");
    AddText();
    std::vector<std::string> opened;
    ScopedDialogDriver dialogs([&](TDialog& d) {
        opened.push_back(d.metaObject()->className());
        testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
    });
    const std::string copy = dir_.file("copy.lbl");
    EXPECT_EQ(SaveUnder(vordDocManager::CmFileSaveAsId, copy, 1), 1);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(opened.empty()) << ::testing::PrintToString(opened);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetDocument().GetDocPath(), copy);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_FALSE(View()->GetDocument().IsDirty());
}

// The label made again under its new name keeps its place in the window, and the rulers
// count from its corner there as they do when the new file is opened.
TEST_F(ReadOnlyLabels, AfterSaveAsTheRulersCountAsWhenTheFileIsOpened) {
    OpenReadOnly("kept.lbl");
    Frame().resize(1100, 800);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    AddText();
    const std::string copy = dir_.file("copy.lbl");
    ASSERT_EQ(SaveUnder(vordDocManager::CmFileSaveAsId, copy, 1), 1);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_EQ(View()->GetDocument().GetDocPath(), copy);
    EXPECT_EQ(RulerZeroFromCorner(), std::make_pair(0, 0));
    Grab("rulers_after_save_as");

    Choose(vordDocManager::CmFileCloseId);
    OpenThroughDialog(copy);
    ASSERT_NE(View(), nullptr);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(RulerZeroFromCorner(), std::make_pair(0, 0));
}

TEST_F(ReadOnlyLabels, SendKeepsTheLabelReadOnlyAndItsFileAsItWas) {
    const std::string bin = dir_.file("bin"), sent = dir_.file("sent");
    fs::create_directory(bin);
    WriteFile(bin + "/xdg-email", "#!/bin/sh\necho \"$2\" >> \"" + sent + "\"\n");
    fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    ScopedEnvironment path("PATH", bin);
    OpenReadOnly("locked.lbl");
    const std::string locked = dir_.file("locked.lbl"), bytes = ReadFile(locked);
    AddText();

    Choose(vordApp::CmSendMailId);
    ASSERT_TRUE(fs::exists(sent)) << "the mail program has the copy";
    EXPECT_NE(ReadFile(sent), locked + "\n");
    EXPECT_TRUE(View()->GetDocument().IsDirty());
    EXPECT_FALSE(View()->GetDocument().IsWritable());
    EXPECT_EQ(View()->GetDocument().GetDocPath(), locked);

    // File > Save asks for a name, and the label's own is refused.
    EXPECT_EQ(SaveUnder(vordDocManager::CmFileSaveId, locked, 1), 1);
    EXPECT_EQ(Refusals(), 1) << ::testing::PrintToString(Messages);
    // Save As onto the label's own file is refused.
    SaveUnder(vordDocManager::CmFileSaveAsId, locked, 1);
    EXPECT_EQ(Refusals(), 2) << ::testing::PrintToString(Messages);
    Grab("read_only_after_send");

    EXPECT_EQ(ReadFile(locked), bytes);
    EXPECT_EQ(ModeOf(locked), 0444u);
    EXPECT_TRUE(View()->GetDocument().IsDirty());

    // Another name takes the label, which is then written there.
    const std::string copy = dir_.file("copy.lbl");
    SaveUnder(vordDocManager::CmFileSaveId, copy, 1);
    EXPECT_TRUE(fs::exists(copy)) << ::testing::PrintToString(Messages);
    EXPECT_FALSE(View()->GetDocument().IsDirty());
    EXPECT_EQ(ReadFile(locked), bytes);
}

}  // namespace
