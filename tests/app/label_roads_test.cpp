// Every label and template of the corpus and the suite prints the same, page for page (pixels),
// with the same status and the same objects named, three ways: from its file; after it was
// opened in the designer and saved without a change; and from the designer's open label after
// a seeded chain of moves, values typed into its texts, values shown on the label and undos,
// as its saved file read afresh prints it. Each print gives every prompted variable a value
// longer than its designer text, so that symbols and texts grow where the label lets them.
// LABEL_ROADS_SEED replays a failing chain. Every label prints too with its defaults and
// with values at the edges of what its pictures write, before and after a save: a value it
// can print is never refused.
#include "app/TCommandClient.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "documents/TDocument.h"
#include "documents/TView.h"
#include "documents/document_link.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "platform/automation.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "variables/TPicture.h"
#include "variables/TVar.h"
#include "workspace/TOnScreenEdit.h"

#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QTime>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDpi = 60;
constexpr int kSteps = 6;
constexpr unsigned kDefaultSeed = 20261217;

unsigned BaseSeed() {
    const char* given = std::getenv("LABEL_ROADS_SEED");
    return given && *given ? unsigned(std::strtoul(given, nullptr, 10)) : kDefaultSeed;
}

// The minute of the clock a label's clock variables show.
long ClockMinute() {
    return long(std::chrono::duration_cast<std::chrono::minutes>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
}

// What a print gave: its status, its standard error with the label's path taken out, its
// pages, and the minutes of the clock it began and ended in.
struct Printed {
    int status = 0;
    std::string named;
    std::vector<QImage> pages;
    long began = 0, ended = 0;
};

void ExpectSame(const Printed& a, const Printed& b, const std::string& what) {
    EXPECT_EQ(a.status, b.status) << what << "\n" << a.named << "\n" << b.named;
    EXPECT_EQ(a.named, b.named) << what;
    ASSERT_EQ(a.pages.size(), b.pages.size()) << what;
    // A text that shows the time shows another one once the minute turned between the prints.
    if (a.began != b.ended) return;
    for (size_t i = 0; i < a.pages.size(); ++i)
        EXPECT_EQ(testing_support::FirstPixelDifference(a.pages[i], b.pages[i]), "") << what << ", page " << i + 1;
}

class LabelRoads : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }
    void TearDown() override {
        DeskTop().VariableViewMode = 0;
        RunningDesigner::TearDown();
    }

    // `stored` copied into a folder of its own with its neighbours.
    std::string CopyWithNeighbours(const std::string& stored) {
        return testing_support::CopyWithNeighbours(stored, dir_.file("label" + std::to_string(++copies_)));
    }

    TViewLink* Open(const std::string& file) {
        TDocumentManagerLink* manager = App->GetDocManager();
        EXPECT_TRUE(manager->OpenDocument(file, false)) << file << ::testing::PrintToString(Messages);
        return manager->FindDocumentView(file);
    }
    static bool Save(TViewLink& view) { return dynamic_cast<TView&>(view).GetDocument().Commit(true); }

    // The SET lines that give each prompted variable of the label open in `view` a value of
    // digits as long as it takes, up to 14 (a short designer text grows), when it takes one.
    static std::string Values(TViewLink& view) {
        std::string lines;
        for (TVar* var : view.GetLabel()->GetVariables()) {
            if (var->InputType != TVar::Prompted) continue;
            for (const int length : {14, 8, 4, 1}) {
                const std::string value(size_t(std::min(var->Length, length)), '8');
                if (value.empty() || var->SetValueFromCommand(value, TVar::KeepStep, 0) != 0) continue;
                lines += "SET " + var->Name + "=\"" + value + "\"\r\n";
                break;
            }
        }
        ErrorStack().Clear();
        return lines;
    }

    // The SET lines that give each prompted variable of the label open in `view` a value at
    // the edge of what its picture writes, when it takes one: a number with a digit in every
    // place (a counter then goes one past it on the next label), the date with the longest
    // names of day and month, an hour after noon, a text as long as its variable.
    static std::string EdgeValues(TViewLink& view) {
        std::string lines;
        for (TVar* var : view.GetLabel()->GetVariables()) {
            if (var->InputType != TVar::Prompted) continue;
            const TPicture& picture = *var->GetInputPicture();
            std::vector<std::string> candidates;
            if (picture.GetType() == TPicture::Number || picture.GetType() == TPicture::Money) {
                std::string nines = picture.GetText();
                std::replace(nines.begin(), nines.end(), '#', '9');
                candidates.push_back(nines);
            } else if (picture.GetType() == TPicture::Date) {
                // Wednesday, 30 September, typed in the order of the picture's parts.
                std::string text = picture.GetText();
                std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::toupper(c)); });
                std::vector<std::pair<size_t, std::string>> parts;
                for (const auto& [letter, part] : {std::pair('D', "30"), std::pair('M', "09"), std::pair('Y', "2026")})
                    if (const size_t at = text.find(letter); at != std::string::npos) parts.emplace_back(at, part);
                std::sort(parts.begin(), parts.end());
                std::string typed;
                for (const auto& part : parts) typed += (typed.empty() ? "" : ".") + part.second;
                candidates.push_back(typed);
            } else if (picture.GetType() == TPicture::Time) {
                candidates = {"22:59:59", "10:59:59 PM"};
            }
            for (const int length : {var->Length, 14, 8, 4, 1})
                candidates.push_back(std::string(size_t(std::clamp(length, 0, 64)), '8'));
            for (const std::string& value : candidates) {
                if (value.empty() || var->SetValueFromCommand(value, TVar::KeepStep, 0) != 0) continue;
                lines += "SET " + var->Name + "=\"" + value + "\"\r\n";
                break;
            }
        }
        ErrorStack().Clear();
        return lines;
    }

    // The label printed once by a job with `values`: from its file read afresh, or on the
    // label open in the designer.
    Printed Print(const std::string& file, const std::string& values, const std::string& job, bool openLabel,
                  int labels = 1) {
        Printed printed;
        printed.began = ClockMinute();
        const std::string pdf = dir_.file(job + ".pdf");
        printed.status = RunForStatus(job + ".job",
                                      "LABEL " + file + "\r\n" + values + "PRINTJOBNAME " + job + "\r\nPRINT " +
                                          std::to_string(labels) + "\r\n" + (openLabel ? "" : "LABELCLOSE\r\n"),
                                      printed.named);
        if (!openLabel)
            if (TViewLink* left = App->GetDocManager()->FindDocumentView(file)) left->CloseDocument();
        for (size_t at; (at = printed.named.find(file)) != std::string::npos;)
            printed.named.replace(at, file.size(), "<label>");
        printed.ended = ClockMinute();
        printed.pages = testing_support::PdfPageImages(pdf, kDpi, dir_.file(job));
        return printed;
    }

    // One step of a designer's chain on the open label; what it did.
    static std::string Step(TLabel& label, std::mt19937& random) {
        std::vector<TObject*> movable, texts;
        for (TObject* object : label.GetObjects()) {
            if (object->LockedPosition) continue;
            movable.push_back(object);
            if (object->Kind == TObject::KindText && !object->Var) texts.push_back(object);
        }
        const auto pick = [&random](size_t count) {
            return std::uniform_int_distribution<size_t>(0, count - 1)(random);
        };
        std::vector<TObject*> symbols;
        for (TObject* object : label.GetObjects())
            if (object->Kind == TObject::KindBarcode) symbols.push_back(object);
        const int kind = std::uniform_int_distribution<int>(0, 4)(random);
        switch (kind) {
            case 0:
            case 4: {
                if (movable.empty()) return "nothing to move";
                TObject* object = movable[pick(movable.size())];
                TPoint by(std::uniform_int_distribution<int>(-3000, 3000)(random),
                          std::uniform_int_distribution<int>(-1500, 1500)(random));
                // Onto a symbol's middle, or a symbol onto another object: where overlaps are made.
                if (kind == 4 && !symbols.empty()) {
                    const std::vector<TObject*>& targets = object->Kind == TObject::KindBarcode ? movable : symbols;
                    const TRect onto = targets[pick(targets.size())]->GetRect();
                    by = TPoint((onto.left + onto.right) / 2 - object->GetRect().left,
                                (onto.top + onto.bottom) / 2 - object->GetRect().top);
                }
                DragBy(label, *object, by);
                return "move " + object->Name + " by " + std::to_string(by.x) + "," + std::to_string(by.y);
            }
            case 1: {
                if (texts.empty()) return "no text to type into";
                TObject* text = texts[pick(texts.size())];
                label.DeselectAll();
                label.SelectObject(text, true);
                label.SetInPlaceEditor(TOnScreenEdit::Make(label, *text, 0, false));
                TInPlaceEditor* editor = label.GetInPlaceEditor();
                if (!editor) return "no editor";
                const std::string typed = " typed in " + std::to_string(pick(1000));
                for (char c : typed) editor->HandleKey(c, 0, true);
                editor->HandleKey(Qt::Key_Return, Qt::ControlModifier, false);
                label.SetInPlaceEditor(nullptr);
                label.DeselectAll();
                return "type into " + text->Name;
            }
            case 2:
                DeskTop().VariableViewMode = DeskTop().VariableViewMode == 1 ? 0 : 1;
                label.UpdateVariableValues(nullptr, true, true);
                return DeskTop().VariableViewMode == 1 ? "show values" : "show names";
            default: return label.Undo(false) ? "undo" : "nothing to undo";
        }
    }

    int copies_ = 0;
};

