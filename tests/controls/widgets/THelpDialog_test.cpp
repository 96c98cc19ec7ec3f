#include "controls/widgets/THelpDialog.h"

#include "controls/goodies.h"
#include "controls/library_module.h"

#include "platform/TXOwl.h"
#include "platform/help.h"
#include "platform/trace.h"

#include "DialogDriver.h"
#include "PagesTestModule.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

struct SeenRequest {
    bool html;
    unsigned command;
    uintptr_t data;
    std::string file;
    bool operator==(const SeenRequest&) const = default;
};

class HelpDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        GoodiesState() = TGoodiesState();
        SetHelpHook([this](const HelpRequest& request) {
            seen_.push_back({request.html, request.command, request.data, request.helpFile});
            return answer_(request);
        });
    }
    void TearDown() override {
        SetHelpHook(nullptr);
        GoodiesState() = TGoodiesState();
    }

    std::unique_ptr<TModule> module_ = pages_test::MakeModule();
    std::unique_ptr<TModule> application_ = TModule::FromText("APP.exe", "");
    std::vector<SeenRequest> seen_;
    std::function<bool(const HelpRequest&)> answer_ = [](const HelpRequest&) { return true; };
    TempDir dir_;
};

TEST_F(HelpDialogTest, F1OnAControlAsksForItsPopupTopic) {
    const std::string hlp = dir_.file("QK3ENG.HLP");
    WriteFile(hlp, "help");
    InitGoodiesLibrary(hlp, application_.get(), module_.get());
    THelpDialog dialog(nullptr, 3, module_.get());
    testing_support::ScopedDialogDriver driver([](TDialog& d) {
        QWidget* field = d.GetControl(105);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
    });
    dialog.Execute();
    EXPECT_EQ(dialog.GetHelpId(), 3);
    EXPECT_EQ(seen_, (std::vector<SeenRequest>{{false, HELP_CONTEXTPOPUP, 3 * 65536 + 105, hlp}}));
}

TEST_F(HelpDialogTest, F1DoesNothingWithoutTheHelpFile) {
    InitGoodiesLibrary(dir_.file("MISSING.HLP"), application_.get(), module_.get());
    THelpDialog dialog(nullptr, 3, module_.get());
    dialog.Create();
    dialog.EvHelp({HELPINFO_WINDOW, 105, nullptr});
    EXPECT_TRUE(seen_.empty());
}

TEST_F(HelpDialogTest, TheHelpButtonAsksHtmlHelpThenTheCatchAllTopic) {
    const std::string hlp = dir_.file("QK3ENG.HLP"), chm = dir_.file("QK3ENG.chm");
    WriteFile(chm, "help");
    InitGoodiesLibrary(hlp, application_.get(), module_.get());
    EXPECT_EQ(GoodiesState().htmlHelpFile, chm);
    ASSERT_TRUE(GoodiesState().htmlHelp);
    answer_ = [](const HelpRequest& request) { return request.data != 3; };  // no page for topic 3
    THelpDialog dialog(nullptr, 3, module_.get());
    testing_support::ScopedDialogDriver driver([](TDialog& d) {
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(THelpDialog::IDHELP)), Qt::LeftButton);
    });
    dialog.Execute();
    EXPECT_EQ(seen_, (std::vector<SeenRequest>{{true, HH_HELP_CONTEXT, 3, chm}, {true, HH_HELP_CONTEXT, 9999999, chm}}));
}

