/*
 * Checks the texts the installer shows: their translations, macro expansion, message boxes, the
 * two copy dialogs and the shortening of paths. Dialogs run without a user, because a driver
 * function is installed first and then called with the dialog to inspect it and press a button.
 * Message boxes are answered by a similar function that returns a preset answer. The dictionary's
 * language and the driver are global, so the fixture puts both back after each test.
 */
#include "InstallerFixture.h"

#include "installer/MyMessage.h"
#include "installer/TDictionary.h"
#include "installer/TFormError.h"
#include "installer/TFormMismatch.h"
#include "installer/TTranslator.h"
#include "installer/install_macros.h"
#include "installer/install_texts.h"
#include "installer/label_paths.h"
#include "installer/modal_gate.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The number the dictionary uses for German. English, the language of the source texts, is 0.
constexpr int kGerman = 3;

// Every English text the translator keeps on the form's widgets.
std::vector<QString> formTexts(QWidget& form) {
    std::vector<QString> texts;
    QList<QWidget*> widgets = form.findChildren<QWidget*>();
    // findChildren returns only what lies below the form, so the form is added by hand; otherwise
    // its window title would be missed.
    widgets.prepend(&form);
    for (QWidget* w : widgets)
        for (const QByteArray& name : w->dynamicPropertyNames())
            if (name.startsWith("installer.en.") && !w->property(name.constData()).toString().isEmpty())
                texts.push_back(w->property(name.constData()).toString());
    return texts;
}

}  // namespace

class InstallerMessages : public InstallerTest {
protected:
    // Language and driver outlive a test. Left set, they would give the next test German texts or
    // a driver whose captured variables are gone.
    void TearDown() override {
        Dictionary().SetLanguage(0);
        SetDialogDriver(nullptr);
        InstallerTest::TearDown();
    }

    // Runs the dialog with a driver that looks at it, grabs it and clicks the named button.
    int Drive(TFormList& form, const char* button, const std::string& grab,
              const std::function<void(QDialog&)>& look = {}) {
        // The driver holds Drive's arguments by reference and is good only until Drive returns.
        // Before another Execute, set a new driver or clear this one. The button goes by its
        // object name, which must exist in the dialog, since findChild gives a null pointer
        // otherwise.
        SetDialogDriver([&](QDialog& dialog) {
            if (look) look(dialog);
            SaveGrab(dialog, grab);
            dialog.findChild<QPushButton*>(button)->click();
        });
        return form.Execute();
    }
};

TEST_F(InstallerMessages, EveryTextIsInTheDictionary) {
    for (const char* text : InstallerTexts())
        EXPECT_TRUE(Dictionary().HasTranslation(QString::fromUtf8(text), kGerman)) << text;
    // The forms are built only to read their texts, which are kept on the widgets and are not in
    // the list of InstallerTexts.
    TFormError error;
    TFormMismatch mismatch;
    std::vector<QString> texts = formTexts(error);
    for (const QString& text : formTexts(mismatch)) texts.push_back(text);
    // Guards the loop below: if the property prefix changed, formTexts would return nothing and
    // the loop would pass without checking a single text.
    EXPECT_GE(texts.size(), 9u);
    for (const QString& text : texts) EXPECT_TRUE(Dictionary().HasTranslation(text, kGerman)) << text.toStdString();

    // A dictionary of its own, so that loading small tables leaves the shared one as it is.
    TDictionary other;
    std::string error1;
    EXPECT_FALSE(other.Load("English\tKlingon\nYes\tHIja'\n", &error1));
    EXPECT_EQ(error1, "line 1: unknown language \"Klingon\"");
    EXPECT_FALSE(other.Load("English\tGerman\nYes\n", &error1));
    EXPECT_EQ(error1, "line 2: 1 cells");
    // Cells are split at real tabs, so a tab, line break or backslash inside a text is written as
    // an escape. After loading, the key holds the real characters.
    ASSERT_TRUE(other.Load("English\tFrench\nTwo\\tcells\\nand \\\\\tDeux\n"));
    // French is number 7 although it is the second column here: the header's name decides, not the
    // position.
    other.SetLanguage(7);
    EXPECT_EQ(other.Translate(QString("Two\tcells\nand \\")), "Deux");
    EXPECT_EQ(other.Translate(QString("not there")), "not there");
}

