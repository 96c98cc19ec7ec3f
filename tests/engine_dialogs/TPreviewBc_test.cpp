// The barcode preview button on a test page, rebuilt from transfer records the test
// sets up; what it shows is read from grabs of the real widget.
#include "engine_dialogs/TPreviewBc.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"

#include "platform/TDC.h"
#include "platform/TDialog.h"
#include "platform/TModule.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include "EngineTestSupport.h"
#include "TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using testing_support::SaveGrab;
using TFit = TPreviewBc::TFit;

namespace {

// Type ids of the barcode server. The last must remain an id without a class, or the blank-button
// case below would test an ordinary symbol.
constexpr int kEan13 = 1, kPdf417 = 22, kQrCode = 28, kTypeWithoutClass = 12;

// The smaller of the two scales decides the size, and the rest is split evenly. A 200x100 symbol
// in a 100x100 button is halved to 100x50 and starts at (100 - 50) / 2 = 25. In a button 101 wide
// the height is 50.5, rounded to 51, and the offset 24.5 becomes 24. Mirroring starts from the far
// edge with a negative extent: 25 + 50 = 75 with height -50.
TEST(PreviewFit, KeepsTheProportionsAndMirrorsByNegativeExtents) {
    struct Case {
        // wb and hb are the button's size, W and H the symbol's. An empty fit means that there is
        // nothing to draw, not a fit of size zero.
        int wb, hb, W, H;
        bool ver, hor;
        std::optional<TFit> fit;
    } cases[] = {
        {100, 100, 200, 100, false, false, TFit{0, 25, 100, 50}},   // twice as wide: full width, centred
        {100, 100, 100, 200, false, false, TFit{25, 0, 50, 100}},   // twice as high: full height
        {200, 100, 100, 100, false, false, TFit{50, 0, 100, 100}},
        {101, 100, 200, 100, false, false, TFit{0, 24, 101, 51}},   // 50.5 rounds up, the offset truncates
        {100, 100, 200, 100, false, true, TFit{100, 25, -100, 50}},  // right to left over the same area
        {100, 100, 200, 100, true, false, TFit{0, 75, 100, -50}},
        {100, 100, 200, 100, true, true, TFit{100, 75, -100, -50}},
        {0, 100, 200, 100, false, false, std::nullopt},  // a button with no width
        {100, 100, 0, 100, false, false, std::nullopt},  // a symbol with no width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wb) + "x" + std::to_string(c.hb) + " " + std::to_string(c.W) + "x" +
                     std::to_string(c.H));
        EXPECT_EQ(TPreviewBc::FitSymbol(c.wb, c.hb, c.W, c.H, c.ver, c.hor), c.fit);
    }
}

// The bounding box of the dark pixels (the symbol's bars and modules, not the button's face or frame).
QRect Ink(const QImage& image) {
    // Starts as a null rectangle, and uniting with null yields the other operand. An image without
    // dark pixels therefore gives QRect(), which a test below compares against.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80) box |= QRect(x, y, 1, 1);
    return box;
}

// The dark pixels as a mask, for comparing pictures.
std::vector<bool> InkMask(const QImage& image) {
    // Filled row by row, so pixel (x, y) is at y * width + x. Two masks can be compared by index
    // only when their images have the same size.
    std::vector<bool> mask;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) mask.push_back(qGray(image.pixel(x, y)) < 80);
    return mask;
}

class PreviewButton : public engine_test::EngineTest {
protected:
    // The base class is set up first; the page is then created and shown before any test grabs the
    // button.
    void SetUp() override {
        EngineTest::SetUp();
        page_.Create();
        page_.show();
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            messages_.push_back(text);
            return platform::IDOK;
        });
    }
    // The answerer captures this fixture, so it is removed before the fixture goes away.
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        EngineTest::TearDown();
    }

    // The settings a new symbol of the type has, as the dialog's record holds them.
    static BarDialogXfer Xfer(int typeId) {
        // The defaults come from a fresh object of the type and are exported into the record, so a
        // test changes just the fields it is about.
        BarDialogXfer xfer;
        GetVordBarServer()->CreateBarcode(typeId)->ToXfer(xfer, 3, 300, 300);
        return xfer;
    }

    QImage Shows(int width, int height) {
        // The button is resized before it is grabbed, and it keeps that size afterwards, which
        // FitNow relies on. Converting to RGB32 gives the images one format, so that they can be
        // compared with ==.
        preview_->setGeometry(0, 0, width, height);
        return preview_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QImage Blank(int width, int height) {
        // Switches the preview off for one grab and then puts the earlier state back, so it can be
        // called at any point of a test. The size must match that of the image it is compared
        // with.
        const bool on = preview_->IsPreviewEnabled();
        preview_->SetEnabled(false);
        QImage blank = Shows(width, height);
        preview_->SetEnabled(on);
        return blank;
    }

    // The fit of the current object in the button.
    TFit FitNow() const {
        // Needs a preview object and a button that already has its size, because neither the
        // object nor the optional is checked. Call it after Shows.
        const TBarcodeBase* object = preview_->GetPreviewObject();
        const TSize extent = object->DrawnExtent();
        return *TPreviewBc::FitSymbol(preview_->width(), preview_->height(), extent.cx, extent.cy,
                                      object->IsVerMirror(), object->IsHorMirror());
    }

    // The template exists just to give the page the owner-drawn button 127 that preview_ is
    // attached to; the two ids must agree. The order of the members counts: the page needs the
    // module, and the preview needs the page and the device scale.
    std::unique_ptr<TModule> module_ =
        TModule::FromText("PAGE.dll", "", "DIALOG PAGE 1 0 0 200 200 WS_POPUP -\n"
                                          "0x80 127 BS_OWNERDRAW|WS_DISABLED|WS_VISIBLE 0 10 10 80 80 -\nEND\n");
    TDialog page_{nullptr, "PAGE", module_.get()};
    TDeviceScale device_ = engine_test::Dpi(300);
    TPreviewBc* preview_ = new TPreviewBc(&page_, 127, &device_);
    std::vector<std::string> messages_;
};

