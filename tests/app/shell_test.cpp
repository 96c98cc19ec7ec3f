/*
 * Drives the main window, its client area and its child windows through a real vordApp whose
 * documents are fakes. The Shell fixture starts an application for a test with a factory that
 * hands it a FakeDocManager; opening a path there makes a FakeView, and EvNewView puts that view
 * in a child window. The view writes down the calls the shell makes on it, so a test routes a
 * command or an enabler through the frame and then compares those records, the widgets and the
 * settings in DeskTop(). The message answerer, the factory, Arguments and DeskTop() are shared by
 * the whole process, so SetUp gives them known values before the application is built. The last
 * test needs no application and checks how help file names are resolved.
 */
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "app/TFileDrop.h"
#include "app/TVordFrame.h"
#include "documents/document_link.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "app/vordChild.h"
#include "app/vordClient.h"
#include "app/doc_manager_factory.h"
#include "dialogs/designer/TDimensionsDialog.h"
#include "dialogs/designer/TLangDialog.h"
#include "documents/application_link.h"
#include "printing/printer_table.h"
#include "label/TLabel.h"
#include "platform/TXOwl.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/registry.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TRuler.h"
#include "workspace/TUnitButton.h"
#include "workspace/TBmpMenu.h"
#include "workspace/THarborEx.h"
#include "workspace/TFlatSeparatorGadget.h"
#include "workspace/TVControlBar.h"
#include "workspace/TVordStatusBar.h"

#include "DialogDriver.h"
#include "FakeCommandClient.h"
#include "TestSupport.h"
#include "app/commandexecutor.h"
#include "platform/attended.h"
#include "platform/TModule.h"
#include "services/application_module.h"
#include "services/messages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include "workspace/TDockableControlBarEx.h"
#include <QToolButton>

#include <map>
#include <memory>

namespace {

// A view as the documents subsystem would make it, recording what the shell asks of it.
class FakeView : public QWidget, public TViewLink, public TCommandTarget {
public:
    FakeView(std::string path, bool label) : Path(std::move(path)), Label(label) {}

    QWidget* GetWindow() override { return this; }
    bool IsLabelView() const override { return Label; }
    // The view's own address serves as the identity, so two untitled labels stay distinct although
    // both have an empty path. The test of closing a view depends on this.
    const void* GetDocumentId() const override { return this; }
    std::string GetDocumentPath() const override { return Path; }
    std::string GetTitle() const override { return Path.empty() ? "Label1" : Path; }
    bool IsDocumentModified() const override { return Modified; }
    TLabel* GetLabel() override { return &OwnLabel; }
    // Records the call before it can fail, so a failed attach still leaves "attach" in Calls. With
    // FailAttach set it throws before Child is stored, and Child stays null.
    void AttachToChild(TChildLink& child) override {
        Calls.push_back("attach");
        if (FailAttach) throw TXOwl(FailAttach);
        // The link arrives as the interface, while the tests need the window behind it. The cast
        // gives null for a link that is not a vordChild, which is why the first test asserts Child
        // before using it.
        Child = dynamic_cast<vordChild*>(&child);
    }
    void RefreshLabel() override { Calls.push_back("refresh"); }
    void DiscardLabel() override { Calls.push_back("discard"); }
    void CloseDocument() override { Calls.push_back("close"); }
    bool CanClose() override { return true; }
    void CheckObjects() override { Calls.push_back("check"); }
    // Writes the unit down without changing Unit, so GetLabelUnit goes on giving the label's own
    // unit whatever the shell sets.
    void SetUnit(int unit) override { Calls.push_back("unit " + std::to_string(unit)); }
    int GetLabelUnit() const override { return Unit; }
    // The two forms are told apart in the record: "status+page" is expected when a child becomes
    // active, plain "status" when the data preview command runs.
    void ShowLabelStatus(bool pageInfo) override { Calls.push_back(pageInfo ? "status+page" : "status"); }
    // Not recorded, so a shell that calls it does not disturb the exact call lists the tests
    // compare.
    void SetupScroller() override {}
    void ZoomToLabel() override { Calls.push_back("zoom label"); }
    void ZoomToPage() override { Calls.push_back("zoom page"); }
    int GetMouseMode() const override { return MouseMode; }
    void LabelSetup() override { Calls.push_back("setup"); }
    void UpdateVariableValues() override { Calls.push_back("values"); }
    void SettingChange(const char* section) override { Calls.push_back(std::string("setting ") + section); }

    // Records each id it is offered, handled or not, and claims just 113 and 201. A test can thus
    // see a command reach the view even when the view turns it down.
    bool DispatchCommand(int id) override {
        Commands.push_back(id);
        return id == 113 || id == 201;
    }
    // Answers for 201 alone. For 202 it returns false and leaves the enabler untouched, which lets
    // a test tell a command the view enables from one it ignores.
    bool DispatchEnabler(TCommandEnabler& enabler) override {
        if (enabler.GetId() != 201) return false;
        enabler.Enable(true);
        return true;
    }

    // The child's rulers draw the label the view shows.
    TLabel OwnLabel{false};
    std::string Path;
    bool Label;
    bool Modified = false;
    int Unit = 1;
    int MouseMode = 1;
    // Zero lets the attach succeed; another value is the id thrown in the TXOwl. It must be set
    // before the view goes to EvNewView, as the attach happens inside that call.
    int FailAttach = 0;
    // The window that took the view, not owned here; null until an attach succeeds.
    vordChild* Child = nullptr;
    // Calls in the order they came. Tests clear it after the setup calls when they want to see the
    // effect of one later step.
    std::vector<std::string> Calls;
    std::vector<int> Commands;
};

// Stands in for the document manager: it reads no file, and a path is enough to get a view. Opened
// keeps the order of the requests, while Views finds a view again by its path.
class FakeDocManager : public TDocumentManagerLink {
public:
    // Looks the path up with find, because indexing the map would insert a null view for a path
    // that was never opened. The match is exact, so case counts.
    TViewLink* FindDocumentView(const std::string& path) override {
        auto it = Views.find(path);
        return it == Views.end() ? nullptr : it->second;
    }
    // Makes a new view at each call and does not look for an open one. If the shell asks twice for
    // a path, Opened shows it twice, which is how the tests see that an open file was merely
    // activated.
    bool OpenDocument(const std::string& path, bool) override {
        Opened.push_back(path);
        // A path holding ".stk" gives a stock view, anything else a label view. The test is on
        // lower case alone.
        auto* view = new FakeView(path, path.find(".stk") == std::string::npos);
        // Entered before EvNewView, so the view can already be found by its path while the shell
        // sets up its window.
        Views[path] = view;
        vordApp::Instance()->EvNewView(*view);
        return true;
    }
    bool CanClose() override { return true; }

