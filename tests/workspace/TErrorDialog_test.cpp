/*
 * Builds error dialogs from a list of message pages and drives them through their buttons and
 * command methods, reading back the page text, the current page and the enabled buttons. Pages
 * count from 0 in the order given, and the button for a direction goes grey at that end. A help
 * topic of 0 turns the Help button off, and a language module passed last supplies the title and
 * captions.
 */
#include "workspace/TErrorDialog.h"

#include "services/TLanguageModule.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(TErrorDialog, OnePageDisablesPaging) {
    TErrorDialog dialog(nullptr, {"Only message"}, 0);
    EXPECT_EQ(dialog.MessageText()->text(), "Only message");
    EXPECT_FALSE(dialog.Button(TErrorDialog::IDC_NEXT)->isEnabled());
    EXPECT_FALSE(dialog.Button(TErrorDialog::IDC_PREVIOUS)->isEnabled());
    EXPECT_FALSE(dialog.Button(TErrorDialog::IDC_HELP)->isEnabled());  // no help topic
}

// Three pages have the indices 0 to 2: two Next clicks reach 2, CmNext stays there, and one
// Previous click plus CmPrevious lead back to 0.
TEST(TErrorDialog, PagesForwardToTheLastThenBack) {
    TErrorDialog dialog(nullptr, {"main\r\ndetail", "second entry", "first entry"}, 1063);
    dialog.show();
    EXPECT_TRUE(dialog.Button(TErrorDialog::IDC_HELP)->isEnabled());
    EXPECT_TRUE(dialog.Button(TErrorDialog::IDC_NEXT)->isEnabled());
    dialog.Button(TErrorDialog::IDC_NEXT)->click();
    EXPECT_EQ(dialog.MessageText()->text(), "second entry");
    EXPECT_TRUE(dialog.Button(TErrorDialog::IDC_PREVIOUS)->isEnabled());
    dialog.Button(TErrorDialog::IDC_NEXT)->click();
    EXPECT_EQ(dialog.CurrentPage(), 2);
    EXPECT_EQ(dialog.MessageText()->text(), "first entry");
    EXPECT_FALSE(dialog.Button(TErrorDialog::IDC_NEXT)->isEnabled());
    // Pending events are handled before the focus is read; OK must hold it now that the clicked
    // Next button is disabled.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dialog.Button(TErrorDialog::IDC_OK));
    dialog.CmNext();  // nothing beyond the last page
    EXPECT_EQ(dialog.CurrentPage(), 2);
    dialog.Button(TErrorDialog::IDC_PREVIOUS)->click();
    EXPECT_EQ(dialog.MessageText()->text(), "second entry");
    dialog.CmPrevious();
    EXPECT_EQ(dialog.CurrentPage(), 0);
    EXPECT_FALSE(dialog.Button(TErrorDialog::IDC_PREVIOUS)->isEnabled());
    dialog.CmHelp();  // nobody at the screen: help starts nothing
}

TEST(TErrorDialog, TextsComeFromTheLanguageModule) {
    // Entry 0 is the title, 102 Next and 1 OK; Previous has no entry and so keeps its English
    // caption.
    auto module = TLanguageModule::FromText("T", "D23.0\tFehler\nD23.102\t&Weiter >\nD23.1\tGut\n");
    TErrorDialog dialog(nullptr, {"Café in 東京"}, 0, TErrorDialog::ResourceId, module.get());
    EXPECT_EQ(dialog.windowTitle(), "Fehler");
    EXPECT_EQ(dialog.Button(TErrorDialog::IDC_NEXT)->text(), "&Weiter >");
    EXPECT_EQ(dialog.Button(TErrorDialog::IDC_OK)->text(), "Gut");
    EXPECT_EQ(dialog.Button(TErrorDialog::IDC_PREVIOUS)->text(), "< &Previous");
    EXPECT_EQ(dialog.MessageText()->text(), QString::fromUtf8("Café in 東京")) << "a message's page, as written";
}

}  // namespace