TEST_F(InstallerMessages, FormsFollowTheLanguage) {
    TFormError form;
    form.Setup(false, "/opt/source/a.dl_", {"- Out of memory"}, TextRetryQuestion, "/opt/x/a.dll");
    EXPECT_EQ(form.windowTitle(), "Error");
    // The form already exists, so its widgets must change in place. Going back to English further
    // down works because each widget keeps its English text.
    Dictionary().SetLanguage(kGerman);
    EXPECT_EQ(form.windowTitle(), "Fehler");
    EXPECT_EQ(form.ButtonRetry->text(), "&Wiederholen");
    EXPECT_EQ(form.Label2->text(), "Quelldatei");
    EXPECT_EQ(form.LabelSource->text(), "/opt/source/a.dl_");  // set by the dialog's own code: left alone
    Dictionary().SetLanguage(0);
    EXPECT_EQ(form.windowTitle(), "Error");
    EXPECT_EQ(form.ButtonSkip->text(), "&Skip");

    // A form made while German is current comes up in German; its question too.
    Dictionary().SetLanguage(kGerman);
    TFormMismatch german;
    german.Setup(false, "/opt/source/a.dl_", {}, TextCopyQuestion, "/opt/x/a.dll");
    EXPECT_EQ(german.LabelQuestion->text(), "Datei kopieren?");
    EXPECT_EQ(Drive(german, "ButtonNo", "mismatch-german"), MyMessage::mrNo);
}

TEST_F(InstallerMessages, QuestionsAndErrors) {
    CopyProduct();
    ASSERT_TRUE(Load());
    std::vector<std::string> titles;
    std::vector<unsigned> styles;
    // Records title and style besides the text, and gives back whatever Answer holds at the time
    // of the call, so a test can change the reply between two questions.
    platform::SetMessageAnswerer([&](const std::string& title, const std::string& text, unsigned style) {
        titles.push_back(title);
        styles.push_back(style);
        Messages.push_back(text);
        return Answer;
    });
    Answer = MyMessage::mrYes;
    EXPECT_EQ(AskQuestion(TextSetupInterrupted), MyMessage::mrYes);
    EXPECT_EQ(Messages.back(),
              "Label Suite Setup was interupted and did not finish. Are you sure you want to exit?");
    EXPECT_EQ(titles.back(), "Label Suite Setup");
    EXPECT_EQ(styles.back(), platform::MB_USERBUTTONS | platform::MB_ICONEXCLAMATION);
    Answer = MyMessage::mrNo;
    EXPECT_EQ(AskQuestion(TextSetupInterrupted), MyMessage::mrNo);

    // Arguments go in after the macros: a "#" in a path stays as it is.
    ShowError(TextInvalidPath, {std::string("/data/#DlgName/x")});
    EXPECT_EQ(Messages.back(), "Path \"/data/#DlgName/x\" is write-protected, too long or not a valid path.");

    // In German, with the German product name.
    SetCurrentLanguage("GER");
    Dictionary().SetLanguage(kGerman);
    Answer = MyMessage::mrYes;
    AskQuestion(TextSetupInterrupted);
    EXPECT_EQ(Messages.back(),
              "Die Installation von Etiketten wurde unterbrochen und nicht abgeschlossen. Möchten Sie sie wirklich "
              "beenden?");
    // The title keeps "Label Suite" while the text says "Etiketten", so a check on one does not
    // cover the other.
    EXPECT_EQ(titles.back(), "Label Suite Installation");
}