    std::map<std::string, FakeView*> Views;
    std::vector<std::string> Opened;
};

// Holds one running application for a test, with the pointers the tests reach it by. Frame, Client
// and Docs are borrowed from the application and are not to be used once TearDown has reset App.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        // Answers each message with OK in place of a box, so no test waits for a person, and keeps
        // it as "title|text" for the tests to count and search.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
            Messages.push_back(title + "|" + text);
            return platform::IDOK;
        });
        // The program's path comes first in Arguments, as on a real command line. No label follows
        // it, so the application starts without a document named there.
        Arguments = {folder_.file("quorra3")};
        ProgramPath = Arguments.front();
        // DeskTop() outlives a single test, so a flag left on by an earlier one would otherwise
        // carry over into this start.
        DeskTop().Silent = DeskTop().HiddenStart = false;
        // Installed before the application is built. The plain pointer is taken before the manager
        // is handed over, and gives the tests access to an object they do not own.
        vordApp::SetDocManagerFactory([this](vordApp&) {
            auto manager = std::make_unique<FakeDocManager>();
            Docs = manager.get();
            return manager;
        });
        App = std::make_unique<vordApp>();
        App->InitInstance();
        ASSERT_NE(App->GetMainWindow(), nullptr);
        Frame = App->GetMainWindow();
        Client = App->GetClient();
        // Lets events posted during the start run now, so they do not mix with those a test waits
        // for.
        QApplication::processEvents();
    }
    // The application goes first, while the factory and the answerer it may still use are in
    // place. Both capture this fixture, so they must be taken out before it is destroyed.
    void TearDown() override {
        App.reset();
        vordApp::SetDocManagerFactory(nullptr);
        platform::SetMessageAnswerer(nullptr);
        platform::SetSystemPrintersEnabled(true);
    }

    // An empty path stands for a new label and goes straight to EvNewView. It is kept out of
    // Views, where two untitled labels would share the key "", and out of Opened, which holds just
    // the paths the manager was asked for.
    FakeView* Open(const std::string& path) {
        if (path.empty()) {
            auto* view = new FakeView(path, true);
            App->EvNewView(*view);
            return view;
        }
        Docs->OpenDocument(path, false);
        return Docs->Views[path];
    }
    // Sends a fresh enabler along the frame's route and reads what was made of it. Commands that
    // nobody answers come back disabled, as the test with 24331 shows.
    bool Enabled(int id) {
        TCommandEnabler enabler(id);
        Frame->RouteEnabler(enabler);
        return enabler.IsEnabled();
    }

    testing_support::ScopedSettingsFolder settings_;
    testing_support::TempDir folder_;
    std::unique_ptr<vordApp> App;
    TVordFrame* Frame = nullptr;
    vordClient* Client = nullptr;
    FakeDocManager* Docs = nullptr;
    std::vector<std::string> Messages;
};

// The child b opens maximised because a is. Once b is restored it is the active child and not
// maximised, so c opens at normal size and becomes active in turn.
TEST_F(Shell, TheFirstLabelIsMaximisedAndLaterOnesOnlyWhenTheActiveOneIs) {
    FakeView* a = Open("/tmp/a.lbl");
    ASSERT_NE(a->Child, nullptr);
    EXPECT_TRUE(a->Child->isMaximized());
    FakeView* b = Open("/tmp/b.lbl");
    EXPECT_TRUE(b->Child->isMaximized());
    b->Child->showNormal();
    FakeView* c = Open("/tmp/c.lbl");
    EXPECT_FALSE(c->Child->isMaximized());
    EXPECT_EQ(Client->ChildCount, 3);
    EXPECT_EQ(Client->GetActiveChild(), c->Child);
    // The exact order of a new view's setup. The comparison comes after b and c were opened, so it
    // also shows that opening others makes no further call on a.
    EXPECT_EQ(a->Calls, (std::vector<std::string>{"attach", "refresh", "check", "unit -2", "status+page"}));
}

// The command is posted and not sent, so it arrives when the events are processed. Comparing with
// a list of one 113 also catches a wizard started twice.
TEST_F(Shell, OnlyANewLabelGetsTheSetupWizardPosted) {
    FakeView* opened = Open("/tmp/a.lbl");
    FakeView* untitled = Open("");
    QApplication::processEvents();
    EXPECT_EQ(untitled->Commands, std::vector<int>{113});
    EXPECT_TRUE(opened->Commands.empty());
}

// Runs once for a label and once for a stock, since both kinds of window must be taken down again
// when the attach throws.
TEST_F(Shell, AViewThatFailsToSetUpLeavesNoChildBehind) {
    for (const char* path : {"/tmp/bad.lbl", "/tmp/bad.stk"}) {
        auto* view = new FakeView(path, std::string(path).find(".stk") == std::string::npos);
        view->FailAttach = 1063;
        Messages.clear();
        App->EvNewView(*view);
        EXPECT_TRUE(Client->subWindowList().isEmpty()) << path;
        EXPECT_EQ(Frame->StatusBar->GetActiveChild(), nullptr) << path << ": the status bar lets go of the child";
        ASSERT_EQ(Messages.size(), 1u) << path;
        EXPECT_NE(Messages[0].find("Application unproperly installed"), std::string::npos);
        // Nothing after the attach is reached, so there is no "refresh" or "check"; the label is
        // discarded before the document is closed.
        EXPECT_EQ(view->Calls, (std::vector<std::string>{"attach", "discard", "close"})) << path;
        // CloseDocument of the fake just records the call, so the view still exists here and
        // belongs to the test.
        delete view;
    }
}

