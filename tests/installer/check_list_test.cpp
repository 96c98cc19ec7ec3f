/*
 * Checks the rows of the check list from their stored text up to the painted widget, and the
 * folder browser after them. Rows are first tested as plain text; the widget tests then add such
 * lines through Items() and send keys, clicks and paint requests to the box, so a change of the
 * line format reaches them too. Click and pixel positions are derived from ItemHeight. The last
 * test works a modal dialog through the dialog driver, which has to be set before Execute blocks
 * and taken away afterwards.
 */
#include "InstallerFixture.h"

#include "installer/TBrowseFolder.h"
#include "installer/TCheckListStrings.h"
#include "installer/TMyCheckListBox.h"
#include "installer/modal_gate.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

// A line holds state, caption, description, enabled flag and tag, and Add fills in what is
// missing. Text without a bar is a caption alone, so "Program" becomes 0|Program||1|0: unchecked,
// enabled, tag 0.
TEST(CheckListStrings, LinesReadWithTheirDefaults) {
    struct Case {
        QString added;
        QString line;
        QString caption;
        TCheckState state;
        QString description;
        bool enabled;
        int tag;
    } cases[] = {
        {"Program", "0|Program||1|0", "Program", csUnchecked, "", true, 0},
        {"1|Fonts|12 KB|0|5", "1|Fonts|12 KB|0|5", "Fonts", csChecked, "12 KB", false, 5},
        {"2|Help", "2|Help||1|0", "Help", csGrayed, "", true, 0},
        {"7|Odd||x|y", "7|Odd||x|y", "Odd", csUnchecked, "", true, 0},  // not numbers: the defaults
        {"|||", "0|\\|\\|\\|||1|0", "|||", csUnchecked, "", true, 0},   // every field empty: the whole text
    };
    TCheckListStrings list;
    for (const Case& c : cases) {
        const int row = list.Add(c.added);
        // The stored line and the getters may differ: "7|Odd||x|y" keeps its text as added, while
        // State, Enabled and Tag fall back to unchecked, true and 0.
        EXPECT_EQ(list.Line(row), c.line) << c.added.toStdString();
        EXPECT_EQ(list.Get(row), c.caption);
        EXPECT_EQ(list.State(row), c.state);
        EXPECT_EQ(list.Description(row), c.description);
        EXPECT_EQ(list.Enabled(row), c.enabled);
        EXPECT_EQ(list.Tag(row), c.tag);
    }
}

// A bar inside a field is stored with a backslash before it and a backslash is doubled, so the
// separators stay unambiguous. The five characters a|b\c are stored as the seven a\|b\\c, and
// setting the tag afterwards must not split them.
TEST(CheckListStrings, FieldsWithBarsAndBackslashesReadBackWhole) {
    TCheckListStrings list;
    list.Add("Labels");
    list.SetDescription(0, "a|b\\c");
    list.SetTag(0, 42);
    EXPECT_EQ(list.Line(0), "0|Labels|a\\|b\\\\c|1|42");
    EXPECT_EQ(list.Description(0), "a|b\\c");
    EXPECT_EQ(list.Get(0), "Labels");
    EXPECT_EQ(list.Tag(0), 42);
    // Writing a field past the end adds the fields before it.
    EXPECT_EQ(TCheckListStrings::SetField("1|x", 4, "0"), "1|x||0");
    // Fields count from 1: the write above put field 4 behind one empty field 3. Reading past the
    // end gives empty text.
    EXPECT_EQ(TCheckListStrings::Field("1|x", 5), "");
}

TEST(CheckListStrings, SortsOnceByCaption) {
    TCheckListStrings list;
    for (const char* caption : {"beta", "Alpha", "gamma"}) list.Add(caption);
    // Sorts the rows present at this moment; it does not keep the list in order, or the row added
    // below would not stay behind gamma.
    list.SetSorted(true);
    EXPECT_EQ(list.Get(0), "Alpha");
    EXPECT_EQ(list.Get(2), "gamma");
    list.Add("aardvark");  // appended unsorted
    EXPECT_EQ(list.Get(3), "aardvark");
}

