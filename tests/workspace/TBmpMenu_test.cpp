#include "workspace/TBmpMenu.h"
#include "workspace/TBmpMenuStyle.h"

#include "platform/TModule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <memory>
#include <string>

namespace {

// Every pixel of the bitmap tells where it lies.
QImage numbered(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgba(x, y, 100, 255));
    return image;
}

TEST(BmpMenu, TheCelOfACommandBitmap) {
    struct Case {
        int width, height;
        QPoint celOrigin;  // where the cel's top-left dot comes from
    } cases[] = {
        {52, 26, {4, 4}},  // two 26 by 26 images: the left one's middle
        {38, 18, {0, 0}},  // two 19 by 18 images
        {18, 17, {0, 0}},  // the cel size: whole
    };
    for (const Case& c : cases) {
        const QImage cel = TBmpMenu::CelOf(numbered(c.width, c.height));
        EXPECT_EQ(cel.size(), QSize(TBmpMenu::CelWidth, TBmpMenu::CelHeight)) << c.width;
        EXPECT_EQ(cel.pixel(0, 0), qRgba(c.celOrigin.x(), c.celOrigin.y(), 100, 255)) << c.width;
        EXPECT_EQ(cel.pixel(17, 16), qRgba(c.celOrigin.x() + 17, c.celOrigin.y() + 16, 100, 255)) << c.width;
    }
    // A small bitmap lies in the middle of a clear cel.
    const QImage small = TBmpMenu::CelOf(numbered(10, 10));
    EXPECT_EQ(small.pixel(4, 3), qRgba(0, 0, 100, 255));
    EXPECT_EQ(small.pixel(13, 12), qRgba(9, 9, 100, 255));
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(14, 13)), 0);
}

class BmpMenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image = numbered(52, 26);
        image.setPixel(5, 5, qRgb(192, 192, 192));  // the ground, clear in the cel at (1, 1)
        ASSERT_TRUE(image.save(QString::fromStdString(Folder.file("24332.png"))));
        Module.SetBitmapFolder(Folder.path());
        Menus = std::make_unique<TBmpMenu>(&Module);
        File = Bar.addMenu("&File");
        Add(File, 24332, "&Open...\tCtrl+O");
        Add(File, 113, "Label &Setup...");
        File->addSeparator();
        Add(File, 24310, "Exit");
        View = Bar.addMenu("&View");
        Add(View, 109, "&Toolbox")->setCheckable(true);
        Menus->ConvertMenu(&Bar);
    }
    QAction* Add(QMenu* menu, int id, const char* text) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        return action;
    }
    // An entry drawn on its own, 150 by 20 pixels.
    QImage Draw(QAction* action, const TBmpMenu::TItemState& state) {
        const TBmpMenuItem* item = Menus->Find(action);
        EXPECT_NE(item, nullptr);
        QImage image(150, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        if (item) Menus->DrawBmpMenuItem(painter, image.rect(), *item, state, Colors, QFont());
        return image;
    }

    testing_support::TempDir Folder;
    TModule Module{"test"};
    std::unique_ptr<TBmpMenu> Menus;
    QMenuBar Bar;
    QMenu* File = nullptr;
    QMenu* View = nullptr;
    QPalette Colors = QApplication::palette();
};

TEST_F(BmpMenuFixture, EveryEntryHasOneRecordAcrossConversions) {
    // Two titles and four commands; the separator has none.
    EXPECT_EQ(Menus->GetItems().size(), 6u);
    EXPECT_EQ(Menus->Find(File->menuAction())->Id, TBmpMenu::TitleKind);
    EXPECT_EQ(Menus->Find(File->actions()[0])->Image, 0);
    EXPECT_EQ(Menus->Find(File->actions()[1])->Image, -1);
    Menus->ConvertMenu(&Bar);
    EXPECT_EQ(Menus->GetItems().size(), 6u);
    // A sub-menu inside a pop-up is a pop-up entry; a removed entry loses its record.
    File->addMenu("&Recent")->addAction("one")->setData(31990);
    delete File->actions()[1];
    Menus->ConvertMenu(&Bar);
    EXPECT_EQ(Menus->GetItems().size(), 7u);
    EXPECT_EQ(Menus->Find(File->actions().back())->Id, TBmpMenu::PopupKind);
}

