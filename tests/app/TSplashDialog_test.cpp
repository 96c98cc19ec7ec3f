#include "app/TSplashDialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace {

TEST(SplashDialog, ItSitsInTheMiddleOfTheScreen) {
    struct Case {
        QSize screen;
        QPoint corner;
    } cases[] = {{{1024, 768}, {310, 172}}, {{401, 300}, {-1, -62}}, {{404, 424}, {0, 0}}};
    for (const Case& c : cases) {
        const TSplashDialog::TGeometry places = TSplashDialog::Layout(c.screen);
        EXPECT_EQ(places.Dialog, QRect(c.corner, QSize(404, 424)));
        EXPECT_EQ(places.Picture, QRect(2, 2, 400, 400));
        EXPECT_EQ(places.FrameButton, QRect(0, 0, 404, 424));
        EXPECT_EQ(places.StatusLine, QRect(2, 401, 400, 20));
    }
}

TEST(SplashDialog, TheStatusLineShowsTheLastTextOnly) {
    TSplashDialog splash(nullptr, TSplashDialog::ResourceId);
    EXPECT_EQ(splash.GetStatus(), "");
    splash.ShowStatus("Checking printer: ", "Lab");
    splash.ShowStatus("Checking printer: ", "Caf\xe9");
    EXPECT_EQ(splash.GetStatus(), "Checking printer: Caf\xe9");
    EXPECT_EQ(splash.size(), QSize(404, 424));
    const QImage picture = splash.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(404, 424));
    if (const char* folder = std::getenv("VORD_TEST_GRAB")) picture.save(QString(folder) + "/splash.png");
}

}  // namespace
