/*
 * Runs the wizard from its first page and also shows single pages, to check which pages follow
 * each other and what they leave in the engine, the item tree and the log. For a whole run a test
 * fills `Steps` with one action per page shown and `Answers` with the replies to message boxes,
 * calls `Run()`, and compares the page numbers in `Shown`. For a single page it loads the script,
 * creates a main form, sets the engine's mode and type, and goes through `ShowPage` or the form's
 * own methods. Changes to INSTALL.INF have to come before the script is loaded.
 */
#include "WizardFixture.h"

#include "installer/MyMessage.h"
#include "installer/TFormWait.h"
#include "installer/TInstFormCustInst.h"
#include "installer/TInstFormInstPrn.h"
#include "installer/TInstFormInstallLangs.h"
#include "installer/TInstFormPreCopy.h"
#include "installer/TInstFormRunPrn.h"
#include "installer/TMyCheckListBox.h"
#include "installer/install_log.h"
#include "installer/install_paths.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::WriteFile;

class WizardPages : public WizardTest {
protected:
    // The product is copied but not loaded, so a test can still change the script with
    // `ReplaceInScript`. Tests that do not go through `Run()` call `Load()` themselves.
    void SetUp() override {
        WizardTest::SetUp();
        CopyProduct();
    }
    // Shows one page of the main form through the page loop's steps.
    void ShowPage(int page, TStep step) {
        TInstForm* form = GetPageForm(page)->Page;
        form->SetPageIndex(page);
        Steps = {std::move(step)};
        // Unlike a bare `Execute()`, this asks first whether the page applies. If it does not,
        // nothing is shown and the step stays unused in the queue.
        if (form->PageApplies()) form->Execute();
    }
    // The old text is selected so that the typed one replaces it, and the keys go through the
    // field's normal key handling.
    static void Type(QDialog& dialog, const char* edit, const QString& text) {
        auto* line = dialog.findChild<QLineEdit*>(edit);
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // The first pages of a first installation, up to the options page.
    std::deque<TStep> ToOptions() {
        // These steps serve pages 1, 2 and 6. The next step a test adds therefore meets page 7,
        // the options page.
        return {Press("bNext"), Press("bNext"), [](QDialog& d) {
                    Type(d, "EditName", "Ann Smith");
                    Type(d, "EditCompany", "Brimvale Ltd");
                    Click(d, "bNext");
                }};
    }
    // Replaces the first occurrence only, so `from` has to be long enough to hit the right place.
    void ReplaceInScript(const std::string& from, const std::string& to) {
        std::string script = testing_support::ReadFile(setup_.file("INSTALL.INF"));
        // Without a match, `replace` would throw for a position past the end. A failed assertion
        // leaves this helper but not the calling test, which goes on with the failure recorded.
        ASSERT_NE(script.find(from), std::string::npos) << from;
        script.replace(script.find(from), from.size(), to);
        WriteSetupFile("INSTALL.INF", script);
    }
};

// Goes through a full installation up to the summary and leaves there. Nothing is copied, so the
// choices are compared as they stood on the summary page.
TEST_F(WizardPages, FirstInstallationTakesATypedFolderAndGoesFromOptionsToTheSummary) {
    const std::string typed = prefix_.file("typed here");
    QStringList summary;
    int type = -1, checked = -1;
    std::string destination, windowsDir, systemDir;
    Steps = ToOptions();
    Steps.push_back([&](QDialog& d) {
        // A first installation has nothing to add or remove, and a normal one has no workstation
        // settings, so both groups stay hidden.
        EXPECT_FALSE(d.findChild<QWidget*>("RadioGroupOption")->isVisible());
        EXPECT_FALSE(d.findChild<QWidget*>("gbWorkStation")->isVisible());
        SaveGrab(d, "page7_en");
        Type(d, "Edit1", QString::fromStdString(typed));
        Click(d, "bNext");  // the field keeps the focus
    });
    Steps.push_back([&](QDialog& d) {
        SaveGrab(d, "page10_en");
        summary = d.findChild<QPlainTextEdit*>("MemoText")->toPlainText().split('\n');
        // The choices are read while the summary is open and compared after the run, when the
        // wizard has been left.
        type = GetInstallType();
        checked = GetItemCheckState(GetInstallTree());
        destination = GetDestinationDir();
        windowsDir = Engine().WindowsDir;
        systemDir = Engine().SystemDir;
        Click(d, "bExit");
    });
    Answers = {MyMessage::mrYes};
    Run();
    // A full installation goes from the options (7) straight to the summary (10), past the pages
    // for languages (8) and single items (9).
    EXPECT_EQ(Shown, (std::vector<int>{1, 2, 6, 7, 10}));
    EXPECT_EQ(type, INSTALLTYPE_FULL);
    EXPECT_EQ(destination, typed);
    EXPECT_EQ(checked, 1);

    // Eight head lines, three for the drive and two for the location make 13. The check is fatal
    // because the lines below index the list by position.
    ASSERT_EQ(summary.size(), 13) << summary.join('\n').toStdString();
    const QStringList head = {"User information", "     Name: Ann Smith", "  Company: Brimvale Ltd",
                              "System information", "        Platform: Windows NT",
                              QString::fromStdString("  Windows folder: " + windowsDir),
                              QString::fromStdString("   System folder: " + systemDir), "Drive space requirements"};
    EXPECT_EQ(summary.mid(0, 8), head);
    // The width of -15 pads the drive on its right: "/" is followed by 14 blanks.
    EXPECT_EQ(summary[8], QString("  Drive %1").arg(QString::fromStdString(DriveOfPath(typed)), -15));
    // The label takes 12 characters and " KB" 3, so a length of 24 leaves 9 places for the number.
    // The free space below depends on the machine, so its length is not checked.
    EXPECT_TRUE(summary[9].startsWith("    needed: ") && summary[9].endsWith(" KB") && summary[9].size() == 24);
    EXPECT_TRUE(summary[10].startsWith("      free: ") && summary[10].endsWith(" KB"));
    EXPECT_EQ(summary.mid(11), (QStringList{"Install location", QString::fromStdString("  " + typed)}));
}

// Next on a folder that is refused reports it and stays on the options page, with an invalid name
// as well as with a place where nothing can be made.
TEST_F(WizardPages, OptionsPageKeepsAFolderThatCannotBeUsed) {
    Steps = ToOptions();
    Steps.push_back([&](QDialog& d) {
        Type(d, "Edit1", QString::fromStdString(prefix_.file("a*b")));
        Click(d, "bNext");
        EXPECT_TRUE(d.isVisible());
        // Permission bits do not hold root back, so the locked folder is tried only as another
        // user.
        if (::geteuid() != 0) {
            fs::create_directories(prefix_.file("locked"));
            fs::permissions(prefix_.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
            Type(d, "Edit1", QString::fromStdString(prefix_.file("locked/product")));
            Click(d, "bNext");
            EXPECT_TRUE(d.isVisible());
            // The rights are given back before the page is left, so the folder is not locked for
            // whatever comes after.
            fs::permissions(prefix_.file("locked"), fs::perms::owner_all);
        }
        Click(d, "bExit");
    });
    Answers = {MyMessage::mrOk, MyMessage::mrOk, MyMessage::mrYes};
    Run();
    // The list ends with page 7: neither refused folder let the wizard go on to the summary.
    EXPECT_EQ(Shown, (std::vector<int>{1, 2, 6, 7}));
    EXPECT_EQ(Messages[0], "Path \"" + prefix_.file("a*b") + "\" is write-protected, too long or not a valid path.");
}

TEST_F(WizardPages, SummaryShortOfSpaceTurnsNextIntoPrevious) {
    // One file's size is raised from 1000 to 4 times 10 to the 18th, more than a drive has free
    // but still within a signed 64-bit number, whose limit is about 9.2 times 10 to the 18th.
    ReplaceInScript("quorra3,,2001-03-02 10:00:00,,1000,", "quorra3,,2001-03-02 10:00:00,,4000000000000000000,");
    Steps = ToOptions();
    Steps.push_back(Press("bNext"));
    Steps.push_back([](QDialog& d) {
        // The cast holds because this step is the fifth and so meets the summary page.
        EXPECT_TRUE(static_cast<TInstFormPreCopy&>(d).IsShortOfSpace());
        Click(d, "bNext");
    });
    Steps.push_back(Press("bExit"));
    // OK closes the message about the space, Yes confirms leaving from the options page.
    Answers = {MyMessage::mrOk, MyMessage::mrYes};
    Run();
    // The second 7 is the point of the test: Next on the summary led back to the options.
    EXPECT_EQ(Shown, (std::vector<int>{1, 2, 6, 7, 10, 7}));
    ASSERT_FALSE(Messages.empty());
    // `rfind` with position 0 finds the text only at the very start, so the rest of the list of
    // drives is left open.
    EXPECT_EQ(Messages[0].rfind("Insufficient space on drive(s): /", 0), 0u) << Messages[0];
}

namespace {

// Counts the times a window is shown.
class ShowCounter : public QObject {
public:
    // Qt drops a filter when its object is destroyed, so a counter may go before the window it
    // watches.
    explicit ShowCounter(QWidget& window) { window.installEventFilter(this); }
    int Shows = 0;

protected:
    // Returning false passes every event on, so the window behaves as it does without the counter.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++Shows;
        return false;
    }
};

}  // namespace

// Goes through setup modes, types and kinds to see when the page applies, which languages are
// marked and which page follows, then uses the shown page itself.
TEST_F(WizardPages, LanguagesToInstall) {
    ASSERT_TRUE(Load());
    TFormMain main;
    // A page that is not shown scans the sizes at once, under the wait form as a shown one does.
    const ShowCounter waits(*main.FormWait);
    TInstForm& page = *GetPageForm(PAGE_INSTALLLANGS)->Page;
    page.SetPageIndex(PAGE_INSTALLLANGS);
    ResetInstallLog();
    TInstallEngine& e = Engine();
    struct Case {
        int mode, type, kind;
        bool applies;
        // One flag per language, English first and then German. A typical installation marks
        // English alone, a full one both; a server gets both without being asked, and a removal
        // none.
        std::vector<std::string> flags;
        int next;
    } cases[] = {
        {SETUPMODE_FIRST, INSTALLTYPE_TYPICAL, INSTALLKIND_NORMAL, true, {"1", "0"}, PAGE_PRECOPY},
        {SETUPMODE_FIRST, INSTALLTYPE_MINIMUM, INSTALLKIND_NORMAL, false, {"1", "0"}, PAGE_PRECOPY},
        {SETUPMODE_FIRST, INSTALLTYPE_FULL, INSTALLKIND_NORMAL, true, {"1", "1"}, PAGE_PRECOPY},
        {SETUPMODE_FIRST, INSTALLTYPE_CUSTOM, INSTALLKIND_NORMAL, true, {"1", "0"}, PAGE_CUSTINST},
        {SETUPMODE_FIRST, INSTALLTYPE_TYPICAL, INSTALLKIND_SERVER, false, {"1", "1"}, PAGE_PRECOPY},
        {SETUPMODE_REMOVEALL, INSTALLTYPE_TYPICAL, INSTALLKIND_NORMAL, false, {"0", "0"}, PAGE_PRECOPY},
        // A log that names no language marks them all.
        {SETUPMODE_ADDREMOVE, INSTALLTYPE_TYPICAL, INSTALLKIND_NORMAL, true, {"1", "1"}, PAGE_CUSTINST},
        {SETUPMODE_REINSTALL, INSTALLTYPE_TYPICAL, INSTALLKIND_NORMAL, false, {"1", "1"}, PAGE_PRECOPY},
    };
    // The order of the calls matters: `PageApplies()` also sets the language flags for the mode,
    // type and kind, and the flags and the next page are read after it.
    for (const Case& c : cases) {
        e.SetupMode = c.mode;
        e.InstallType = c.type;
        e.InstallKind = c.kind;
        const int waitsBefore = waits.Shows;
        EXPECT_EQ(page.PageApplies(), c.applies) << c.mode << "/" << c.type;
        EXPECT_EQ(e.LanguageFlags, c.flags) << c.mode << "/" << c.type;
        EXPECT_EQ(page.GetNextPage(), c.next) << c.mode << "/" << c.type;
        // A page that applies leaves the scan to its Next button, so the wait form has not
        // appeared yet. One that is skipped has no Next and scans here, which shows the wait form
        // once.
        EXPECT_EQ(waits.Shows - waitsBefore, c.applies ? 0 : 1) << c.mode << "/" << c.type;
        EXPECT_FALSE(main.FormWait->isVisible()) << c.mode << "/" << c.type;
    }

    // Add/remove: every line selected from the log; none is refused, German alone is taken.
    e.InstallKind = INSTALLKIND_NORMAL;
    e.SetupMode = SETUPMODE_ADDREMOVE;
    SetInstallType(INSTALLTYPE_FULL);
    // Called again because mode and type have changed; it marks the languages that the list then
    // shows as selected.
    ASSERT_TRUE(page.PageApplies());
    Steps = {[](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("ListBoxLangs");
        EXPECT_TRUE(list->item(0)->isSelected() && list->item(1)->isSelected());
        EXPECT_TRUE(static_cast<TInstForm&>(d).bPrev->isEnabled());
        SaveGrab(d, "page8_en");
        // With nothing selected, the first Next is refused with a message and the page stays open;
        // the second goes through with German alone.
        list->clearSelection();
        Click(d, "bNext");
        EXPECT_TRUE(d.isVisible());
        list->item(1)->setSelected(true);
        Click(d, "bNext");
    }};
    Answers = {MyMessage::mrOk};
    const int waitsBefore = waits.Shows;
    EXPECT_EQ(page.Execute(), MyMessage::mrOk);
    EXPECT_EQ(waits.Shows - waitsBefore, 1) << "the refused Next scans nothing";
    EXPECT_EQ(Messages.back(), "Please select at least one language.");
    EXPECT_EQ(e.LanguageFlags, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(page.GetNextPage(), PAGE_CUSTINST);
    // The choice goes beyond the flags: it also selects or clears the language items in the tree,
    // and the log ends up with a single language.
    EXPECT_FALSE(FindItem("LANGENG", nullptr, true)->Selected);
    EXPECT_TRUE(FindItem("LANGGER", nullptr, true)->Selected);
    EXPECT_EQ(GetLogRoot(LOG_LANGUAGES)->Children.size(), 1u);
}

// Walks the item list down a level and back, and checks that a group's state follows its items and
// that a missing requirement is reported on a click as well as on Next.
TEST_F(WizardPages, CustomPageLevelsTotalsAndRequirements) {
    // Makes the program depend on the German texts. The full type starts with both selected, so
    // the requirement is met until German is switched off.
    ReplaceInScript("[PRGMAIN]\n", "[PRGMAIN]\nREQUIRED=[LANGGER]\n");
    ASSERT_TRUE(Load());
    TFormMain main;
    SetInstallType(INSTALLTYPE_FULL);
    // Clicks the middle of a row: with rows 20 pixels high, row 1 is hit at 30. At x = 5 the click
    // lands on the check box and changes it, at x = 60 on the text and only selects the row.
    auto row = [](QDialog& d, int index, bool onBox) {
        auto* list = d.findChild<TMyCheckListBox*>("CheckList");
        const int h = list->ItemHeight();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(onBox ? 5 : 60, index * h + h / 2));
        // Lets the event loop run once, so that work the click has put off is done before the test
        // looks at the page.
        QTest::qWait(1);
    };
    // Gives the state of each row on the level shown: 0 is off, 1 is on and 2 is partly on.
    auto states = [](QDialog& d) {
        TCheckListStrings& items = d.findChild<TMyCheckListBox*>("CheckList")->Items();
        std::vector<int> s;
        for (int i = 0; i < items.Count(); ++i) s.push_back(items.State(i));
        return s;
    };
    ShowPage(PAGE_CUSTINST, [&](QDialog& d) {
        auto& page = static_cast<TInstFormCustInst&>(d);
        QTest::qWait(1);
        EXPECT_EQ(page.CheckList->Items().Count(), 2);
        EXPECT_EQ(page.CurrentItem(), FindItem("PRGMAIN", nullptr, true));
        EXPECT_FALSE(page.LabelReq->text().isEmpty());
        row(d, 1, false);  // Languages
        // The languages group has items below it, so Details is enabled; Back is not, as this is
        // the top level.
        EXPECT_TRUE(page.ButtonDetails->isEnabled());
        EXPECT_FALSE(page.ButtonBack->isEnabled());
        Click(d, "ButtonDetails");
        QTest::qWait(1);
        EXPECT_EQ(page.CheckList->Items().Get(0), "English texts");
        EXPECT_TRUE(page.ButtonBack->isEnabled());
        row(d, 0, true);  // English off: the group is partly checked
        SaveGrab(d, "page9_levels_en");
        // With English off, its row counts no space, and none of its one part is selected.
        EXPECT_EQ(page.CheckList->Items().Description(0).toStdString(), FormatSize(0));
        EXPECT_EQ(page.LabelSelected->text(), "0/1");
        Click(d, "ButtonBack");
        QTest::qWait(1);
        EXPECT_EQ(states(d), (std::vector<int>{1, 2}));
        // Back returns to the group the level was opened from, not to the first row.
        EXPECT_EQ(page.CurrentItem(), FindItem("LANGS", nullptr, true));
        Click(d, "ButtonDetails");
        QTest::qWait(1);
        row(d, 1, true);  // German off: the program needs it
        EXPECT_EQ(Messages.back(), "Group Program requires group German texts to be installed.");
        Click(d, "ButtonBack");
        QTest::qWait(1);
        // German stays off in spite of the message. With English off as well, the group goes from
        // partly on to off.
        EXPECT_EQ(states(d), (std::vector<int>{1, 0}));
        // Cleared so that the comparison after Next sees exactly the one message that Next itself
        // gives.
        Messages.clear();
        Click(d, "bNext");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Messages, std::vector<std::string>{"Group Program requires group German texts to be installed."});
        // Switching the program off is the other way to settle the requirement; switching it on
        // again checks it anew.
        row(d, 0, true);   // the program off
        row(d, 0, true);   // and on again: German is still missing
        EXPECT_EQ(Messages.back(), "Group Program requires group German texts to be installed.");
        Click(d, "bExit");
    });
}