TEST_F(HelpDialogTest, WithoutTheChmTheHelpButtonUsesWinHelp) {
    const std::string hlp = dir_.file("QK3ENG.HLP");
    InitGoodiesLibrary(hlp, application_.get(), module_.get());
    EXPECT_FALSE(GoodiesState().htmlHelp);
    THelpDialog dialog(nullptr, 3, module_.get());
    dialog.Create();
    dialog.HelpClicked();
    EXPECT_EQ(seen_, (std::vector<SeenRequest>{{false, HELP_CONTEXT, 3, hlp}}));
    GoodiesState().helpFile.clear();
    dialog.HelpClicked();  // no help file: nothing
    EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(HelpDialogTest, ANameWithoutHlpIsTheHtmlHelpNameUnchanged) {
    const std::string chm = dir_.file("guide.chm");
    WriteFile(chm, "help");
    InitGoodiesLibrary(chm, application_.get(), module_.get());
    EXPECT_EQ(GoodiesState().htmlHelpFile, chm);
    EXPECT_TRUE(GoodiesState().htmlHelp);
    InitGoodiesLibrary(dir_.file("other.hlp"), application_.get(), module_.get());
    EXPECT_EQ(GoodiesState().htmlHelpFile, dir_.file("other.chm"));
    EXPECT_FALSE(GoodiesState().htmlHelp);  // no other.chm: WinHelp only
}

TEST_F(HelpDialogTest, OneCallingModuleKeepsOnePairAndAnEleventhIsNotAdded) {
    auto second = TModule::FromText("SECOND.dll", "");
    InitGoodiesLibrary("", application_.get(), module_.get());
    InitGoodiesLibrary("", application_.get(), second.get());
    TGoodiesState& state = GoodiesState();
    EXPECT_EQ(state.modulePairCount, 1);
    EXPECT_EQ(state.ResourceModuleOf(application_.get()), second.get());
    EXPECT_EQ(state.defaultModule, second.get());

    std::vector<std::unique_ptr<TModule>> callers;
    for (int i = 0; i < 9; ++i) {
        callers.push_back(TModule::FromText("C" + std::to_string(i) + ".dll", ""));
        InitGoodiesLibrary("", callers.back().get(), module_.get());
    }
    EXPECT_EQ(state.modulePairCount, 10);
    std::vector<std::string> trace;
    platform::SetTraceSink([&](const std::string& line) { trace.push_back(line); });
    auto eleventh = TModule::FromText("ELEVEN.dll", "");
    InitGoodiesLibrary("", eleventh.get(), second.get());
    platform::SetTraceSink(nullptr);
    EXPECT_EQ(state.modulePairCount, 10);
    EXPECT_EQ(state.ResourceModuleOf(eleventh.get()), nullptr);
    EXPECT_EQ(state.defaultModule, second.get());  // still the one given
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(HelpDialogTest, AParentsModuleFindsItsResourceModule) {
    InitGoodiesLibrary("", application_.get(), module_.get());
    auto other = TModule::FromText("OTHER.dll", "");
    GoodiesState().defaultModule = other.get();
    QWidget frame;
    TModule::SetWindowModule(&frame, application_.get());
    THelpDialog dialog(&frame, 3);
    EXPECT_EQ(dialog.GetModule(), module_.get());
    EXPECT_EQ(GoodiesState().defaultModule, module_.get());
    dialog.Create();
    EXPECT_EQ(dialog.windowTitle(), "Help test");
}

TEST_F(HelpDialogTest, NoResourceModuleKnownIsAnInternalError) {
    try {
        THelpDialog dialog(nullptr, 3);
        ADD_FAILURE() << "made without a module";
    } catch (const TXOwl& failure) {
        EXPECT_EQ(failure.Detail(), "Internal Error: Resource module not specified!");
    }
    // Given a module, the pairs are neither consulted nor changed, and nothing is raised.
    auto other = TModule::FromText("OTHER.dll", "");
    QWidget frame;
    TModule::SetWindowModule(&frame, application_.get());
    InitGoodiesLibrary("", application_.get(), other.get());
    THelpDialog dialog(&frame, 3, module_.get());
    EXPECT_EQ(dialog.GetModule(), module_.get());
    EXPECT_EQ(GoodiesState().defaultModule, other.get());
}

TEST_F(HelpDialogTest, CentresOnTheScreenMeasuredOnce) {
    THelpDialog first(nullptr, 3, module_.get());
    first.Create();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(GoodiesState().screenWidth, screen.width());
    EXPECT_EQ(first.pos(), QPoint((screen.width() - first.width()) / 2, (screen.height() - first.height()) / 2));
    EXPECT_FALSE(first.IsSettingUp());
    // The second dialog takes the stored size.
    GoodiesState().screenWidth = 1001;
    GoodiesState().screenHeight = 701;
    THelpDialog second(nullptr, 3, module_.get());
    second.Create();
    EXPECT_EQ(second.pos(), QPoint((1001 - second.width()) / 2, (701 - second.height()) / 2));
}

TEST(LibraryModule, TheLibrarysSentenceCarriesTheDetail) {
    EXPECT_EQ(LibraryErrorText(TXOwl(10001, "no template X in Y")),
              "The window cannot be made from its dialog template: no template X in Y.");
    EXPECT_EQ(LibraryErrorText(TXOwl(0, "Internal Error: Resource module not specified!")),
              "Internal Error: Resource module not specified!");
}

}  // namespace
