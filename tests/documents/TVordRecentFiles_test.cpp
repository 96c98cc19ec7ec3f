/*
 * Checks the list of recently used files and the menu entries made from it. Files enter through
 * MoveToTop, are read back by command number through GetMenuText, and show in a menu once
 * RebuildMenu is called for it. A choice travels the other way: a triggered menu item or CmMruFile
 * passes its command id to the handler given to SetMessageHandler. The list is kept in the
 * settings, so each test gets a settings folder of its own, while lists made one after another
 * within a test see the same stored entries.
 */
#include "documents/TVordRecentFiles.h"

#include "TestSupport.h"
#include "services/TRegProfile.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ScopedSettingsFolder;

namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    ScopedSettingsFolder settings;

    // GetCount is the number of places, not of files, so a list of four with two files gives two
    // paths and two empty texts.
    static std::vector<std::string> entries(TVordRecentFiles& files) {
        std::vector<std::string> out;
        for (int i = 0; i < files.GetCount(); ++i) {
            std::string text;
            files.GetMenuText(TVordRecentFiles::FirstCommand + i, text);
            out.push_back(text);
        }
        return out;
    }

    // The File menu's shape: a few commands, a separator, Exit.
    static void fillFileMenu(QMenu& menu) {
        // Each action carries its command id as data, so Exit can be told from the other items
        // without its text.
        for (int id : {24331, 24332, 24333}) menu.addAction(QString::number(id))->setData(id);
        menu.addSeparator();
        menu.addAction("Exit")->setData(TVordRecentFiles::ExitCommand);
    }

    // Item texts, "-" for separators.
    static std::vector<std::string> items(const QMenu& menu) {
        std::vector<std::string> out;
        for (QAction* a : menu.actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return out;
    }
};

TEST_F(RecentFilesTest, KeepsTheMostRecentFirstUpToTheCapacity) {
    TVordRecentFiles files(4);
    for (const char* path : {"/l/a.lbl", "/l/b.lbl", "/l/c.lbl", "/l/d.lbl", "/l/e.lbl"}) files.MoveToTop(path);
    EXPECT_EQ(entries(files), (std::vector<std::string>{"/l/e.lbl", "/l/d.lbl", "/l/c.lbl", "/l/b.lbl"}))
        << "the fifth file pushes the oldest one out";

    // The new spelling replaces the stored one: "/l/c.lbl" leaves index 2 and "/L/C.LBL" stands at
    // index 0, with the two entries before it moved down.
    files.MoveToTop("/L/C.LBL");
    EXPECT_EQ(entries(files), (std::vector<std::string>{"/L/C.LBL", "/l/e.lbl", "/l/d.lbl", "/l/b.lbl"}))
        << "a file already listed moves to the top without a duplicate, compared without case";
    // Indexes count from 0 at the most recent file, and -1 means that the path is not listed.
    EXPECT_EQ(files.FindEntry("/l/d.LBL"), 2);
    EXPECT_EQ(files.FindEntry("/l/x.lbl"), -1);
}

TEST_F(RecentFilesTest, TheListLivesInTheRegistryProfile) {
    {
        // This list is gone before the profile is read, so what is found there was really stored.
        TVordRecentFiles files(4);
        files.MoveToTop("/l/a.lbl");
        files.MoveToTop("/l/b.lbl");
    }
    TRegProfile profile("MRU", true, false);
    // Count holds the capacity, 4, although only two files were added.
    EXPECT_EQ(profile.GetInt("Count", 0), 4);
    char text[64];
    // The limit of 63 leaves room in the buffer for the closing zero.
    profile.GetString("MRU0", text, 63, "");
    EXPECT_STREQ(text, "/l/b.lbl");
    profile.GetString("MRU1", text, 63, "");
    EXPECT_STREQ(text, "/l/a.lbl");
    profile.GetString("MRU2", text, 63, "missing");
    EXPECT_STREQ(text, "missing") << "entries never written stay absent";

    TVordRecentFiles again(4);
    EXPECT_EQ(entries(again), (std::vector<std::string>{"/l/b.lbl", "/l/a.lbl", "", ""})) << "the list survives";
}