TEST_F(LabelRoads, ALabelPrintsTheSameFromItsFileAfterASaveAndFromTheOpenDesigner) {
    const unsigned base = BaseSeed();
    unsigned index = 0;
    // Labels that print no page compare nothing: most of them must print.
    std::vector<std::string> printedNothing;
    for (const std::string& stored : testing_support::SuiteLabelFiles()) {
        const unsigned seed = base + index++;
        const std::string stem = fs::path(stored).stem().string() + std::to_string(index);
        SCOPED_TRACE(stored + ", seed " + std::to_string(seed) + " (LABEL_ROADS_SEED=" + std::to_string(base) + ")");
        const std::string file = CopyWithNeighbours(stored);

        TViewLink* view = Open(file);
        ASSERT_NE(view, nullptr) << ::testing::PrintToString(Messages);
        const std::string values = Values(*view);
        view->CloseDocument();
        const Printed asItLies = Print(file, values, stem + "-file", false);
        if (asItLies.pages.empty()) printedNothing.push_back(stored + ": " + asItLies.named);

        // Opened and saved without a change.
        view = Open(file);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(Save(*view));
        view->CloseDocument();
        ExpectSame(asItLies, Print(file, values, stem + "-saved", false), "saved without a change");

        // A designer's chain, saved; the open label against its file read afresh.
        view = Open(file);
        ASSERT_NE(view, nullptr);
        std::mt19937 random(seed);
        std::string steps;
        for (int i = 0; i < kSteps; ++i) steps += Step(*view->GetLabel(), random) + "; ";
        ASSERT_TRUE(Save(*view)) << steps;
        const Printed open = Print(file, values, stem + "-open", true);
        view->CloseDocument();
        DeskTop().VariableViewMode = 0;
        ExpectSame(open, Print(file, values, stem + "-afresh", false), "after the chain " + steps);
    }
    EXPECT_LT(printedNothing.size() * 2, size_t(index))
        << "of " << index << " labels, these printed no page from their file:\n"
        << ::testing::PrintToString(printedNothing);
}

