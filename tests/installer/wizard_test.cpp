/*
 * Drives the set-up wizard page by page and checks which pages appear, which messages come up and
 * what state is left. A test queues its page steps in Steps and its replies to questions in
 * Answers, then calls Run and compares Shown and Messages with what it expects. Tests that check
 * these lists again after a further run clear them first. The last two tests start no wizard: they
 * call the page history and the button handlers directly, and reset the shared history before they
 * begin.
 */
#include "WizardFixture.h"

#include "installer/MyMessage.h"
#include "installer/TFormWait.h"
#include "installer/TInstFormChooseLang.h"
#include "installer/TInstFormType.h"
#include "installer/TScriptIni.h"
#include "installer/install_texts.h"
#include "installer/setup_languages.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A page that stands in for the pages the wizard does not have yet.
class TStandInPage : public TInstForm {
public:
    using TInstForm::TInstForm;
};

}  // namespace

// Starts each test with the product copied in, so a test may edit or delete the set-up files
// without upsetting the next one.
class Wizard : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        CopyProduct();
    }
    // Registers a stand-in for `page` once the wizard has made its forms.
    TStep WithStandIn(int page, TStandInPage& standIn, TStep step) {
        // The step is moved into the closure, but the page is held by reference and must outlive
        // Run. Wrap the step of a page that comes before the one being replaced, because
        // registration happens only when that step runs.
        return [page, &standIn, step = std::move(step)](QDialog& dialog) {
            SetPageForm(page, &standIn);
            step(dialog);
        };
    }
};

// The result is 1 when the locale decides and 2 when the switch does. A Windows language
// identifier keeps the primary language in its low ten bits: 0x0807 for de_CH gives 0x07, German,
// while 0x0C0A and 0x080A both give 0x0A, Spanish. An ignored switch leaves the decision to the
// locale, so those en_US rows expect ENG with result 1.
TEST_F(Wizard, SetupLanguageFromLocaleAndSwitch) {
    ASSERT_TRUE(Load());
    struct Case {
        const char* locale;
        std::vector<std::string> parameters;
        int result;
        const char* code;
    } cases[] = {
        {"de_CH.UTF-8", {}, 1, "GER"},      // no exact row: the primary language
        {"es_ES.UTF-8", {}, 1, "ESP"},      // 0x0C0A
        {"es_MX", {}, 1, "ESP"},            // 0x080A
        {"en_US", {"/LANG=3"}, 2, "GER"},   // the switch overrides the locale
        {"en_US", {"/lang=30"}, 1, "ENG"},  // out of range: ignored
        {"en_US", {"-Lang=3"}, 1, "ENG"},   // neither all lower nor all upper case
        {"C", {}, 1, "ENG"},
    };
    // Every pass sets both the locale and the parameters, so no case inherits a switch from the
    // one before.
    for (const Case& c : cases) {
        ::setenv("LANG", c.locale, 1);
        Engine().Parameters = c.parameters;
        std::string code;
        EXPECT_EQ(ChooseSetupLanguage(code), c.result) << c.locale;
        EXPECT_EQ(code, c.code) << c.locale;
    }
    ::setenv("LANG", "de_CH.UTF-8", 1);
    EXPECT_EQ(UserDefaultLanguageId(), 0x0807);
    ::setenv("LC_MESSAGES", "es_MX.UTF-8", 1);
    // LANG still says de_CH here, so the Spanish identifier shows that LC_MESSAGES takes
    // precedence.
    EXPECT_EQ(UserDefaultLanguageId(), 0x080A);
    ::unsetenv("LC_MESSAGES");
}

// Next leads from page 1 to 2, 6 and 7. Closing page 7 asks whether to leave: the first answer,
// No, shows page 7 again, and the second, Yes, after bExit, ends the run with 2. Start failures
// end with 1 instead.
TEST_F(Wizard, FirstInstallationClosedOnPageSevenAsksAndShowsItAgain) {
    TStandInPage page7;
    Steps = {WithStandIn(PAGE_INSTOPT, page7, Press("bNext")), Press("bNext"), Press("bNext"),
             [](QDialog& d) { d.reject(); },  // the close box of page 7
             Press("bExit")};
    Answers = {MyMessage::mrNo, MyMessage::mrYes};
    EXPECT_EQ(Run(), 2);
    // Licence and read-me files are missing, so their pages do not apply.
    EXPECT_EQ(Shown, (std::vector<int>{1, 2, 6, 7, 7}));
    // One question for each of the two attempts to leave. The comparison is exact, so the text
    // must match the program's letter for letter.
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(),
                         "Label Suite Setup was interupted and did not finish. Are you sure you want to exit?"),
              2);
    EXPECT_EQ(GetInstallType(), INSTALLTYPE_TYPICAL);
}

