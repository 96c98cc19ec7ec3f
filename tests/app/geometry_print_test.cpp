// Label sheets whose settings do not fit their printer's page, as files written by
// people and programs hold them: opened by a job in the running program and printed to
// PDF. The binding cuts what does not fit; the PDF, read from outside, shows where the
// labels landed and that every label asked for came out.
#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testing_support::WriteFile;

constexpr int kDpi = 50;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++count;
    return count;
}

// The box of all ink on the page, in whole millimetres.
QRect InkMillimetres(const QImage& page) {
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    const auto mm = [](int dots) { return int(dots * 25.4 / kDpi + 0.5); };
    return QRect(QPoint(mm(ink.left()), mm(ink.top())), QPoint(mm(ink.right() + 1), mm(ink.bottom() + 1)));
}

class GeometryPrintTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    // A template on A4 with these settings: a 30 x 20 mm frame and the text "Mark" at
    // the label's top left corner. Prints five labels; the PDF, or empty when none.
    std::string PrintFive(const std::string& name, const std::string& settings, const std::string& objects = {}) {
        const std::string text =
            "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nnTexts=1\nnRectangles=1\n"
            "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\n" +
            settings +
            "[RECTANGLE1]\nKind=302\nRectLeft=0\nRectTop=0\nRectRight=3000\nRectBottom=2000\n"
            "Thickness_X=100\nThickness_Y=100\n"
            "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nlfFaceName=Arial\nPtSizeY=120\nContents=Mark\n" +
            objects;
        WriteFile(dir_.file(name + ".lbt"), text);
        RunJob(name + ".job", "LABEL " + name + ".lbt\nPRINTJOBNAME " + name + "\nPRINT 5\n");
        const std::string pdf = dir_.file(name + ".pdf");
        return std::filesystem::exists(pdf) ? pdf : std::string();
    }
};

// Each sheet is cut to the page by the binding: sizes to the page, offsets moved back,
// counts reduced; labels whose size and gap leave no forward step print one a sheet.
TEST_F(GeometryPrintTest, SheetsThatDoNotFitPrintWhereTheAdjustedSettingsSay) {
    const std::string small = "LabelSizeX=5000\nLabelSizeY=3000\n";
    struct Case {
        const char* name;
        std::string settings;
        size_t pages;
        QRect ink;  // all ink of the first page, mm: left, top, right, bottom
    };
    const auto mm = [](int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); };
    const Case cases[] = {
        {"fits", small + "LabelOffsetX=1000\nLabelOffsetY=1000\nGapX=500\nGapY=500\nWEBX=2\nWEBY=2\n", 2,
         mm(10, 10, 95, 65)},
        {"largerthanpage", "LabelSizeX=50000\nLabelSizeY=40000\nWEBX=1\nWEBY=1\n", 5, mm(0, 0, 30, 20)},
        {"offsetsoffpage", small + "LabelOffsetX=20000\nLabelOffsetY=28000\n", 5, mm(160, 267, 190, 287)},
        {"moreacrossanddown", small + "GapX=500\nGapY=500\nWEBX=30000\nWEBY=30000\n", 1, mm(0, 0, 140, 55)},
        {"asmanyasfit", small + "GapX=500\nGapY=500\nWEBX=-1\nWEBY=-1\n", 1, mm(0, 0, 140, 55)},
        {"nolabelsacross", small + "WEBX=0\nWEBY=0\n", 5, mm(0, 0, 30, 20)},
        {"negativegaps", small + "GapX=-6000\nGapY=-4000\nWEBX=3\nWEBY=3\n", 5, mm(0, 0, 30, 20)},
        {"negativesize", "LabelSizeX=-5000\nLabelSizeY=-3000\nWEBX=2\nWEBY=2\n", 5, mm(0, 0, 30, 20)},
        {"zerosize", "LabelSizeX=0\nLabelSizeY=0\nWEBX=2\nWEBY=2\n", 5, mm(0, 0, 30, 20)},
        {"huge",
         "LabelSizeX=2000000000\nLabelSizeY=2000000000\nLabelOffsetX=2000000000\nLabelOffsetY=2000000000\n"
         "GapX=2000000000\nGapY=2000000000\nWEBX=2\nWEBY=2\n",
         5, mm(0, 0, 30, 20)},
        {"hugegaps", small + "GapX=2000000000\nGapY=2000000000\nWEBX=3\nWEBY=3\n", 5, mm(0, 0, 30, 20)},
        {"radiuslargerthanlabel", small + "RadiusX=90000\nRadiusY=90000\n", 5, mm(0, 0, 30, 20)},
    };
    for (const Case& c : cases) {
        Messages.clear();
        const std::string pdf = PrintFive(c.name, c.settings);
        ASSERT_FALSE(pdf.empty()) << c.name << ::testing::PrintToString(Messages);
        EXPECT_TRUE(Messages.empty()) << c.name << ::testing::PrintToString(Messages);
        const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, kDpi, dir_.file(c.name));
        EXPECT_EQ(pages.size(), c.pages) << c.name;
        EXPECT_EQ(Occurrences(testing_support::PdfText(pdf), "Mark"), 5u) << c.name << ": every label comes out";
        ASSERT_FALSE(pages.empty()) << c.name;
        const QRect ink = InkMillimetres(QImage(QString::fromStdString(pages.front())));
        EXPECT_LE((ink.topLeft() - c.ink.topLeft()).manhattanLength(), 2) << c.name << ": " << ink.left() << ","
                                                                           << ink.top();
        EXPECT_LE((ink.bottomRight() - c.ink.bottomRight()).manhattanLength(), 2)
            << c.name << ": " << ink.right() << "," << ink.bottom();
    }
}

}  // namespace