// The folder field of the custom page takes a folder typed into it as the folder button
// takes one: Next gives it to the item, or stays on a folder that cannot be used. An item
// without a folder of its own shows its parent's, read-only.
TEST_F(WizardPages, CustomPageTakesATypedFolder) {
    // HASDEST gives the program a folder of its own, which is what makes the field editable for
    // it.
    ReplaceInScript("[PRGMAIN]\n", "[PRGMAIN]\nHASDEST=TRUE\n");
    ASSERT_TRUE(Load());
    TFormMain main;
    SetInstallType(INSTALLTYPE_FULL);
    const std::string typed = prefix_.file("typed program");
    bool closed = false;
    ShowPage(PAGE_CUSTINST, [&](QDialog& d) {
        auto& page = static_cast<TInstFormCustInst&>(d);
        QTest::qWait(1);
        // A failed assertion here leaves only the step, not the test.
        ASSERT_EQ(page.CurrentItem(), FindItem("PRGMAIN", nullptr, true));
        EXPECT_FALSE(page.Edit1->isReadOnly());
        Type(d, "Edit1", QString::fromStdString(prefix_.file("a*b")));
        Click(d, "bNext");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Messages.back(),
                  "Path \"" + prefix_.file("a*b") + "\" is write-protected, too long or not a valid path.");
        const auto* list = page.CheckList;
        const int h = list->ItemHeight();
        // The height of one row plus a half hits the middle of the second row; the click at half a
        // height further down goes back to the first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(60, h + h / 2));  // Languages
        QTest::qWait(1);
        EXPECT_EQ(page.CurrentItem(), FindItem("LANGS", nullptr, true));
        EXPECT_TRUE(page.Edit1->isReadOnly());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(60, h / 2));
        QTest::qWait(1);
        Type(d, "Edit1", QString::fromStdString(typed));
        Click(d, "bNext");
        // Taken inside the step, right after the click, so it shows that Next itself closed the
        // page.
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(GetItemDestPath(FindItem("PRGMAIN", nullptr, true)), typed);
}