TEST_F(Shell, AStockViewShowsItsDimensionsPanel) {
    FakeView* stock = Open("/tmp/shelf.stk");
    // Asks for visibility relative to the child, so the answer rests on the panel and its parents
    // up to that window and not on whether the window itself is on the screen.
    EXPECT_TRUE(stock->Child->Dimensions->isVisibleTo(stock->Child));
    EXPECT_FALSE(stock->Child->Dimensions->isWindow()) << "a panel inside the stock's window";
    // Both corners are mapped into the child's coordinates, because the panel and the client
    // window may have different parents and their own positions could not be compared.
    EXPECT_EQ(stock->Child->Dimensions->mapTo(stock->Child, QPoint(0, 0)),
              stock->Child->GetClientWindow()->mapTo(stock->Child, QPoint(0, 0)));
    EXPECT_TRUE(stock->Child->UnitButton->isEnabled()) << "a stock's units step too";
    FakeView* label = Open("/tmp/a.lbl");
    // A label window may lack the panel or keep it hidden; either will do.
    EXPECT_TRUE(!label->Child->Dimensions || !label->Child->Dimensions->isVisibleTo(label->Child));
    EXPECT_TRUE(label->Child->UnitButton->isEnabled());
}

// Both labels are untitled and share the path "", so closing the other one must not clear the
// command label. Only a comparison by document id tells them apart.
TEST_F(Shell, ClosingAViewForgetsTheCommandLabelByItsDocument) {
    FakeView* untitled = Open("");
    FakeView* other = Open("");
    App->CmdView = untitled;
    App->CmdDoc = untitled->GetDocumentId();
    App->CmdDocOwned = true;
    App->EvCloseView(*other);
    EXPECT_EQ(App->CmdView, untitled) << "another untitled label has the same (empty) path";
    App->EvCloseView(*untitled);
    EXPECT_EQ(App->CmdView, nullptr);
    EXPECT_EQ(App->CmdDoc, nullptr);
    EXPECT_FALSE(App->CmdDocOwned);
    EXPECT_EQ(Client->ChildCount, 0);
}

TEST_F(Shell, ADroppedFileThatIsOpenIsOnlyActivated) {
    FakeView* a = Open("/tmp/a.lbl");
    Open("/tmp/b.lbl");
    // One drop brings a file that is open and one that is not: Opened grows by c.lbl alone, from
    // two entries to three.
    App->AddFiles({TFileDrop("/tmp/a.lbl", {}, true), TFileDrop("/tmp/c.lbl", {}, true)});
    EXPECT_EQ(Docs->Opened, (std::vector<std::string>{"/tmp/a.lbl", "/tmp/b.lbl", "/tmp/c.lbl"}));
    // No child is active after this, so the active child found below can come only from the drop.
    Client->setActiveSubWindow(nullptr);
    App->AddFiles({TFileDrop("/tmp/a.lbl", {}, true)});
    EXPECT_EQ(Client->GetActiveChild(), a->Child);
}

// The File menu lists the recent files above Exit; a chosen one is activated when it
// is open, opened when it exists, and leaves the list when it is gone.
TEST_F(Shell, ARecentFileIsActivatedOpenedOrDroppedWhenGone) {
    const std::string open = folder_.file("open.lbl"), closed = folder_.file("closed.lbl"),
                      gone = folder_.file("gone.lbl");
    testing_support::WriteFile(open, "label");
    testing_support::WriteFile(closed, "label");
    FakeView* view = Open(open);
    TVordRecentFiles& recent = App->GetRecentFiles();
    // Each call puts its path on top, so the last one leads: open is entry 0, closed 1 and gone 2.
    // The label opened above does not get a second entry, as the count of three below shows.
    for (const std::string& path : {gone, closed, open}) recent.MoveToTop(path);

    ASSERT_TRUE(Enabled(vordApp::CmOpenJobFileId));
    QMenu* file = nullptr;
    // An action can sit in several places, a tool bar among them. The cast picks out the menu that
    // holds the job command, which is the File menu.
    for (QObject* holder : Frame->Action(vordApp::CmOpenJobFileId)->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder)) file = menu;
    ASSERT_NE(file, nullptr);
    QStringList entries;
    // Entries of recent files are known by the command id in the action's data. An action without
    // data gives 0 and falls below FirstCommand.
    for (QAction* action : file->actions())
        if (action->data().toInt() >= TVordRecentFiles::FirstCommand) entries << action->text();
    EXPECT_EQ(entries.size(), 3) << entries.join(", ").toStdString();

    Client->setActiveSubWindow(nullptr);
    // Clears the way first by making no child active, then chooses entry 0, whose label is open:
    // its window comes forward and nothing is opened anew.
    App->CmMruFile(TVordRecentFiles::FirstCommand);
    EXPECT_EQ(Client->GetActiveChild(), view->Child);
    App->CmMruFile(TVordRecentFiles::FirstCommand + 1);
    EXPECT_EQ(Docs->Opened.back(), closed);
    EXPECT_TRUE(Messages.empty());
    // Opening the second entry can reorder just the first two, so the missing file is still at
    // index 2.
    App->CmMruFile(TVordRecentFiles::FirstCommand + 2);
    EXPECT_EQ(Messages.size(), 1u) << "32504";
    EXPECT_EQ(recent.FindEntry(gone), -1);
    EXPECT_EQ(Docs->Opened.back(), closed) << "a file that is gone is not opened";
}

