// Generated labels of texts, paragraphs, boxes, lines, pictures and symbols (bound and fixed,
// with and without samples, turned, near each other and near the label's edges), each
// printed by a job with values that may grow its objects. What the program names is judged
// against the page alone: every object printed by itself gives its ink (a symbol also its
// quiet zone, ten of its narrowest bars along its row), and from those inks follows which
// objects meet a symbol, leave the label or leave their box. The program must name exactly
// those, and its status is 0 exactly when it names none.
//
// The designs are kept clear of each other (checked on their own pages), so that whatever
// meets at a print meets beyond its design. A case within two dots of a rule's edge is
// left to either answer: the page is read at another resolution than the printer's.
//
// LAYOUT_ORACLE_SEED=n replays label n alone; LAYOUT_ORACLE_SEEDS=n runs labels 1 to n.
#include "app/TCommandClient.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kDpi = 300;
// Label units per page dot, and the band around a rule's edge left to either answer.
constexpr double kUnitsPerDot = 2540.0 / kDpi;
constexpr int kBand = 2;
constexpr int kLabelX = 10000, kLabelY = 6000;
// The label's corner on its A4 sheet, an inch (whole page dots) in: ink past the label's
// top or left edge stands on the page, where the page can tell it left the label.
constexpr int kCorner = 2540;

std::string Key(const char* key, int value) { return std::string(key) + "=" + std::to_string(value) + "\r\n"; }
std::string Quoted(const char* key, const std::string& value) {
    return std::string(key) + "=\"" + value + "\"\r\n";
}

enum class Kind { Text, Paragraph, Box, Line, Picture, Code128, QrCode };

struct Object {
    Kind kind = Kind::Text;
    std::string name;
    std::string record;  // the record's keys beyond its name, kind and binding
    bool bound = false;
    std::string sample;  // the design's contents; empty none
    std::string value;   // the value a job sets, bound objects only
    QRect box;           // a paragraph's box, in page dots
    bool turned = false;
    bool symbol() const { return kind == Kind::Code128 || kind == Kind::QrCode; }
};

const char* kWords[] = {"jig", "Lot", "7", "Brimvale", "jumping", "jars", "WWW", "iii", "Keep", "dry", "fjord", "AAAA"};

std::string Words(std::mt19937& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? (random() % 5 == 0 ? "\\n" : " ") : "") + std::string(kWords[random() % std::size(kWords)]);
    return text;
}

int Between(std::mt19937& random, int low, int high) { return low + int(random() % unsigned(high - low + 1)); }

// One generated object at `at` (label units).
Object Generate(std::mt19937& random, int index, QPoint at) {
    Object o;
    o.name = "O" + std::to_string(index);
    const int roll = Between(random, 0, 9);
    o.kind = roll < 3 ? Kind::Text
             : roll < 5 ? Kind::Paragraph
             : roll < 6 ? Kind::Box
             : roll < 7 ? Kind::Line
             : roll < 8 ? Kind::Picture
             : roll < 9 ? Kind::Code128
                        : Kind::QrCode;
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const std::string font = Quoted("lfFaceName", faces[random() % 3]) + (random() % 3 == 0 ? "lfItalic=1\r\n" : "");
    const std::string place = Key("RectLeft", at.x()) + Key("RectTop", at.y());
    const auto boxOf = [&](int width, int height) {
        o.box = QRect(QPoint(int(at.x() / kUnitsPerDot), int(at.y() / kUnitsPerDot)),
                      QPoint(int((at.x() + width) / kUnitsPerDot) - 1, int((at.y() + height) / kUnitsPerDot) - 1));
        return place + Key("RectRight", at.x() + width) + Key("RectBottom", at.y() + height);
    };
    switch (o.kind) {
        case Kind::Text:
            o.record = "Kind=301\r\n" + place + font + Key("PtSizeY", 60 + 20 * Between(random, 0, 4));
            o.bound = random() % 3 != 0;
            o.sample = random() % 2 ? Words(random, Between(random, 1, 2)) : "";
            if (!o.bound && o.sample.empty()) o.sample = "Lot 7";
            o.value = Words(random, Between(random, 1, 4));
            if (o.value.find("\\n") != std::string::npos) o.value = o.value.substr(0, o.value.find("\\n"));
            break;
        case Kind::Paragraph:
            o.record = "Kind=309\r\n" + boxOf(Between(random, 1500, 4500), Between(random, 600, 2000)) + font +
                       Key("PtSizeY", 80 + 20 * Between(random, 0, 2));
            o.bound = random() % 3 != 0;
            o.sample = random() % 2 || !o.bound ? "Keep" : "";
            o.value = Words(random, Between(random, 1, 9));
            break;
        case Kind::Box: o.record = "Kind=302\r\n" + boxOf(Between(random, 500, 2500), Between(random, 500, 1500)) +
                                   "Thickness_X=40\r\nThickness_Y=40\r\n";
            break;
        case Kind::Line: o.record = "Kind=305\r\n" + boxOf(Between(random, 500, 3000), 40); break;
        case Kind::Picture:
            o.record = "Kind=303\r\n" + boxOf(Between(random, 400, 1500), Between(random, 400, 1500)) +
                       "FileName=\"colours24.bmp\"\r\n";
            break;
        case Kind::Code128:
        case Kind::QrCode: {
            const bool qr = o.kind == Kind::QrCode;
            o.turned = !qr && random() % 4 == 0;
            o.record = "Kind=304\r\n" + place + (qr ? "BarID=28\r\n" : "BarID=11\r\n") + (o.turned ? "Rotation=1\r\n" : "");
            o.bound = random() % 3 != 0;
            const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            const auto code = [&](int length) {
                std::string text;
                for (int i = 0; i < length; ++i) text += letters[random() % letters.size()];
                return text;
            };
            o.sample = random() % 2 || !o.bound ? code(Between(random, 2, 6)) : "";
            o.value = code(Between(random, 2, 14));
            break;
        }
    }
    return o;
}