TEST_F(Wizard, PreviousOnTheWelcomeOnlyWhenTheLanguagePageIsInTheHistory) {
    bool prev = false;
    // The same step serves both runs and writes to prev by reference. Since prev starts false and
    // the first run turns it true, each run has to change the value for its expectation to hold.
    const TStep lookAtPrevious =
        Then([&](QDialog& d) { prev = static_cast<TInstForm&>(d).bPrev->isEnabled(); }, "bExit");
    // A double-click chooses the language and keeps the history.
    Steps = {[](QDialog& d) {
                 auto* list = d.findChild<QListWidget*>("ListBoxLangs");
                 // A real double-click also selects the row, so the row is made current before the
                 // signal is emitted by hand. Row 1 is German.
                 list->setCurrentRow(1);
                 emit list->itemDoubleClicked(list->item(1));
             },
             lookAtPrevious};
    Run();
    EXPECT_TRUE(prev);
    EXPECT_EQ(Engine().CurrentLanguage, "GER");
    // Next starts the history afresh.
    Steps = {Press("bNext"), lookAtPrevious};
    Run();
    EXPECT_FALSE(prev);
}

TEST_F(Wizard, OneLanguageStartsOnTheWelcomeWithoutPrevious) {
    std::string script = testing_support::ReadFile(setup_.file("INSTALL.INF"));
    // The six characters are GER=4 and its line break, which leaves a single language in the
    // script. If the line were not found, replace would throw and the test would fail rather than
    // run with two languages.
    script.replace(script.find("GER=4\n"), 6, "");
    WriteSetupFile("INSTALL.INF", script);
    // Starts as the opposite of the expected value, so a step that never ran cannot pass for a
    // disabled button.
    bool prev = true;
    Steps = {Then([&](QDialog& d) { prev = static_cast<TInstForm&>(d).bPrev->isEnabled(); }, "bExit")};
    Run();
    EXPECT_EQ(Shown, std::vector<int>{2});
    EXPECT_FALSE(prev);
}

// Switch 3 is a listed language, so the wizard opens on page 2 with engine and dictionary both set
// to it. Switch 5 is not listed, so page 1 opens with its first row selected.
TEST_F(Wizard, LanguageSwitchNamingAListedLanguageSkipsTheLanguagePage) {
    Steps = {Press("bExit")};
    Run({"/LANG=3"});
    EXPECT_EQ(Shown, std::vector<int>{2});
    EXPECT_EQ(Engine().CurrentLanguage, "GER");
    EXPECT_EQ(Dictionary().Language(), 3);

    // A language the script does not list shows the language page.
    Shown.clear();
    Steps = {Then([](QDialog& d) { EXPECT_EQ(d.findChild<QListWidget*>("ListBoxLangs")->currentRow(), 0); }, "bExit")};
    Run({"/LANG=5"});
    EXPECT_EQ(Shown, std::vector<int>{1});
}

TEST_F(Wizard, InstalledCopyDecidesTheMode) {
    struct Case {
        const char* instVer;
        std::vector<std::string> parameters;
        int mode;
        std::vector<int> shown;
    } cases[] = {
        {"3.0", {}, SETUPMODE_ADDREMOVE, {2}},      // the same installer: language page skipped
        {"2.0", {}, SETUPMODE_REMOVEALL, {3}},      // another installer: remove it first
        {"2.0", {"-f"}, SETUPMODE_FIRST, {1}},      // forced first installation
        {"3.0", {"-u"}, SETUPMODE_ADDREMOVE, {3}},  // the uninstall entry: the removal's page first
        {"3.0", {"/U"}, SETUPMODE_ADDREMOVE, {3}}, {"2.0", {"-u"}, SETUPMODE_REMOVEALL, {3}},
    };
    for (const Case& c : cases) {
        Installed(c.instVer);
        Shown.clear();
        // No expected mode is -1, so a step that did not run shows up as a mismatch.
        int mode = -1;
        Steps = {Then([&](QDialog&) { mode = GetSetupMode(); }, "bExit")};
        Run(c.parameters);
        EXPECT_EQ(mode, c.mode) << c.instVer << " " << testing::PrintToString(c.parameters);
        EXPECT_EQ(Shown, c.shown) << c.instVer << " " << testing::PrintToString(c.parameters);
    }
    EXPECT_EQ(GetInstallType(), INSTALLTYPE_TYPICAL);
}

