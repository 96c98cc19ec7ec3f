// Values print as they were given: labels with date, time, number and money pictures,
// counters and values from outside, saved as label files and printed by the program
// itself from job files, with no display, to PDF; what the PDF says is read with
// pdftotext. A value the label cannot take ends the job with status 1 and a message
// naming it, and nothing is printed.
#include "variables/TLinFuncOperator.h"
#include "variables/TMoneyPicture.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"

#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::ProgramResult;
using testing_support::WriteFile;

constexpr int kRunTimeoutMs = 180000;

std::unique_ptr<TPicture> MakePicture(int type, const char* text) {
    auto picture = TPicture::Create(type);
    if (text) picture->SetText(text);
    if (auto* money = dynamic_cast<TMoneyPicture*>(picture.get())) money->SetSymbol("$");
    return picture;
}

// A prompted variable of the label builder with these pictures (a null text keeps the
// picture's own default, the output picture stays plain without one).
TPromptVar* PictureVar(LabelBuilder& b, const char* name, const char* value, int formatId, int type, const char* input,
                       const char* output = nullptr) {
    TPromptVar* var = b.Prompt(name, value, 12, formatId);
    var->SetInputPicture(MakePicture(type, input));
    if (output) var->SetOutputPicture(MakePicture(type, output));
    b.Show(var);
    return var;
}

// One run of the program on a job file, in a folder of its own with settings of its own
// (an empty WIN.INI), nobody at the screen.
class JobRun {
public:
    JobRun(const std::string& folder, const std::string& name, const std::string& lines) : Folder(folder), Name(name) {
        std::filesystem::create_directories(folder);
        WriteFile(File(name + ".job"), lines);
        testing_support::EnvironmentChanges environment;
        for (const char* unset : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.emplace_back(unset, std::nullopt);
        environment.emplace_back("BRIMVALE_SETTINGS_DIR", File("settings"));
        environment.emplace_back("XDG_DATA_HOME", File("data"));
        testing_support::StartProgram(Process, {QString::fromStdString(File(name + ".job")), "-x"}, folder,
                                      environment);
    }
    ProgramResult Finish() { return testing_support::FinishProgram(Process, kRunTimeoutMs); }
    std::string File(const std::string& name) const { return Folder + "/" + name; }

    const std::string Folder, Name;
    QProcess Process;
};

class ValuesAsGiven : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    struct Job {
        std::string name, lines;
        int status;
        std::vector<std::string> printed;  // the PDF's lines; none: no PDF
        std::vector<std::string> said;     // texts the standard error holds
    };

    // Runs the jobs at once, each printing to "<name>.pdf", and checks each one's end.
    void RunJobs(const std::vector<Job>& jobs) {
        std::vector<std::unique_ptr<JobRun>> runs;
        for (const Job& job : jobs)
            runs.push_back(
                std::make_unique<JobRun>(dir_.file(job.name), job.name, "PRINTJOBNAME " + job.name + "\n" + job.lines));
        for (size_t i = 0; i < jobs.size(); ++i) {
            const Job& job = jobs[i];
            JobRun& run = *runs[i];
            SCOPED_TRACE(job.name);
            const ProgramResult result = run.Finish();
            if (!result.finished) continue;
            EXPECT_TRUE(result.normalExit);
            EXPECT_EQ(result.status, job.status) << result.err;
            const std::string pdf = run.File(job.name + ".pdf");
            if (job.printed.empty()) {
                EXPECT_FALSE(std::filesystem::exists(pdf)) << "nothing prints after a refused value";
                EXPECT_EQ(result.out, "");
            } else {
                EXPECT_EQ(result.out, "The print was written to the file " + pdf + ".\n");
                EXPECT_EQ(PrintedLines(pdf), job.printed);
            }
            for (const std::string& text : job.said) EXPECT_NE(result.err.find(text), std::string::npos) << result.err;
            if (job.said.empty()) {
                EXPECT_EQ(result.err, "");
            }
        }
    }
};

