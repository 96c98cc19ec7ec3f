// A print session prints what the same lines print as PRINTs. Jobs of random lines on
// the example label (SET with steps and counts, prints of a few labels, PRINTs before
// and after the session) run twice: once as they are, once with every SESSIONPRINT read
// as PRINT. The labels of both, read from the PDFs with pdftotext, must be the same in
// the same order, and in the session they follow each other on shared sheets. So also
// for jobs with a line that fails: both end alike, and the session loses only that line.
#include "app/jobfiles.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "platform/automation.h"
#include "platform/paths.h"
#include "variables/TSeekOperator.h"

#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The example's sheet: two 90 x 50 mm labels across and five down, 100 mm apart across
// and 53 mm down, from 10 mm and 12.5 mm.
constexpr double kPointsPerMm = 72 / 25.4;
constexpr int kAcross = 2, kDown = 5, kPerSheet = kAcross * kDown;

constexpr unsigned kFirstSeed = 8900;
constexpr int kJobs = 24;

// A PDF a job writes: its name, the empty positions of its first sheet and its labels.
struct PrintedFile {
    std::string name;
    int start = 0;
    int labels = 0;
    int Sheets() const { return (start + labels + kPerSheet - 1) / kPerSheet; }
};

// One generated job in its two forms, and the PDFs each writes, in the order of its prints.
struct GeneratedJob {
    unsigned seed = 0;
    std::string session, prints;
    std::vector<PrintedFile> sessionFiles, printFiles;
};

// What the job generators draw their choices from, seeded so that a job can be made again.
class RandomPicks {
protected:
    explicit RandomPicks(unsigned seed) : random_(seed) {}

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string Digits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i) digits += char('0' + Pick(0, 9));
        return digits;
    }

private:
    std::mt19937 random_;
};

class JobGenerator : RandomPicks {
public:
    explicit JobGenerator(unsigned seed) : RandomPicks(seed) { job_.seed = seed; }

    GeneratedJob Make(const std::string& name) {
        job_.session = job_.prints = "LABEL examples\\demo.lbl\n";
        AddOutside(name + "-before", Pick(0, 3));
        PrintedFile session{name + "-session"};
        job_.session += "PRINTJOBNAME " + session.name + "\nSESSIONSTART\n";
        const int lines = Pick(2, 9);
        for (int line = 0; line < lines; ++line) {
            if (line + 1 < lines && Pick(0, 1) == 0) {
                Both(SetLine());
                continue;
            }
            // The second number of a print leaves positions of its first sheet empty; a
            // sheet's worth or more leaves none.
            const int start = Pick(0, 3) == 0 ? Pick(1, kPerSheet + 1) : 0;
            PrintedFile print{name + "-print" + std::to_string(line), start < kPerSheet ? start : 0, Pick(1, 4)};
            // Without a quantity the example, which asks nothing per label, prints a
            // sheet's worth: the printer makes one copy of a sheet.
            const bool unlimited = Pick(0, 7) == 0;
            if (unlimited) print.labels = kPerSheet;
            const std::string quantity = (unlimited ? std::string("UNLIMITED") : std::to_string(print.labels)) +
                                         (start ? "," + std::to_string(start) : "");
            if (session.labels == 0) session.start = print.start;
            session.labels += print.labels;
            job_.session += "SESSIONPRINT " + quantity + "\n";
            job_.prints += "PRINTJOBNAME " + print.name + "\nPRINT " + quantity + "\n";
            job_.printFiles.push_back(print);
        }
        job_.session += "SESSIONEND\n";
        job_.sessionFiles.push_back(session);
        AddOutside(name + "-after", Pick(0, 3));
        Both("FILECLOSE\n");
        return job_;
    }

private:
    // A value for one of the label's three variables, now and then with a step (up,
    // down or none) and a count of labels for each value.
    std::string SetLine() {
        static const char* const kNames[] = {"Serial", "ItemCode", "EAN13Code"};
        static const int kSteps[] = {-3, -1, 0, 1, 2, 5};
        const int which = Pick(0, 2);
        std::string value;
        if (which == 0) value = Digits(6);
        if (which == 1) value = std::string(1, char('A' + Pick(0, 25))) + char('a' + Pick(0, 25)) + Digits(Pick(1, 6));
        if (which == 2) value = "4006381" + Digits(5);
        std::string line = "SET " + std::string(kNames[which]) + "=" + value;
        if (Pick(0, 2) > 0) {
            line += "," + std::to_string(kSteps[Pick(0, 5)]);
            if (Pick(0, 1) == 0) line += "," + std::to_string(Pick(1, 3));
        }
        return line + "\n";
    }