TEST_F(Wizard, StartupFailuresEndOnTheFailurePage) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> parameters;
        std::string text;
    } cases[] = {
        {"stub missing", [this] { fs::remove(setup_.file("STUB.INF")); }, {}, "Unable to open vital file"},
        {"script missing", [this] { fs::remove(setup_.file("INSTALL.INF")); }, {}, "Unable to open vital file"},
        {"uninstall without installation", [] {}, {"/u"}, "Cannot find application. Terminating..."},
    };
    for (const Case& c : cases) {
        // Restores what the previous case deleted. Without it the script case would still lack
        // STUB.INF and could pass for the wrong reason, as both cases expect the same text.
        CopyProduct();
        c.prepare();
        Shown.clear();
        Messages.clear();
        Steps = {Press("bExit")};
        EXPECT_EQ(Run(c.parameters), 1) << c.name;
        EXPECT_EQ(Shown, std::vector<int>{PAGE_EXITFAIL}) << c.name;
        // Stops the test before front is called on an empty list, which would be undefined
        // behaviour.
        ASSERT_FALSE(Messages.empty()) << c.name;
        EXPECT_NE(Messages.front().find(c.text), std::string::npos) << c.name << ": " << Messages.front();
    }
}

TEST_F(Wizard, RefusedSystemCheckOrRightsEndOnTheFailurePage) {
    // A file of the system too old: only root may update it, and root is asked.
    testing_support::WriteFile(prefix_.file("sys/old.dll"), "x");
    std::string script = testing_support::ReadFile(setup_.file("INSTALL.INF"));
    // Raises the action count from 4 to 5 and adds the fifth action directly below it; the 11
    // characters replaced are exactly the old entry. The two must change together for the count to
    // match the actions.
    script.replace(script.find("NOACTIONS=4"), 11,
                   "NOACTIONS=5\nACTION5=VERSIONCHECK [FILE][" + prefix_.file("sys") + "][old.dll][9.0][][][][][][1]");
    WriteSetupFile("INSTALL.INF", script);
    const bool root = ::geteuid() == 0;
    Steps = root ? std::deque<TStep>{Press("ButtonExit"), Press("bExit")} : std::deque<TStep>{Press("bExit")};
    EXPECT_EQ(Run(), 1);
    // The 0 is no wizard page, as page numbers begin at 1. It records the dialog that root leaves
    // with ButtonExit before the failure page.
    const std::vector<int> shown = root ? std::vector<int>{0, PAGE_EXITFAIL} : std::vector<int>{PAGE_EXITFAIL};
    EXPECT_EQ(Shown, shown);
    // Permission bits do not hold root back, so the read-only store below cannot be staged for it.
    if (root) return;  // root writes everywhere
    EXPECT_EQ(Messages, std::vector<std::string>{"Current user must have administrator privileges!"});

    // The machine part of the store read-only: not an administrator.
    std::vector<fs::path> made;
    // The paths are gathered before any permission changes, so the walk sees an unaltered tree.
    // The iterator does not yield the top directory, which is therefore added separately.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(settings_.path()))
        made.push_back(entry.path());
    made.push_back(settings_.path());
    for (const fs::path& path : made) fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    Shown.clear();
    Messages.clear();
    Steps = {Press("bExit")};
    const int code = Run();
    // Write permission returns straight after the run and before the checks, so the directory can
    // be cleaned up whatever they find.
    for (const fs::path& path : made) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Shown, std::vector<int>{PAGE_EXITFAIL});
    // The script still contains the failing version check, yet only the rights message is
    // expected, so the rights are tested first and end the start.
    EXPECT_EQ(Messages,
              std::vector<std::string>{"You need to belong to Administrator Group to install this software."});
}

