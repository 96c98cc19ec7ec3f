#pragma once
// The designer as its program entry starts it with a job file: the application with
// its document manager and command interface, nobody at the screen, only the built-in
// printers, in a temporary working folder with settings of its own. Messages are
// answered by default and kept in `Messages`.
#include "app/TAppCommandClient.h"
#include "services/TDeskTop.h"
#include "documents/TCommonDocData.h"
#include "documents/document_link.h"
#include "documents/vordDocument.h"
#include "label/TLabel.h"
#include "app/globals.h"
#include "app/jobfiles.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "documents/application_link.h"
#include "app/doc_manager_factory.h"
#include "label/label_modes.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/TDC.h"
#include "variables/clock.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class RunningDesigner : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        platform::SetSystemPrintersEnabled(false);
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned style) {
            Messages.push_back(title + ": " + text);
            MessageStyles.push_back(style);
            return platform::DefaultAnswer(style);
        });
    }
    void TearDown() override {
        // A test's print setting is not the next test's.
        DeskTop().PrintInvalidElements = true;
        if (clockFixed_) SetClock({});
        SetBarcodeModule(nullptr);
        App.reset();
        vordApp::SetDocManagerFactory(nullptr);
        vordApp::SetCommandLineProcessor(nullptr);
        SetApplicationLink(nullptr);
        platform::SetMessageAnswerer(nullptr);
        platform::SetSystemPrintersEnabled(true);
        std::filesystem::current_path(previousFolder_);
    }

    // Starts the designer with the job file as its argument (a job file makes the start
    // silent) and lets its message loop run the job; what it wrote to standard output.
    std::string Start(const std::string& job) {
        Arguments = {dir_.file("quorra3"), job};
        ProgramPath = Arguments.front();
        DeskTop().Silent = true;
        DeskTop().HiddenStart = false;
        vordApp::SetDocManagerFactory(MakeDocManager);
        InstallCommandInterface();
        ::testing::internal::CaptureStdout();
        App = std::make_unique<vordApp>(std::vector<std::string>{job});
        App->InitInstance();
        SetBarcodeModule(GetBSModule());
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return ::testing::internal::GetCapturedStdout();
    }

    // Runs the job file `name` of these lines in the running designer; its exit status, and
    // what it wrote to the standard error in `errors` (without the job file and line that
    // each line names).
    int RunForStatus(const std::string& name, const std::string& lines, std::string& errors) {
        testing_support::WriteFile(dir_.file(name), lines);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int status = RunJobFile(*GetCommandClient(), dir_.file(name).c_str(), kJobRun);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ::testing::internal::GetCapturedStdout();
        errors = testing_support::WithoutJobLines(dir_.file(name), ::testing::internal::GetCapturedStderr());
        return status;
    }

    // The template `from` of the working folder saved there as the label file `to`, as the
    // designer saves it.
    void SaveAsLabelFile(const std::string& from, const std::string& to) {
        TCommonDocData::HandOver(new TLabel(false), false);
        vordDocument document(true);
        document.SetDocPath(dir_.file(from));
        ASSERT_TRUE(document.InitDoc());
        ASSERT_TRUE(document.Open(0)) << ::testing::PrintToString(Messages);
        document.SetTextForm(false);
        document.SetDocPath(dir_.file(to));
        ASSERT_TRUE(document.Commit(true));
    }

    // Every clock the labels read shows `now` until the test ends.
    void FixClock(const QDateTime& now) {
        SetClock([now] { return now; });
        clockFixed_ = true;
    }

    // `object` moved by `by` (label units) on the open `label` as a drag of the mouse moves it.
    static void DragBy(TLabel& label, TObject& object, TPoint by) {
        label.DeselectAll();
        label.SelectObject(&object, true);
        QImage canvas(16, 16, QImage::Format_RGB32);
        TDC tracking(canvas);
        const TPoint origin = label.GetScreenScale().LabelToDevicePoint(0, 0);
        const TPoint screen = label.GetScreenScale().LabelToDevicePoint(by.x, by.y);
        label.BeginMove();
        label.MoveSelection(tracking, TPoint(screen.x - origin.x, screen.y - origin.y), false, false);
        label.EndResize(tracking);
        label.DeselectAll();
    }

    // Starts the designer with a job that only starts it; the tests' own jobs follow.
    void StartIdle() {
        testing_support::WriteFile(dir_.file("start.job"), "; start\n");
        Start(dir_.file("start.job"));
    }

    // Runs the job file `name` of these lines in the running designer; what it wrote to
    // the standard output, and to the standard error when `errors` asks for it (without
    // the job file and line that each line names).
    std::string RunJob(const std::string& name, const std::string& lines, std::string* errors = nullptr) {
        testing_support::WriteFile(dir_.file(name), lines);
        if (errors) ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        RunJobFile(*GetCommandClient(), dir_.file(name).c_str(), kJobRun);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        std::string out = ::testing::internal::GetCapturedStdout();
        if (errors)
            *errors = testing_support::WithoutJobLines(dir_.file(name), ::testing::internal::GetCapturedStderr());
        return out;
    }

    testing_support::TempDir dir_;
    testing_support::ScopedSettingsFolder settings_;
    std::filesystem::path previousFolder_;
    std::unique_ptr<vordApp> App;
    std::vector<std::string> Messages;
    std::vector<unsigned> MessageStyles;  // of the boxes answered, in their order

private:
    bool clockFixed_ = false;
};
