// A printed symbol depends only on its value and its place. Every symbol family, in the
// box a template gives it, in a template that gives it only its place and in a label
// file, prints seeded sequences of values of growing and shrinking length three ways:
// one value a run (the label opened afresh for each), all in one run as PRINT lines, and
// all in one print session. Each value's page is the same pixels on every road, its
// symbol reads back as the value wherever the print named nothing, and every road names
// the same objects with the same words. SYMBOL_ORDER_SEED replays a failing seed.
#include "app/TCommandClient.h"
#include "app/jobfiles.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 300;
// Values of each sequence; the sequences of one family and place are seeded apart.
constexpr int kValues = 4;
constexpr unsigned kDefaultSeed = 20261216;

struct Family {
    const char* name;
    int type;
    const char* alphabet;
    size_t shortest, longest;
    int boxWidth, boxHeight;  // hundredths of a mm
};

const char* const kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.";
const char* const kMixed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./+";
// No leading 0, which ZXingReader reads as a UPC-A.
const char* const kDigits = "123456789";

// clang-format off
const Family kFamilies[] = {
    {"Code39", 6, kUpper, 1, 16, 6000, 1500},
    {"Ean13", 1, kDigits, 12, 12, 4000, 2500},
    {"Code128", 11, kMixed, 1, 30, 6000, 1500},
    {"QrCode", 28, kMixed, 1, 150, 1500, 1500},
    {"DataMatrix", 24, kMixed, 1, 150, 1500, 1500},
    {"Aztec", 27, kMixed, 1, 150, 1500, 1500},
    {"Pdf417", 22, kMixed, 1, 100, 6000, 2000},
    {"MaxiCode", 25, kUpper, 1, 60, 3000, 3000},
};
// clang-format on

enum class Place { Box, PlaceOnly, LabelFile };

const char* NameOf(Place place) {
    switch (place) {
    case Place::Box: return "box";
    case Place::PlaceOnly: return "place";
    case Place::LabelFile: return "file";
    }
    return "";
}

unsigned BaseSeed() {
    const char* given = std::getenv("SYMBOL_ORDER_SEED");
    return given && *given ? unsigned(std::strtoul(given, nullptr, 10)) : kDefaultSeed;
}

// Values of random length between the family's shortest and longest, the first of them the
// shortest and the longest, in a random order.
std::vector<std::string> Values(const Family& family, unsigned seed) {
    std::mt19937 random(seed);
    const std::string alphabet = family.alphabet;
    std::vector<size_t> lengths{family.shortest, family.longest};
    std::uniform_int_distribution<size_t> length(family.shortest, family.longest);
    while (lengths.size() < size_t(kValues)) lengths.push_back(length(random));
    std::shuffle(lengths.begin(), lengths.end(), random);
    std::uniform_int_distribution<size_t> character(0, alphabet.size() - 1);
    std::vector<std::string> values;
    for (const size_t n : lengths) {
        std::string value;
        while (value.size() < n) value += alphabet[character(random)];
        values.push_back(value);
    }
    return values;
}

// A template of one 120 x 60 mm label on a sheet of its size with the family's symbol at
// 5 mm, 5 mm: in its box, or given only its place and its own contents.
std::string Template(const Family& family, Place place) {
    std::string symbol = "[BARCODE1]\r\nKind=304\r\nRectLeft=500\r\nRectTop=500\r\nVarID=1\r\nBarID=" +
                         std::to_string(family.type) + "\r\n";
    if (place == Place::Box)
        symbol += "RectRight=" + std::to_string(500 + family.boxWidth) +
                  "\r\nRectBottom=" + std::to_string(500 + family.boxHeight) + "\r\n";
    else
        symbol += "Contents=\"" + std::string(family.type == 1 ? "400638133393" : "SAMPLE") + "\"\r\n";
    return "[General]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnPromptVariables=1\r\nnBarcodes=1\r\n"
           "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=12000\r\nPaperSizeY=6000\r\nLabelSizeX=12000\r\n"
           "LabelSizeY=6000\r\nWEBX=1\r\nWEBY=1\r\n"
           "[PROMPTVAR1]\r\nID=1\r\nName=\"Value\"\r\nInputType=1\r\nLength=" +
           std::to_string(family.longest) + "\r\n" + symbol;
}

std::string Described(const QImage& page) {
    const QRect ink = testing_support::InkOf(page);
    return std::to_string(page.width()) + "x" + std::to_string(page.height()) + " page, ink at " +
           std::to_string(ink.x()) + "," + std::to_string(ink.y()) + " " + std::to_string(ink.width()) + "x" +
           std::to_string(ink.height());
}

// Where two pages of the same size first differ; empty when they are the same.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "pages of other sizes: " + Described(a) + " and " + Described(b);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first differ at " + std::to_string(x) + "," + std::to_string(y) + ": " + Described(a) +
                       " and " + Described(b);
    return {};
}

struct Road {
    int status = 0;
    std::string named;  // the standard error
    std::vector<std::string> pdfs;
};