// A recent file whose path is longer than 300 bytes is opened from the File menu by its
// whole name, and leaves the list when it is gone, as a short one does.
TEST_F(Shell, ARecentFileOfALongPathIsOpenedOrDroppedByItsWholeName) {
    std::string folder = folder_.path();
    // Three folders of 110 letters with their slashes add 333 bytes, enough to pass 300 for the
    // path, while each single name stays short enough for common file systems.
    for (char c : {'a', 'b', 'c'}) folder += "/" + std::string(110, c);
    std::filesystem::create_directories(folder);
    const std::string kept = folder + "/kept.lbl", gone = folder + "/gone.lbl";
    ASSERT_GT(kept.size(), 300u);
    testing_support::WriteFile(kept, "label");
    TVordRecentFiles& recent = App->GetRecentFiles();
    // Leaves kept at index 0 and gone at index 1. Only kept is written to the disk, so the second
    // choice meets a missing file.
    for (const std::string& path : {gone, kept}) recent.MoveToTop(path);

    ASSERT_TRUE(Enabled(vordApp::CmOpenJobFileId));
    QMenu* file = nullptr;
    for (QObject* holder : Frame->Action(vordApp::CmOpenJobFileId)->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder)) file = menu;
    ASSERT_NE(file, nullptr);
    // Chooses the entry of `index` in the open File menu, as its click does.
    const auto choose = [&](int index) {
        // The menu is really shown before the entry is looked up, so the actions found are those
        // the menu offers when open.
        file->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
        if (index == 0) testing_support::SaveGrab(*file, "app", "recent_files_long_path");
        QAction* entry = nullptr;
        for (QAction* action : file->actions())
            if (action->data().toInt() == TVordRecentFiles::FirstCommand + index) entry = action;
        // An ASSERT inside the lambda leaves the lambda and not the test. The test therefore
        // checks that Opened is not empty before it reads its last element.
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QApplication::processEvents();
    };
    choose(0);
    ASSERT_FALSE(Docs->Opened.empty());
    EXPECT_EQ(Docs->Opened.back(), kept);
    EXPECT_TRUE(Messages.empty());
    // Opening kept leaves it at the top, so index 1 still means the missing file.
    choose(1);
    EXPECT_EQ(Messages.size(), 1u) << "32504";
    EXPECT_EQ(recent.FindEntry(gone), -1);
    EXPECT_EQ(recent.FindEntry(kept), 0);
    EXPECT_EQ(Docs->Opened.back(), kept) << "a file that is gone is not opened";
}

// Compares the same commands with no child and with one. The fake view answers for 201 and not for
// 113, so 113 gets enabled elsewhere on the route once a label is active.
TEST_F(Shell, CommandsThatNobodyHandlesAreDisabled) {
    EXPECT_FALSE(Enabled(24331)) << "the document manager's commands wait for it";
    EXPECT_TRUE(Enabled(2001));
    EXPECT_TRUE(Enabled(31890));
    EXPECT_TRUE(Enabled(122));
    EXPECT_FALSE(Enabled(201)) << "no active child";
    EXPECT_FALSE(Enabled(113));
    Open("/tmp/a.lbl");
    EXPECT_TRUE(Enabled(201)) << "the active view enables it";
    EXPECT_FALSE(Enabled(202)) << "the active view leaves it alone";
    EXPECT_TRUE(Enabled(113));
    // The checks above ask through the route; this carries the answers over to the actions that
    // menus and bars show.
    Frame->UpdateCommandEnablers();
    EXPECT_TRUE(Frame->Action(2001)->isEnabled());
    EXPECT_FALSE(Frame->Action(24331)->isEnabled());
}

TEST_F(Shell, DataPreviewIsDisabledWhileValuesAreTypedOnALabel) {
    FakeView* view = Open("/tmp/a.lbl");
    EXPECT_TRUE(Enabled(165));
    view->MouseMode = vordClient::TypingOnLabelMode;
    EXPECT_FALSE(Enabled(165));
    EXPECT_FALSE(Enabled(166));
    // Leaves typing mode again before the command is routed, since 166 is disabled in it.
    view->MouseMode = 1;
    view->Calls.clear();
    Frame->RouteCommand(166);
    EXPECT_EQ(DeskTop().VariableViewMode, 1);
    EXPECT_EQ(view->Calls, (std::vector<std::string>{"status", "values"}));
    // Uses its own enabler because Enabled gives back just the enabled flag, and the check mark is
    // wanted here.
    TCommandEnabler enabler(166);
    Frame->RouteEnabler(enabler);
    EXPECT_EQ(enabler.GetCheck(), TCommandEnabler::Checked);
}

TEST_F(Shell, TheToolboxCommandTogglesTheBarAndItsSetting) {
    // Brings the setting and the bar into agreement first, so that the command has one clear state
    // to toggle from.
    DeskTop().ToolBoxEnabled = true;
    Frame->ToolBox->show();
    Frame->RouteCommand(TVordFrame::CmToolBoxId);
    EXPECT_FALSE(Frame->ToolBox->isVisible());
    EXPECT_FALSE(DeskTop().ToolBoxEnabled);
    EXPECT_EQ(DeskTop().ToolBoxExtent.cx, 0);
    Frame->RouteCommand(TVordFrame::CmToolBoxId);
    EXPECT_TRUE(Frame->ToolBox->isVisible());
    EXPECT_TRUE(DeskTop().ToolBoxEnabled);

    // Hides the bar without telling the setting, as a close by hand does. Asking for the check
    // mark of 153 is what brings the setting into line, so this enabler has a side effect.
    Frame->ControlBars[3]->hide();
    DeskTop().ControlBarEnabled[3] = true;
    TCommandEnabler enabler(153);
    Frame->RouteEnabler(enabler);
    EXPECT_EQ(enabler.GetCheck(), TCommandEnabler::Unchecked);
    EXPECT_FALSE(DeskTop().ControlBarEnabled[3]) << "a bar closed by hand clears its setting";
    // The bar commands count from 150, so 151 stands for slot 1, for which no control bar is made.
    EXPECT_FALSE(Enabled(151)) << "slot 1 stays empty";
}

