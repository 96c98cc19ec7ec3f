/*
 * Checks the wizard's forms one at a time: captions, read-me text, user names, the success page,
 * the system update, the folder browser and the recovery of a source folder. A test queues its
 * actions on a dialog in `Steps` and its replies to message boxes in `Answers`, then calls
 * `Execute()` or a function that opens the form. The queued step acts inside the open dialog, and
 * has to close it so that the call returns. Message texts gather in `Messages`, which tests clear
 * before they count or compare them again. Engine settings are shared state, so they are set
 * before the form that reads them is shown.
 */
#include "WizardFixture.h"

#include "installer/MyMessage.h"
#include "installer/TFormBrowse.h"
#include "installer/TFormSystemUpdate.h"
#include "installer/TFormWait.h"
#include "installer/TInstFormChooseLang.h"
#include "installer/TInstFormExitOk.h"
#include "installer/TScriptIni.h"
#include "installer/install_paths.h"
#include "installer/install_texts.h"
#include "installer/recover_source.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::WriteFile;

namespace {

// Every caption shown fits its control: a label's text within its width (a wrapped one
// within its height too), a check box's or radio button's with its mark, a button's with
// a little room at its sides.
void ExpectCaptionsFit(QWidget& form, const std::string& name) {
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // `isVisibleTo` tells whether the widget would show if the form did, so the check also
        // works on a form that is built but not on the screen. Controls hidden on purpose are
        // skipped, as their captions may be meant for another mode.
        if (!widget->isVisibleTo(&form)) continue;
        const std::string where = name + " " + widget->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty()) continue;
            // A wrapped label can always take more lines, so its width says nothing; what counts
            // is the height it needs at its present width.
            if (label->wordWrap())
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << where << ": " << label->text().toStdString();
            else
                EXPECT_LE(label->sizeHint().width(), label->width()) << where << ": " << label->text().toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) continue;
            // The mark of the shortcut letter takes no room of its own: "&Next" is measured as
            // "Next".
            const QString text = QString(button->text()).remove(u'&');
            // A push button's own size hint adds the style's margins and would ask for too much,
            // so its text is measured with 8 pixels to spare: a text of 60 pixels needs a button
            // of 68. For a check box or radio button the hint is right, as it counts the mark.
            const int needed = qobject_cast<QPushButton*>(button)
                                   ? button->fontMetrics().horizontalAdvance(text) + 8
                                   : button->sizeHint().width();
            EXPECT_LE(needed, button->width()) << where << ": " << text.toStdString();
        }
    }
}

}  // namespace