TEST_F(RecentFilesTest, RemoveEntryShiftsLaterEntriesUp) {
    TVordRecentFiles files(4);
    // The last file moved is the first listed, so the list reads /d, /c, /b, /a and index 1 is /c.
    for (const char* path : {"/a", "/b", "/c", "/d"}) files.MoveToTop(path);
    files.RemoveEntry(1);
    EXPECT_EQ(entries(files), (std::vector<std::string>{"/d", "/b", "/a", ""}));
    // The valid indexes are 0 to 3, so 4 and -1 are the nearest ones outside.
    files.RemoveEntry(4);
    files.RemoveEntry(-1);
    EXPECT_EQ(entries(files), (std::vector<std::string>{"/d", "/b", "/a", ""})) << "indexes outside do nothing";
}

TEST_F(RecentFilesTest, CapacityAndMenuTextLimits) {
    TVordRecentFiles big(20);
    // A larger capacity is cut to ten places.
    EXPECT_EQ(big.GetCount(), 10);

    TVordRecentFiles files(4);
    std::string text = "unchanged";
    EXPECT_FALSE(files.GetMenuText(TVordRecentFiles::FirstCommand + 4, text));
    EXPECT_EQ(text, "unchanged");
    // The result tells whether the command belongs to a place of the list, not whether that place
    // holds a file.
    EXPECT_TRUE(files.GetMenuText(TVordRecentFiles::FirstCommand + 3, text));
    EXPECT_EQ(text, "") << "an absent entry reads empty";
    EXPECT_FALSE(files.GetMenuText(TVordRecentFiles::FirstCommand - 1, text));

    // A path is read whole, beyond the 512 bytes a setting's text is otherwise read to.
    const std::string deep = "/" + std::string(1000, 'p') + ".lbl";
    files.MoveToTop(deep);
    EXPECT_TRUE(files.GetMenuText(TVordRecentFiles::FirstCommand, text));
    EXPECT_EQ(text, deep);
    EXPECT_EQ(files.FindEntry(deep), 0);
}

TEST_F(RecentFilesTest, ChosenEntriesGoToTheApplication) {
    TVordRecentFiles files(4);
    std::vector<int> sent;
    files.SetMessageHandler([&](int id) { sent.push_back(id); });
    EXPECT_TRUE(files.CmMruFile(31992));
    // The first entry's command is 31990, so 31999 belongs to the tenth place. It is passed on
    // although this list has four places, all empty: the range of ten commands decides, and 32000
    // is the first outside it.
    EXPECT_TRUE(files.CmMruFile(31999));
    EXPECT_FALSE(files.CmMruFile(32000));
    EXPECT_EQ(sent, (std::vector<int>{31992, 31999}));
}

TEST_F(RecentFilesTest, MenuShowsTheEntriesAboveExit) {
    TVordRecentFiles files(4);
    QMenu menu;
    fillFileMenu(menu);
    files.RebuildMenu(&menu);
    EXPECT_EQ(items(menu), (std::vector<std::string>{"24331", "24332", "24333", "-", "Exit"}))
        << "a fresh profile shows no entries and no separator";

    files.MoveToTop("/l/a.lbl");
    files.RebuildMenu(&menu);
    EXPECT_EQ(items(menu), (std::vector<std::string>{"24331", "24332", "24333", "-", "&1 /l/a.lbl", "-", "Exit"}));

    files.MoveToTop("/l/b.lbl");
    files.RebuildMenu(&menu);
    // A second rebuild in a row would show any entry or separator left over from the first.
    files.RebuildMenu(&menu);
    EXPECT_EQ(items(menu),
              (std::vector<std::string>{"24331", "24332", "24333", "-", "&1 /l/b.lbl", "&2 /l/a.lbl", "-", "Exit"}))
        << "rebuilding replaces the entries and keeps one separator";

    std::vector<int> sent;
    files.SetMessageHandler([&](int id) { sent.push_back(id); });
    // Items 0 to 2 are the commands, 3 is the separator and 4 the first entry, so 5 is the second
    // entry, whose command is 31990 + 1.
    menu.actions()[5]->trigger();
    EXPECT_EQ(sent, (std::vector<int>{31991}));

    // The second entry moves up to index 0 when the first is removed, so the same index empties
    // both.
    files.RemoveEntry(0);
    files.RemoveEntry(0);
    files.RebuildMenu(&menu);
    EXPECT_EQ(items(menu), (std::vector<std::string>{"24331", "24332", "24333", "-", "Exit"}))
        << "emptied entries and their separator go";
}

