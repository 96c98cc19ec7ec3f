#include "controls/widgets/TBrowseDialog.h"

#include "platform/TEdit.h"
#include "platform/codepage.h"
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

// The edit holds code-page text and the file system UTF-8 names: letters outside ASCII
// survive the way in (the start folder) and the way out (the chosen folder).
TEST_F(BrowseDialogTest, FolderNamesOutsideAsciiGoThroughTheCodePage) {
    const QString base = QString::fromStdString(dir_.path());
    const QString names[] = {QStringLiteral("Étiquettes"), QStringLiteral("Müller")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QString start = base + u'/' + names[i], chosen = start + u'/' + names[1 - i];
        ASSERT_TRUE(QDir().mkpath(chosen));
        edit_.SetText(platform::UnicodeToAnsi(start));
        TBrowseDialog browser(&page_, &edit_, "Folder", nullptr);
        QString started;
        ScopedModalDriver driver([&](QDialog& dialog) {
            started = browser.directory().absolutePath();
            auto* name = browser.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->insert(names[1 - i]);  // as typed: the test keyboard has no such letters
            dialog.accept();
        });
        EXPECT_EQ(browser.Execute(), platform::IDOK);
        EXPECT_EQ(started, start);
        EXPECT_EQ(edit_.text(), chosen);
        EXPECT_EQ(browser.GetFolder(), platform::UnicodeToAnsi(chosen));
    }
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