// Every label and template prints with its defaults and with values at the edges of its
// pictures, two labels each (a counter at its edge goes one past it), on a fixed clock at
// the longest names of day and month and after noon; again after a save without a change.
// No value that a variable takes is refused, and a print that names no object prints with
// status 0; the table of statuses is the same before and after the save.
TEST_F(LabelRoads, EveryValueALabelCanPrintPrintsWithStatus0BeforeAndAfterASave) {
    FixClock(QDateTime(QDate(2026, 9, 30), QTime(22, 59, 30)));
    const std::vector<std::string> refusals = {"does not have the required length", "The value may have at most",
                                               "writes at most", "cannot hold"};
    for (const std::string& stored : testing_support::SuiteLabelFiles()) {
        SCOPED_TRACE(stored);
        const std::string file = CopyWithNeighbours(stored);
        const std::string stem = fs::path(stored).stem().string() + std::to_string(copies_);
        TViewLink* view = Open(file);
        ASSERT_NE(view, nullptr) << ::testing::PrintToString(Messages);
        const std::string edges = EdgeValues(*view);
        view->CloseDocument();
        // What a print says, on the standard error and in the messages its job shows.
        const auto print = [&](const std::string& values, const std::string& job) {
            Messages.clear();
            Printed printed = Print(file, values, job, false, 2);
            for (const std::string& message : Messages) printed.named += message + "\n";
            return printed;
        };
        std::vector<Printed> before;
        for (const std::string& values : {std::string(), edges}) {
            const Printed printed = print(values, stem + "-before" + std::to_string(before.size()));
            SCOPED_TRACE(values);
            for (const std::string& refusal : refusals)
                EXPECT_EQ(printed.named.find(refusal), std::string::npos) << printed.named;
            if (printed.named.empty()) {
                EXPECT_EQ(printed.status, 0);
            }
            before.push_back(printed);
        }
        view = Open(file);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(Save(*view));
        view->CloseDocument();
        size_t index = 0;
        for (const std::string& values : {std::string(), edges}) {
            const Printed after = print(values, stem + "-after" + std::to_string(index));
            EXPECT_EQ(after.status, before[index].status) << values << "\n" << after.named;
            EXPECT_EQ(after.named, before[index].named) << values;
            ++index;
        }
    }
}