class WizardForms : public WizardTest {
protected:
    // The product is copied before it is loaded. A failed `ASSERT_TRUE` here keeps the test body
    // from running, so no test works on a script that was not read.
    void SetUp() override {
        WizardTest::SetUp();
        CopyProduct();
        ASSERT_TRUE(Load());
    }
    // Shows the main form's page `page` once through the page loop's steps.
    void ShowPage(TFormMain& main, int page, TStep step) {
        TInstForm* form = GetPageForm(page)->Page;
        form->SetPageIndex(page);
        // The assignment drops any step left over from an earlier form, so exactly this one meets
        // the dialog.
        Steps = {std::move(step)};
        // `PageApplies()` is not asked, so a page is shown even in a state where it would not
        // apply.
        form->Execute();
        // The pages come from `GetPageForm`, not from this parameter; it makes the caller have a
        // main form at hand, and the cast keeps the compiler quiet about it.
        static_cast<void>(main);
    }
    // Selecting the old text first makes the typed one replace it. The keys arrive as real key
    // events, so the form reacts as it does to a user. `edit` has to be the object name of a line
    // edit in the dialog.
    static void Type(QDialog& dialog, const char* edit, const QString& text) {
        auto* line = dialog.findChild<QLineEdit*>(edit);
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // Makes a shell script that can be started: without the execute right in `owner_all` the
    // system would refuse to run it.
    static void MakeProgram(const std::string& path, const std::string& body) {
        WriteFile(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }
};

// Shows every form in both languages, saves a picture of each and checks that the captions fit. A
// caption that fits in English may be too long in German, so a new text or a narrower control
// shows up here.
TEST_F(WizardForms, EveryPageInEnglishAndGerman) {
    WriteSetupFile("LICENSE.TXT", "Licence\r\nSecond line\r\n");
    WriteSetupFile("README.TXT", "Read me\r\n");
    WriteSetupFile("LIESMICH.TXT", "Lies mich\r\n");
    WriteSetupFile("LICENSE.TXT", "Licence of the label suite\r\n");
    const std::pair<int, const char*> languages[] = {{0, "en"}, {1, "de"}};
    for (auto [index, suffix] : languages) {
        // Each language starts with a new main form, so no text of the language before is left in
        // its pages.
        TFormMain main;
        main.FormChooseLang->ApplyLanguage(index);
        const std::string language = suffix;
        // Page 11, the copying page, is left out of the list because showing it would be more than
        // a look at its captions; it is measured below without being executed.
        for (int page : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}) {
            // The type page is the one page shown in add/remove mode and with another installer
            // version; all others are shown as in a first installation.
            SetSetupMode(page == PAGE_TYPE ? SETUPMODE_ADDREMOVE : SETUPMODE_FIRST);
            Engine().SameInstallerVersion = page != PAGE_TYPE;
            ShowPage(main, page, [page, language](QDialog& d) {
                SaveGrab(d, "page" + std::to_string(page) + "_" + language);
                ExpectCaptionsFit(d, "page " + std::to_string(page) + " " + language);
                // Ending the dialog by `done` clicks no button, so the checks behind Next do not
                // run and cannot hold the page open.
                d.done(MyMessage::mrCancel);
            });
        }
        // The removal's texts of the success page, and the copying page as it is built.
        SetSetupMode(SETUPMODE_REMOVEALL);
        ShowPage(main, PAGE_EXITOK, [language](QDialog& d) {
            SaveGrab(d, "page14_removal_" + language);
            ExpectCaptionsFit(d, "page 14 removal " + language);
            d.done(MyMessage::mrCancel);
        });
        ExpectCaptionsFit(*GetPageForm(PAGE_COPY)->Page, "page 11 " + language);
        // The wait form is shown and hidden directly instead of being executed, so it takes no
        // step from the queue.
        main.FormWait->ShowWait();
        SaveGrab(*main.FormWait, "wait_" + language);
        ExpectCaptionsFit(*main.FormWait, "wait " + language);
        main.FormWait->hide();
        main.FormBrowse->Setup("&Source path", setup_.path(), true, false);
        Steps = {[language](QDialog& d) {
            SaveGrab(d, "browse_" + language);
            ExpectCaptionsFit(d, "browse " + language);
            d.reject();
        }};
        main.FormBrowse->Execute();
        // Declared after `main`, so it is destroyed before the form it was given.
        TFormSystemUpdate update(&main);
        update.Setup("File %s is too old. Operating system needs to be updated.", "/sys/old.dll", false, "", true);
        // The reason is translated before the file is filled in.
        EXPECT_EQ(update.LabelMsg->text().contains("/sys/old.dll") &&
                      update.LabelMsg->text().startsWith(index == 0 ? "File" : "Die Datei"),
                  true)
            << update.LabelMsg->text().toStdString();
        Steps = {[language](QDialog& d) {
            SaveGrab(d, "system_update_" + language);
            ExpectCaptionsFit(d, "system update " + language);
            d.reject();
        }};
        update.Execute();
        EXPECT_EQ(Engine().CurrentLanguage, index == 0 ? "ENG" : "GER");
    }
    // Page 16 in German is the last page of the last language, so its picture shows that the loop
    // got to the end.
    EXPECT_TRUE(fs::exists(std::string(VORD_GRAB_DIR) + "/page16_de.png"));
}

// The same text has to appear whether the file holds UTF-8 or Windows-1252. The bytes F6 DF for
// "öß" are not valid UTF-8, which is what tells the two apart.
TEST_F(WizardForms, ReadMePageShowsUtf8AndOlderAnsiTexts) {
    const struct {
        const char* name;
        // The literals are split before the "e" because it is a hexadecimal digit: "\x9fe" would
        // be read as one escape instead of the byte 9F and a letter.
        std::string bytes;
        // The text box gives its lines back with "\n" alone, whatever line ends the file has.
        QString shown;
    } cases[] = {
        {"UTF-8",
         "Gr\xc3\xb6\xc3\x9f"
         "e \xe2\x82\xac\r\nZeile\r\n",
         QString::fromUtf8("Größe €\nZeile\n")},
        {"Windows-1252",
         "Gr\xf6\xdf"
         "e \x80\r\n",
         QString::fromUtf8("Größe €\n")},
        {"plain ASCII", "Read me", QStringLiteral("Read me")},
    };
    // One main form serves all cases, so the page must read the file anew each time it is shown.
    TFormMain main;
    for (const auto& c : cases) {
        WriteSetupFile("README.TXT", c.bytes);
        ShowPage(main, PAGE_README, [&c](QDialog& d) {
            EXPECT_EQ(d.findChild<QPlainTextEdit*>("MemoText")->toPlainText(), c.shown) << c.name;
            d.reject();
        });
    }
}

// Next writes the fields back to the engine's defaults, and the second showing starts from them.
// On a workstation the company is still shown but can no longer be changed.
TEST_F(WizardForms, UserPageKeepsWhatWasTypedAndTheWorkstationCompany) {
    TFormMain main;
    Engine().DefaultUserName = "Ada";
    Engine().DefaultCompany = "Brimvale";
    ShowPage(main, PAGE_USERINFO, [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("EditName")->text(), "Ada");
        EXPECT_TRUE(d.findChild<QLineEdit*>("EditCompany")->isEnabled());
        Type(d, "EditName", "Grace Hopper");
        Type(d, "EditCompany", "Navy");
        Click(d, "bNext");
    });
    EXPECT_EQ(GetPageForm(PAGE_USERINFO)->Page->GetNextPage(), PAGE_INSTOPT);
    EXPECT_EQ(Engine().DefaultUserName, "Grace Hopper");
    Engine().InstallKind = INSTALLKIND_WORKSTATION;
    ShowPage(main, PAGE_USERINFO, [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("EditName")->text(), "Grace Hopper");
        EXPECT_EQ(d.findChild<QLineEdit*>("EditCompany")->text(), "Navy");
        EXPECT_FALSE(d.findChild<QLineEdit*>("EditCompany")->isEnabled());
        d.reject();
    });
}

