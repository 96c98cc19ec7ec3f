// The example label as a new user meets it: opened through File > Open, shown in
// either of the View menu's variable modes, its heading edited in place and the edit
// left with Esc.
#include "DesignerUser.h"

#include "platform/paths.h"

namespace {

constexpr int kVariableNamesId = 165, kVariableValuesId = 166;
constexpr int kTextTool = 204;

class ExampleLabel : public DesignerUser {
protected:
    void OpenExample() {
        StartPastTheOpenWizard();
        Frame().resize(1100, 800);
        fs::copy_file(platform::JoinPath(VORD_EXAMPLES_DIR, "demo.lbl"), dir_.file("demo.lbl"));
        OpenThroughDialog(dir_.file("demo.lbl"));
        ASSERT_NE(View(), nullptr);
    }
    // What the objects that show a variable show, in the label's order.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const ObjectState& object : Objects())
            if (object.contents != "Brimvale demo") shown.push_back(object.contents);
        return shown;
    }
    TObject* Heading() {
        for (TObject* object : Label().GetObjects())
            if (auto* text = dynamic_cast<TText*>(object); text && !text->Var) return text;
        return nullptr;
    }
};

// As opened (a new user's Variable Names) and in Variable Values, the objects show what
// their mode shows them with, and an in-place edit of the heading left with Esc changes
// none of them.
TEST_F(ExampleLabel, EscFromAnInPlaceEditLeavesTheOtherObjectsAsTheyWere) {
    OpenExample();
    const std::vector<std::string> opened = Shown();
    ASSERT_EQ(opened.size(), 3u);
    struct Mode {
        int command;
        const char* name;
    } modes[] = {{0, "as_opened"}, {kVariableValuesId, "values"}, {kVariableNamesId, "names"}};
    for (const Mode& mode : modes) {
        if (mode.command) Choose(mode.command);
        const std::vector<std::string> shown = Shown();
        if (mode.command == kVariableValuesId)
            EXPECT_EQ(shown, (std::vector<std::string>{"000001", "590123412345", "ITEM-0001"}));
        else
            EXPECT_EQ(shown, opened) << "the example opens as Variable Names shows it";
        TObject* heading = Heading();
        ASSERT_NE(heading, nullptr);
        const TRect r = heading->GetRect();
        PressTool(kTextTool);
        Click(At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_NE(Label().GetInPlaceEditor(), nullptr) << mode.name;
        QTest::keyClicks(View()->viewport(), "x");
        Key(Qt::Key_Escape);
        EXPECT_EQ(Label().GetInPlaceEditor(), nullptr) << mode.name;
        EXPECT_EQ(Shown(), shown) << mode.name;
        ASSERT_NE(Heading(), nullptr);
        EXPECT_EQ(static_cast<TText*>(Heading())->Contents, "Brimvale demo") << mode.name;
        Grab((std::string("example_escaped_") + mode.name).c_str());
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