// NextState is tried apart from clicks. Gray has no place in coCheckUncheck, so a gray row leaves
// it by way of unchecked; the other two orders differ in which side of gray they come from.
TEST(MyCheckListBox, ToggleOrders) {
    struct Case {
        TCheckOrder order;
        TCheckState from, to;
    } cases[] = {
        {coCheckUncheck, csGrayed, csUnchecked},     {coCheckUncheck, csUnchecked, csChecked},
        {coCheckUncheckGray, csUnchecked, csGrayed}, {coCheckUncheckGray, csGrayed, csChecked},
        {coCheckGrayUncheck, csChecked, csGrayed},   {coCheckGrayUncheck, csGrayed, csUnchecked},
    };
    TMyCheckListBox box;
    for (const Case& c : cases) {
        box.CheckOrder = c.order;
        EXPECT_EQ(box.NextState(c.from), c.to);
    }
    box.Items().Add("0|Disabled||0|0");
    int changes = 0;
    // The handler gets the new state by reference, and what it leaves there is what the row takes.
    box.OnStateChange = [&](TMyCheckListBox&, int, TCheckState& state) {
        ++changes;
        state = csGrayed;
    };
    box.Toggle(0);  // disabled
    box.Toggle(5);  // missing
    EXPECT_EQ(changes, 0);
    // The same row now reaches the handler, so it was the enabled flag that held it back.
    box.Items().SetEnabled(0, true);
    box.Toggle(0);
    EXPECT_EQ(box.Items().State(0), csGrayed);  // the handler's state
}

TEST(MyCheckListBox, KeysSkipDisabledRowsWhenTheyCannotBeSelected) {
    TMyCheckListBox box;
    box.resize(200, 120);
    box.show();
    // Only rows 0 and 3 are enabled, so these are the stops the keys may reach.
    for (const char* line : {"0|a||1|0", "0|b||0|0", "0|c||0|0", "0|d||1|0", "0|e||0|0"}) box.Items().Add(line);
    box.SelectDisabled = false;
    // A start of -1 means no selection: Up leaves it so, Down goes to row 0, and End goes to row 3
    // because row 4 is disabled.
    struct Case {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {0, Qt::Key_Down, 3},  // over a run of disabled rows
        {3, Qt::Key_Down, 3},  // none after: stays
        {3, Qt::Key_Up, 0},   {3, Qt::Key_End, 3},   {3, Qt::Key_Home, 0},
        {-1, Qt::Key_Up, -1}, {-1, Qt::Key_Down, 0}, {-1, Qt::Key_End, 3},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so that no case depends on where the last one ended.
        box.SetSelected(c.from);
        QTest::keyClick(&box, c.key);
        EXPECT_EQ(box.Selected(), c.to) << c.from << " " << c.key;
    }
    box.SelectDisabled = true;
    box.SetSelected(-1);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.Selected(), 0);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(box.Items().State(0), csChecked);
}

TEST(MyCheckListBox, ClicksSelectAndToggleOnlyOnTheBox) {
    TMyCheckListBox box;
    box.resize(200, 120);
    box.show();
    box.Items().Add("First");
    box.Items().Add("Second");
    const int h = box.ItemHeight();
    // Right of the check box and halfway down the second row: this selects without toggling. The
    // point (h / 2, h / 2) further down lies in the first row's box.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(h + 20, h + h / 2));
    EXPECT_EQ(box.Selected(), 1);
    EXPECT_EQ(box.Items().State(1), csUnchecked);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(h / 2, h / 2));
    EXPECT_EQ(box.Selected(), 0);
    EXPECT_EQ(box.Items().State(0), csChecked);
    // In this mode a single click on the box no longer toggles, and a double click does so even
    // beside the box.
    box.CheckMode = cmDoubleClick;
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(h / 2, h / 2));
    EXPECT_EQ(box.Items().State(0), csChecked);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(h + 20, h / 2));
    EXPECT_EQ(box.Items().State(0), csUnchecked);
}

TEST(MyCheckListBox, HeightIsWholeRows) {
    TMyCheckListBox box;
    box.show();
    box.resize(200, 100);
    QCoreApplication::processEvents();
    // Integer division drops the part row. With a frame of 1 and rows of 17, (100 - 2) / 17 is 5
    // and the height becomes 5 * 17 + 2 = 87.
    const int rows = (100 - 2 * box.frameWidth()) / box.ItemHeight();
    EXPECT_EQ(box.height(), rows * box.ItemHeight() + 2 * box.frameWidth());
    EXPECT_GE(box.ItemHeight(), TMyCheckListBox::CheckSize);
    EXPECT_EQ(box.RowCount(), 1);  // an empty list shows one empty row
}

