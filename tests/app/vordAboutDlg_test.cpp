// The about box on the shipped language module and on modules of the tests: its lines,
// size and place, the clickable address and logo, and the OEM library's time-out.
#include "app/vordAboutDlg.h"

#include "DialogDriver.h"
#include "TestSupport.h"
#include "app/TAboutBitmap.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/startflags.h"
#include "platform/TDib.h"
#include "platform/web_links.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::ReadFile;
using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {

// One owner-drawn control, 22006, covers the whole 200 x 200 dialog. The test of a module without
// version information uses it in place of the shipped one.
constexpr const char* kTemplate =
    "DIALOG 22001 1 0 0 200 200 WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME|DS_SETFONT @ 8 MS Sans Serif\n"
    "0x80 22006 BS_OWNERDRAW|WS_VISIBLE 0 0 0 200 200 -\n"
    "END\n";

// Fixture that points the global desktop settings and program path at a temporary folder, records
// opened web addresses instead of following them, and puts everything back afterwards. Tests run
// the modal box through a driver set up before Execute, whose callback must end by closing the
// box.
class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TDeskTop& desk = DeskTop();
        // Filled by position, so this order must match the members of saved_.
        saved_ = {desk.OEM, desk.OEMLogo, desk.OEMHttp, desk.OEMText, desk.OEMTimeOut, desk.SystemDir,
                  desk.CurrentLanguage, desk.LanguageIds[0]};
        program_ = ProgramPath;
        // The program folder becomes the temporary one, which is where Oem() puts the library.
        ProgramPath = dir_.file("quorra3");
        DeskTop().SystemDir = dir_.path();
        DeskTop().CurrentLanguage = 1;
        // 0x0409 is 1033 (4 * 256 + 9), the number the OEM library's log is expected to show.
        DeskTop().LanguageIds[0] = 0x0409;
        english_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
        ASSERT_TRUE(english_);
        platform::SetWebLinkHook([this](const std::string& address) {
            opened_.push_back(address);
            return true;
        });
        ::setenv("FIXTURE_LOG", log_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("FIXTURE_LOG");
        // The hook captures this fixture, so it must go before the fixture does.
        platform::SetWebLinkHook(nullptr);
        ProgramPath = program_;
        TDeskTop& desk = DeskTop();
        desk.OEM = saved_.OEM;
        desk.OEMLogo = saved_.OEMLogo;
        desk.OEMHttp = saved_.OEMHttp;
        desk.OEMText = saved_.OEMText;
        desk.OEMTimeOut = saved_.OEMTimeOut;
        desk.SystemDir = saved_.SystemDir;
        desk.CurrentLanguage = saved_.CurrentLanguage;
        desk.LanguageIds[0] = saved_.LanguageId;
    }

    // OEM mode with a logo of that size and the OEM library in the program folder.
    void Oem(QSize logo, int timeOut) {
        QImage image(logo, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const std::unique_ptr<TDib> dib = TDib::FromImage(image);
        const std::vector<uint8_t>& packed = dib->GetPacked();
        // A BMP file: the 14-byte file header before the packed bitmap.
        std::string file = "BM";
        // The pixels start at 54: 14 bytes of file header and 40 of info header, with no colour
        // table between.
        const uint32_t size = uint32_t(14 + packed.size()), offset = 14 + 40;
        // Each value is written low byte first, so 54 becomes 36 00 00 00 in hex. The zero fills
        // the two reserved 16-bit fields.
        for (uint32_t v : {size, 0u, offset})
            for (int i = 0; i < 4; ++i) file.push_back(char(v >> (8 * i)));
        file.append(packed.begin(), packed.end());
        testing_support::WriteFile(dir_.file("oemlogo.bmp"), file);
        // Tests call Oem() repeatedly on one folder; without overwriting, the second copy would
        // throw.
        fs::copy_file(std::string(VORD_FIXTURE_LIBRARIES) + "/vordoem.so", dir_.file("vordoem.so"),
                      fs::copy_options::overwrite_existing);
        TDeskTop& desk = DeskTop();
        desk.OEM = true;
        desk.OEMLogo = "oemlogo.bmp";
        desk.OEMHttp = "www.oem.example";
        desk.OEMText = "Labels by OEM";
        desk.OEMTimeOut = timeOut;
    }
    // An empty result also stands for a missing file, which is how a library that never logged
    // looks.
    std::string Log() const { return fs::exists(log_) ? ReadFile(log_) : std::string(); }

    TempDir dir_;
    testing_support::ScopedSettingsFolder settings_;
    struct {
        bool OEM;
        std::string OEMLogo, OEMHttp, OEMText;
        int OEMTimeOut;
        std::string SystemDir;
        int CurrentLanguage, LanguageId;
    } saved_;
    std::string program_;
    std::unique_ptr<TLanguageModule> english_;
    std::vector<std::string> opened_;
    // Initialised from dir_, so it must stay declared after it.
    std::string log_ = dir_.file("oem.log");
};

TEST_F(AboutBoxTest, TheProductLinesSitOnAPictureOfFourHundredCentred) {
    vordAboutDlg dialog(nullptr, 22001, english_.get());
    int result = 0;
    ScopedDialogDriver driver([&](TDialog&) {
        TAboutBitmap& picture = *dialog.GetPicture();
        EXPECT_TRUE(picture.HasBitmap());
        EXPECT_EQ(dialog.size(), QSize(400, 400));
        EXPECT_EQ(picture.geometry(), QRect(0, 0, 400, 400));
        // Offscreen a window has no frame until it is shown: it is centred as a bare 400 x 400.
        const QSize screen = dialog.screen()->geometry().size();
        // A 1000 x 800 screen, for example, puts the corner at (300, 200).
        EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint((screen.width() - 400) / 2, (screen.height() - 400) / 2));
        EXPECT_EQ(picture.Title, "VordLabel QK");
        EXPECT_EQ(picture.VersionLine, "Version 3.0");
        EXPECT_EQ(picture.LegalLine, "Copyright \xA9 Brimvale");
        EXPECT_EQ(picture.FurtherLine, "Labels, barcodes and printing for Linux");
        SaveGrab(dialog, "app", "about_box");
        const QRect link = picture.GetLinkRect();
        EXPECT_EQ(link.topLeft(), QPoint(30, 380));
        // A click on the address opens it and leaves the box up; the later click elsewhere on the
        // picture closes it with result 1.
        QTest::mouseClick(&picture, Qt::LeftButton, {}, link.center());
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(200, 100));
    });
    result = dialog.Execute();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opened_, (std::vector<std::string>{TAboutBitmap::MakerSite}));
    EXPECT_EQ(dialog.GetHelpTopic(), 22000);
}