TEST_F(Wizard, TypePageWithoutChangeOffersRemoveAllAndStartsAFreshHistory) {
    Installed("2.0");
    // Each flag starts as the opposite of what is expected, so the checks fail if the step never
    // ran.
    bool addRem = true, reinst = true, remAll = false, prev = true;
    Steps = {Then(
        [&](QDialog& d) {
            addRem = d.findChild<QToolButton*>("SpeedButtonAddRem")->isEnabled();
            reinst = d.findChild<QToolButton*>("SpeedButtonReinst")->isEnabled();
            remAll = d.findChild<QToolButton*>("SpeedButtonRemAll")->isEnabled();
            prev = static_cast<TInstForm&>(d).bPrev->isEnabled();
        },
        "bExit")};
    Run();
    EXPECT_FALSE(addRem);
    EXPECT_FALSE(reinst);
    EXPECT_TRUE(remAll);
    EXPECT_FALSE(prev);
    // Nothing precedes the type page, since the wizard opened on it.
    EXPECT_EQ(PopPageHistory(false), -1);
    EXPECT_NE(std::find(Messages.begin(), Messages.end(), std::string(TextDifferentVersionInstalled)), Messages.end());
}

// Clicking the change button finds no distribution and asks for another source. No keeps page 3
// open, bExit with No shows it again, now with the button disabled, and bExit with Yes leaves. The
// three answers must stay in this order.
TEST_F(Wizard, DecliningASourceKeepsTheTypePageAndDisablesTheChangeNextTime) {
    Installed("3.0");  // the same installer; its distribution is not at A:\ (the root)
    bool visibleAfterDecline = false, addRemNextTime = true;
    Steps = {Press("bNext"),  // welcome: the same APPVER leads to page 3
             [&](QDialog& d) {
                 Click(d, "SpeedButtonAddRem");
                 // Read between the two clicks, because bExit closes the page.
                 visibleAfterDecline = d.isVisible();
                 Click(d, "bExit");
             },
             Then([&](QDialog& d) { addRemNextTime = d.findChild<QToolButton*>("SpeedButtonAddRem")->isEnabled(); },
                  "bExit")};
    Answers = {MyMessage::mrNo /* no other source */, MyMessage::mrNo /* do not leave */, MyMessage::mrYes};
    Run();
    EXPECT_TRUE(visibleAfterDecline);
    EXPECT_EQ(Shown, (std::vector<int>{2, 3, 3}));
    EXPECT_FALSE(addRemNextTime);
    EXPECT_FALSE(Engine().SourceFound);
}

TEST_F(Wizard, AddRemoveWithTheDistributionFoundGoesToTheLanguagesPage) {
    // Places the distribution where the wizard finds it, so the change button goes on to page 8
    // without asking for a source.
    CopyProduct(setup_.path());
    Installed("3.0");
    TStandInPage page8;
    int mode = -1;
    Steps = {WithStandIn(PAGE_INSTALLLANGS, page8, Press("bNext")), Press("SpeedButtonAddRem"),
             Then([&](QDialog&) { mode = GetSetupMode(); }, "bExit")};
    Run();
    EXPECT_EQ(Shown, (std::vector<int>{2, 3, 8}));
    EXPECT_EQ(mode, SETUPMODE_ADDREMOVE);
}

