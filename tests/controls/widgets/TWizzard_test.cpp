/*
 * Runs wizards of one to four pages and checks how they move, close, ask for help and fill their
 * header. Next adds the new page to a history and Back returns along it, so Back follows the path
 * really taken and not the order of the table. Number checks wait for Finish, which can bring an
 * earlier page forward again. The fixture owns the tables and modules and hands out pointers to
 * them, so a wizard must not outlive its test. The last test needs no wizard and checks the line
 * breaks of the subtitle against font metrics.
 */
#include "controls/widgets/TWizzard.h"

#include "controls/goodies.h"
#include "controls/widgets/TNumEdit.h"
#include "controls/widgets/TWizTopButton.h"

#include "platform/TButton.h"
#include "platform/help.h"
#include "platform/message_service.h"

#include "DialogDriver.h"
#include "TestSupport.h"
#include "WizardTestModule.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;

namespace {

// A wizard over the four pages W0 to W3 (or the first `count`), whose first page
// takes a number of copies from 1 to 255. Like the designer's wizards it refreshes
// its header and buttons once its pages are set up.
class Wizard : public TWizzard {
public:
    // The start page has to be set before Execute, which sets up the pages. 44 is the help id from
    // which the help topics of the pages are made.
    Wizard(tagCATEGORYDEF* pages, tagV3WIZSECTION* sections, int count, int* bitmaps, const TModule* module,
           const TModule* bitmapModule, int start = 0)
        : TWizzard(nullptr, pages, sections, count, bitmaps, bitmapModule, 44, module) {
        CurrentPage = start;
        Copies = new TNumEdit(this, 1101, 0, 1, 255, 0, 3, 0);
        Bind(Copies, &CopiesValue);
    }
    void SetupWindow() override {
        TWizzard::SetupWindow();
        ChangeProperty();
    }
    // An empty nextPage leaves the choice to the base class; a test that sets it decides the order
    // of the pages.
    int GetNextPage(int page) override { return nextPage ? nextPage(page) : TWizzard::GetNextPage(page); }
    // With endless set, the last page also counts as having a next one and the first as having a
    // previous one, so a test can go round the pages for as long as it likes.
    bool HasNextPage() override { return endless || TWizzard::HasNextPage(); }
    bool HasPrevPage() override { return endless || TWizzard::HasPrevPage(); }

    TNumEdit* Copies;
    int32_t CopiesValue = 3;
    std::function<int(int)> nextPage;
    bool endless = false;
};

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage picture(48, 48, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        for (int i = 0; i < 48; ++i) picture.setPixelColor(i, i, Qt::yellow);
        // Only picture 900 gets a file. bitmaps_ gives 901 to the third page, which therefore has
        // no picture to load.
        ASSERT_TRUE(picture.save(QString::fromStdString(pictures_.file("900.png"))));
        bitmapModule_->SetBitmapFolder(pictures_.path());
    }

    // Runs a wizard of `count` pages with the driver; its result.
    int Run(Wizard& wizard, std::function<void(Wizard&)> work) {
        // The driver must be in place before Execute, because the work runs while the wizard is
        // open. It gets the Wizard itself, so it can reach Copies.
        ScopedDialogDriver driver([&](TDialog&) { work(wizard); });
        return wizard.Execute();
    }
    // A count below 4 uses only the first entries of the tables, which makes an earlier page the
    // last one.
    std::unique_ptr<Wizard> Make(int count, int start = 0) {
        return std::make_unique<Wizard>(pages_.data(), sections_.data(), count, bitmaps_.data(), module_.get(),
                                        bitmapModule_.get(), start);
    }

    std::array<tagCATEGORYDEF, 4> pages_{{{0, "W0", 0, 0, 0, 0, 0},
                                          {1, "W1", 0, 0, 0, 0, 0},
                                          {2, "W2", 0, 0, 0, 0, 0},
                                          {3, "W3", 0, 0, 0, 0, 0}}};
    // Title id, subtitle id and flag for each page, in the order of pages_.
    std::array<tagV3WIZSECTION, 4> sections_{{{501, 502, 1}, {503, 504, 0}, {505, 506, 0}, {505, 504, 0}}};
    std::array<int, 4> bitmaps_{{900, 900, 901, 900}};
    std::unique_ptr<TModule> module_ = wizard_test::MakeModule();
    std::unique_ptr<TModule> bitmapModule_ = TModule::FromText("PICTURES.dll", "");
    testing_support::TempDir pictures_;
};