class SymbolOrder : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    static std::string Set(const std::string& value) { return "SET Value=\"" + value + "\"\r\n"; }

    // Each value a run of its own, the label opened afresh.
    std::vector<Road> Alone(const std::string& file, const std::string& stem, const std::vector<std::string>& values) {
        std::vector<Road> roads;
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string job = stem + "-alone" + std::to_string(i);
            Road road;
            road.status = RunForStatus(job + ".job",
                              "LABEL " + file + "\r\n" + Set(values[i]) + "PRINTJOBNAME " + job +
                                  "\r\nPRINT 1\r\nLABELCLOSE\r\n",
                              road.named);
            road.pdfs.push_back(dir_.file(job + ".pdf"));
            roads.push_back(road);
        }
        return roads;
    }

    // Every value a PRINT line of one run.
    Road Prints(const std::string& file, const std::string& stem, const std::vector<std::string>& values) {
        std::string lines = "LABEL " + file + "\r\n";
        Road road;
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string job = stem + "-print" + std::to_string(i);
            lines += Set(values[i]) + "PRINTJOBNAME " + job + "\r\nPRINT 1\r\n";
            road.pdfs.push_back(dir_.file(job + ".pdf"));
        }
        road.status = RunForStatus(stem + "-prints.job", lines + "LABELCLOSE\r\n", road.named);
        return road;
    }

    // Every value a SESSIONPRINT line of one print session, a page each.
    Road Session(const std::string& file, const std::string& stem, const std::vector<std::string>& values) {
        std::string lines = "LABEL " + file + "\r\nPRINTJOBNAME " + stem + "-session\r\nSESSIONSTART\r\n";
        for (const std::string& value : values) lines += Set(value) + "SESSIONPRINT 1\r\n";
        Road road;
        road.status = RunForStatus(stem + "-session.job", lines + "SESSIONEND\r\nLABELCLOSE\r\n", road.named);
        road.pdfs.push_back(dir_.file(stem + "-session.pdf"));
        return road;
    }

    // The pages of the PDFs in their order, rendered at once.
    std::vector<QImage> Pages(const std::vector<std::string>& pdfs, const std::string& stem) {
        const std::string all = dir_.file(stem + "-all.pdf");
        testing_support::UnitePdfs(pdfs, all);
        std::vector<QImage> pages;
        for (const std::string& page : testing_support::RenderPdfPages(all, kDpi, dir_.file(stem + "-all")))
            pages.push_back(QImage(QString::fromStdString(page)).convertToFormat(QImage::Format_RGB32));
        return pages;
    }

    // The value's symbol read back from its page, cut out with a margin of 3 mm.
    static std::string ReadBack(const QImage& page) {
        const int margin = kDpi * 3 / 25;
        const auto found =
            testing_support::DecodeBarcodes(page.copy(testing_support::InkOf(page).adjusted(-margin, -margin, margin, margin)));
        return found.size() == 1 ? found.front().text : "(" + std::to_string(found.size()) + " symbols read)";
    }
};

TEST_F(SymbolOrder, AValuePrintsTheSameSymbolWhateverCameBeforeIt) {
    const unsigned base = BaseSeed();
    unsigned sequence = 0;
    for (const Family& family : kFamilies) {
        for (const Place place : {Place::Box, Place::PlaceOnly, Place::LabelFile}) {
            const unsigned seed = base + sequence++;
            const std::string stem = std::string(family.name) + "-" + NameOf(place);
            SCOPED_TRACE(stem + ", seed " + std::to_string(seed) + " (SYMBOL_ORDER_SEED=" + std::to_string(base) + ")");
            std::string file = dir_.file(stem + ".lbt");
            testing_support::WriteFile(file, Template(family, place == Place::LabelFile ? Place::PlaceOnly : place));
            if (place == Place::LabelFile) {
                SaveAsLabelFile(stem + ".lbt", stem + ".lbl");
                file = dir_.file(stem + ".lbl");
            }
            const std::vector<std::string> values = Values(family, seed);
            const std::vector<Road> alone = Alone(file, stem, values);
            const Road prints = Prints(file, stem, values);
            const Road session = Session(file, stem, values);
            std::vector<std::string> pdfs;
            for (const Road& road : alone) pdfs.push_back(road.pdfs.front());
            pdfs.insert(pdfs.end(), prints.pdfs.begin(), prints.pdfs.end());
            pdfs.push_back(session.pdfs.front());
            const std::vector<QImage> pages = Pages(pdfs, stem);
            ASSERT_EQ(pages.size(), 3 * values.size()) << prints.named << session.named;

            int status = 0;
            std::string named;
            for (size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE("value " + std::to_string(i) + " of " + std::to_string(values[i].size()) +
                             " characters: " + values[i]);
                const QImage& own = pages[i];
                EXPECT_EQ(FirstDifference(pages[values.size() + i], own), "") << "printed after others";
                EXPECT_EQ(FirstDifference(pages[2 * values.size() + i], own), "") << "in a session";
                if (alone[i].status == kJobSucceeded) {
                    EXPECT_EQ(ReadBack(own).substr(0, values[i].size()), values[i]) << "read back";
                } else {
                    EXPECT_EQ(alone[i].status, kJobPrintedNotAsDesigned) << alone[i].named;
                }
                status = std::max(status, alone[i].status);
                named += alone[i].named;
            }
            EXPECT_EQ(prints.status, status) << prints.named;
            EXPECT_EQ(prints.named, named);
            EXPECT_EQ(session.status, status) << session.named;
            EXPECT_EQ(session.named, named);
        }
    }
}

}  // namespace