TEST_F(PreviewButton, ASquareSymbolIsCentredInTheLongerSide) {
    BarDialogXfer xfer = Xfer(kQrCode);
    preview_->Rebuild(xfer);
    preview_->SetEnabled(true);
    ASSERT_NE(preview_->GetPreviewObject(), nullptr);
    for (QSize button : {QSize(200, 100), QSize(100, 200)}) {
        SCOPED_TRACE(std::to_string(button.width()) + "x" + std::to_string(button.height()));
        const QRect ink = Ink(Shows(button.width(), button.height()));
        // The shorter side limits a square symbol: in a 200x100 button it is 100, so the ink must
        // be at least 80 wide.
        const int side = std::min(button.width(), button.height());
        EXPECT_NEAR(ink.center().x(), button.width() / 2, 2);
        EXPECT_NEAR(ink.center().y(), button.height() / 2, 2);
        EXPECT_NEAR(ink.width(), ink.height(), 1);
        EXPECT_GE(ink.width(), side * 8 / 10);
    }
}

TEST_F(PreviewButton, AWideSymbolFillsTheWidthOfASquareButton) {
    BarDialogXfer xfer = Xfer(kEan13);
    preview_->Rebuild(xfer);
    preview_->SetEnabled(true);
    const QImage image = Shows(120, 120);
    // Taken after Shows, which gave the button its 120x120. The symbol is wider than high, so the
    // width is used up and the height is centred.
    const TFit fit = FitNow();
    EXPECT_EQ(fit.w, 120);
    EXPECT_LT(fit.h, 120);
    EXPECT_EQ(fit.oy, (120 - fit.h) / 2);
    const QRect ink = Ink(image);
    // One pixel of slack to the right and below allows for rounding at the edge of the drawn area.
    EXPECT_TRUE(QRect(fit.ox, fit.oy, fit.w, fit.h).adjusted(0, 0, 1, 1).contains(ink)) << ink.top() << " " << ink.bottom();
    EXPECT_GE(ink.width(), 110);
    SaveGrab(*preview_, "dialogs", "preview-ean13");
}

TEST_F(PreviewButton, ATurnedSymbolSwapsWidthAndHeightBeforeTheFit) {
    BarDialogXfer xfer = Xfer(kEan13);
    // After the turn the drawn extent is higher than wide, so the height becomes the limit: the
    // mirror image of the test above.
    xfer.Orientation = 1;
    preview_->Rebuild(xfer);
    preview_->SetEnabled(true);
    const QRect ink = Ink(Shows(120, 120));
    const TFit fit = FitNow();
    EXPECT_EQ(fit.h, 120);
    EXPECT_LT(fit.w, 120);
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_GE(ink.height(), 110);
    EXPECT_TRUE(QRect(fit.ox, fit.oy, fit.w, fit.h).adjusted(0, 0, 1, 1).contains(ink));
}

TEST_F(PreviewButton, HorizontalMirroringDrawsRightToLeftOverTheSameArea) {
    BarDialogXfer xfer = Xfer(kEan13);
    preview_->SetEnabled(true);
    preview_->Rebuild(xfer);
    const QImage plain = Shows(120, 120);
    xfer.MirrorHorizontal = 1;
    preview_->Rebuild(xfer);
    const QImage mirrored = Shows(120, 120);
    EXPECT_EQ(Ink(mirrored), Ink(plain));
    // The plain picture flipped left to right is what the mirrored symbol should look like. An
    // exact match is not asked for: with 5000 dark pixels expected, up to 99 may differ.
    const std::vector<bool> expected = InkMask(plain.mirrored(true, false));
    const std::vector<bool> got = InkMask(mirrored);
    int differing = 0, inked = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        differing += got[i] != expected[i];
        inked += expected[i];
    }
    EXPECT_LT(differing, inked / 50) << differing << " of " << inked;
}