    void Both(const std::string& line) {
        job_.session += line;
        job_.prints += line;
    }

    // Lines outside the session, the same in both forms.
    void AddOutside(const std::string& name, int lines) {
        for (int line = 0; line < lines; ++line) {
            if (Pick(0, 1) == 0) {
                Both(SetLine());
                continue;
            }
            const PrintedFile print{name + std::to_string(line), 0, Pick(1, 3)};
            Both("PRINTJOBNAME " + print.name + "\nPRINT " + std::to_string(print.labels) + "\n");
            job_.sessionFiles.push_back(print);
            job_.printFiles.push_back(print);
        }
    }

    GeneratedJob job_;
};

// A label read from a PDF of the example's sheets: its words top to bottom, left to
// right, and its place, counted over all sheets of the PDF in print order.
struct PrintedLabel {
    std::string text;
    int place = 0;
};

std::vector<PrintedLabel> ReadLabels(const std::string& pdf) {
    std::map<int, std::vector<testing_support::PdfWord>> byPlace;
    for (const testing_support::PdfWord& word : testing_support::PdfWords(pdf)) {
        const int column = std::clamp(int((word.xMin / kPointsPerMm - 10) / 100), 0, kAcross - 1);
        const int row = std::clamp(int((word.yMin / kPointsPerMm - 12.5) / 53), 0, kDown - 1);
        byPlace[(word.page - 1) * kPerSheet + row * kAcross + column].push_back(word);
    }
    std::vector<PrintedLabel> labels;
    for (auto& [place, words] : byPlace) {
        std::sort(words.begin(), words.end(),
                  [](const auto& a, const auto& b) { return a.yMin != b.yMin ? a.yMin < b.yMin : a.xMin < b.xMin; });
        PrintedLabel label{{}, place};
        for (const auto& word : words) label.text += (label.text.empty() ? "" : " ") + word.text;
        labels.push_back(label);
    }
    return labels;
}

class SessionPrintsTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        std::filesystem::create_directories(dir_.file("examples"));
        std::filesystem::copy_file(platform::JoinPath(VORD_EXAMPLES_DIR, "demo.lbl"), dir_.file("examples/demo.lbl"));
        StartIdle();
    }

    void RunWithoutFailure(const std::string& name, const std::string& lines, const std::vector<PrintedFile>& files) {
        std::string errors;
        RunJob(name + ".job", lines, &errors);
        EXPECT_EQ(errors, "") << name << ":\n" << lines;
        EXPECT_TRUE(Messages.empty()) << name << ": " << ::testing::PrintToString(Messages);
        Messages.clear();
        for (const PrintedFile& file : files)
            EXPECT_TRUE(std::filesystem::exists(dir_.file(file.name + ".pdf"))) << name << ": " << file.name;
    }

    // The labels of every job's PDFs, in the jobs' order and each job's: read as one
    // document, since pdftotext takes long to start. Each file's labels lie one after the
    // other from its start position.
    std::vector<std::vector<std::string>> ReadJobs(const std::vector<GeneratedJob>& jobs, bool session) {
        QStringList arguments;
        for (const GeneratedJob& job : jobs)
            for (const PrintedFile& file : session ? job.sessionFiles : job.printFiles)
                arguments << QString::fromStdString(dir_.file(file.name + ".pdf"));
        const std::string all = dir_.file(session ? "all-sessions.pdf" : "all-prints.pdf");
        arguments << QString::fromStdString(all);
        std::string output;
        EXPECT_TRUE(testing_support::RunTool("pdfunite", arguments, {}, output)) << output;
        const std::vector<PrintedLabel> labels = ReadLabels(all);

        std::vector<std::vector<std::string>> texts;
        size_t next = 0;
        int firstPlace = 0;
        for (const GeneratedJob& job : jobs) {
            texts.emplace_back();
            for (const PrintedFile& file : session ? job.sessionFiles : job.printFiles) {
                for (int i = 0; i < file.labels && next < labels.size(); ++i, ++next) {
                    EXPECT_EQ(labels[next].place, firstPlace + file.start + i)
                        << "seed " << job.seed << ": " << file.name << ", label " << i;
                    texts.back().push_back(labels[next].text);
                }
                firstPlace += file.Sheets() * kPerSheet;
            }
        }
        EXPECT_EQ(next, labels.size()) << "labels printed";
        return texts;
    }
};