// The template of `objects`, each printed or not; `asDesigned` prints the bound ones
// unbound, with their samples, as their design stands.
std::string Template(const std::vector<Object>& objects, const std::vector<bool>& printed, bool asDesigned) {
    int counts[7] = {};
    std::string records;
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object& o = objects[i];
        const int kind = int(o.kind);
        const char* section = o.symbol()                 ? "BARCODE"
                              : o.kind == Kind::Text      ? "TEXT"
                              : o.kind == Kind::Paragraph ? "PARAGRAPH"
                              : o.kind == Kind::Picture   ? "GRAPHICS"
                                                          : "RECTANGLE";
        // Symbols count under the first symbol kind, lines under boxes: one count per section.
        const int group = o.symbol() ? int(Kind::Code128) : o.kind == Kind::Line ? int(Kind::Box) : kind;
        records += "[" + std::string(section) + std::to_string(++counts[group]) + "]\r\n" + Quoted("Name", o.name) +
                   o.record + (o.sample.empty() ? "" : Quoted("Contents", o.sample)) +
                   (o.bound && !asDesigned ? Key("VarID", int(i) + 1) : "") + (printed[i] ? "" : "Status=2\r\n");
    }
    std::string variables;
    for (size_t i = 0; i < objects.size(); ++i)
        variables += "[PROMPTVAR" + std::to_string(i + 1) + "]\r\n" + Key("ID", int(i) + 1) +
                     Quoted("Name", "V" + std::to_string(i + 1)) + "InputType=1\r\nLength=200\r\n";
    return "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n" +
           Key("nPromptVariables", int(objects.size())) + Key("nBarcodes", counts[int(Kind::Code128)]) +
           Key("nRectangles", counts[int(Kind::Box)]) + Key("nTexts", counts[int(Kind::Text)]) +
           Key("nParagraphs", counts[int(Kind::Paragraph)]) + Key("nGraphics", counts[int(Kind::Picture)]) +
           "[SETTINGS]\r\nPaperFormat=9\r\nPaperSizeX=21000\r\nPaperSizeY=29700\r\n" + Key("LabelOffsetX", kCorner) +
           Key("LabelOffsetY", kCorner) + Key("LabelSizeX", kLabelX) + Key("LabelSizeY", kLabelY) +
           "WEBX=1\r\nWEBY=1\r\n" + variables + records;
}

// The narrowest run of ink along a row (or a column) a quarter into `ink`.
int NarrowestRun(const QImage& page, const QRect& ink, bool alongColumns) {
    return testing_support::NarrowestRun(page, ink, alongColumns, (alongColumns ? ink.width() : ink.height()) / 4);
}

// What one object's own page shows.
struct Seen {
    QRect ink;   // empty where it drew nothing
    QRect zone;  // a symbol's ink with its quiet zone; else its ink
    bool whole = true;  // a paragraph shows every word of its value
};