TEST_F(PreviewButton, SwitchedOffItIsBlankAndSwitchedOnItShowsTheSameObject) {
    const QImage blank = Blank(100, 100);
    BarDialogXfer xfer = Xfer(kEan13);
    preview_->Rebuild(xfer);
    const TBarcodeBase* object = preview_->GetPreviewObject();
    // The object has been built, yet the button still looks as it did before the rebuild.
    // Switching on and off below changes just what is painted, not the object, hence the
    // comparison of pointers.
    EXPECT_EQ(Shows(100, 100), blank);
    preview_->SetEnabled(true);
    const QImage on = Shows(100, 100);
    EXPECT_NE(on, blank);
    EXPECT_EQ(preview_->GetPreviewObject(), object);
    preview_->SetEnabled(false);
    EXPECT_EQ(Shows(100, 100), blank);
}

TEST_F(PreviewButton, AButtonWithNoWidthDrawsNothing) {
    BarDialogXfer xfer = Xfer(kEan13);
    preview_->Rebuild(xfer);
    preview_->SetEnabled(true);
    // The image is 1 wide because a QImage of width 0 is null and cannot be painted on; the zero
    // width is passed to DrawSymbol instead.
    QImage image(1, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the drawing context before the image's pixels are read.
        TDC dc(image);
        EXPECT_FALSE(preview_->DrawSymbol(dc, 0, 50));
    }
    EXPECT_EQ(Ink(image), QRect());
}

// A type without a class leaves the button blank; a setting that never prints shows
// why in its place, the preview switched on or off, and asks nothing.
TEST_F(PreviewButton, SettingsThatCannotBeShownLeaveItBlankOrSayWhy) {
    const QImage blank = Blank(100, 100);
    BarDialogXfer model1 = Xfer(kQrCode);
    model1.QrModel1 = 1;
    model1.QrModel2 = 0;
    BarDialogXfer noClass = Xfer(kEan13);
    // An otherwise valid EAN-13 record with just the type changed, so the type is the sole reason
    // for the blank button.
    noClass.TypeId = kTypeWithoutClass;
    for (bool enabled : {true, false}) {
        preview_->SetEnabled(enabled);
        for (BarDialogXfer* xfer : {&model1, &noClass}) {
            BarDialogXfer good = Xfer(kEan13);
            // A good symbol goes first in each round. This shows that the next rebuild drops the
            // old object, and that a good one clears the refusal left by the round before.
            preview_->Rebuild(good);
            EXPECT_NE(preview_->GetPreviewObject(), nullptr);
            EXPECT_TRUE(preview_->GetRefusal().empty());
            preview_->Rebuild(*xfer);
            EXPECT_EQ(preview_->GetPreviewObject(), nullptr);
            const bool named = xfer == &model1;
            EXPECT_EQ(preview_->GetRefusal(), named ? "QR Code model 1 cannot be printed; only model 2 can." : "");
            // The refused QR Code must differ from the blank button and the type without a class
            // must equal it, in both states of the switch.
            EXPECT_EQ(Shows(100, 100) == blank, !named) << enabled;
            if (named) testing_support::SaveGrab(*preview_, "dialogs", "barcode-preview-refusal");
        }
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PreviewButton, WithTheEngineDownARebuildKeepsTheOldObject) {
    BarDialogXfer ean = Xfer(kEan13);
    BarDialogXfer qr = Xfer(kQrCode);
    preview_->Rebuild(ean);
    const TBarcodeBase* object = preview_->GetPreviewObject();
    // With the engine unloaded the rebuild must leave the EAN-13 object alone: same pointer, same
    // type. The engine is started again at the end, before the fixture's teardown runs.
    bsVordUnload();
    preview_->Rebuild(qr);
    EXPECT_EQ(preview_->GetPreviewObject(), object);
    EXPECT_EQ(preview_->GetPreviewObject()->GetTypeId(), kEan13);
    ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0), 0);
}

TEST_F(PreviewButton, TheQrCodePreviewDecodes) {
    BarDialogXfer xfer = Xfer(kQrCode);
    preview_->Rebuild(xfer);
    preview_->SetEnabled(true);
    const QImage shown = Shows(160, 160);
    SaveGrab(*preview_, "dialogs", "preview-qrcode");
    // A reader needs a light margin round a QR Code, so the 160x160 grab is placed in a white
    // image of 200x200 with 20 pixels on every side.
    QImage framed(shown.width() + 40, shown.height() + 40, QImage::Format_RGB32);
    framed.fill(Qt::white);
    // The temporary painter ends with this statement, so the image is complete and free when it is
    // decoded.
    QPainter(&framed).drawImage(20, 20, shown);
    const std::vector<engine_test::Decoded> decoded = engine_test::Decode(framed);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].format, "QRCode");
    EXPECT_EQ(decoded[0].text, "0000000000000000YOUR MESSAGE HERE");  // the symbology's sample
}

TEST_F(PreviewButton, Pdf417PreviewIsGrabbed) {
    BarDialogXfer xfer = Xfer(kPdf417);
    preview_->Rebuild(xfer);
    preview_->SetEnabled(true);
    const QRect ink = Ink(Shows(200, 100));
    // Ink over at least 180 of the 200 pixels shows that this wide symbol takes up the width of
    // the button.
    EXPECT_GE(ink.width(), 180);
    EXPECT_FALSE(SaveGrab(*preview_, "dialogs", "preview-pdf417").empty());
}

}  // namespace