// The run goes from page 3 to the removal on 11, the success page 14 and then back to page 1.
// Language and destination must survive that restart, while the mode is worked out again and
// becomes a first installation because the old one is gone.
TEST_F(Wizard, RemovalThatPrecedesANewInstallationStartsOverInTheSameLanguage) {
    Installed("2.0");
    TStandInPage page11;
    std::string destination;
    Steps = {WithStandIn(PAGE_COPY, page11,
                         [&](QDialog& d) {
                             // Switches to German from outside the language page, which this run
                             // has not shown yet, so that the restart has a choice to preserve.
                             static_cast<TInstFormChooseLang*>(GetPageForm(PAGE_CHOOSELANG)->Page)->ApplyLanguage(1);
                             destination = GetDestinationDir();
                             Click(d, "SpeedButtonRemAll");
                         }),
             // The removal ran: the old installation is gone.
             [&](QDialog& d) {
                 HKEY key = 0;
                 ASSERT_EQ(platform::CreateMachineKeyForSetup("SOFTWARE\\Brimvale", &key), ERROR_SUCCESS);
                 RegDeleteTree(key, "Label");
                 RegCloseKey(key);
                 // The next page must be set before done, which closes the dialog and hands
                 // control back to the wizard.
                 static_cast<TInstForm&>(d).SetNextPage(PAGE_EXITOK);
                 static_cast<TInstForm&>(d).done(MyMessage::mrOk);
             },
             Then([](QDialog& d) { EXPECT_TRUE(d.findChild<QWidget*>("LabelDeInst")->isVisible()); }, "bExit"),
             Then(
                 [&](QDialog&) {
                     EXPECT_EQ(Engine().CurrentLanguage, "GER");
                     EXPECT_EQ(Dictionary().Language(), 3);
                     EXPECT_TRUE(Engine().ContinuingAfterRemoval);
                     EXPECT_EQ(GetDestinationDir(), destination);
                     EXPECT_EQ(GetSetupMode(), SETUPMODE_FIRST);
                 },
                 "bExit")};
    Answers = {MyMessage::mrYes /* are you sure */};
    Run();
    EXPECT_EQ(Shown, (std::vector<int>{3, 11, 14, 1}));
}

// A false argument only looks at the page before the last, while true also cuts the history ahead
// of it. From 1, 2, 6, 7, 10 the cut returns 7 and leaves 1, 2, 6, so showing page 7 records it
// once more without doubling it. The next cuts return 2, leaving 1, and then -1, as nothing comes
// before page 1.
TEST(WizardHistory, BackFromTenToSevenThenNextHoldsSevenOnce) {
    ResetPageHistory();
    for (int page : {1, 2, 6, 7, 10}) PushPageHistory(GetPageForm(page), page);
    PushPageHistory(GetPageForm(PAGE_COPY), PAGE_COPY);  // not a history page
    EXPECT_EQ(PopPageHistory(false), 7);
    EXPECT_EQ(PopPageHistory(true), 7);
    PushPageHistory(GetPageForm(7), 7);  // page 7 shown again
    PushPageHistory(GetPageForm(10), 10);
    EXPECT_EQ(PopPageHistory(false), 7);
    EXPECT_EQ(PopPageHistory(true), 7);
    // Cut back to page 7's node, the page before the last recorded one (6) is 2.
    EXPECT_EQ(PopPageHistory(true), 2);
    EXPECT_EQ(PopPageHistory(true), -1);
    // 0 and 17 lie just outside the valid pages 1 to 16.
    EXPECT_EQ(GetPageForm(0), nullptr);
    EXPECT_EQ(GetPageForm(17), nullptr);
}

namespace {

// Makes the inherited click handlers public, so that the table below can hold pointers to them.
class TButtonsPage : public TInstForm {
public:
    using TInstForm::bNextClick;
    using TInstForm::bPrevClick;
};

}  // namespace

// With an empty history Previous falls back to the index less one, so 5 gives 4. At the ends the
// index is held: Next on 16 stays 16 and Previous on 1 stays 1.
TEST(WizardButtons, NextAndPreviousAtTheEnds) {
    ResetPageHistory();
    TButtonsPage page;
    struct Case {
        int index;
        void (TButtonsPage::*click)();
        int next;
    } cases[] = {
        {16, &TButtonsPage::bNextClick, 16},  // Next on the last page stays
        {5, &TButtonsPage::bNextClick, 6},
        {5, &TButtonsPage::bPrevClick, 4},  // an empty history: the page before
        {1, &TButtonsPage::bPrevClick, 1},
    };
    for (const Case& c : cases) {
        page.SetPageIndex(c.index);
        (page.*c.click)();
        EXPECT_EQ(page.GetNextPage(), c.next) << c.index;
    }
    // The close box leaves the wizard.
    page.SetPageIndex(4);
    page.reject();
    // -1 is no page index and tells the wizard to stop.
    EXPECT_EQ(page.GetNextPage(), -1);
}
