#include "platform/message_service.h"

#include <gtest/gtest.h>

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
    SetMessageSink([&](const std::string& title, const std::string& text) { seen = title + "|" + text; });
    for (const auto& c : cases) EXPECT_EQ(MessageBox("text", "title", c.style), c.answer) << c.style;
    EXPECT_EQ(seen, "title|text");
    SetMessageSink(nullptr);
}

TEST(MessageService, TestsCanAnswerBoxes) {
    SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return IDNO; });
    EXPECT_EQ(MessageBox("Delete?", "Q", MB_YESNO), IDNO);
    SetMessageAnswerer(nullptr);
}
