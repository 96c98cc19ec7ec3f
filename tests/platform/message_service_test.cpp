#include "platform/message_service.h"

#include "platform/attended.h"
#include "platform/message_box.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(MessageService, UnattendedBoxesTakeTheirDefaultButton) {
    struct Case {
        unsigned style;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONHAND, IDRETRY},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
    };
    ASSERT_TRUE(IsUnattended());  // tests run on the offscreen platform
    std::string seen;
    SetMessageSink([&](const std::string& written) { seen = written; });
    for (const auto& c : cases) EXPECT_EQ(MessageBox("text", "title", c.style), c.answer) << c.style;
    EXPECT_EQ(seen, "title: text");
    SetMessageSink(nullptr);
}

TEST(MessageService, TestsCanAnswerBoxes) {
    SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return IDNO; });
    EXPECT_EQ(MessageBox("Delete?", "Q", MB_YESNO), IDNO);
    SetMessageAnswerer(nullptr);
}

// A box shown to a person is wide enough for its caption however short its text is, with
// the buttons it offers: a document's "Save the changes?" is captioned with its path.
TEST(MessageService, AShownBoxIsAsWideAsItsCaption) {
    InstallMessageBoxes();
    SetAttendedForTests(true);
    const std::string caption = "VordLabel QK - /home/someone/labels/shelves/Prompted values of the week.lbl";
    const struct {
        unsigned style;
        const char* name;
    } cases[] = {{MB_YESNOCANCEL | MB_ICONQUESTION, "question"}, {MB_OK, "notice"}};
    for (const auto& c : cases) {
        const char* name = c.name;
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            needed = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
            testing_support::SaveGrab(*box, "platform", std::string("message_box_caption_") + name);
            box->done(QMessageBox::Cancel);
        });
        MessageBox("Save the changes?", caption, c.style);
        EXPECT_GT(width, needed) << name;
    }
    SetAttendedForTests(false);
    SetMessageShower(nullptr);
    SetButtonsShower(nullptr);
}

// Written out with nobody at the screen, a message stands on one line after its title,
// once: a text that begins with its title is not captioned again.
TEST(MessageService, AWrittenMessageCarriesItsTitleOnce) {
    struct Case {
        const char* title;
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"Error", "Error: The file cannot be read: its data is damaged.",
         "Error: The file cannot be read: its data is damaged.\n"},
        {"Error", "The file cannot be opened.", "Error: The file cannot be opened.\n"},
        {"Error", "Errors: three\r\nof them", "Error: Errors: three\nof them\n"},
        {"", "No title", ": No title\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        MessageBox(c.text, c.title, MB_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written) << c.text;
    }
}

// Whatever code page a message's texts come in, the standard error and the sink (the
// trace log) get it in UTF-8.
TEST(MessageService, AWrittenMessageIsUtf8) {
    std::string logged;
    SetMessageSink([&](const std::string& written) { logged = written; });
    testing::internal::CaptureStderr();
    MessageBox(
        "The value \"M\xFC"
        "ller \x80\" is refused.\r\nSecond line",
        "Pr\xFC"
        "fung",
        MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Prüfung: The value \"Müller €\" is refused.\nSecond line\n");
    EXPECT_EQ(logged, "Prüfung: The value \"Müller €\" is refused.\r\nSecond line");
    testing::internal::CaptureStderr();
    UnicodeMessageBox(QString::fromUtf8("東京 is done"), QString::fromUtf8("Größe"), MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Größe: 東京 is done\n");
    EXPECT_EQ(logged, "Größe: 東京 is done");
    SetMessageSink(nullptr);
}

// While an origin is set, every line written out names it, a message's lines after the
// first and a notice's too, on the standard error and in the sink alike; the origin put
// back leaves the lines standing alone again.
TEST(MessageService, EveryWrittenLineNamesItsOrigin) {
    struct Case {
        const char* origin;
        bool notice;
        const char* text;
        const char* written;
        const char* logged;
    };
    const Case cases[] = {
        {"a.job:3", false, "The value is refused.\r\nSET Name=1",
         "a.job:3: Error: The value is refused.\na.job:3: SET Name=1\n",
         "a.job:3: Error: The value is refused.\r\na.job:3: SET Name=1"},
        {"a.job:3", true, "PRINT failed: the printer is gone.", "a.job:3: PRINT failed: the printer is gone.\n",
         "a.job:3: PRINT failed: the printer is gone."},
        {"\x1b[2J.job:1", true, "text", "\\x1b[2J.job:1: text\n", "\\x1b[2J.job:1: text"},
        {"", false, "Alone.\r\nStill alone.", "Error: Alone.\nStill alone.\n", "Error: Alone.\r\nStill alone."},
    };
    std::string logged;
    SetMessageSink([&](const std::string& written) { logged = written; });
    for (const Case& c : cases) {
        const TOutwardText outer = SetMessageOrigin(TOutwardText::Utf8(c.origin));
        testing::internal::CaptureStderr();
        if (c.notice)
            WriteNotice(TOutwardText::Utf8(c.text));
        else
            MessageBox(c.text, "Error", MB_OK);
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SetMessageOrigin(outer), TOutwardText::Utf8(c.origin));
        EXPECT_EQ(written, c.written) << c.text;
        EXPECT_EQ(logged, c.logged) << c.text;
    }
    testing::internal::CaptureStderr();
    WriteNotice("after");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
    SetMessageSink(nullptr);
}

// A box shown to the person at the screen while an origin is set begins with it, as the
// written line does, and the message is written out as well (the sink gets what the
// standard error gets); without an origin the box
// shows the text alone and nothing is written. Both kinds of box, answered by a click.
TEST(MessageService, AShownBoxNamesItsOrigin) {
    struct Case {
        const char* origin;
        bool ownButtons;
        const char* shown;
        const char* written;  // as the sink gets it
    };
    const Case cases[] = {
        {"a.job:3", false, "a.job:3: The value is refused.\nSET Name=1",
         "a.job:3: Error: The value is refused.\r\na.job:3: SET Name=1"},
        {"a.job:3", true, "a.job:3: The value is refused.\nSET Name=1",
         "a.job:3: Error: The value is refused.\r\na.job:3: SET Name=1"},
        {"\x1b[2J.job:1", false, "\\x1b[2J.job:1: The value is refused.\nSET Name=1",
         "\\x1b[2J.job:1: Error: The value is refused.\r\n\\x1b[2J.job:1: SET Name=1"},
        {"", false, "The value is refused.\nSET Name=1", ""},
        {"", true, "The value is refused.\nSET Name=1", ""},
    };
    InstallMessageBoxes();
    SetAttendedForTests(true);
    std::string logged;
    SetMessageSink([&](const std::string& written) { logged = written; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + (c.ownButtons ? ", own buttons" : ""));
        logged.clear();
        const TOutwardText outer = SetMessageOrigin(TOutwardText::Utf8(c.origin));
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        const QString text = QStringLiteral("The value is refused.\nSET Name=1");
        if (c.ownButtons)
            MessageBoxWithButtons(text, "Error", MB_ICONEXCLAMATION, {{IDOK, "OK"}}, IDOK);
        else
            UnicodeMessageBox(text, "Error", MB_OK | MB_ICONEXCLAMATION);
        SetMessageOrigin(outer);
        EXPECT_EQ(logged, c.written);
        EXPECT_EQ(shown.toStdString(), c.shown);
    }
    SetMessageSink(nullptr);
    SetAttendedForTests(false);
    SetMessageShower(nullptr);
    SetButtonsShower(nullptr);
}
