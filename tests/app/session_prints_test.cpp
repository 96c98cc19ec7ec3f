// A print session prints what the same lines print as PRINTs. Jobs of random lines on
// the example label (SET with steps and counts, prints of a few labels, PRINTs before
// and after the session) run twice: once as they are, once with every SESSIONPRINT read
// as PRINT. The labels of both, read from the PDFs with pdftotext, must be the same in
// the same order, and in the session they follow each other on shared sheets.
#include "platform/paths.h"

#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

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

class JobGenerator {
public:
    explicit JobGenerator(unsigned seed) : random_(seed) { job_.seed = seed; }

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
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string Digits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i) digits += char('0' + Pick(0, 9));
        return digits;
    }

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

    std::mt19937 random_;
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

}  // namespace