TEST_F(Shell, TheViewsToolShowsPressedInTheToolbox) {
    // Calls MakeDocManager directly, because the fixture's fake manager gives no application link;
    // the test presses the tools through that link.
    std::unique_ptr<TDocumentManagerLink> manager = MakeDocManager(*App);
    TApplicationLink* link = GetApplicationLink();
    ASSERT_NE(link, nullptr);
    // Collects the ids of the pressed buttons afresh at each call. A result of one id shows both
    // that the new tool is down and that the former one came up.
    auto down = [&] {
        std::vector<int> ids;
        for (QWidget* gadget : Frame->ToolBox->GetGadgets())
            if (auto* button = dynamic_cast<TButtonGadget*>(gadget); button->GetButtonState() == TButtonGadget::Down)
                ids.push_back(button->GetId());
        return ids;
    };
    EXPECT_EQ(down(), std::vector<int>{201});
    link->PressTextTool();
    EXPECT_EQ(down(), std::vector<int>{204});
    // Neither call has a button to press, so the text tool must stay down.
    link->PressSpareTool();
    link->NotifyZoomTool();
    EXPECT_EQ(down(), std::vector<int>{204});
    link->PressBarcodeTool();
    EXPECT_EQ(down(), std::vector<int>{202});
    link->PressPointerTool();
    EXPECT_EQ(down(), std::vector<int>{201});
    // The link is reached through a global getter, so it is cleared here and does not stay set for
    // later tests.
    SetApplicationLink(nullptr);
}

TEST_F(Shell, TheToolboxListsTheKindsOfVariables) {
    for (int menuId : {20120, 20121}) {
        std::unique_ptr<QMenu> menu = Frame->LoadMenu(menuId);
        ASSERT_NE(menu, nullptr);
        QMenu* popup = THarborEx::FirstSubmenu(*menu);
        ASSERT_NE(popup, nullptr);
        std::vector<int> ids;
        for (QAction* action : popup->actions()) ids.push_back(action->data().toInt());
        // The two menus hold the same six kinds under different ids: 34790 to 34795 in menu 20120,
        // and 34990 to 34995 in 20121.
        const int first = menuId == 20120 ? 34790 : 34990;
        EXPECT_EQ(ids, (std::vector<int>{first, first + 1, first + 2, first + 3, first + 4, first + 5}));
        EXPECT_EQ(popup->actions()[1]->text(), "&Counter");
    }
}

TEST_F(Shell, TheMenusShowCommandImagesAndGiveTooltipsWithTheirKeys) {
    EXPECT_EQ(Frame->GetHintText(24332, true), "Open") << "the language's tooltip comes first";
    // The menu's hint adds the key in brackets where the command has one. Command 113 below has
    // none and gives its bare text.
    EXPECT_EQ(Frame->GetBmpMenu().GetHintText(24332, 256), "Open (Ctrl+O)");
    EXPECT_EQ(Frame->GetBmpMenu().GetHintText(113, 256), "Label Setup");
    EXPECT_FALSE(Frame->GetBmpMenu().GetImage(24332).isNull());

    Open("/tmp/a.lbl");
    // With the setting off beforehand, the command turns the toolbox on, which is the state the
    // check mark and the pictures below need.
    DeskTop().ToolBoxEnabled = false;
    Frame->RouteCommand(TVordFrame::CmToolBoxId);
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    QAction* view = Frame->menuBar()->actions()[2];
    Frame->menuBar()->setActiveAction(view);
    QMenu* menu = view->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_TRUE(Frame->Action(TVordFrame::CmToolBoxId)->isChecked());
    EXPECT_FALSE(testing_support::SaveGrab(*menu, "app", "view_menu").empty());
    EXPECT_FALSE(testing_support::SaveGrab(*Frame, "app", "frame_with_toolbox").empty());
    menu->close();
}

TEST_F(Shell, AMenuHelpRequestShowsHelpInsteadOfRunningTheCommand) {
    DeskTop().ControlBarEnabled[0] = true;
    Frame->ControlBars[0]->show();
    // A global flag that changes what the next routed command does. RouteCommand reports it as
    // handled and clears the flag, so a second command would run normally again.
    MenuHelpMode = true;
    EXPECT_TRUE(Frame->RouteCommand(150));
    EXPECT_TRUE(Frame->ControlBars[0]->isVisible()) << "the bar was not toggled";
    EXPECT_FALSE(MenuHelpMode);
}

// A running print makes the frame refuse to close, so it is still visible after close(). The count
// goes back to zero so that CanClose agrees again.
TEST_F(Shell, ThePrintsInProgressKeepTheMainWindowOpen) {
    App->PrintsRunning = 1;
    Frame->close();
    EXPECT_TRUE(Frame->isVisible());
    App->PrintsRunning = 0;
    EXPECT_TRUE(App->CanClose());
}

// A job run waits until nothing prints; a test run prints nothing and may start.
TEST_F(Shell, AJobRunFromTheMenuWaitsForRunningPrints) {
    EXPECT_TRUE(Enabled(vordApp::CmOpenJobFileId));
    App->PrintsRunning = 1;
    EXPECT_FALSE(Enabled(vordApp::CmOpenJobFileId));
    EXPECT_TRUE(Enabled(vordApp::CmRunJobFileId));
    // Set back before TearDown, so the application does not end with a print counted as running.
    App->PrintsRunning = 0;
}

TEST_F(Shell, TheSpeedBarHoldsItsButtonsInOrder) {
    std::vector<int> ids;
    int separators = 0;
    for (QAction* action : Frame->SpeedBar->actions()) {
        QWidget* gadget = Frame->SpeedBar->widgetForAction(action);
        // A NonExclusive button is written as its negative id, so one list checks order and kind
        // together: -165 is command 165 on a button of that type, 116 one of another type.
        if (auto* button = dynamic_cast<TFlatButtonGadget*>(gadget))
            ids.push_back(button->GetId() * (button->GetButtonType() == TFlatButtonGadget::NonExclusive ? -1 : 1));
        else if (dynamic_cast<TFlatSeparatorGadget*>(gadget))
            ++separators;
    }
    EXPECT_EQ(ids, (std::vector<int>{24331, 24332, 24333, 24322, 24323, 24324, 24321, 24329, 24342, 24337, 24340, 116,
                                     115, 117, -165, -166, -109, -150, -153, -154, 2001}));
    EXPECT_EQ(separators, 7);
    EXPECT_EQ(Frame->SpeedBar->GetHintMode(), TGadgetWindow::EnterHints);
    EXPECT_EQ(Frame->SpeedBar->objectName(), "32041");
    EXPECT_EQ(Frame->ToolBox->windowTitle(), "Toolbox");
    EXPECT_EQ(Frame->ControlBars[4]->windowTitle(), "Database");
    EXPECT_EQ(Frame->ControlBars[1], nullptr);
}

