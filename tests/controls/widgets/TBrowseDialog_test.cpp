#include "controls/widgets/TBrowseDialog.h"

#include "platform/TEdit.h"
#include "platform/message_service.h"

#include "DialogDriver.h"
#include "TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::ScopedModalDriver;
using testing_support::TempDir;

namespace {

class BrowseDialogTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_.file("LABELS/OLD")); }

    TempDir dir_;
    QWidget page_;
    TEdit edit_{&page_, 700, "", 0, 0, 200, 20, 256};
};

TEST_F(BrowseDialogTest, ItStartsAtTheEditsFolderAndWritesTheChoiceWithoutTrailingSlash) {
    edit_.SetText(dir_.file("LABELS") + "/");
    TBrowseDialog browser(&page_, &edit_, "Folder", nullptr);
    QString started;
    ScopedModalDriver driver([&](QDialog& dialog) {
        started = browser.directory().absolutePath();
        auto* name = browser.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "OLD");
        testing_support::SaveGrab(dialog, "controls", "browse_dialog");
        dialog.accept();
    });
    EXPECT_EQ(browser.Execute(), platform::IDOK);
    EXPECT_EQ(started.toStdString(), dir_.file("LABELS"));
    EXPECT_EQ(edit_.GetText(), dir_.file("LABELS/OLD"));
}

TEST_F(BrowseDialogTest, AnEmptyEditStartsAtTheWorkingDirectory) {
    TBrowseDialog browser(&page_, &edit_, nullptr, nullptr);
    EXPECT_EQ(browser.GetFolder(), QDir::currentPath().toStdString());
    EXPECT_EQ(browser.directory().absolutePath(), QDir::currentPath());
}

TEST_F(BrowseDialogTest, CancelKeepsTheEdit) {
    edit_.SetText(dir_.file("LABELS"));
    TBrowseDialog browser(&page_, &edit_, nullptr, nullptr);
    ScopedModalDriver driver([&](QDialog& dialog) {
        browser.selectFile(QString::fromStdString(dir_.file("LABELS/OLD")));
        dialog.reject();
    });
    EXPECT_EQ(browser.Execute(), platform::IDCANCEL);
    EXPECT_EQ(edit_.GetText(), dir_.file("LABELS"));
}

}  // namespace