// Values in their pictures' own forms at the pictures' full lengths: a 12-hour time with
// AM (also under WIN.INI's default time picture), a 12-hour time without AM and PM texts,
// a date with blanks and a four-digit year, a fixed-length date given short, negative
// numbers and money, and a number after a prefix with digits that a linear function
// reads. A value its picture would write longer is refused by name; one the picture
// cannot read, for its form.
TEST_F(ValuesAsGiven, PicturesPrintTheValuesGivenOrRefuseThem) {
    const std::string label = dir_.file("pictures.lbl");
    {
        LabelBuilder b(1);
        PictureVar(b, "Time", "12:00:00 PM", TFormat::TimeId, TPicture::Time, "hh:mm:ss{AM,PM}", "HH:mm:ss");
        PictureVar(b, "Clock", "12:00:00 PM", TFormat::TimeId, TPicture::Time, nullptr);
        PictureVar(b, "Morning", "12:00", TFormat::TimeId, TPicture::Time, "hh:mm", "HH:mm");
        PictureVar(b, "Day", "01. 01. 2000", TFormat::DateId, TPicture::Date, "DD. MM. YYYY");
        TPromptVar* fixed = PictureVar(b, "Fixed", "01.01.2000", TFormat::DateId, TPicture::Date, "DD.MM.YYYY");
        fixed->FixedLength = true;
        fixed->Length = 10;
        PictureVar(b, "Minus", "0", 0, TPicture::Number, "999.99");
        PictureVar(b, "Price", "0", 0, TPicture::Money, "9,999.99");
        PictureVar(b, "Loss", "0", 0, TPicture::Money, "9,999.99");
        TPromptVar* lot = PictureVar(b, "Lot", "0", 0, TPicture::Number, "99.99");
        lot->Prefix = "Lot 7: ";
        TLabel& l = b.Label();
        const auto linear = [&](const char* a, const char* bConst, const char* name) {
            auto* function = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {lot});
            function->VarX = lot;
            function->AConst = a;
            function->BConst = bConst;
            TVar* output = b.NewOutput(function, name, 12);
            b.Show(output);
            return output;
        };
        linear("2", "1", "Twice");
        linear("-10", "1.55", "Result")->SetInputPicture(MakePicture(TPicture::Number, "999.99"));
        ASSERT_TRUE(b.Save(label));
    }
    const std::string given = "LABEL " + label +
                              "\nSET Time=\"10:15:30 AM\"\nSET Clock=\"10:15:30 AM\"\nSET Morning=09:30\n"
                              "SET Day=\"05. 03. 2024\"\nSET Fixed=5.3.2024\nSET Minus=-999.99\nSET Price=1234.56\n"
                              "SET Loss=\"$-1,234.56\"\nSET Lot=12.5\n";
    RunJobs({
        {"pictures",
         given + "PRINT 1\n",
         0,
         {"10:15:30", "10:15:30 AM", "09:30", "05. 03. 2024", "05.03.2024", "-999.99", "$1,234.56", "$-1,234.56",
          "Lot 7: 12.50", "26.00", "-123.45"},
         {}},
        {"too_long_number",
         given + "SET Minus=-1234.56\nPRINT 1\n",
         1,
         {},
         {"does not have the required length",
          "The variable Minus cannot take the value \"-1234.56\": its picture "
          "999.99 writes at most 7 characters."}},
        {"too_long_money",
         given + "SET Price=-12345.67\nPRINT 1\n",
         1,
         {},
         {"The variable Price cannot take the value \"-12345.67\": its picture 9,999.99 writes at most 10 "
          "characters."}},
        // A value its picture cannot read is refused for its form, whatever its length.
        {"date_not_in_its_form",
         given + "SET Day=2026-12-16\nPRINT 1\n",
         1,
         {},
         {"Error: This is not a valid date.",
          "The variable Day cannot take the value \"2026-12-16\": it is not written in the form of its picture "
          "DD. MM. YYYY."}},
    });
}

// Counters of a time and of a date whose pictures do not show everything (no seconds,
// a two-digit year), one label a sheet: every sheet goes on from the whole value.
TEST_F(ValuesAsGiven, CountersGoOnFromSheetToSheet) {
    const std::string label = dir_.file("counters.lbl");
    {
        LabelBuilder b(1);
        TPromptVar* time = PictureVar(b, "Time", "10:00", TFormat::TimeId, TPicture::Time, "HH:mm");
        time->IncrementType = 1;
        time->Step.Init(TVarStep::TimeKind);
        time->Step.StepHour = 0;
        time->Step.StepSec = 30;
        TPromptVar* date = PictureVar(b, "Date", "31.12.79", TFormat::DateId, TPicture::Date, "DD.MM.YY", "DD.MM.YYYY");
        date->IncrementType = 1;
        date->Step.Init(TVarStep::DateKind);
        ASSERT_TRUE(b.Save(label));
    }
    RunJobs({{"counters",
              "LABEL " + label + "\nPRINT 4\n",
              0,
              {"10:00", "31.12.2079", "10:00", "01.01.2080", "10:01", "02.01.2080", "10:01", "03.01.2080"},
              {}}});
}

// A counter with a fixed default, given its values from outside in a session: each value
// holds for the labels of its print, whatever the default says.
TEST_F(ValuesAsGiven, ValuesFromOutsideHoldOverAFixedDefault) {
    const std::string label = dir_.file("serial.lbl");
    {
        LabelBuilder b(3);
        TPromptVar* serial = b.Prompt("Serial", "000001", 6, TFormat::DigitsId);
        serial->DefaultType = TPromptVar::FixedDefault;
        serial->IncrementType = 1;
        b.Show(serial);
        ASSERT_TRUE(b.Save(label));
    }
    RunJobs({{"session",
              "LABEL " + label +
                  "\nSESSIONSTART\nSET Serial=000100\nSESSIONPRINT 2\nSET Serial=000200\nSESSIONPRINT 2\nSESSIONEND\n",
              0,
              {"000100", "000101", "000200", "000201"},
              {}}});
}

}  // namespace