TEST_F(AboutBoxTest, WithoutVersionInformationOnlyTheFurtherLineAndAddressAreDrawn) {
    // The module has the word for string 7838 but no version information, so VersionLine stays
    // empty rather than showing the bare word.
    auto module = TLanguageModule::FromText("BARE", "7838\tVersion\n7841\tFurther\n", kTemplate);
    vordAboutDlg dialog(nullptr, 22001, module.get());
    ScopedDialogDriver driver([&](TDialog&) {
        TAboutBitmap& picture = *dialog.GetPicture();
        EXPECT_EQ(picture.Title, "");
        EXPECT_EQ(picture.VersionLine, "");
        EXPECT_EQ(picture.LegalLine, "");
        EXPECT_EQ(picture.FurtherLine, "Further");
        dialog.CmPicture();
    });
    EXPECT_EQ(dialog.Execute(), 1);
}

TEST_F(AboutBoxTest, TheOemLogoIsFittedIntoItsBox) {
    struct Case {
        QSize logo;
        QRect drawn;
    };
    // The box is 150 x 80 at (27, 295), and the logo is scaled to fit and centred. 300 x 100
    // halves to 150 x 50, and the spare 30 rows put it at 295 + 15 = 310. 100 x 300 shrinks to 26
    // x 80, at 27 + 62 = 89. 150 x 80 fills the box exactly.
    const Case cases[] = {{{300, 100}, {27, 310, 150, 50}}, {{100, 300}, {89, 295, 26, 80}}, {{150, 80}, {27, 295, 150, 80}}};
    for (const Case& c : cases) {
        Oem(c.logo, 0);
        vordAboutDlg dialog(nullptr, 22001, english_.get());
        ScopedDialogDriver driver([&](TDialog&) {
            TAboutBitmap& picture = *dialog.GetPicture();
            // Grabbing paints the picture, and the logo and address rectangles are read only after
            // a paint.
            picture.grab();
            EXPECT_EQ(picture.GetLogoRect(), c.drawn) << c.logo.width() << "x" << c.logo.height();
            // A time-out of 0 starts no timer, so the log checked at the end stays empty.
            EXPECT_FALSE(dialog.IsOemTimerActive());
            if (c.logo.width() == 300) SaveGrab(dialog, "app", "about_box_oem");
            // The address is the OEM's, centred under the logo; the maker's is not drawn.
            const QRect link = picture.GetLinkRect();
            EXPECT_EQ(link.top(), 375);
            EXPECT_LE(std::abs(link.center().x() - 105), 1);
            QTest::mouseClick(&picture, Qt::LeftButton, {}, link.center());
            QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(300, 50));
        });
        EXPECT_EQ(dialog.Execute(), 1);
    }
    EXPECT_EQ(opened_, std::vector<std::string>(3, "http://www.oem.example"));
    EXPECT_EQ(Log(), "");
}