// The corpus's template of lengths prints each join whole, read from outside: a counter of
// four places past 9999, a date with the names of its day and month, an SSCC's
// human-readable text with separators of its own, each in a join whose output says less.
TEST_F(LabelRoads, JoinsPrintTheirPartsAsTheyPrint) {
    FixClock(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 0)));
    const std::string file = CopyWithNeighbours(testing_support::TestDataFolder() + "/corpus/lengths.lbt");
    const Printed printed = Print(file, "", "lengths", false, 3);
    EXPECT_EQ(printed.status, 0) << printed.named << ::testing::PrintToString(Messages);
    const std::string text = testing_support::PdfText(dir_.file("lengths.pdf"));
    for (const char* whole :
         {"B-100/9998", "B-100/9999", "B-100/10000", "L0001 Wednesday, 16 December 2026", "B-100/15 January 2027",
          "B-100/[00]340123456000000019", "B-100/(01)04006381333931(10)L0001", "B-100/Brass hinge", "L0001 02:05"})
        EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;
    // A counter set from outside as long as its picture takes it goes on past that.
    const Printed set = Print(file, "SET Count=99998\r\n", "lengths-set", false, 3);
    EXPECT_EQ(set.status, 0) << set.named << ::testing::PrintToString(Messages);
    const std::string setText = testing_support::PdfText(dir_.file("lengths-set.pdf"));
    for (const char* whole : {"B-100/99998", "B-100/99999", "B-100/100000"})
        EXPECT_NE(setText.find(whole), std::string::npos) << whole << "\n" << setText;
}

// Computed values print as their functions write them, whatever their outputs' stored
// lengths say: a wrapped note joined to a lot though its variable gives no number of lines,
// thirteen padded digits from a join whose output says ten, and a date from the computer's
// clock, both in EAN/UCC-128 data that a reader takes as GS1 data; twelve digits of a join
// whose output says ten in an EAN-13.
TEST_F(LabelRoads, ComputedValuesPrintAsTheirFunctionsWriteThem) {
    FixClock(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 0)));
    const std::string file = CopyWithNeighbours(testing_support::TestDataFolder() + "/corpus/computed.lbt");
    const Printed printed = Print(file, "", "computed", false);
    EXPECT_EQ(printed.status, 0) << printed.named << ::testing::PrintToString(Messages);
    EXPECT_EQ(PrintedLines(dir_.file("computed.pdf")),
              (std::vector<std::string>{"Keep dry and", "away from", "sunlight L0001", "(01)04006381333931(11)261216",
                                        "0400638133393"}));
    ASSERT_EQ(printed.pages.size(), 1u);
    const QImage page = testing_support::RenderPdfPage(dir_.file("computed.pdf"), 300, 1, dir_.file("computed-300"));
    std::vector<std::string> read;
    for (const testing_support::DecodedSymbol& symbol : testing_support::DecodeBarcodes(page))
        read.push_back(symbol.identifier + symbol.text);
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string>{"]C1010400638133393111261216", "]E04006381333931"}));
}