TEST_F(BmpMenuFixture, TooltipsComeFromTheMenuText) {
    struct Case {
        int id;
        size_t size;
        bool accelerators;
        std::string tip;
    } cases[] = {
        {24332, 256, true, "Open (Ctrl+O)"},
        {24332, 256, false, "Open"},
        {113, 256, true, "Label Setup"},
        // Cut to the buffer: no accelerator.
        {24332, 8, true, "Open"},
        {24310, 256, true, "Exit"},
        {999, 256, true, ""},
    };
    for (const Case& c : cases) {
        Menus->AcceleratorsInHints = c.accelerators;
        EXPECT_EQ(Menus->GetHintText(c.id, c.size), c.tip) << c.id << " " << c.size;
    }
}

TEST_F(BmpMenuFixture, ACheckedEntryIsSunken) {
    const QRgb shadow = Colors.color(QPalette::Dark).rgb(), light = Colors.color(QPalette::Light).rgb();
    const QRgb menu = Colors.color(QPalette::Window).rgb(), middle = Colors.color(QPalette::Mid).rgb();
    TBmpMenu::TItemState checked;
    checked.Checked = true;
    // Without an image: the mark in a sunken square (1 pixel inside the entry's square).
    QImage look = Draw(View->actions()[0], checked);
    EXPECT_EQ(look.pixel(1, 1), shadow);
    EXPECT_EQ(look.pixel(18, 18), light);
    const QRgb mark = Colors.color(QPalette::WindowText).rgb();
    // The mark's first column starts two rows down: square's left + 4 + 1, top + 4 + 1 + 2.
    EXPECT_EQ(look.pixel(6, 8), mark);
    EXPECT_NE(look.pixel(6, 7), mark);
    // With an image: sunken around the square, the image pressed in (up and left by one)
    // on the checked pattern.
    look = Draw(File->actions()[0], checked);
    EXPECT_EQ(look.pixel(0, 0), shadow);
    EXPECT_EQ(look.pixel(19, 19), light);
    const QRgb ground = look.pixel(1, 1);  // the image's clear dot, (1, 1) of the cel at (0, 0)
    EXPECT_TRUE(ground == light || ground == middle);
    EXPECT_EQ(look.pixel(2, 1), qRgb(6, 5, 100));
    // Not checked and not selected: no frame shows.
    look = Draw(File->actions()[0], {});
    EXPECT_EQ(look.pixel(0, 0), menu);
}

TEST_F(BmpMenuFixture, AnOpenTitleIsSunkenWithItsTextMoved) {
    auto inkBox = [&](const QImage& image) {
        QRect box;
        const QRgb ink = Colors.color(QPalette::WindowText).rgb();
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x)
                if (image.pixel(x, y) == ink) box |= QRect(x, y, 1, 1);
        return box;
    };
    TBmpMenu::TItemState open;
    open.Selected = true;
    const QImage closedLook = Draw(View->menuAction(), {});
    const QImage openLook = Draw(View->menuAction(), open);
    EXPECT_EQ(openLook.pixel(0, 0), Colors.color(QPalette::Dark).rgb());
    EXPECT_EQ(openLook.pixel(149, 19), Colors.color(QPalette::Light).rgb());
    EXPECT_EQ(closedLook.pixel(0, 0), Colors.color(QPalette::Window).rgb());
    ASSERT_FALSE(inkBox(closedLook).isEmpty());
    EXPECT_EQ(inkBox(openLook).topLeft() - inkBox(closedLook).topLeft(), QPoint(2, 1));
}

TEST_F(BmpMenuFixture, OnlyMnemonicsChooseEntries) {
    EXPECT_EQ(Menus->MenuChar('o', *File), 0);
    EXPECT_EQ(Menus->MenuChar('S', *File), 1);
    EXPECT_EQ(Menus->MenuChar('e', *File), -1) << "Exit has no mnemonic";
    EXPECT_EQ(Menus->MenuChar('x', *File), -1);

    // Typed into the open menu.
    TBmpMenuStyle style(*Menus);
    File->setStyle(&style);
    int chosen = 0;
    QObject::connect(File, &QMenu::triggered, [&](QAction* action) { chosen = action->data().toInt(); });
    for (const char key : {'e', 's'}) {
        File->popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(File));
        QTest::keyClick(File, key);
        if (File->isVisible()) File->close();
    }
    EXPECT_EQ(chosen, 113);
    File->setStyle(nullptr);
}

}  // namespace