TEST_F(AboutBoxTest, TheOemLibraryRunsAfterTheTimeOutOrWhenTheLogoIsClicked) {
    Oem({300, 100}, 1);
    {
        vordAboutDlg dialog(nullptr, 22001, english_.get());
        ScopedDialogDriver driver([&](TDialog&) {
            EXPECT_TRUE(dialog.IsOemTimerActive());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !Log().empty(); }, 5000));
            // The timer stops once the library has run, so it runs once per box.
            EXPECT_FALSE(dialog.IsOemTimerActive());
            dialog.CmPicture();
        });
        dialog.Execute();
    }
    EXPECT_EQ(Log(), "Prepare 1033 window\nShow\n");
    // Lines left from the first box would satisfy the last check even if the click did nothing.
    fs::remove(log_);
    {
        vordAboutDlg dialog(nullptr, 22001, english_.get());
        ScopedDialogDriver driver([&](TDialog&) {
            TAboutBitmap& picture = *dialog.GetPicture();
            picture.grab();
            QTest::mouseClick(&picture, Qt::LeftButton, {}, picture.GetLogoRect().center());
            EXPECT_FALSE(dialog.IsOemTimerActive());
            EXPECT_TRUE(dialog.isVisible());
            // Gives a timer still running the chance to fire; a second run would show up in the
            // log.
            QTest::qWait(1300);
            dialog.CmPicture();
        });
        dialog.Execute();
    }
    EXPECT_EQ(Log(), "Prepare 1033 window\nShow\n");
}

// The settings hold the logo as a full path (the system folder joined to the name); a
// bare name is looked for in the system folder. Either way the OEM box, its text and its
// address are drawn.
TEST_F(AboutBoxTest, TheOemLogoIsFoundAsTheSettingsHoldIt) {
    const std::string elsewhere = dir_.file("brand");
    fs::create_directory(elsewhere);
    const std::string cases[] = {"oemlogo.bmp", dir_.file("oemlogo.bmp"), elsewhere + "/oemlogo.bmp"};
    for (const std::string& logo : cases) {
        SCOPED_TRACE(logo);
        Oem({300, 100}, 0);
        // Moved, not copied, so only the full path can lead to the logo in this case.
        if (logo.starts_with(elsewhere)) fs::rename(dir_.file("oemlogo.bmp"), logo);
        // Must come after Oem(), which sets the bare name.
        DeskTop().OEMLogo = logo;
        vordAboutDlg dialog(nullptr, 22001, english_.get());
        ScopedDialogDriver driver([&](TDialog&) {
            TAboutBitmap& picture = *dialog.GetPicture();
            picture.grab();
            EXPECT_EQ(picture.GetLogoRect(), QRect(27, 310, 150, 50));
            EXPECT_EQ(picture.GetLinkRect().top(), 375) << "the OEM address under the logo";
            if (logo == dir_.file("oemlogo.bmp")) SaveGrab(dialog, "app", "about_box_oem_settings");
            QTest::mouseClick(&picture, Qt::LeftButton, {}, picture.GetLinkRect().center());
            QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(300, 50));
        });
        EXPECT_EQ(dialog.Execute(), 1);
    }
    EXPECT_EQ(opened_, std::vector<std::string>(3, "http://www.oem.example"));
}

}  // namespace