TEST_F(SessionPrintsTest, ASessionPrintsTheLabelsItsLinesPrintAsPrints) {
    std::vector<GeneratedJob> jobs;
    for (int index = 0; index < kJobs; ++index) {
        const std::string name = "job" + std::to_string(index);
        jobs.push_back(JobGenerator(kFirstSeed + unsigned(index)).Make(name));
        RunWithoutFailure(name + "-prints", jobs.back().prints, jobs.back().printFiles);
        RunWithoutFailure(name + "-session", jobs.back().session, jobs.back().sessionFiles);
    }
    const std::vector<std::vector<std::string>> printed = ReadJobs(jobs, false);
    const std::vector<std::vector<std::string>> inSession = ReadJobs(jobs, true);
    for (size_t index = 0; index < jobs.size(); ++index) {
        const GeneratedJob& job = jobs[index];
        EXPECT_EQ(inSession[index], printed[index]) << "seed " << job.seed << ", the job in a session:\n"
                                                    << job.session;
    }
}

// ---------------------------------------------------------------- lines that fail

// The label of the failing jobs: three labels a sheet, each showing a key, the name and
// EAN-13 a lookup finds for it in a table, and two values the job sets, as a Code 128
// and an EAN-13 symbol.
constexpr int kRows = 3;
constexpr int kEan13 = 1, kCode128Auto = 11;
constexpr int kKeys = 70;
constexpr unsigned kFirstFailingSeed = 6100;
constexpr int kFailingJobs = 40;

// The table has no record for some keys, and the EAN-13 of some others is letters.
bool NoRecord(int key) { return key % 11 == 6; }
bool LettersInRecord(int key) { return key % 13 == 9; }

// One generated job with lines that may fail, in its two forms.
struct FailingJob {
    unsigned seed = 0;
    std::string session, prints;
    std::string sessionFile;              // the session's PDF
    std::vector<std::string> printFiles;  // the PDFs of the PRINTs, in order
    int start = 0;                        // empty positions of the session's first sheet
};

class FailingJobGenerator : RandomPicks {
public:
    explicit FailingJobGenerator(unsigned seed) : RandomPicks(seed) { job_.seed = seed; }

    FailingJob Make(const std::string& name, const std::string& label) {
        job_.session = job_.prints = "LABEL " + label + "\n";
        Both("SET Item=ITEM-" + Digits(4) + "\nSET Code=400638" + Digits(6) + "\nSET Key=" + Key() + ",1\n");
        job_.sessionFile = name + "-session";
        job_.session += "PRINTJOBNAME " + job_.sessionFile + "\nSESSIONSTART\n";
        const int prints = Pick(1, 6);
        for (int print = 0; print < prints; ++print) {
            if (Pick(0, 2) == 0) Both("SET Key=" + Key() + ",1\n");
            if (Pick(0, 5) == 0) Both("SET Item=" + Item() + "\n");
            if (Pick(0, 5) == 0) Both("SET Code=" + Code() + "\n");
            // Quantities below, at and above a sheet; now and then empty positions first.
            const int start = print == 0 && Pick(0, 2) == 0 ? Pick(1, kRows - 1) : 0;
            if (print == 0) job_.start = start;
            const std::string quantity =
                std::to_string(Pick(1, 2 * kRows + 1)) + (start ? "," + std::to_string(start) : "");
            job_.session += "SESSIONPRINT " + quantity + "\n";
            job_.printFiles.push_back(name + "-print" + std::to_string(print));
            job_.prints += "PRINTJOBNAME " + job_.printFiles.back() + "\nPRINT " + quantity + "\n";
        }
        job_.session += "SESSIONEND\n";
        return job_;
    }

private:
    std::string Letters(int count) {
        std::string letters;
        for (int i = 0; i < count; ++i) letters += char('A' + Pick(0, 25));
        return letters;
    }