TEST_F(InstallerMessages, UnattendedAnswers) {
    struct Case {
        uint32_t buttons;
        int answer;
    };
    // The default depends on the set of buttons. Yes and No give Yes, but with Retry added the
    // default is No. Cancel is taken before OK, and Abort before Ignore.
    const Case cases[] = {
        {MyMessage::mbYes | MyMessage::mbNo, MyMessage::mrYes},
        {MyMessage::mbAbort | MyMessage::mbIgnore, MyMessage::mrAbort},
        {MyMessage::mbYes | MyMessage::mbNo | MyMessage::mbRetry, MyMessage::mrNo},
        {MyMessage::mbOK | MyMessage::mbCancel, MyMessage::mrCancel},
        {MyMessage::mbOK, MyMessage::mrOk},
    };
    // An answer that is none of the box's buttons takes the default.
    Answer = 42;
    for (const Case& c : cases)
        EXPECT_EQ(MyMessage::Create("Go on?", c.buttons, MyMessage::mtConfirmation).Execute(), c.answer) << c.buttons;
    // Without an answerer the box cannot ask anyone: it writes its text to the error stream and
    // returns the default.
    platform::SetMessageAnswerer(nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MyMessage::Create("Go on?", MyMessage::mbAbort | MyMessage::mbIgnore, MyMessage::mtError).Execute(),
              MyMessage::mrAbort);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Go on?"), std::string::npos);
}