// A disabled button ignores the mouse, so this tests what a user can do. Tests that must get past
// the button's state call NextClicked or PrevClicked directly.
void Click(TWizzard& wizard, int id) { QTest::mouseClick(wizard.GetButton(id), Qt::LeftButton); }

TEST_F(WizardTest, OnePageEnablesOnlyFinishAndEnterFinishes) {
    auto wizard = Make(1);
    const int result = Run(*wizard, [](Wizard& w) {
        EXPECT_FALSE(w.GetButton(TWizzard::NextId)->isEnabled());
        EXPECT_FALSE(w.GetButton(TWizzard::BackId)->isEnabled());
        EXPECT_TRUE(w.GetButton(TWizzard::FinishId)->isEnabled());
        EXPECT_FALSE(w.GetButton(TWizzard::FrameId)->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.Copies);
        EXPECT_EQ(w.Copies->selectedText(), "3");  // a number edit selects its text on focus
        // The selected 3 is replaced by the typing, so the edit holds 12 when Enter closes the
        // wizard.
        QTest::keyClicks(w.Copies, "12");
        QTest::keyClick(w.Copies, Qt::Key_Return);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(wizard->CopiesValue, 12);
    EXPECT_TRUE(wizard->IsClosing());
}

TEST_F(WizardTest, NextOnTheLastPageLeavesTheHistoryAsItIs) {
    auto wizard = Make(3);
    Run(*wizard, [](Wizard& w) {
        EXPECT_EQ(w.GetHistory(), std::vector<int>{0});
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        EXPECT_EQ(w.GetCurrentPage(), 2);
        EXPECT_EQ(w.GetHistory(), (std::vector<int>{0, 1, 2}));
        EXPECT_FALSE(w.GetButton(TWizzard::NextId)->isEnabled());
        // The button is disabled by now, so the call goes straight to the handler, which has to
        // stop at the last page by itself.
        w.NextClicked();
        EXPECT_EQ(w.GetCurrentPage(), 2);
        EXPECT_EQ(w.GetHistory(), (std::vector<int>{0, 1, 2}));
    });
}

TEST_F(WizardTest, BackFromAPageReachedDirectlyReturnsToTheFirst) {
    auto wizard = Make(4, 2);
    Run(*wizard, [](Wizard& w) {
        EXPECT_EQ(w.GetCurrentPage(), 2);
        // The first page is put below the start page, which gives Back somewhere to go although
        // page 0 was never shown.
        EXPECT_EQ(w.GetHistory(), (std::vector<int>{0, 2}));
        EXPECT_TRUE(w.GetButton(TWizzard::BackId)->isEnabled());
        Click(w, TWizzard::BackId);
        EXPECT_EQ(w.GetCurrentPage(), 0);
        EXPECT_EQ(w.GetHistory(), std::vector<int>{0});
        EXPECT_FALSE(w.GetButton(TWizzard::BackId)->isEnabled());
    });
}

TEST_F(WizardTest, BackFollowsThePathASkippingNextPageTook) {
    auto wizard = Make(4);
    // Page 0 leads to 2 and every other page to the one after it, so the path is 0, 2, 3.
    wizard->nextPage = [](int page) { return page == 0 ? 2 : page + 1; };
    Run(*wizard, [](Wizard& w) {
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        EXPECT_EQ(w.GetCurrentPage(), 3);
        EXPECT_EQ(w.GetHistory(), (std::vector<int>{0, 2, 3}));
        Click(w, TWizzard::BackId);
        EXPECT_EQ(w.GetCurrentPage(), 2);
        Click(w, TWizzard::BackId);
        EXPECT_EQ(w.GetCurrentPage(), 0);  // not page 1
    });
}

TEST_F(WizardTest, TheHistoryKeepsTheLatestThirtyPages) {
    auto wizard = Make(3);
    wizard->endless = true;
    wizard->nextPage = [](int page) { return (page + 1) % 3; };
    Run(*wizard, [](Wizard& w) {
        // After step k the page is k % 3. The start and 40 steps make 41 entries, of which those
        // of steps 11 to 40 are kept: the oldest is page 11 % 3 = 2, the latest page 40 % 3 = 1.
        for (int i = 0; i < 40; ++i) w.NextClicked();
        const std::vector<int> history = w.GetHistory();
        ASSERT_EQ(history.size(), 30u);
        EXPECT_EQ(history.back(), 40 % 3);
        EXPECT_EQ(history.front(), 11 % 3);
        // Back follows the latest path to the oldest page kept, then to the first page.
        for (int i = 39; i >= 11; --i) {
            w.PrevClicked();
            EXPECT_EQ(w.GetCurrentPage(), i % 3);
        }
        EXPECT_EQ(w.GetHistory(), std::vector<int>{11 % 3});
        // Only one entry is left, page 2. Going back from it leads to page 0, not to the page that
        // was dropped from the history.
        w.PrevClicked();
        EXPECT_EQ(w.GetCurrentPage(), 0);
    });
}

TEST_F(WizardTest, WhenNextLosesTheFocusOnTheLastPageThePagesFirstControlGetsIt) {
    // Starting at page 1 of three, a single click reaches the last page, where Next is disabled
    // while it has just been clicked.
    auto wizard = Make(3, 1);
    Run(*wizard, [](Wizard& w) {
        Click(w, TWizzard::NextId);
        EXPECT_EQ(w.GetCurrentPage(), 2);
        EXPECT_FALSE(w.GetButton(TWizzard::NextId)->isEnabled());
        // Pending events run first, so that the focus is read after it has settled.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.GetControl(1301));
    });
}

TEST_F(WizardTest, ACloseRefusedOnAHiddenPageBringsItForward) {
    auto wizard = Make(3);
    const int result = Run(*wizard, [](Wizard& w) {
        // 300 is above the limit of 255. Next does not check it, so the wizard leaves the page
        // with the wrong number still in the edit.
        w.Copies->setText("300");
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        // Finish runs the check over all pages. It fails on Copies, so page 0 comes forward with
        // the focus in the edit and 300 replaced by 255.
        Click(w, TWizzard::FinishId);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.GetCurrentPage(), 0);
        EXPECT_TRUE(w.Copies->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.Copies);
        EXPECT_EQ(w.Copies->text(), "255");
        // Unlike at the start of a wizard, the focus does not select the text here.
        EXPECT_FALSE(w.Copies->hasSelectedText());
        EXPECT_EQ(w.GetHistory(), (std::vector<int>{0, 1, 2}));  // the focus search leaves it
        // 255 is within the range, so this time the wizard closes and transfers it.
        Click(w, TWizzard::FinishId);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(wizard->CopiesValue, 255);
}

TEST_F(WizardTest, Command3004EndsWithoutCheckOrTransfer) {
    auto wizard = Make(3);
    const int result = Run(*wizard, [](Wizard& w) {
        w.Copies->setText("300");
        // The command skips the check that would refuse 300 and the transfer that would store it,
        // so CopiesValue keeps its starting value of 3.
        w.EvCommand(TWizzard::CancelCommandId, 0);
    });
    EXPECT_EQ(result, platform::IDCANCEL);
    EXPECT_EQ(wizard->CopiesValue, 3);
    EXPECT_FALSE(wizard->IsClosing());
}

TEST_F(WizardTest, HelpOnPageThreeOfHelpId44AsksFor44003) {
    std::vector<uintptr_t> topics;
    // The hook refers to the local topics, so it has to be taken out again before this test
    // returns.
    SetHelpHook([&](const HelpRequest& request) {
        topics.push_back(request.data);
        return true;
    });
    // This state is shared beyond the test, so it is put back to its defaults at the end.
    GoodiesState().helpFile = "QK3ENG.HLP";
    auto wizard = Make(4);
    Run(*wizard, [](Wizard& w) {
        for (int i = 0; i < 3; ++i) Click(w, TWizzard::NextId);
        // The topic is the help id times 1000 plus the page index: 44 * 1000 + 3. Three clicks on
        // Next lead from page 0 to page 3.
        EXPECT_EQ(w.GetHelpTopic(), 44003);
        QTest::mouseClick(qobject_cast<QPushButton*>(w.GetControl(THelpDialog::IDHELP)), Qt::LeftButton);
    });
    SetHelpHook(nullptr);
    GoodiesState() = TGoodiesState();
    EXPECT_EQ(topics, std::vector<uintptr_t>{44003});
}

TEST_F(WizardTest, TheHeaderShowsThePagesTitleSubtitleAndPicture) {
    auto wizard = Make(3);
    Run(*wizard, [](Wizard& w) {
        const TWizTopButton* header = w.GetHeader();
        EXPECT_EQ(header->GetTitleId(), 501);
        EXPECT_EQ(header->GetSubtitleId(), 502);
        EXPECT_TRUE(header->HasPicture());
        EXPECT_EQ(header->LoadText(9999), "Unknown string 9999.");
        tagWIZTOP_CONTROL first = w.GetV3Controls(0);
        EXPECT_TRUE(first.flag);
        EXPECT_EQ(first.bitmapId, 900);
        // The table has no page 7. The texts then come back as 0, while the picture falls back to
        // that of the first page.
        tagWIZTOP_CONTROL outside = w.GetV3Controls(7);
        EXPECT_EQ(outside.titleId, 0);
        EXPECT_EQ(w.GetBitmapID(7), 900);  // the first page's picture
        SaveGrab(w, "controls", "wizard-page-1");
        Click(w, TWizzard::NextId);
        SaveGrab(w, "controls", "wizard-page-2");
        Click(w, TWizzard::NextId);
        EXPECT_FALSE(header->HasPicture());  // picture 901 is missing
        SaveGrab(w, "controls", "wizard-page-3");
    });
}

TEST(WizTopButton, TheSubtitleWrapsAtBlanksAndCutsAWordTooWide) {
    const QFontMetrics metrics(QFont("DejaVu Sans", 9));
    // The limit is measured and not written as a number, so the cases depend less on how the font
    // is drawn.
    const int limit = metrics.horizontalAdvance("three words fit");
    struct Case {
        QString text;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"short", {"short"}},
        // The estimate may fall short of the last word that fits; the break is at a blank.
        {"three words fit and more follow", {}},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop end", {}},
    };
    for (const Case& c : cases) {
        const std::vector<QString> lines = TWizTopButton::WrapSubtitle(c.text, limit, metrics);
        EXPECT_EQ(lines.size() > 1, metrics.horizontalAdvance(c.text) > limit) << c.text.toStdString();
        // Without expected lines the exact breaks depend on the font, so only the rules below are
        // checked: no empty line, no line but the last wider than the limit, and no letter lost.
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines) << c.text.toStdString();
        }
        QString joined;
        for (const QString& line : lines) {
            EXPECT_FALSE(line.isEmpty());
            // The loop refers to the elements themselves, so comparing addresses finds the last
            // line even when two lines have the same text.
            if (&line != &lines.back()) {
                EXPECT_LE(metrics.horizontalAdvance(line), limit) << line.toStdString();
            }
            joined += line;
        }
        // remove changes the string in place, so the text is copied first. Blanks are left out on
        // both sides, because a break may drop them, while every letter has to come back once and
        // in order.
        QString letters = c.text;
        EXPECT_EQ(joined.remove(' '), letters.remove(' '));
    }
    // Narrower than a single character: one character a line, and the wrap ends.
    EXPECT_EQ(TWizTopButton::WrapSubtitle("abc", 1, metrics), (std::vector<QString>{"a", "b", "c"}));
}

}  // namespace