    // A key whose labels run into keys the table refuses sooner or later.
    std::string Key() { return std::to_string(Pick(1, kKeys - 12)); }
    // A Code 128 value, one in four with a letter of Windows-1252 beyond ASCII, which it
    // has no code for.
    std::string Item() { return "IT" + Digits(2) + (Pick(0, 3) == 0 ? "\xC3\xA9" : "") + Digits(2); }
    // An EAN-13 value: twelve digits, or letters, or too few digits.
    std::string Code() {
        switch (Pick(0, 2)) {
            case 0: return "400638" + Digits(6);
            case 1: return Letters(12);
            default: return Digits(Pick(1, 11));
        }
    }

    void Both(const std::string& lines) {
        job_.session += lines;
        job_.prints += lines;
    }

    FailingJob job_;
};

// What a job run came to: its status, messages, standard output and error.
struct JobOutcome {
    int status = 0;
    std::vector<std::string> messages;
    std::string out, err;
};

class FailingSessionLinesTest : public SessionPrintsTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
        SessionPrintsTest::SetUp();
        std::string table;
        for (int key = 1; key <= kKeys; ++key)
            if (!NoRecord(key))
                table += std::to_string(key) + ",Name" + std::to_string(key) + "," +
                         (LettersInRecord(key) ? "ABCDEFGHIJKL" : "4006381" + std::to_string(10000 + key)) + "\r\n";
        std::filesystem::create_directories(dir_.file("tables"));
        testing_support::WriteFile(dir_.file("tables/items.csv"), table);
        BuildLabel(dir_.file("items.lbl"));
    }
    void TearDown() override {
        SessionPrintsTest::TearDown();
        CloseDatabaseEngine();
        FreeDriverList();
        ReleaseBvCatalogue();
    }

    void BuildLabel(const std::string& path) {
        LabelBuilder b(kRows);
        TLabel& label = b.Label();
        TPromptVar* key = b.Prompt("Key", "1", 3);
        auto* lookup = b.Function(new TSeekOperator(&label, 1), {key});
        lookup->Name = "Items";
        TVordDatabase& database = lookup->GetDatabase();
        database.DriverType = "TEXT";
        database.Alias = database.Name = dir_.file("tables");
        database.Delimited = true;
        lookup->TableName = "items";
        lookup->bUseFilter = true;
        lookup->SQL = "SELECT * FROM items WHERE key = :Key";
        auto param = std::make_unique<TSeekParam>(&label);
        param->ParamField = "key";
        param->Var = key;
        lookup->Params.push_back(std::move(param));
        lookup->Fields.emplace_back(1, "key", 3, -1, false, nullptr, -1, 1);
        TVar* name = b.NewOutput(lookup, "Name", 10);
        name->InputType = TVar::DatabaseField;
        lookup->Fields.emplace_back(2, "name", 10, -1, true, name, name->ID, 1);
        TVar* ean = b.NewOutput(lookup, "Ean", 12);
        ean->InputType = TVar::DatabaseField;
        lookup->Fields.emplace_back(3, "ean", 12, -1, true, ean, ean->ID, 1);
        b.Show(key);
        b.Show(name);
        b.ShowBarcode(ean, kEan13, true, "400638133393");
        b.ShowBarcode(b.Prompt("Item", "ITEM-1", 10), kCode128Auto, true, "ITEM-1");
        b.ShowBarcode(b.Prompt("Code", "400638133393", 12), kEan13, true, "400638133393");
        ASSERT_TRUE(b.Save(path));
    }

    JobOutcome Run(const std::string& name, const std::string& lines) {
        testing_support::WriteFile(dir_.file(name), lines);
        JobOutcome outcome;
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        outcome.status = RunJobFile(*GetCommandClient(), dir_.file(name).c_str(), kJobRun);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        outcome.out = ::testing::internal::GetCapturedStdout();
        // The same failure names another line in each form of the job.
        outcome.err = testing_support::WithoutJobLines(dir_.file(name), ::testing::internal::GetCapturedStderr());
        outcome.messages = std::exchange(Messages, {});
        return outcome;
    }

    // The texts of the PDFs that were written, one after the other.
    std::vector<std::string> Printed(const std::vector<std::string>& names) {
        std::vector<std::string> lines;
        for (const std::string& name : names) {
            const std::string pdf = dir_.file(name + ".pdf");
            if (!std::filesystem::exists(pdf)) continue;
            const std::vector<std::string> drawn = DrawnLines(pdf);
            lines.insert(lines.end(), drawn.begin(), drawn.end());
        }
        return lines;
    }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A failing line of a session fails as the same line as PRINT fails: the same status,
