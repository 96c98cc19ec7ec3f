#include "ProductFixture.h"

#include "installer/MyMessage.h"
#include "installer/TFormMain.h"
#include "installer/TInstFormCopy.h"
#include "installer/copy_page_actions.h"
#include "installer/wizard_pages.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <deque>

namespace fs = std::filesystem;
using testing_support::WriteFile;

class CopyPage : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (const char* data = std::getenv("XDG_DATA_HOME")) savedData_ = data;
        ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            Messages.push_back(text);
            if (Answers.empty()) return platform::DefaultAnswer(style);
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    void TearDown() override {
        if (savedData_.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
        ProductTest::TearDown();
    }

    // Runs the copying page to its end; `midRun` works the page once its bar has moved.
    int RunPage(TFormMain& main, std::function<void(TInstFormCopy&)> midRun = {}) {
        static_cast<void>(main);
        auto& page = static_cast<TInstFormCopy&>(*GetPageForm(PAGE_COPY)->Page);
        page.SetPageIndex(PAGE_COPY);
        SetDialogDriver([&](QDialog&) {
            bool worked = !midRun;
            const auto connection = QObject::connect(page.ProgressBar1, &QProgressBar::valueChanged, &page, [&](int v) {
                if (worked || v <= 0) return;
                worked = true;
                midRun(page);
            });
            while (page.isVisible()) QTest::qWait(5);
            QObject::disconnect(connection);
        });
        page.Execute();
        SetDialogDriver(nullptr);
        return page.GetNextPage();
    }

    static void DeleteMachineKey(const char* parent, const char* name) {
        HKEY opened = 0;
        ASSERT_EQ(platform::CreateMachineKeyForSetup(parent, &opened), ERROR_SUCCESS);
        RegDeleteTree(opened, name);
        RegCloseKey(opened);
    }

    std::deque<int> Answers;
    testing_support::TempDir data_;
    std::string savedData_;
};

TEST_F(CopyPage, DeselectingEverythingInAddRemoveIsARemoval) {
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {});
    TFormMain main;
    Prepare();
    EXPECT_EQ(RunPage(main, [](TInstFormCopy& page) { SaveGrab(page, "page11_en"); }), PAGE_INSTPRN);
    ASSERT_TRUE(fs::exists(Destination() + "/quorra3"));
    ASSERT_TRUE(fs::exists(LogPath()));

    FindInstallation();
    SetSetupMode(SETUPMODE_ADDREMOVE);
    CheckItem(GetInstallTree(), false);
    EXPECT_EQ(RunPage(main), PAGE_EXITOK);
    EXPECT_EQ(GetSetupMode(), SETUPMODE_REMOVEALL);
    EXPECT_FALSE(fs::exists(Destination()));
    EXPECT_FALSE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label"));
}

TEST_F(CopyPage, CancelAnsweredNoGoesOnAndYesUndoesTheFirstInstallation) {
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {});
    TFormMain main;
    Prepare();
    auto cancel = [](TInstFormCopy& page) { QTest::mouseClick(page.bExit, Qt::LeftButton); };
    Answers = {MyMessage::mrNo};
    EXPECT_EQ(RunPage(main, cancel), PAGE_INSTPRN);
    EXPECT_EQ(Messages, std::vector<std::string>{"Do you want to abort copying files?"});
    EXPECT_TRUE(fs::exists(Destination() + "/extra/extra.txt"));
    EXPECT_TRUE(GetContinueFlag());

    fs::remove_all(Destination());
    DeleteMachineKey("SOFTWARE\\Brimvale", "Label");
    ResetInstallLog();
    Prepare();
    Messages.clear();
    Answers = {MyMessage::mrYes};
    EXPECT_EQ(RunPage(main, cancel), PAGE_EXITFAIL);
    EXPECT_FALSE(GetContinueFlag());
    EXPECT_EQ(GetSetupMode(), SETUPMODE_FIRST);
    EXPECT_FALSE(fs::exists(Destination())) << Traced();
    EXPECT_FALSE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label"));
}

TEST_F(CopyPage, FontsOfSelectedItemsAndConditionalItems) {
    SetMachineValue("SOFTWARE\\Fonts\\Place", "Folder", prefix_.file("elsewhere"));
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {"INSTALLFONT [\\quorra3]"},
                 {"INSTALLFONT [\\extra.txt]", "CONDITIONALINSTALL [SOFTWARE\\Fonts\\Place][Folder][\\sub]"});
    TFormMain main;
    Prepare();
    CheckItem(FindItem("EXTRA", nullptr, true), false);
    EXPECT_EQ(RunPage(main), PAGE_INSTPRN);
    // The key is there: EXTRA is installed to its folder after all, and its font with it.
    EXPECT_TRUE(fs::exists(prefix_.file("elsewhere/sub/extra.txt")));
    EXPECT_TRUE(fs::exists(data_.file("fonts/quorra3")));
    EXPECT_TRUE(fs::exists(data_.file("fonts/extra.txt")));

    // Without the key the item is left out even though it was chosen, and so is its font.
    fs::remove_all(data_.file("fonts"));
    DeleteMachineKey("SOFTWARE\\Fonts", "Place");
    FindInstallation();
    SetSetupMode(SETUPMODE_REINSTALL);
    EXPECT_EQ(RunPage(main), PAGE_INSTPRN);
    EXPECT_FALSE(FindItem("EXTRA", nullptr, true)->Selected);
    EXPECT_TRUE(fs::exists(data_.file("fonts/quorra3")));
    EXPECT_FALSE(fs::exists(data_.file("fonts/extra.txt")));
}