// Covers the page with the driver's read-me text and the page that runs the driver installer,
// including an installer that cannot be started.
TEST_F(WizardPages, PrinterPages) {
    testing_support::TempDir source;
    // The blank in the name is deliberate: a path split at blanks would reach the program as more
    // than one argument.
    const std::string folder = source.file("drivers here");
    CopyProduct(source.path());
    ASSERT_TRUE(Load());
    TFormMain main;
    TInstForm& readMe = *GetPageForm(PAGE_INSTPRN)->Page;
    EXPECT_FALSE(readMe.PageApplies());
    // The page applies once this file is in the source folder. It is looked for at each call, so
    // the same form changes its answer; on a workstation the page is skipped even with the file
    // there.
    WriteFile(source.file("EPS/readme.txt"), "EPS\r\n");
    EXPECT_TRUE(readMe.PageApplies());
    Engine().InstallKind = INSTALLKIND_WORKSTATION;
    EXPECT_FALSE(readMe.PageApplies());
    Engine().InstallKind = INSTALLKIND_NORMAL;
    ShowPage(PAGE_INSTPRN, [](QDialog& d) {
        EXPECT_FALSE(static_cast<TInstForm&>(d).bPrev->isVisible());
        SaveGrab(d, "page12_en");
        Click(d, "bNext");
    });
    EXPECT_EQ(readMe.GetNextPage(), PAGE_RUNPRN);

    // The driver installer gets its folder as one argument.
    TInstForm& driver = *GetPageForm(PAGE_RUNPRN)->Page;
    // No driver program is set yet, so there is nothing to run.
    EXPECT_FALSE(driver.PageApplies());
    // The path is relative to the source folder and written with a backslash, yet has to find the
    // file in `folder`.
    Engine().PrinterProgram = "drivers here\\install.sh";
    const std::string marker = source.file("args");
    // Writes the number of arguments and the first one, so "1|DIR=..." proves that the folder came
    // in one piece.
    WriteFile(JoinPath(folder, "install.sh"), "#!/bin/sh\necho \"$#|$1\" > '" + marker + "'\n");
    fs::permissions(JoinPath(folder, "install.sh"), fs::perms::owner_all);
    ShowPage(PAGE_RUNPRN, [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QLabel*>("LabelRun")->isVisible());
        SaveGrab(d, "page13_en");
        Click(d, "bNext");
    });
    // Read without any waiting, so the page has to stay until the program has ended.
    EXPECT_EQ(testing_support::ReadFile(marker), "1|DIR=" + folder + "\n");
    EXPECT_EQ(driver.GetNextPage(), PAGE_EXITOK);

    // One that does not start is reported; Finish skips it.
    fs::permissions(JoinPath(folder, "install.sh"), fs::perms::owner_read);
    ShowPage(PAGE_RUNPRN, Press("bNext"));
    EXPECT_EQ(Messages.back(), "Cannot start the program \"" + JoinPath(folder, "install.sh") + "\".");
    fs::remove(marker);
    // On this page `bPrev` is the button that finishes without running the driver program.
    ShowPage(PAGE_RUNPRN, Press("bPrev"));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(driver.GetNextPage(), PAGE_EXITOK);
}