TEST_F(Shell, TheStatusBarFollowsTheActiveChild) {
    FakeView* a = Open("/tmp/a.lbl");
    FakeView* b = Open("/tmp/b.lbl");
    TVordStatusBar* bar = Frame->StatusBar;
    EXPECT_EQ(bar->GetActiveChild(), b->Child);
    // Comes from the child that is not active, so its position must not reach the bar.
    a->Child->ShowPosition(1, 2, 0);
    EXPECT_EQ(bar->GetFieldText(TVordStatusBar::PositionField), "");
    b->Child->ShowModified(true);
    EXPECT_EQ(bar->GetFieldText(TVordStatusBar::ModifiedField), "*");
    // Drops the setup calls, so that what follows is the effect of the activation alone. The "*"
    // that b left must also give way to a's unmodified state.
    a->Calls.clear();
    a->Modified = false;
    Client->setActiveSubWindow(a->Child);
    EXPECT_EQ(bar->GetActiveChild(), a->Child);
    EXPECT_EQ(a->Calls, std::vector<std::string>{"status+page"});
    EXPECT_EQ(bar->GetFieldText(TVordStatusBar::ModifiedField), "");

    // While something prints, the bar stays with its child even though b becomes the active
    // window.
    App->PrintsRunning = 1;
    Client->setActiveSubWindow(b->Child);
    EXPECT_EQ(bar->GetActiveChild(), a->Child) << "a print keeps the printing child's texts";
    App->PrintsRunning = 0;
}

TEST_F(Shell, AChildFramesItsViewWithRulersAndTheUnitButton) {
    FakeView* view = Open("/tmp/a.lbl");
    vordChild* child = view->Child;
    // The first label opens maximised; it is restored so that its body can be given a known size.
    child->showNormal();
    child->widget()->resize(300, 200);
    // A QRect made of two points includes both corners. In a body of 300 by 200 the rulers and the
    // button take 0 to 20, so the view runs from 21 to 299 across and from 21 to 199 down.
    EXPECT_EQ(view->geometry(), QRect(QPoint(21, 21), QPoint(299, 199)));
    EXPECT_EQ(child->HorzRuler->geometry(), QRect(QPoint(21, 0), QPoint(299, 20)));
    EXPECT_EQ(child->VertRuler->geometry(), QRect(QPoint(0, 21), QPoint(20, 199)));
    EXPECT_EQ(child->UnitButton->geometry(), QRect(0, 0, 21, 21));
}

TEST_F(Shell, TheChildSetsItsRulersAndButtonAndMovesTheirMarkers) {
    FakeView* view = Open("/tmp/a.lbl");
    vordChild* child = view->Child;
    child->showNormal();
    child->widget()->resize(300, 200);
    EXPECT_EQ(child->HorzRuler->GetLabel(), view->GetLabel());
    EXPECT_EQ(child->VertRuler->GetLabel(), view->GetLabel());
    child->SetUnits(3);
    EXPECT_EQ(child->HorzRuler->GetUnits(), 3);
    EXPECT_EQ(child->VertRuler->GetUnits(), 3);
    EXPECT_EQ(child->UnitButton->text(), "mm");

    // One offset serves both rulers: x goes to the horizontal one, y to the vertical one.
    child->ScrollRulers(TPoint(30, 40));
    EXPECT_EQ(child->HorzRuler->GetScrollOffset(), 30);
    EXPECT_EQ(child->VertRuler->GetScrollOffset(), 40);
    child->MarkRulers(TRect(10, 20, 11, 21));
    EXPECT_TRUE(child->HorzRuler->IsMarkerShown());
    EXPECT_TRUE(child->VertRuler->IsMarkerShown());
    child->ClearRulerTracking();
    EXPECT_FALSE(child->HorzRuler->IsMarkerShown());
    EXPECT_FALSE(child->VertRuler->IsMarkerShown());
    testing_support::SaveGrab(*child->widget(), "app", "label_window_with_rulers");
}

TEST_F(Shell, TheChildUnderAPointIsADirectChild) {
    FakeView* view = Open("/tmp/a.lbl");
    vordChild* child = view->Child;
    child->showNormal();
    child->widget()->resize(300, 200);
    QWidget* body = child->widget();
    // The rulers are 21 pixels deep, so (100, 100) lies in the view and (100, 5) in the horizontal
    // ruler. A point outside the body gives null.
    EXPECT_EQ(FindChildAtPoint(body, body->mapToGlobal(QPoint(100, 100))), view);
    EXPECT_EQ(FindChildAtPoint(body, body->mapToGlobal(QPoint(100, 5))), child->HorzRuler);
    EXPECT_EQ(FindChildAtPoint(body, body->mapToGlobal(QPoint(5000, 5000))), nullptr);
}

