// The frame's format bars: made at start in their slots, their enablers handed on by
// the frame to the bar of the right slot, and the label's notes reaching every bar
// through the shell's link.
#include "app/TVordFrame.h"
#include "app/doc_manager_factory.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "documents/application_link.h"
#include "documents/document_link.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "workspace/TAlignControlBar.h"
#include "workspace/TControlBarFrame.h"
#include "workspace/TDBControlBar.h"
#include "workspace/TTextControlBar.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

// A frame without an active child that counts how often a bar asks for one.
class CountingFrame : public TControlBarFrame {
public:
    bool HasClient() const override { return true; }
    bool HasActiveChild() const override {
        // Counting here shows that a bar was reached even when the command ends up disabled.
        ++Asked;
        return false;
    }
    QWidget* GetActiveView() const override { return nullptr; }

    // Mutable because the const query HasActiveChild raises it.
    mutable int Asked = 0;
};

class FormatBarsShell : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        // Answers each message with IDOK, so that none waits for a user.
        platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        Arguments = {folder_.file("quorra3")};
        ProgramPath = Arguments.front();
        DeskTop().Silent = DeskTop().HiddenStart = false;
        // Set before the application is made and started, so the factory is in place for
        // InitInstance.
        vordApp::SetDocManagerFactory(MakeDocManager);
        App = std::make_unique<vordApp>();
        App->InitInstance();
        ASSERT_NE(App->GetMainWindow(), nullptr);
        Frame = App->GetMainWindow();
        // Handles the events that the start left queued before a test looks at the frame.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The application goes first, while the factory, link and answerer set for it are still in
        // place. These are global and would otherwise carry over into the next test.
        App.reset();
        vordApp::SetDocManagerFactory(nullptr);
        SetApplicationLink(nullptr);
        platform::SetMessageAnswerer(nullptr);
        platform::SetSystemPrintersEnabled(true);
    }

    // Members are destroyed in reverse order, so the settings and the folder outlive App.
    testing_support::ScopedSettingsFolder settings_;
    testing_support::TempDir folder_;
    std::unique_ptr<vordApp> App;
    // Borrowed from App, and not valid after TearDown resets it.
    TVordFrame* Frame = nullptr;
};

TEST_F(FormatBarsShell, TheFrameHandsEachBarsEnablersToTheBarOfItsSlot) {
    EXPECT_NE(dynamic_cast<TTextControlBar*>(Frame->ControlBars[0]), nullptr);
    EXPECT_EQ(Frame->ControlBars[1], nullptr);
    EXPECT_EQ(Frame->ControlBars[2], nullptr);
    EXPECT_NE(dynamic_cast<TAlignControlBar*>(Frame->ControlBars[3]), nullptr);
    EXPECT_NE(dynamic_cast<TDBControlBar*>(Frame->ControlBars[4]), nullptr);

    // Kept to be put back at the end, since the bars made below live only as long as this test.
    const std::array<TVordControlBar*, 5> made = Frame->ControlBars;
    // One counting frame for each bar, so the count that rises tells which bar received an
    // enabler.
    CountingFrame text, align, database;
    TTextControlBar textBar(TTextControlBar::WindowId, "Text", &text, nullptr, false, QFont());
    TAlignControlBar alignBar(TAlignControlBar::WindowId, "Align", &align, nullptr, false, QFont());
    TDBControlBar databaseBar(TDBControlBar::WindowId, "Database", &database, nullptr, false, QFont());
    Frame->ControlBars = {&textBar, nullptr, nullptr, &alignBar, &databaseBar};
    // Equals no bar's frame, so a case with it demands that all three counts stay 0, as for 302.
    const CountingFrame* none = nullptr;
    struct Case {
        int id;
        const CountingFrame* asked;
        bool enabled;
    } cases[] = {
        {301, &text, false},     {302, none, false},      {305, none, false},      {490, none, false},
        {401, none, false},      {405, none, false},      {402, &database, false}, {404, &database, false},
        {407, &database, false}, {415, &database, false}, {426, &database, false}, {430, &database, false},
        {502, &database, false}, {506, &database, false}, {34790, &database, true}, {35015, &database, true},
        {35200, &database, true}, {35415, &database, true}, {170, &align, false},
    };
    for (const Case& c : cases) {
        // Clears the counts of the case before, which would otherwise pass for this one's.
        for (CountingFrame* bar : {&text, &align, &database}) bar->Asked = 0;
        TCommandEnabler enabler(c.id);
        // True means only that the frame took the id: 302 is taken too, though no bar is asked and
        // it ends disabled.
        ASSERT_TRUE(Frame->DispatchEnabler(enabler)) << c.id;
        EXPECT_EQ(enabler.IsEnabled(), c.enabled) << c.id;
        // Comparing the two truths checks both directions: for 402 the database bar must have
        // asked, and the text and align bars must not.
        for (const CountingFrame* bar : {&text, &align, &database})
            EXPECT_EQ(bar->Asked > 0, bar == c.asked) << c.id;
    }
    // Lies between 34790 and 35015, which the frame takes, so the menu ids are not one unbroken
    // range.
    TCommandEnabler outside(34816);
    EXPECT_FALSE(Frame->DispatchEnabler(outside));

    // An empty slot disables even the menu ranges.
    Frame->ControlBars[4] = nullptr;
    // With a bar in slot 4, 34790 was enabled above without an active child, so here the empty
    // slot is what disables.
    TCommandEnabler menu(34800);
    Frame->DispatchEnabler(menu);
    EXPECT_FALSE(menu.IsEnabled());
    // Must happen before the local bars go out of scope, or the frame would keep pointers to
    // destroyed bars.
    Frame->ControlBars = made;
}

TEST_F(FormatBarsShell, APrinterChangeMarksEveryBarStale) {
    // The test sets no link itself, so one that is not null comes from the application's start.
    TApplicationLink* link = GetApplicationLink();
    ASSERT_NE(link, nullptr);
    // Slots 1 and 2 are empty and must not be dereferenced. Checking for false first shows that
    // the later true comes from the call on the link.
    for (int slot : {0, 3, 4}) EXPECT_FALSE(Frame->ControlBars[size_t(slot)]->IsStale()) << slot;
    link->ControlBarsStale();
    for (int slot : {0, 3, 4}) EXPECT_TRUE(Frame->ControlBars[size_t(slot)]->IsStale()) << slot;
}

}  // namespace