// The setting is an item's name, a comma, and a program in that item's folder with its arguments.
// Without the comma, or with a path that leads out of the folder, nothing is started.
TEST_F(WizardForms, SuccessPageRunsTheProgramOfItsItemOnlyWithAComma) {
    TFormMain main;
    const std::string folder = GetItemDestPath(FindItem("PRGMAIN", nullptr, true));
    const std::string marker = prefix_.file("ran");
    // The script writes its first argument to the marker file, so the marker shows both that it
    // ran and what it was given.
    MakeProgram(JoinPath(folder, "start.sh"), "echo \"$1\" > " + marker);
    struct Case {
        std::string setting;
        bool runs;
    } cases[] = {
        {"PRGMAIN start.sh first", false},  // no comma
        {"PRGMAIN, ../start.sh", false},    // outside the item's folder
        {"PRGMAIN, start.sh first", true},
    };
    for (const Case& c : cases) {
        // A marker left by an earlier case would look like a run of this one.
        fs::remove(marker);
        Engine().RunAtEnd = c.setting;
        ShowPage(main, PAGE_EXITOK, [](QDialog& d) {
            // The box is offered in all three cases, even for a setting that starts nothing; the
            // setting is judged only on leaving the page.
            EXPECT_TRUE(d.findChild<QCheckBox*>("cbRunApp")->isVisible());
            Click(d, "bExit");
        });
        // The page does not wait for the program it starts, so the marker may come late. The loop
        // gives it up to 100 times 20 ms, two seconds, and ends as soon as the file is there.
        for (int i = 0; i < 100 && c.runs && !fs::exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(fs::exists(marker), c.runs) << c.setting;
    }
    // The one case that runs is the last, so the marker is still its own; "first" is the argument
    // and `echo` adds the line end.
    EXPECT_EQ(testing_support::ReadFile(marker), "first\n");
    EXPECT_EQ(GetSetupPhase(), 1);
    EXPECT_EQ(GetPageForm(PAGE_EXITOK)->Page->GetNextPage(), -1);
}

TEST_F(WizardForms, SuccessPageAfterRemovalAndWithARestart) {
    TFormMain main;
    // With a program set, a hidden check box can only be due to the removal or the restart, not to
    // an empty setting.
    Engine().RunAtEnd = "PRGMAIN, start.sh";
    SetSetupMode(SETUPMODE_REMOVEALL);
    ShowPage(main, PAGE_EXITOK, [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QLabel*>("LabelDeInst")->isVisible());
        EXPECT_TRUE(d.findChild<QLabel*>("Label3")->isVisible());
        EXPECT_FALSE(d.findChild<QLabel*>("LabelInst")->isVisible());
        EXPECT_FALSE(d.findChild<QCheckBox*>("cbRunApp")->isVisible());
        EXPECT_EQ(d.findChild<QLabel*>("LabelDeInst")->text(), "Completing the Label Suite Uninstallation");
        SaveGrab(d, "page14_removal_en");
        d.reject();
    });

    // A restart needed: no program offered; under the launcher Yes hands the restart over.
    SetSetupMode(SETUPMODE_FIRST);
    SetRestartNeeded(true, "old.dll");
    struct Case {
        std::vector<std::string> parameters;
        int answer;
        // The value expected in STUB.INF afterwards: "1" only for "/s" with the answer Yes. No
        // leaves it empty, and so does "-s", which does not count as the launcher's parameter.
        std::string restart;
    } cases[] = {{{"/s"}, MyMessage::mrYes, "1"}, {{"/s"}, MyMessage::mrNo, ""}, {{"-s"}, MyMessage::mrYes, ""}};
    for (const Case& c : cases) {
        // Emptied before each case, or the "1" written by the first would still be there when the
        // second expects nothing.
        TScriptIni(JoinPath(GetSetupDir(), "STUB.INF")).WriteString("Stub", "Restart", "");
        Engine().Parameters = c.parameters;
        Messages.clear();
        Answers = {c.answer};
        ShowPage(main, PAGE_EXITOK, [](QDialog& d) {
            EXPECT_FALSE(d.findChild<QCheckBox*>("cbRunApp")->isVisible());
            Click(d, "bExit");
        });
        EXPECT_EQ(TScriptIni(JoinPath(GetSetupDir(), "STUB.INF")).ReadString("Stub", "Restart", ""), c.restart);
        ASSERT_FALSE(Messages.empty());
        EXPECT_NE(Messages.front().find("Note that you must restart windows before using Label Suite."),
                  std::string::npos);
    }
    // Without the launcher, Yes says that the computer is to be restarted: nothing restarts here.
    EXPECT_EQ(Messages.back(), "Please restart the computer before you use Label Suite.");
}