TEST_F(InstallerMessages, Macros) {
    CopyProduct();
    // DlgName stands in both sections with different values, to show that the language section
    // comes before [SETUP]. WEB and Only are found in [SETUP] because the language section lacks
    // them.
    WriteSetupFile("INSTALL.INF",
                   "[SETUP]\nDlgName=Setup Suite\nWEB=www.brimvale.example\nOnly=from setup\nAa=set up\n"
                   "[ENG]\nDlgName=Label Suite\nEmpty=\nAa=aa\nAb=aa\nAc=aaa\n[MAIN]\nDESTPATH=/opt/x\n");
    ASSERT_TRUE(Load());
    struct Case {
        const char* text;
        const char* expanded;
    };
    // A name runs over letters and ends at anything else, including the next "#": "#WEB#DlgName."
    // holds two names and a full stop. A doubled "#" gives a single one.
    const Case cases[] = {
        {"##", "#"},
        {"a ## b", "a # b"},
        {"#WEB#DlgName.", "www.brimvale.exampleLabel Suite."},
        {"#DlgName2 and more", "Label Suite2 and more"},  // a name ends at a digit
        {"#DlgName", "Label Suite"},
        {"#Only", "from setup"},
        {"#Empty!", "!"},              // present in the language section, empty
        {"#Aa", "set up"},             // "aa" in the language section counts as missing there
        {"#Ab", "Ab"},                 // "aa" there and nothing in set-up: the name itself
        {"#Ac", "aaa"},
        {"#Nowhere x", "Nowhere x"},   // defined nowhere: the name itself
        {"# x", " x"},
        {"100%", "100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandMacros(c.text), c.expanded) << c.text;
    EXPECT_EQ(LookupMacro(""), "");

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* title = new QLabel("Welcome to #DlgName", &page);
    // The second label sits one level deeper and in no layout, so it is reached only if the search
    // goes down through all children.
    auto* inner = new QWidget(&page);
    auto* deep = new QLabel("#WEB", inner);
    layout->addWidget(title);
    layout->addWidget(inner);
    ExpandLabelMacros(&page);
    EXPECT_EQ(title->text(), "Welcome to Label Suite");
    EXPECT_EQ(deep->text(), "www.brimvale.example");

    // Without a script every name is empty, and a leftover "DlgName" goes with the blank before it;
    // the rest of a long text stays whole.
    FreeInstallTree(true);
    EXPECT_EQ(ExpandMacros("#DlgName"), "");
    EXPECT_EQ(ExpandMacros("Completing the DlgName Installation"), "Completing the Installation");
    std::string tail(400, 'x');
    EXPECT_EQ(ExpandMacros("The DlgName " + tail), "The " + tail);
    // The two bytes form one "ü", which goes as a whole; removing a single byte would leave broken
    // UTF-8. The literal is split because the D after \xbc would be read as another hex digit.
    EXPECT_EQ(ExpandMacros("x\xc3\xbc" "DlgName y"), "x y");  // the character before may take two bytes
}

TEST_F(InstallerMessages, PathsShortenedToTheirLabel) {
    QLabel label;
    label.setFixedWidth(220);
    // Measures with the label's own font, so the widths agree with those the label is drawn with.
    QFontMetrics metrics(label.font());
    QString fits = "/opt/x/a.dll";
    EXPECT_EQ(ShortenPathForLabel(label, fits), fits);

    QString longPath = "/alpha/beta/gamma/delta/epsilon/zeta/eta/theta/iota/kappa/report-of-the-year.txt";
    QString shortened = ShortenPathForLabel(label, longPath);
    EXPECT_TRUE(shortened.startsWith("/alpha/")) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith("/.../report-of-the-year.txt")) << shortened.toStdString();
    // The path must stay under the label's width less a margin of 20, here 220 - 20 = 200 pixels.
    EXPECT_LT(metrics.horizontalAdvance(shortened), label.width() - 20);
    EXPECT_LT(shortened.size(), longPath.size());

    // Too narrow for anything: one leading folder stays; a single name cannot be shortened.
    label.setFixedWidth(60);
    // This result may be wider than the 60 pixels; the first folder and the file name are kept all
    // the same.
    EXPECT_EQ(ShortenPathForLabel(label, longPath), "/alpha/.../report-of-the-year.txt");
    QString single = "/" + QString(80, 'n');
    EXPECT_EQ(ShortenPathForLabel(label, single), single);
}

TEST_F(InstallerMessages, ErrorDialog) {
    TFormError vital;
    vital.Setup(true, "/media/disk/PROGRAM/quorra3", {"- Cannot read source file"}, TextRetryQuestion,
                "/opt/brimvale/quorra3");
    // Starts as true so that the check for false also proves that the driver ran. The next dialog
    // reuses the variable the other way round.
    bool skipEnabled = true;
    EXPECT_EQ(Drive(vital, "ButtonRetry", "error-vital", [&](QDialog&) { skipEnabled = vital.ButtonSkip->isEnabled(); }),
              MyMessage::mrYes);
    EXPECT_FALSE(skipEnabled);
    EXPECT_EQ(vital.MemoList->toPlainText(), "- Cannot read source file");

    TFormError plain;
    plain.Setup(false, "/media/disk/a", {"- Out of memory", "- Cannot read destination file"}, TextRetryQuestion, "/x/a");
    EXPECT_EQ(Drive(plain, "ButtonSkip", "error", [&](QDialog&) { skipEnabled = plain.ButtonSkip->isEnabled(); }),
              MyMessage::mrOk);
    EXPECT_TRUE(skipEnabled);
    // The same form runs a second time without a new Setup. Retry gives mrYes, Skip mrOk and Abort
    // mrNo.
    EXPECT_EQ(Drive(plain, "ButtonAbort", "error-abort"), MyMessage::mrNo);

    Dictionary().SetLanguage(kGerman);
    TFormError german;
    german.Setup(false, "/media/disk/a", {"- Nicht genügend Arbeitsspeicher"}, TextRetryQuestion, "/x/a");
    EXPECT_EQ(Drive(german, "ButtonSkip", "error-german"), MyMessage::mrOk);

    // With nobody at the screen and no driver the dialog is not shown: it ends as Cancel.
    SetDialogDriver(nullptr);
    ::testing::internal::CaptureStderr();
    // Cancel is the result of none of the three buttons, so the caller can tell that nobody
    // answered.
    EXPECT_EQ(plain.Execute(), MyMessage::mrCancel);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(InstallerMessages, MismatchDialog) {
    TFormMismatch form;
    std::string source = "/media/cdrom/distribution/disk-images/DISK2/PROGRAM/libraries/shared/liblinum3.so";
    form.Setup(false, source, {"- Source file is older than destination file"}, TextCopyQuestion,
               "/home/someone/.local/opt/brimvale/program/libraries/shared/liblinum3.so");
    QString shown;
    // The label is read while the dialog is up, when it has the width that decides how much of the
    // path is cut.
    EXPECT_EQ(Drive(form, "ButtonAlways", "mismatch", [&](QDialog&) { shown = form.LabelSource->text(); }),
              MyMessage::mrOk);
    EXPECT_TRUE(shown.contains("/.../")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("liblinum3.so"));
    EXPECT_EQ(Drive(form, "ButtonNever", "mismatch-never"), MyMessage::mrCancel);
    EXPECT_EQ(Drive(form, "ButtonYes", "mismatch-yes"), MyMessage::mrYes);
    // Closing the dialog without a button gives mrCancel, the same result as Never.
    SetDialogDriver([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(form.Execute(), MyMessage::mrCancel);
}