TEST(MyCheckListBox, RowsAreDrawnAsLaidOut) {
    TMyCheckListBox box;
    box.resize(260, 120);
    box.Items().Add("1|Program|25 MB|1|0");
    box.Items().Add("2|Fonts|3 MB|0|0");
    box.Items().Add("0|Help|1 MB|1|0");
    box.show();
    box.activateWindow();
    // The colours and the focus rectangle compared below depend on the window being active and the
    // box having the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    box.SetSelected(2);
    QImage image = box.viewport()->grab().toImage();
    SaveGrab(box, "check_list");
    const int h = box.ItemHeight();
    // The check box is centred in its row: a row of 17 with a box of 13 would leave 2 pixels above
    // it.
    const int offset = (h - TMyCheckListBox::CheckSize) / 2;
    const QPalette& p = box.palette();
    // The box's outer bevel: shadow on top and left, highlight at the bottom.
    EXPECT_EQ(image.pixel(offset + 5, offset), p.color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(offset, offset + 5), p.color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(offset + 5, offset + TMyCheckListBox::CheckSize - 1), p.color(QPalette::Light).rgb());
    // The description ends at its column's right edge.
    const int descRight = image.width() - 1 - box.style()->pixelMetric(QStyle::PM_ScrollBarExtent) * 3 / 2;
    // Looks for the rightmost inked column of the first row, which is not selected and so has the
    // Base colour behind its text. Columns up to h are passed over because the check box is there.
    int lastInk = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < h; ++y)
            if (image.pixel(x, y) != p.color(QPalette::Base).rgb() && x > h) lastInk = x;
    EXPECT_LE(lastInk, descRight);
    EXPECT_GE(lastInk, descRight - 4);
    // The selected row is highlighted and framed by the dotted focus rectangle.
    auto dotsOnTop = [&](const QImage& shown) {
        int dots = 0;
        // Walks the top pixel line of the third row, the selected one, where the dots of the frame
        // break the highlight.
        for (int x = h; x < shown.width() / 2; ++x) dots += shown.pixel(x, 2 * h) != p.color(QPalette::Highlight).rgb();
        return dots;
    };
    EXPECT_EQ(image.pixel(image.width() / 2, 2 * h + 1), p.color(QPalette::Highlight).rgb());
    // A dotted line inks about every second pixel, so a quarter of the span is a cautious lower
    // limit.
    EXPECT_GT(dotsOnTop(image), (image.width() / 2 - h) / 4);
    box.ShowFocusRect = false;
    EXPECT_EQ(dotsOnTop(box.viewport()->grab().toImage()), 0);

    TMyCheckListBox empty;
    empty.resize(160, 60);
    empty.show();
    SaveGrab(empty, "check_list_empty");
    EXPECT_EQ(empty.RowCount(), 1);
}

// Folders after the root give way to "..." until the path fits 35 characters. In the second case
// keeping the vendor folder would make 45, so it goes too and 21 remain; a last name that is too
// long by itself stays whole.
TEST(BrowseFolder, StatusPathAndButtonWidth) {
    struct Case {
        QString path, shown;
    } cases[] = {
        {"C:\\Program Files\\Vendor\\Product\\Sub\\Folder", "C:\\...\\Vendor\\Product\\Sub\\Folder"},
        {"C:\\Program Files\\A very long vendor name\\Product\\Folder", "C:\\...\\Product\\Folder"},
        {"/home/someone/projects/labels/suite/output", "/.../projects/labels/suite/output"},
        {"/short/path", "/short/path"},
        {"C:\\A-name-that-alone-is-longer-than-35-characters", "C:\\A-name-that-alone-is-longer-than-35-characters"},
    };
    for (const Case& c : cases) EXPECT_EQ(TBrowseFolder::ShortenPath(c.path), c.shown) << c.path.toStdString();
    TBrowseFolder folder;
    // A width of zero or less gives the default of 75.
    folder.SetCustomButtonWidth(0);
    EXPECT_EQ(folder.CustomButtonWidth(), 75);
    folder.SetCustomButtonWidth(-3);
    EXPECT_EQ(folder.CustomButtonWidth(), 75);
    EXPECT_EQ(TBrowseFolder::RootPath(foDesktopExpanded), "");
    EXPECT_EQ(TBrowseFolder::RootPath(foPrinters), "");
}

TEST(BrowseFolder, OkFollowsTheSelection) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.file("labels"));
    testing_support::WriteFile(dir.file("file.txt"), "a file");
    TBrowseFolder browse;
    browse.Directory = QString::fromStdString(dir.path());
    SetDialogDriver([](QDialog& dialog) {
        // This is the object name Qt gives the name field of its own file dialog, so the test
        // needs that dialog and not a native one.
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(edit && buttons);
        QPushButton* ok = buttons->button(QDialogButtonBox::Open);
        struct Case {
            QString typed;
            bool enabled;
        };
        // A missing name and a plain file both disable the button. An empty field enables it
        // again, since the folder being shown is then the choice.
        const Case cases[] = {{"missing", false}, {"file.txt", false}, {"labels", true}, {"", true}};
        for (const Case& c : cases) {
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            EXPECT_EQ(ok->isEnabled(), c.enabled) << c.typed.toStdString();
        }
        QTest::keyClicks(edit, "labels");
        SaveGrab(dialog, "browse_folder");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(browse.Execute(nullptr));
    // There is no fixture here to take the driver away, and it would otherwise answer dialogs of
    // later tests.
    SetDialogDriver(nullptr);
    EXPECT_EQ(browse.Directory.toStdString(), dir.file("labels"));
}
