// The start-up choice between a new label, the file dialog and the recent files.
#include "dialogs/designer/TOpenWizard.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "services/TRegProfile.h"
#include "services/application_module.h"
#include "platform/TButton.h"
#include "platform/TListBox.h"
#include "platform/message_service.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;

namespace {

TEST(OpenWizardPaths, LongPathsShowTheDriveTheLastFolderAndTheName) {
    const struct {
        std::string path, shown;
    } cases[] = {
        {"/srv/labels/shipping/orders/01234567.lbl", "/srv/labels/shipping/orders/01234567.lbl"},
        {"/srv/labels/shipping/orders/012345678.lbl", "/.../orders/012345678.lbl"},
        {"C:\\Documents\\Labels\\Customers\\Shipping\\Orders.lbl", "C:\\...\\Shipping\\Orders.lbl"},
        {"C:\\Shipping\\", "C:\\Shipping\\"},
        {"/home/someone/a-rather-long-file-name-of-a-label.lbl", "/.../someone/a-rather-long-file-name-of-a-label.lbl"},
    };
    // The first path is exactly 40 characters long and comes back whole; the second has one more
    // digit, 41, and is shortened. Checking the size here keeps the pair on the two sides of that
    // limit if somebody edits the strings.
    EXPECT_EQ(cases[0].path.size(), 40u);
    // The limit decides whether a path is cut, not how long the result may be: the last case comes
    // back with 51 characters, because the last folder and the name are kept whole.
    for (const auto& c : cases) EXPECT_EQ(TOpenWizard::ShortenPath(c.path), c.shown) << c.path;
}

class OpenWizardTest : public DesignerDialogTest {
protected:
    void WriteRecent(std::initializer_list<const char*> paths) {
        TRegProfile profile("MRU", true, false);
        int i = 0;
        // An empty path still takes its number, so {first, "", deep} becomes MRU0, MRU1 and MRU2
        // with a Count of 3.
        for (const char* path : paths) profile.WriteString(("MRU" + std::to_string(i++)).c_str(), path);
        profile.WriteInt("Count", i);
    }
    // Runs the wizard with `drive` working it; its result.
    int Run(TOpenWizard& wizard, const std::function<void(TOpenWizard&)>& drive) {
        // The driver has to exist before Execute, which does not return until the dialog is
        // closed. The cast to a reference throws if some other dialog turns up, so `drive` is not
        // run on the wrong one.
        ScopedDialogDriver driver([&](TDialog& dialog) { drive(dynamic_cast<TOpenWizard&>(dialog)); });
        return wizard.Execute();
    }
    static QRadioButton* Choice(TOpenWizard& wizard, int id) {
        return qobject_cast<QRadioButton*>(wizard.GetControl(id));
    }
};

TEST_F(OpenWizardTest, WithoutRecentFilesOnlyNewAndOpenAreOfferedAndNewIsChosen) {
    TOpenWizard wizard(nullptr, &ApplicationModule(), GetLanguageModule());
    const int result = Run(wizard, [&](TOpenWizard& w) {
        EXPECT_TRUE(Choice(w, TOpenWizard::NewLabelId)->isChecked());
        EXPECT_FALSE(Choice(w, TOpenWizard::RecentId)->isEnabled());
        EXPECT_FALSE(w.GetControl(TOpenWizard::RecentListId)->isEnabled());
        EXPECT_TRUE(Choice(w, TOpenWizard::OpenFileId)->isEnabled());
        SaveGrab(w, "open_wizard", "no_recent_files");
        QTest::mouseClick(w.GetButton(TWizzard::FinishId), Qt::LeftButton);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(wizard.Choice, TOpenWizard::ChoiceNew);
}

// The entry is taken whole, however long: a path cut short would open another file.
TEST_F(OpenWizardTest, AnEmptyEntryIsSkippedAndADoubleClickOpensTheFileItShows) {
    const std::string deep = "C:\\Documents\\" + std::string(300, 'L') + "\\Shipping\\Orders.lbl";
    WriteRecent({"/srv/labels/first.lbl", "", deep.c_str()});
    TOpenWizard wizard(nullptr, &ApplicationModule(), GetLanguageModule());
    const int result = Run(wizard, [&](TOpenWizard& w) {
        EXPECT_TRUE(Choice(w, TOpenWizard::RecentId)->isChecked());
        auto* list = qobject_cast<QListWidget*>(w.GetControl(TOpenWizard::RecentListId));
        // Three entries were written, yet two rows show: row 1 holds the third entry, so a row
        // number is not an MRU number.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), "C:\\...\\Shipping\\Orders.lbl");
        SaveGrab(w, "open_wizard", "recent_files");
        // Item rectangles are in the viewport's coordinates, so the clicks go to the viewport and
        // not to the list.
        const QRect place = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        // No Finish click follows: the double click alone must end the wizard with IDOK.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(wizard.Choice, TOpenWizard::ChoiceRecent);
    EXPECT_EQ(wizard.ChosenFile, deep);
}

TEST_F(OpenWizardTest, TheOpenChoiceAsksForTheFileDialog) {
    WriteRecent({"/srv/labels/first.lbl"});
    TOpenWizard wizard(nullptr, &ApplicationModule(), GetLanguageModule());
    Run(wizard, [&](TOpenWizard& w) {
        // A click without a position lands in the widget's middle, which can lie beyond a radio
        // button's mark and text; near the left edge it hits the mark.
        QTest::mouseClick(Choice(w, TOpenWizard::OpenFileId), Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(w.GetButton(TWizzard::FinishId), Qt::LeftButton);
    });
    EXPECT_EQ(wizard.Choice, TOpenWizard::ChoiceOpen);
}

}  // namespace