// Starting at 1, three steps give 3, 0 and 1, so 2 is the unit passed over. The fake label's unit
// does not change, so the sequence shows that the child keeps the unit itself.
TEST_F(Shell, TheNextUnitCommandSkipsDots) {
    FakeView* view = Open("/tmp/a.lbl");
    vordChild* child = view->Child;
    EXPECT_EQ(child->GetUnit(), 1) << "the label's own unit";
    std::vector<int> units;
    for (int i = 0; i < 3; ++i) {
        Frame->RouteCommand(vordChild::NextUnitCommand);
        units.push_back(child->GetUnit());
    }
    EXPECT_EQ(units, (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(child->UnitButton->text(), "in");
    EXPECT_EQ(DeskTop().CurrentUnit, 1);
}

TEST_F(Shell, TheLanguageCommandRunsTheLanguageDialogOverTheClient) {
    bool ran = false;
    QWidget* parent = nullptr;
    // The driver gets the dialog in place of a person. It notes the type and the parent while the
    // dialog exists, then cancels it so that the command returns.
    testing_support::ScopedDialogDriver driver([&](TDialog& d) {
        ran = dynamic_cast<TLangDialog*>(&d) != nullptr;
        parent = d.parentWidget();
        d.Destroy(platform::IDCANCEL);
    });
    Frame->RouteCommand(vordClient::CmLanguageId);
    EXPECT_TRUE(ran);
    EXPECT_EQ(parent, Client);
}

TEST_F(Shell, ArrangingTheChildrenZoomsTheirViewsAsTheSettingSays) {
    FakeView* view = Open("/tmp/a.lbl");
    // Arranging the windows also zooms their views: a DefaultZoom of 1 asks for the label, 0 for
    // the page.
    for (int zoom : {1, 0}) {
        DeskTop().DefaultZoom = zoom;
        view->Calls.clear();
        Frame->RouteCommand(vordClient::CmCascadeChildrenId);
        EXPECT_EQ(view->Calls, std::vector<std::string>{zoom == 1 ? "zoom label" : "zoom page"});
    }
}

TEST_F(Shell, SettingChangesReReadThePrintersUnlessTheInstallerRuns) {
    FakeView* view = Open("/tmp/a.lbl");
    HKEY key = 0;
    RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Brimvale\\Kilnset\\3.0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                   nullptr);
    // The size of 2 counts the closing zero of "1". The flag says that an installer runs, and the
    // change of "Devices" must reset it to "0" and read the printers again.
    RegSetValueEx(key, "Installing", 0, REG_SZ, reinterpret_cast<const uint8_t*>("1"), 2);
    // Empties the table, so a count above zero afterwards proves that it was read again and is not
    // what was left from before.
    ExitPrinterTable();
    App->EvWinIniChange("Devices");
    EXPECT_GT(PrinterTableCount(), 0) << "the installer no longer runs";
    char value[8] = {};
    uint32_t size = sizeof value;
    RegQueryValueEx(key, "Installing", nullptr, nullptr, reinterpret_cast<uint8_t*>(value), &size);
    RegCloseKey(key);
    EXPECT_STREQ(value, "0");

    // Emptied once more for the opposite case: this section goes to the view and the table stays
    // empty.
    ExitPrinterTable();
    view->Calls.clear();
    App->EvWinIniChange("clear cache");
    EXPECT_EQ(PrinterTableCount(), 0);
    EXPECT_EQ(view->Calls, std::vector<std::string>{"setting clear cache"});
}

TEST_F(Shell, TheLabelsNamedOnTheCommandLineOpenAndStocksOnlyWithoutLabels) {
    // Mixes the cases in one line: the ending .LBL counts in capitals too, .lbt opens as well, the
    // switch is passed over, and the stock stays closed because labels are named.
    Arguments = {ProgramPath, "/x/a.LBL", "-silent", "/x/shelf.stk", "/x/t.lbt"};
    App->ProcessCommandLine();
    EXPECT_EQ(Docs->Opened, (std::vector<std::string>{"/x/a.LBL", "/x/t.lbt"}));
    Arguments = {ProgramPath, "/x/shelf.stk", "/x/job.job"};
    App->ProcessCommandLine();
    EXPECT_EQ(Docs->Opened.back(), "/x/shelf.stk");
    // Two labels from the first line and the stock from the second make three, so the job file was
    // not opened as a document.
    EXPECT_EQ(Docs->Opened.size(), 3u);
}

// Every file opened in a window heads the File menu's recent files; a path that holds
// ".tmp" or ".TMP" (a temporary copy) does not, one with the text in mixed case does.
TEST_F(Shell, OpenedFilesHeadTheRecentFilesButNotTemporaryCopies) {
    struct Case {
        const char* path;
        bool listed;
    };
    const Case cases[] = {{"/labels/shelf.lbl", true},  {"/labels/shelf.stk", true},    {"/tmp/x.tmp/a.lbl", false},
                          {"/labels/A.TMP.lbl", false}, {"/labels/copy.Tmp.lbl", true}, {"/labels/SHELF.LBL", true}};
    TVordRecentFiles& recent = App->GetRecentFiles();
    for (const Case& c : cases) {
        Open(c.path);
        std::string first;
        recent.GetMenuText(TVordRecentFiles::FirstCommand, first);
        if (c.listed)
            EXPECT_EQ(first, c.path);
        else
            EXPECT_NE(first, c.path);
    }
    // A new label goes through the same EvNewView, but its empty path must not push an entry down.
    Open("");
    std::vector<std::string> entries;
    for (int i = 0; i < recent.GetCount(); ++i) {
        std::string entry;
        recent.GetMenuText(TVordRecentFiles::FirstCommand + i, entry);
        entries.push_back(entry);
    }
    // Of six paths two are temporary copies, and shelf.lbl and SHELF.LBL share one entry that
    // takes the later spelling. That leaves three names, and GetCount also counts the empty fourth
    // place.
    EXPECT_EQ(entries, (std::vector<std::string>{"/labels/SHELF.LBL", "/labels/copy.Tmp.lbl", "/labels/shelf.stk", ""}))
        << "a file opened again in other case moves up without a second entry; a new label has no path to list";
}

// The label and stock windows carry the program's own pictures 1002 and 1003.
TEST_F(Shell, LabelAndStockWindowsShowTheirOwnPictures) {
    FakeView* label = Open("/tmp/a.lbl");
    FakeView* stock = Open("/tmp/shelf.stk");
    for (const auto& [view, id] : {std::pair{label, 1002}, std::pair{stock, 1003}}) {
        const QPixmap picture = ApplicationModule().LoadBitmap(id);
        // Two missing pictures would compare as equal, so the picture must be there before the
        // comparison means anything.
        ASSERT_FALSE(picture.isNull()) << id;
        const QImage shown = view->Child->windowIcon().pixmap(picture.size()).toImage();
        // Both sides are brought to one pixel format, since images of different formats are
        // unequal even with the same colours. The icon is asked for at the picture's own size to
        // avoid scaling.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  picture.toImage().convertToFormat(QImage::Format_ARGB32))
            << id;
    }
    label->Child->showNormal();
    label->Child->resize(300, 200);
    testing_support::SaveGrab(*label->Child, "app", "label_window_picture");
}

// Arrange Icons lines the minimised windows up along the bottom of the client area and
// leaves the others where they are.
TEST_F(Shell, ArrangeIconsLinesUpTheMinimisedWindowsOnly) {
    Frame->resize(900, 600);
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    std::vector<FakeView*> views;
    for (const char* path : {"/tmp/a.lbl", "/tmp/b.lbl", "/tmp/c.lbl", "/tmp/d.lbl"}) views.push_back(Open(path));
    // As a person does it: the windows restored, two of them minimised and their icons
    // dragged about.
    for (FakeView* view : views) view->Child->showNormal();
    views[0]->Child->setGeometry(30, 40, 300, 200);
    views[2]->Child->setGeometry(200, 60, 250, 180);
    for (FakeView* view : {views[1], views[3]}) {
        Client->setActiveSubWindow(view->Child);
        view->Child->showMinimized();
        QApplication::processEvents();
    }
    ASSERT_TRUE(views[1]->Child->isMinimized());
    ASSERT_TRUE(views[3]->Child->isMinimized());
    // Moves the icons well away from the bottom row, so their places afterwards can come only from
    // the command.
    views[1]->Child->move(150, 100);
    views[3]->Child->move(400, 20);
    QApplication::processEvents();
    Frame->RouteCommand(vordClient::CmArrangeIconsId);
    EXPECT_EQ(views[0]->Child->geometry(), QRect(30, 40, 300, 200)) << "a window that is not minimised stays";
    EXPECT_EQ(views[2]->Child->geometry(), QRect(200, 60, 250, 180));
    EXPECT_TRUE(views[0]->Child->isVisible() && !views[0]->Child->isMinimized());
    // The children's geometry is in the viewport's coordinates, so the row is measured against its
    // height: the first icon starts at x 0, the second where the first ends.
    const QRect area = Client->viewport()->rect();
    const QRect first = views[1]->Child->geometry(), second = views[3]->Child->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(0, area.height() - first.height()));
    EXPECT_EQ(second.topLeft(), QPoint(first.width(), area.height() - second.height()));
    testing_support::SaveGrab(*Frame, "app", "arrange_icons");
}