// The Run button is enabled only for an existing program within the source folder, and whether
// Continue is enabled depends on the caller alone. Exit stays enabled in every case.
TEST_F(WizardForms, SystemUpdateRunsOnlyAProgramOfTheSourceAndWaitsForIt) {
    CopyProduct(setup_.path());
    ASSERT_TRUE(Load());
    // Ends with code 0 when its first argument is "ok" and with 3 otherwise, so one script serves
    // as the good and the failing update.
    MakeProgram(setup_.file("update.sh"), "[ \"$1\" = ok ] && exit 0; exit 3");
    // This program exists and would succeed, so only its place outside the source can keep Run
    // disabled.
    MakeProgram(prefix_.file("outside.sh"), "exit 0");
    struct Case {
        std::string command;
        bool continueAllowed;
        bool run;
    } cases[] = {
        {setup_.file("missing.sh"), true, false},
        {prefix_.file("outside.sh"), false, false},
        {"", true, false},
        {setup_.file("update.sh") + " ok", true, true},
    };
    for (const Case& c : cases) {
        TFormSystemUpdate form;
        form.Setup("too old", "old.dll", false, c.command, c.continueAllowed);
        EXPECT_EQ(form.ButtonRun->isEnabled(), c.run) << c.command;
        EXPECT_EQ(form.ButtonContinue->isEnabled(), c.continueAllowed) << c.command;
        EXPECT_TRUE(form.ButtonExit->isEnabled());
    }
    // A failing update keeps the form open with an error; exit code 0 ends it with OK.
    TFormSystemUpdate form;
    form.Setup("too old", "old.dll", false, setup_.file("update.sh") + " fail", true);
    bool open = false;
    Steps = {[&](QDialog& d) {
        Click(d, "ButtonRun");
        // Noted directly after the click, before `reject` closes the form; after `Execute()` the
        // form is closed either way.
        open = d.isVisible();
        EXPECT_NE(d.findChild<QLabel*>("LabelRun")->text().indexOf("Update file: update.sh."), -1);
        d.reject();
    }};
    EXPECT_EQ(form.Execute(), MyMessage::mrCancel);
    EXPECT_TRUE(open);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages.front().find("exit code 3"), std::string::npos);
    // The same form is set up again and run a second time. No `reject` follows here, as the
    // successful program closes the form itself.
    form.Setup("too old", "old.dll", false, setup_.file("update.sh") + " ok", true);
    Steps = {Press("ButtonRun")};
    EXPECT_EQ(form.Execute(), MyMessage::mrOk);
}

