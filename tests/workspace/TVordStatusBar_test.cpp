/*
 * Checks a status bar that shows the texts of one active child window and turns double clicks on
 * some fields into commands. The static text functions are tested without a bar; the other tests
 * share a fixture whose bar sits in a fake main window, also registered as the command window. The
 * fixture makes kChild active first, because the setters ignore calls made for another child.
 * Commands from double clicks arrive in the fake window's list once the event queue has run.
 */
#include "workspace/TVordStatusBar.h"

#include "services/TCommandTarget.h"
#include "services/messages.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Made-up addresses that serve only as identities: the bar may compare these pointers but must not
// dereference them.
vordChild* const kChild = reinterpret_cast<vordChild*>(0x1000);
vordChild* const kOtherChild = reinterpret_cast<vordChild*>(0x2000);

class FakeMainWindow : public QWidget, public TCommandWindow {
public:
    bool RouteCommand(int id) override {
        Routed.push_back(id);
        return true;
    }
    void RouteEnabler(TCommandEnabler&) override {}
    void ShowHint(int) override {}
    std::vector<int> Routed;
};

class StatusBar : public ::testing::Test {
protected:
    StatusBar() : Bar(&Frame, TVordStatusBar::Recessed, 0, QFont("MS Sans Serif")) {
        Bar.SetActiveChild(kChild);
        SetMainWindow(&Frame);
    }
    // Runs before the members are destroyed, so the registered main window never points to a dead
    // Frame.
    ~StatusBar() override { SetMainWindow(nullptr); }

    // The event goes to the bar, not to the label, at the centre of the label's geometry, so the
    // bar itself has to find the field that was hit. The fields need their layout first, hence the
    // show and processEvents in the calling test. The command is posted, so it reaches Routed only
    // when events are processed here.
    void DoubleClick(int field) {
        QLabel* target = Bar.Field(field);
        const QPointF inside = target->geometry().center();
        QMouseEvent event(QEvent::MouseButtonDblClick, inside, Bar.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&Bar, &event);
        QApplication::processEvents();
    }

    // Frame is the parent of Bar and must be declared before it: Bar is then destroyed first and
    // leaves its parent, which would otherwise try to delete a member.
    FakeMainWindow Frame;
    TVordStatusBar Bar;
};

TEST(StatusBarTexts, PositionsShowDotsAsWholeNumbersAndOtherUnitsWithTwoDecimals) {
    struct Case {
        double x, y;
        int unit;
        const char* text;
    } cases[] = {{12.5, 7.25, 2, "X:  0012  Y:  0007"},
                 {12.5, 7.25, 3, "X: 12.50 Y:  7.25"},
                 {-1.9, 0, 2, "X:  -001  Y:  0000"},
                 {1234.567, -3.141, 0, "X:1234.57 Y: -3.14"}};
    for (const Case& c : cases) EXPECT_EQ(TVordStatusBar::PositionText(c.x, c.y, c.unit), c.text) << c.text;
    EXPECT_EQ(TVordStatusBar::PositionText(1e300, 1e300, 0).size(), 27u) << "cut to its buffer";
}

// Both slash and backslash end the folder part, and a path without a page prefix gets three spaces
// in its place. Upper-casing also covers single-byte accented letters, e9 becoming c9. The last
// name would make 3 + 400 + 4 = 407 characters and is cut to 255.
TEST(StatusBarTexts, TheDocumentShowsItsPrefixAndItsUpperCasedFileName) {
    EXPECT_EQ(TVordStatusBar::DocumentText("2/3   /home/me/labels/label1.lbl"), "2/3   LABEL1.LBL");
    EXPECT_EQ(TVordStatusBar::DocumentText("C:\\Labels\\Shelf.lbt"), "   SHELF.LBT");
    EXPECT_EQ(TVordStatusBar::DocumentText("1/1   caf\xe9.lbl"), "1/1   CAF\xc9.LBL");
    EXPECT_EQ(TVordStatusBar::DocumentText("   " + std::string(400, 'a') + ".lbl").size(), 255u);
}

