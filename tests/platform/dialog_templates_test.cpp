#include "platform/dialog_templates.h"
#include "platform/window_styles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace platform;

namespace {

const TemplateTextLookup kTexts = [](const std::string& key, int id) -> std::optional<std::string> {
    static const std::map<std::pair<std::string, int>, std::string> texts = {
        {{"PAGE", 0}, "Page caption"}, {{"PAGE", 101}, "&Name:"}, {{"LONG", 7}, std::string(256, 'x')}};
    auto it = texts.find({key, id});
    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
};

TEST(DialogTemplates, ReadsEveryFieldOfAWellFormedTemplate) {
    const DialogTemplateFile file = ParseDialogTemplates(
        "# a comment\n"
        "DIALOG page 3 1 2 200 90 WS_CHILD|DS_SETFONT|0x4 @ 8 MS Sans Serif  \r\n"
        "  0x82 101 SS_LEFT|WS_VISIBLE 0 6 8 40 8 @\n"
        "  Edit 102 ES_AUTOHSCROLL|WS_TABSTOP WS_EX_CLIENTEDGE 50 -6 80 12 -\n"
        "  SysTreeView32 -1 WS_GROUP 0 0 0 10 10 #5 3:0aFf00\n"
        "END\n"
        "DIALOG 23 0 0 0 10 10 WS_POPUP -\n"
        "END\n",
        "T.dlg", kTexts);
    EXPECT_TRUE(file.broken.empty());
    EXPECT_TRUE(file.strayLines.empty());
    ASSERT_EQ(file.templates.count("PAGE"), 1u);
    ASSERT_EQ(file.templates.count("23"), 1u);
    const TDialogTemplate& page = file.templates.at("PAGE");
    EXPECT_EQ(page.caption, "Page caption");
    EXPECT_EQ(page.style, WS_CHILD | DS_SETFONT | 0x4u);
    EXPECT_EQ(page.x, 1);
    EXPECT_EQ(page.cy, 90);
    EXPECT_EQ(page.pointSize, 8);
    EXPECT_EQ(page.faceName, "MS Sans Serif");
    ASSERT_EQ(page.items.size(), 3u);
    EXPECT_EQ(page.items[0].classOrdinal, 0x82);
    EXPECT_EQ(page.items[0].title, "&Name:");
    EXPECT_EQ(page.items[1].className, "Edit");
    EXPECT_EQ(page.items[1].exStyle, WS_EX_CLIENTEDGE);
    EXPECT_EQ(page.items[1].y, -6);
    EXPECT_EQ(page.items[1].title, "");
    EXPECT_EQ(page.items[2].id, 65535);
    EXPECT_TRUE(page.items[2].titleIsOrdinal);
    EXPECT_EQ(page.items[2].titleOrdinal, 5);
    EXPECT_EQ(page.items[2].creationData, (std::vector<uint8_t>{0x0A, 0xFF, 0x00}));
}

struct Malformed {
    std::string text;
    const char* key;
    const char* why;  // the reason, after "T.dlg line "
};

TEST(DialogTemplates, AMalformedTemplateIsRefusedWithItsLine) {
    const Malformed cases[] = {
        {"DIALOG A 2 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5 -\nEND\n", "A", "1: the count says 2 controls, the template has 1"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5 -\nButton 2 0 0 0 0 5 5 -\nEND\n", "A",
         "3: more controls than the count says"},
        {"DIALOG A 70000 0 0 9 9 0 -\nEND\n", "A", "1: bad control count"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 40000 5 -\nEND\n", "A", "2: bad position or size"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 70000 0 0 0 0 5 5 -\nEND\n", "A", "2: bad control id"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 WS_NONSENSE 0 0 0 5 5 -\nEND\n", "A", "2: bad style"},
        {"DIALOG A 1 0 0 9 9 0 -\n0x86 1 0 0 0 0 5 5 -\nEND\n", "A", "2: class ordinal outside 0x80 to 0x85"},
        {"DIALOG A 1 0 0 9 9 0 -\n" + std::string(80, 'C') + " 1 0 0 0 0 5 5 -\nEND\n", "A",
         "2: class name longer than 79 characters"},
        {"DIALOG LONG 1 0 0 9 9 0 -\nButton 7 0 0 0 0 5 5 @\nEND\n", "LONG",
         "2: the text of control 7 is longer than 255 characters"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5 #x\nEND\n", "A", "2: bad title"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5 - 4:0102\nEND\n", "A",
         "2: creation data of 2 bytes where the size says 4"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5 - 0:\nEND\n", "A", "2: bad creation data size"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5 - 1:zz\nEND\n", "A", "2: creation data that is not hexadecimal"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5\nEND\n", "A",
         "2: a control needs class, id, style, extended style, x, y, cx, cy and title"},
        {"DIALOG A 0 0 0 9 9 DS_SETFONT -\nEND\n", "A", "1: DS_SETFONT without point size and face name"},
        {"DIALOG A 0 0 0 9 9 0 - 8 Arial\nEND\n", "A", "1: a font without DS_SETFONT"},
        {"DIALOG A 0 0 0 9 9 DS_SETFONT - 8 " + std::string(32, 'F') + "\nEND\n", "A",
         "1: face name longer than 31 characters"},
        {"DIALOG A 1 0 0 9 9 0 -\nButton 1 0 0 0 0 5 5 -\n", "A", "2: END missing at the end of the file"},
        {"DIALOG A 0 0 0 9 9 0 -\nDIALOG B 0 0 0 9 9 0 -\nEND\n", "A", "2: END missing before the next template"},
    };
    for (const Malformed& c : cases) {
        const std::string& text = c.text;
        const DialogTemplateFile file = ParseDialogTemplates(text, "T.dlg", kTexts);
        EXPECT_EQ(file.templates.count(c.key), 0u) << text;
        ASSERT_EQ(file.broken.count(c.key), 1u) << text;
        EXPECT_EQ(file.broken.at(c.key), std::string("T.dlg line ") + c.why) << text;
    }
}

TEST(DialogTemplates, LinesOutsideTemplatesAndSecondTemplatesAreSetAside) {
    const DialogTemplateFile file = ParseDialogTemplates(
        "Button 1 0 0 0 0 5 5 -\nDIALOG A 0 0 0 9 9 0 -\nEND\nDIALOG a 0 0 0 9 9 0 -\nEND\nDIALOG\nEND\n", "T.dlg",
        kTexts);
    EXPECT_EQ(file.templates.size(), 1u);
    ASSERT_EQ(file.strayLines.size(), 3u);
    EXPECT_EQ(file.strayLines[0], "T.dlg line 1: not inside a template");
    EXPECT_EQ(file.strayLines[1], "T.dlg line 4: a second template A");
    EXPECT_EQ(file.strayLines[2], "T.dlg line 6: a template without a usable name");
}

TEST(WindowStyles, NamesNumbersAndPredefinedClasses) {
    uint32_t style = 0;
    EXPECT_TRUE(ParseStyle("WS_CHILD|WS_TABSTOP|0x40|8", style));
    EXPECT_EQ(style, WS_CHILD | WS_TABSTOP | 0x48u);
    EXPECT_FALSE(ParseStyle("WS_CHILD|", style));
    EXPECT_FALSE(ParseStyle("ws_child", style));
    EXPECT_EQ(PredefinedClassName(0x80), "Button");
    EXPECT_EQ(PredefinedClassName(0x85), "Combobox");
    EXPECT_EQ(PredefinedClassName(0x86), "");
    EXPECT_EQ(PredefinedClassName(0x7F), "");
}

}  // namespace