// The enabler asks again and again while the menu is open: the entries stay the same
// items (the highlighted one stays highlighted) until the list changes.
TEST_F(RecentFilesTest, AnUnchangedListLeavesTheMenuItemsAsTheyAre) {
    TVordRecentFiles files(4);
    QMenu menu;
    fillFileMenu(menu);
    files.MoveToTop("/l/a.lbl");
    files.MoveToTop("/l/b.lbl");
    files.RebuildMenu(&menu);
    // The lists compare the action pointers, so items made anew with the same texts would not pass
    // as unchanged.
    const QList<QAction*> before = menu.actions();
    menu.setActiveAction(before[4]);
    for (int i = 0; i < 3; ++i) files.RebuildMenu(&menu);
    EXPECT_EQ(menu.actions(), before);
    EXPECT_EQ(menu.activeAction(), before[4]);

    files.MoveToTop("/l/c.lbl");
    files.RebuildMenu(&menu);
    EXPECT_EQ(items(menu), (std::vector<std::string>{"24331", "24332", "24333", "-", "&1 /l/c.lbl", "&2 /l/b.lbl",
                                                     "&3 /l/a.lbl", "-", "Exit"}))
        << "a changed list shows at once";

    // The designer's File menu and a label window's are kept up to date in turn: each
    // has the entries and one separator.
    QMenu other;
    fillFileMenu(other);
    // The list does not change here, yet the second menu starts without entries: skipping a
    // rebuild just because the list is unchanged would leave it empty.
    for (int i = 0; i < 3; ++i)
        for (QMenu* each : {&menu, &other}) files.RebuildMenu(each);
    for (QMenu* each : {&menu, &other})
        EXPECT_EQ(items(*each), (std::vector<std::string>{"24331", "24332", "24333", "-", "&1 /l/c.lbl", "&2 /l/b.lbl",
                                                          "&3 /l/a.lbl", "-", "Exit"}));
}

// Names are paths of this system, in UTF-8: the menu shows each as written, also beyond
// ASCII and beyond what the labels' code page holds.
TEST_F(RecentFilesTest, TheMenuShowsEachNameAsWritten) {
    TVordRecentFiles files(4);
    const std::vector<std::string> names{"/l/Réception.lbl", "/l/東京/Lager ✓.lbl", "/l/Ärger €.lbl"};
    // The names are added in order, so the menu lists them in reverse, names[2] first.
    for (const std::string& name : names) files.MoveToTop(name);
    QMenu menu;
    fillFileMenu(menu);
    files.RebuildMenu(&menu);
    EXPECT_EQ(items(menu), (std::vector<std::string>{"24331", "24332", "24333", "-", "&1 " + names[2], "&2 " + names[1],
                                                     "&3 " + names[0], "-", "Exit"}));
}

// An "&" in a name is shown, not taken for the mark of an access key; a path too long for
// the screen shows its start and its file's name, and opens whole.
TEST_F(RecentFilesTest, AMenuEntryShowsAnAmpersandAndCutsALongPathInItsMiddle) {
    const std::string deep = "/l/" + std::string(150, 'a') + "/" + std::string(150, 'b') + "/Shelf 東京.lbl";
    const struct {
        std::string path;
        // Qt shows "&&" as one "&" and takes a single one for an access key, so each "&" of the
        // path is doubled here.
        std::string shown;  // after "&1 "
    } cases[] = {
        {"/l/Tom &Jerry.lbt", "/l/Tom &&Jerry.lbt"},
        {"/l/&&.lbl", "/l/&&&&.lbl"},
        {deep, "/l/" + std::string(23, 'a') + "..." + std::string(38, 'b') + "/Shelf 東京.lbl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TVordRecentFiles files(4);
        files.MoveToTop(c.path);
        QMenu menu;
        fillFileMenu(menu);
        files.RebuildMenu(&menu);
        // Three commands, a separator, the one entry, a separator and Exit.
        ASSERT_EQ(menu.actions().size(), 7);
        EXPECT_EQ(menu.actions()[4]->text().toStdString(), "&1 " + c.shown);
        std::string opened;
        ASSERT_TRUE(files.GetMenuText(TVordRecentFiles::FirstCommand, opened));
        EXPECT_EQ(opened, c.path);
        // The next case's list reads the same settings; without this it would start with this
        // path, and its menu would have eight items.
        files.RemoveEntry(0);
    }
}

}  // namespace