// The template's second symbol shown otherwise: a computed value whose stored length says
// less, or an odd count, prints when its symbol takes what it prints; a value the symbol
// cannot take is refused, named, and nothing prints.
TEST_F(LabelRoads, AComputedValueInASymbolIsJudgedByWhatItPrints) {
    FixClock(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 0)));
    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string read;  // what a reader takes from the second symbol; empty: refused
        std::string named;
    } cases[] = {
        {"Code 128C, twelve digits of a join whose output says eleven",
         {{"BARCODE2", "BarID", "9"}, {"VARIABLE5", "Length", "11"}},
         "]C0400638133393",
         ""},
        {"Code 128C, a clock's date whose variable says five",
         {{"BARCODE2", "BarID", "9"}, {"BARCODE2", "VarID", "4"}, {"CLOCKVAR1", "Length", "5"}},
         "]C0261216",
         ""},
        {"EAN-13, ten digits of the join", {{"PROMPTVAR4", "DefaultValue", "\"4006381333\""}}, "", "\"4006381333\""},
        {"Code 128C, the thirteen padded digits", {{"BARCODE2", "BarID", "9"}, {"BARCODE2", "VarID", "12"}}, "",
         "\"0400638133393\""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = CopyWithNeighbours(testing_support::TestDataFolder() + "/corpus/computed.lbt");
        std::string stored = testing_support::ReadFile(file);
        for (const Key& k : c.keys) {
            const size_t section = stored.find("[" + std::string(k.section) + "]");
            const size_t line = stored.find("\n" + std::string(k.key) + "=", section) + 1;
            ASSERT_NE(section, std::string::npos);
            ASSERT_NE(line, 0u);
            stored.replace(line, stored.find('\n', line) - line, std::string(k.key) + "=" + k.value);
        }
        testing_support::WriteFile(file, stored);
        const std::string job = "symbol" + std::to_string(index++);
        Messages.clear();
        const Printed printed = Print(file, "", job, false);
        if (c.read.empty()) {
            EXPECT_NE(printed.status, 0);
            std::string said = printed.named;
            for (const std::string& message : Messages) said += message + "\n";
            EXPECT_NE(said.find(c.named), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(dir_.file(job + ".pdf")));
            continue;
        }
        EXPECT_EQ(printed.status, 0) << printed.named;
        ASSERT_EQ(printed.pages.size(), 1u);
        std::vector<std::string> read;
        for (const testing_support::DecodedSymbol& symbol :
             testing_support::DecodeBarcodes(testing_support::RenderPdfPage(dir_.file(job + ".pdf"), 300, 1, dir_.file(job))))
            read.push_back(symbol.identifier + symbol.text);
        std::vector<std::string> expected = {"]C1010400638133393111261216", c.read};
        std::sort(read.begin(), read.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(read, expected);
    }
}

// A join whose values the designer shows over several lines, printed with a value of one
// line from the open label, prints that line at its place, as its file prints it.
TEST_F(LabelRoads, AValueOfOneLinePrintsAtItsPlaceWhereTheDesignerShowedSeveral) {
    FixClock(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 0)));
    const std::string file = CopyWithNeighbours(testing_support::TestDataFolder() + "/corpus/computed.lbt");
    const std::string oneLine = "SET Note=\"Fragile\"\r\n";
    TViewLink* view = Open(file);
    ASSERT_NE(view, nullptr);
    DeskTop().VariableViewMode = 1;
    view->GetLabel()->UpdateVariableValues(nullptr, true, true);
    const Printed shown = Print(file, oneLine, "shown", true);
    view->CloseDocument();
    DeskTop().VariableViewMode = 0;
    const Printed fromFile = Print(file, oneLine, "from-file", false);
    EXPECT_EQ(shown.status, 0) << shown.named;
    ExpectSame(shown, fromFile, "printed while the designer showed values");
    const auto top = [this](const std::string& job) {
        for (const testing_support::PdfWord& word : testing_support::PdfWords(dir_.file(job + ".pdf")))
            if (word.text == "Fragile") return word.yMin;
        return -1.0;
    };
    // The label's top 10 mm and the text's 3 mm below it: 36.9 pt, less the line's leading.
    EXPECT_NEAR(top("shown"), 36.7, 1.0);
    EXPECT_NEAR(top("from-file"), 36.7, 1.0);
}

// The corpus's template of values prints each as its file gives it: every field of a
// fixed-width table in UTF-8 whose accents are a letter and a combining mark whole, cut at
// the characters the file counts, on A5 turned given by its sizes alone; the table read by
// the engine's own text driver and through the data source server alike.
TEST_F(LabelRoads, TheValuesTemplatePrintsEachFieldAsItsTableGivesIt) {
    std::string error;
    ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
    for (const std::string driver : {"ASCIIDRV", "TEXT"}) {
        const std::string file = CopyWithNeighbours(testing_support::TestDataFolder() + "/corpus/values.lbt");
        std::string stored = testing_support::ReadFile(file);
        const std::string given = "DriverType=\"ASCIIDRV\"";
        stored.replace(stored.find(given), given.size(), "DriverType=\"" + driver + "\"");
        testing_support::WriteFile(file, stored);
        const Printed printed = Print(file, "", "values-" + driver, false, 3);
        EXPECT_EQ(printed.status, 0) << driver << ": " << printed.named;
        const std::string pdf = dir_.file("values-" + driver + ".pdf");
        EXPECT_EQ(testing_support::PdfPageSize(pdf), "595 x 420 pts (A5)") << driver;
        std::vector<std::string> words;
        // The table's values stand left of the turned drawing; the text in dots is no value.
        for (const testing_support::PdfWord& word : testing_support::PdfWords(pdf))
            if (word.xMin < 200 && word.text != "Dots") words.push_back(word.text);
        EXPECT_EQ(words, (std::vector<std::string>{"Caf\xC3\xA9", "4.20", "M\xC3\xBCsli", "2.75", "Tea", "1.10"}))
            << driver;
    }
    CloseDatabaseEngine();
    FreeDriverList();
    ReleaseBvCatalogue();
}

}  // namespace