// Each case gives the start folder, whether it must exist, the answers, and the expected result
// with the number of messages. An existing folder is taken silently; a new one is asked about only
// when it need not exist.
TEST_F(WizardForms, BrowseAcceptsFoldersAsksBeforeANewOneAndRefusesRoots) {
    TFormBrowse browse;
    struct Case {
        std::string path;
        bool mustExist;
        std::deque<int> answers;
        int result;
        size_t messages;
    } cases[] = {
        {prefix_.path(), true, {}, MyMessage::mrOk, 0},
        {"/", false, {}, MyMessage::mrCancel, 1},                                 // a root
        {prefix_.file("new"), true, {}, MyMessage::mrCancel, 1},                  // must exist
        {prefix_.file("new"), false, {MyMessage::mrNo}, MyMessage::mrCancel, 1},  // not created
        {prefix_.file("new"), false, {MyMessage::mrYes}, MyMessage::mrOk, 1},
    };
    for (const Case& c : cases) {
        Messages.clear();
        Answers = c.answers;
        browse.Setup("&Default path", c.path, c.mustExist, true);
        Steps = {Press("Button1")};
        EXPECT_EQ(browse.Execute(), c.result) << c.path;
        EXPECT_EQ(Messages.size(), c.messages) << c.path;
    }
    EXPECT_EQ(Messages.front(), "Path \"" + prefix_.file("new") + "\" does not exist. Do you want to create it?");

    // Root may write whatever the permission bits say, so for root the folder below would not be
    // locked and the rest would fail.
    if (::geteuid() == 0) return;
    // A folder where no file can be made fails the write test.
    fs::create_directories(prefix_.file("locked"));
    fs::permissions(prefix_.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(PassesWriteTest(prefix_.file("locked/sub")));
    browse.Setup("&Default path", prefix_.file("locked/sub"), false, true);
    Messages.clear();
    Steps = {Press("Button1")};
    EXPECT_EQ(browse.Execute(), MyMessage::mrCancel);
    // The rights are given back before the `ASSERT_EQ`, which leaves the test at once when it
    // fails.
    fs::permissions(prefix_.file("locked"), fs::perms::owner_all);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages.front().find("write-protected"), std::string::npos);
}

// A user may point at the disk folder itself. For "dist/DISK1" the source path becomes "dist",
// while SOURCE in the setup folder's STUB.INF keeps "dist/DISK1" as it was chosen.
TEST_F(WizardForms, ChosenSourceInADiskFolderGivesItsParent) {
    const std::string dist = prefix_.file("dist");
    // STUB.INF names the script to read, and the script's APPVER is the version that comes back in
    // `appVer`.
    WriteFile(dist + "/DISK1/STUB.INF", "[Stub]\r\nINF=INSTALL.INF\r\n");
    WriteFile(dist + "/DISK1/INSTALL.INF", "[SETUP]\r\nAPPVER=3.0.1\r\n");
    SetSetupMode(SETUPMODE_ADDREMOVE);
    Answers = {MyMessage::mrYes};
    Steps = {[&](QDialog& d) {
        Type(d, "EditPath", QString::fromStdString(dist + "/DISK1"));
        Click(d, "Button1");
    }};
    std::string appVer;
    EXPECT_TRUE(RecoverSourcePath(appVer));
    EXPECT_EQ(appVer, "3.0.1");
    EXPECT_EQ(GetSourcePath(), dist);
    EXPECT_EQ(TScriptIni(setup_.file("STUB.INF")).ReadString("Stub", "SOURCE", ""), dist + "/DISK1");
    // The queue is empty only if the question was really asked and took its Yes.
    EXPECT_TRUE(Answers.empty());
}