TEST_F(StatusBar, SettersIgnoreEveryChildButTheActiveOne) {
    Bar.SetPosition(kOtherChild, 1, 2, 0);
    Bar.SetModified(kOtherChild, true);
    Bar.SetPrinterText(kOtherChild, "Lab");
    Bar.SetDocumentText(kOtherChild, "a.lbl");
    Bar.SetMessage(kOtherChild, "hint");
    for (int field = 0; field <= TVordStatusBar::DocumentField; ++field) EXPECT_EQ(Bar.GetFieldText(field), "");

    Bar.SetPosition(kChild, 1, 2, 0);
    Bar.SetModified(kChild, true);
    Bar.SetPrinterText(kChild, "Lab");
    Bar.SetDocumentText(kChild, "a.lbl");
    Bar.SetMessage(kChild, "hint");
    EXPECT_EQ(Bar.GetFieldText(TVordStatusBar::PositionField), "X:  1.00 Y:  2.00");
    EXPECT_EQ(Bar.GetFieldText(TVordStatusBar::ModifiedField), "*");
    EXPECT_EQ(Bar.GetFieldText(TVordStatusBar::PrinterField), "Lab");
    EXPECT_EQ(Bar.GetFieldText(TVordStatusBar::DocumentField), "   A.LBL");
    EXPECT_EQ(Bar.GetFieldText(0), "hint");

    // Clear takes no child, so it empties the fields even when none is active.
    Bar.SetActiveChild(nullptr);
    Bar.Clear();
    for (int field = 0; field <= TVordStatusBar::DocumentField; ++field) EXPECT_EQ(Bar.GetFieldText(field), "");
}

TEST_F(StatusBar, FromLeftToRightDocumentPrinterMessagePositionModified) {
    Frame.resize(800, 40);
    Bar.setGeometry(0, 0, 800, 24);
    Frame.show();
    QApplication::processEvents();
    const int order[] = {TVordStatusBar::DocumentField, TVordStatusBar::PrinterField, 0, TVordStatusBar::PositionField,
                         TVordStatusBar::ModifiedField};
    // Compares each field with its left neighbour; the number printed on failure is the index of
    // the right one.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(Bar.Field(order[i - 1])->x(), Bar.Field(order[i])->x()) << i;
    EXPECT_GT(Bar.Field(TVordStatusBar::PrinterField)->width(), Bar.Field(TVordStatusBar::ModifiedField)->width());
}

TEST_F(StatusBar, DoubleClicksOnThePrinterAndDocumentFieldsPostTheirCommands) {
    Frame.resize(800, 40);
    Bar.setGeometry(0, 0, 800, 24);
    Frame.show();
    QApplication::processEvents();
    DoubleClick(TVordStatusBar::DocumentField);
    DoubleClick(0);
    DoubleClick(TVordStatusBar::PrinterField);
    Bar.Field(TVordStatusBar::PrinterField)->setEnabled(false);
    DoubleClick(TVordStatusBar::PrinterField);
    // The exact list also shows that the message field and the disabled printer field post
    // nothing.
    EXPECT_EQ(Frame.Routed, (std::vector<int>{178, 24342}));
}

// The position field holds every position whole, whatever font the bar is drawn in and
// whatever unit the label shows; the document field a page and an eight-letter name.
TEST_F(StatusBar, ThePositionAndDocumentFieldsHoldTheirTextsInTheBarsFont) {
    Frame.resize(900, 40);
    Bar.setGeometry(0, 0, 900, 24);
    Frame.show();
    struct Font {
        const char* family;
        int pixels;
        bool bold;
    } fonts[] = {{"MS Sans Serif", 11, false}, {"DejaVu Sans", 13, false}, {"DejaVu Serif", 18, true}};
    struct Position {
        double x, y;
        int unit;
    } positions[] = {{5.0, 0.25, 0}, {-123.45, 678.9, 3}, {-8765.43, -9999.99, 1}, {12345, 67890, 2}, {-1234, 5, 2}};
    // The font changes on a bar that already exists, so the field widths have to follow it and not
    // stay as first computed.
    for (const Font& f : fonts) {
        QFont font(f.family);
        font.setPixelSize(f.pixels);
        font.setBold(f.bold);
        Bar.setFont(font);
        QApplication::processEvents();
        QLabel* field = Bar.Field(TVordStatusBar::PositionField);
        for (const Position& p : positions) {
            Bar.SetPosition(kChild, p.x, p.y, p.unit);
            // Measured with the field's own font and text against its contents rectangle, so the
            // frame around the field does not count as room.
            const int needed = field->fontMetrics().horizontalAdvance(field->text());
            EXPECT_GE(field->contentsRect().width(), needed) << f.family << " " << field->text().toStdString();
        }
        QLabel* document = Bar.Field(TVordStatusBar::DocumentField);
        Bar.SetDocumentText(kChild, "1/1   /labels/shipping.lbl");
        EXPECT_GE(document->contentsRect().width(), document->fontMetrics().horizontalAdvance(document->text()))
            << f.family << " " << document->text().toStdString();
        if (f.pixels == 11) {
            Bar.SetPosition(kChild, 5.0, 0.0, 0);
            Bar.SetPrinterText(kChild, "PDF");
            Bar.SetDocumentText(kChild, "1/1   /labels/label1.lbl");
            testing_support::SaveGrab(Bar, "workspace", "status_bar_position");
        }
    }
}

}  // namespace