// A command in no menu whose text has no tooltip part shows its status text as its
// tooltip, the frame's own hint; the tooltip part and the menu's text come first.
TEST_F(Shell, ATooltipWithoutAMenuHintIsTheFramesOwnHint) {
    struct Case {
        int id;
        const char* tooltip;
    };
    for (const Case& c : {Case{24332, "Open"}, Case{7950, "Toolbox"},
                          Case{1151,
                               "Characters that the text's format "
                               "does not allow were removed from the "
                               "text."},
                          Case{99999, ""}})
        EXPECT_EQ(Frame->GetHintText(c.id, true), c.tooltip) << c.id;
}

// Message boxes at the screen belong to the main window: those of messages by id and
// the job command MESSAGEBOX.
TEST_F(Shell, MessagesAtTheScreenBelongToTheMainWindow) {
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    // Takes out the fixture's answerer, which would reply before a box appears. The attended
    // switch then makes the program behave as if someone were at the screen, so real boxes open.
    platform::SetMessageAnswerer(nullptr);
    platform::SetAttendedForTests(true);
    std::vector<QWidget*> owners;
    std::vector<std::string> texts;
    int grabs = 0;
    // Must be called before the step that opens a box, because that step does not return until the
    // box is closed. The timer fires inside the box's own event loop, and once only, so each box
    // needs its own call.
    auto answerTheBox = [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            owners.push_back(box->parentWidget());
            texts.push_back(box->text().toStdString());
            testing_support::SaveGrab(*box, "app", "message_box_" + std::to_string(++grabs));
            // Answers No, which the caller gets back as IDNO; with OK the result could not be told
            // from the fixture's usual answer.
            box->done(QMessageBox::No);
        });
    };
    answerTheBox();
    EXPECT_EQ(ShowMessageById(nullptr, 32504, platform::MB_YESNO), platform::IDNO);
    answerTheBox();
    FakeCommandClient client;
    EXPECT_TRUE(ExecuteCommand(client, 1, "MESSAGEBOX \"Labels printed\",Job", true));
    platform::SetAttendedForTests(false);
    EXPECT_EQ(texts, (std::vector<std::string>{"Error: The file cannot be opened.", "Labels printed"}));
    EXPECT_EQ(owners, (std::vector<QWidget*>{Frame, Frame}));
}

TEST(HelpFileNames, AMissingLanguageHelpFallsBackToEnglish) {
    testing_support::TempDir folder;
    std::string help, html;
    // The folder is empty, so neither form of the German help exists and the three letters GER
    // give way to eng in both names.
    vordApp::ResolveHelpFileNames(folder.path(), "QK3GER.hlp", help, html);
    EXPECT_EQ(help, folder.file("QK3eng.hlp"));
    EXPECT_EQ(html, folder.file("QK3eng.chm"));
    // Only the .chm is written. That is enough to keep the German .hlp name, although no such .hlp
    // file is there.
    testing_support::WriteFile(folder.file("QK3GER.chm"), "");
    vordApp::ResolveHelpFileNames(folder.path(), "QK3GER.hlp", help, html);
    EXPECT_EQ(help, folder.file("QK3GER.hlp")) << "the compiled twin exists";
    // The name QK has no room for a three-letter language part, so it stays although the file is
    // missing.
    vordApp::ResolveHelpFileNames(folder.path(), "QK.HLP", help, html);
    EXPECT_EQ(help, folder.file("QK.HLP")) << "a base name this short takes no replacement";
    EXPECT_EQ(html, folder.file("QK.HLP")) << "only a lower-case .hlp is replaced";
}

}  // namespace