// Whether `a` and `b` meet: surely (`sure`, both shrunk by the band) or at all (both grown).
bool Meet(const QRect& a, const QRect& b, bool sure) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const int d = sure ? -kBand : kBand;
    return a.adjusted(-d, -d, d, d).intersects(b.adjusted(-d, -d, d, d));
}
bool Within(const QRect& inner, const QRect& outer, bool sure) {
    if (inner.isEmpty()) return true;
    if (outer.isEmpty()) return false;
    const int d = sure ? kBand : -kBand;
    return outer.adjusted(-d, -d, d, d).contains(inner);
}

// The page's words line by line, each line left to right: a justified line's wide gaps make
// pdftotext's reading order take its words for columns. Words of one line stand on one
// baseline, so a word drawn off its line's baseline is read out of its order.
std::string WordsInLines(const std::string& pdf) {
    std::vector<testing_support::PdfWord> words = testing_support::PdfWords(pdf);
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
        return std::tie(a.page, a.yMax, a.xMin) < std::tie(b.page, b.yMax, b.xMin);
    });
    std::string text;
    for (const auto& word : words) text += word.text + " ";
    return text;
}

std::string Normalised(std::string text) {
    std::string out;
    for (char& c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
        if (!blank) out += c;
    }
    return out;
}

class LayoutOracle : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
        std::filesystem::copy_file(testing_support::TestDataFolder() + "/pictures/colours24.bmp",
                                   dir_.file("colours24.bmp"));
    }

    // The label printed by a job; the page and what the standard error says.
    struct Print {
        int status = 0;
        std::string errors;
        QImage page;
        std::string text;  // its words, line by line
    };
    Print Run(const std::string& stem, const std::string& text, const std::vector<Object>& objects, bool values) {
        const std::string file = dir_.file(stem + ".lbt");
        testing_support::WriteFile(file, text);
        std::string sets;
        for (size_t i = 0; i < objects.size() && values; ++i)
            if (objects[i].bound) sets += "SET V" + std::to_string(i + 1) + "=\"" + objects[i].value + "\"\r\n";
        Print print;
        const std::string pdf = dir_.file(stem + ".pdf");
        print.status = RunForStatus(stem + ".job", "LABEL " + file + "\r\n" + sets + "PRINTJOBNAME " + stem +
                                                       "\r\nPRINT 1\r\nLABELCLOSE\r\n",
                                    print.errors);
        if (std::filesystem::exists(pdf)) {
            print.page = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file(stem));
            print.text = WordsInLines(pdf);
        }
        std::filesystem::remove(pdf);
        return print;
    }

    // Each object printed alone, with the job's values or as designed.
    std::vector<Seen> Alone(const std::string& stem, const std::vector<Object>& objects, bool values) {
        std::vector<Seen> seen;
        for (size_t i = 0; i < objects.size(); ++i) {
            std::vector<bool> printed(objects.size(), false);
            printed[i] = true;
            const Object& o = objects[i];
            const Print print = Run(stem + "-" + std::to_string(i) + (values ? "v" : "d"),
                                    Template(objects, printed, !values), objects, values);
            Seen s;
            s.ink = print.page.isNull() ? QRect() : testing_support::InkOf(print.page);
            s.zone = s.ink;
            if (o.symbol() && !s.ink.isEmpty()) {
                if (o.kind == Kind::QrCode) {
                    const int module = NarrowestRun(print.page, s.ink, false);
                    s.zone = s.ink.adjusted(-4 * module, -4 * module, 4 * module, 4 * module);
                } else {
                    const int zone = 10 * NarrowestRun(print.page, s.ink, o.turned);
                    s.zone = o.turned ? s.ink.adjusted(0, -zone, 0, zone) : s.ink.adjusted(-zone, 0, zone, 0);
                }
            }
            // From the label's corner.
            const int corner = int(kCorner / kUnitsPerDot);
            s.ink.translate(-corner, -corner);
            s.zone.translate(-corner, -corner);
            if (o.kind == Kind::Paragraph && values) {
                std::string words = o.value;
                for (size_t at; (at = words.find("\\n")) != std::string::npos;) words.replace(at, 2, " ");
                s.whole = Normalised(print.text) == Normalised(words);
            }
            seen.push_back(s);
        }
        return seen;
    }

    // One generated label, checked; false when its design could not be kept clear.
    bool Check(unsigned seed) {
        std::mt19937 random(seed);
        std::vector<Object> objects;
        const int count = Between(random, 2, 4);
        // Near each other: a cluster around a point, some near the label's edges.
        const QPoint centre(Between(random, 500, kLabelX - 2500), Between(random, 300, kLabelY - 1500));
        for (int i = 0; i < count; ++i)
            objects.push_back(Generate(random, i + 1,
                                       QPoint(std::clamp(centre.x() + Between(random, -3000, 3000), 0, kLabelX - 300),
                                              std::clamp(centre.y() + Between(random, -1500, 1500), 0, kLabelY - 300))));
        const std::string stem = "seed" + std::to_string(seed);
        const QRect label(0, 0, int(kLabelX / kUnitsPerDot), int(kLabelY / kUnitsPerDot));

        // The designs: clear of each other, on the label and in their boxes, the zone of a
        // symbol that has no design included where its place fixes its bars.
        const std::vector<Seen> design = Alone(stem, objects, false);
        for (size_t i = 0; i < objects.size(); ++i) {
            if (!Within(design[i].ink, label, false)) return false;
            if (objects[i].kind == Kind::Paragraph && !Within(design[i].ink, objects[i].box, false)) return false;
            for (size_t j = i + 1; j < objects.size(); ++j)
                if (Meet(design[i].zone, design[j].zone, false)) return false;
        }
        const std::vector<Seen> printed = Alone(stem, objects, true);
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].symbol() && objects[i].sample.empty()) {
                // Its place is its design: whatever stands in its zone before its bars is held.
                const QRect& z = printed[i].zone;
                for (size_t j = 0; j < objects.size(); ++j)
                    if (j != i && Meet(z, design[j].ink, false)) return false;
            }

        // What the pages say of each bound object: surely named, or possibly.
        std::vector<bool> sure(objects.size(), false), possible(objects.size(), false);
        for (size_t i = 0; i < objects.size(); ++i) {
            if (!objects[i].bound) continue;
            const Seen& s = printed[i];
            for (const bool strict : {true, false}) {
                bool named = !Within(s.ink, label, strict);
                if (objects[i].kind == Kind::Paragraph)
                    named = named || !s.whole || !Within(s.ink, objects[i].box, strict);
                for (size_t j = 0; j < objects.size(); ++j) {
                    if (j == i || (!objects[i].symbol() && !objects[j].symbol())) continue;
                    // Between two symbols only their bars; else the symbol's zone.
                    const bool both = objects[i].symbol() && objects[j].symbol();
                    const QRect mine = both || !objects[i].symbol() ? s.ink : s.zone;
                    const QRect theirs = both || !objects[j].symbol() ? printed[j].ink : printed[j].zone;
                    named = named || (Meet(mine, theirs, strict) && !Within(s.ink, design[i].ink, strict));
                }
                (strict ? sure : possible)[i] = named;
            }
        }

        const Print whole = Run(stem, Template(objects, std::vector<bool>(objects.size(), true), false), objects, true);
        bool any = false;
        std::ostringstream layout;
        for (size_t i = 0; i < objects.size(); ++i) {
            const bool named = whole.errors.find("the object " + objects[i].name + " cannot print as designed") !=
                               std::string::npos;
            any = any || named;
            layout << objects[i].name << ": ink " << testing::PrintToString(printed[i].ink) << " zone "
                   << testing::PrintToString(printed[i].zone) << " design " << testing::PrintToString(design[i].ink)
                   << (printed[i].whole ? "" : " (words missing)") << "\n";
            if (named != sure[i] && (named ? !possible[i] : true))
                ADD_FAILURE() << "seed " << seed << ": " << objects[i].name << (named ? " named" : " not named")
                              << ", the page says " << (possible[i] ? "it meets, leaves" : "nothing") << "\n"
                              << layout.str() << whole.errors << "\n"
                              << testing_support::ReadFile(dir_.file(stem + ".lbt"));
        }
        EXPECT_EQ(whole.status, any ? kJobPrintedNotAsDesigned : kJobSucceeded)
            << "seed " << seed << "\n" << whole.errors;
        return true;
    }
};

TEST_F(LayoutOracle, TheProgramNamesWhatThePageShows) {
    if (const char* only = std::getenv("LAYOUT_ORACLE_SEED")) {
        Check(unsigned(std::atoi(only)));
        return;
    }
    const char* seeds = std::getenv("LAYOUT_ORACLE_SEEDS");
    const unsigned last = seeds ? unsigned(std::atoi(seeds)) : LAYOUT_ORACLE_DEFAULT_SEEDS;
    unsigned checked = 0;
    for (unsigned seed = 1; seed <= last && !HasFailure(); ++seed)
        if (Check(seed)) ++checked;
    // Enough labels kept their design clear to prove the rule.
    EXPECT_GT(checked, last / 3);
}

}  // namespace