// messages and reason; the session keeps the labels of its lines before it, and of the
// failing line those a PRINT of it prints (those before a lookup that stopped it, none
// after a value an object refused), printed and named; the labels before the failure
// end anywhere on a sheet.
TEST_F(FailingSessionLinesTest, AFailingLineLosesOnlyItselfAsAPrintDoes) {
    std::map<std::string, int> places, failures;
    for (int index = 0; index < kFailingJobs; ++index) {
        const std::string name = "failing" + std::to_string(index);
        for (const char* form : {"-session", "-prints"})
            std::filesystem::copy_file(dir_.file("items.lbl"), dir_.file(name + form + ".lbl"));
        const FailingJob job =
            FailingJobGenerator(kFirstFailingSeed + unsigned(index)).Make(name, dir_.file(name + "-session.lbl"));
        const std::string printsJob = Replaced(job.prints, "-session.lbl", "-prints.lbl");
        const JobOutcome session = Run(name + "-session.job", job.session);
        const JobOutcome prints = Run(name + "-prints.job", printsJob);
        SCOPED_TRACE("seed " + std::to_string(job.seed) + ", the job in a session:\n" + job.session);

        EXPECT_EQ(session.status, prints.status);
        EXPECT_EQ(session.messages, prints.messages);
        EXPECT_EQ(Replaced(session.err, "SESSIONPRINT failed:", "PRINT failed:"), prints.err);
        const std::vector<std::string> inSession = Printed({job.sessionFile});
        EXPECT_EQ(inSession, Printed(job.printFiles));
        const std::string pdf = dir_.file(job.sessionFile + ".pdf");
        EXPECT_EQ(session.out, inSession.empty() ? "" : "The print was written to the file " + pdf + ".\n");

        // Where on its sheet the session's last label lies, and what failed.
        const int labels = int(std::count_if(inSession.begin(), inSession.end(),
                                             [](const std::string& line) { return line.rfind("Name", 0) == 0; }));
        const int place = job.start + labels;
        places[labels == 0          ? "nothing before"
               : place < kRows      ? "within the first sheet"
               : place % kRows == 0 ? "at a full sheet"
                                    : "after a full sheet"]++;
        std::string told = session.err;
        for (const std::string& message : session.messages) told += message;
        const auto said = [&told](const char* text) { return told.find(text) != std::string::npos; };
        failures[session.status == 0                    ? "none"
                 : said("stopped on an error")          ? "a lookup found no record"
                 : said("format Code-128")              ? "Code 128 has no code for a letter"
                 : said("format Numeric")               ? "an EAN-13 of letters"
                 : said("a length this barcode allows") ? "an EAN-13 of a wrong length"
                                                        : "something else"]++;
    }
    // The jobs fail at every place of a sheet, in every way.
    for (const char* place : {"nothing before", "within the first sheet", "at a full sheet", "after a full sheet"})
        EXPECT_GT(places[place], 0) << place << ": " << testing::PrintToString(places);
    for (const char* failure : {"a lookup found no record", "Code 128 has no code for a letter", "an EAN-13 of letters",
                                "an EAN-13 of a wrong length"})
        EXPECT_GT(failures[failure], 0) << failure << ": " << testing::PrintToString(failures);
    EXPECT_EQ(failures["something else"], 0) << testing::PrintToString(failures);
}

}  // namespace
