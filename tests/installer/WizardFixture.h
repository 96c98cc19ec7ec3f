#pragma once
// A test of the installer's wizard: the fixture product in the set-up folder, the
// message boxes answered from `Answers` (then by their default), and every dialog the
// wizard opens handed to the next of `Steps`, which works it as a person would; a dialog
// with no step left is cancelled. `Shown` lists the pages in the order they opened.
#include "InstallerFixture.h"

#include "installer/TDictionary.h"
#include "installer/TFormMain.h"
#include "installer/TInstForm.h"
#include "installer/modal_gate.h"
#include "installer/wizard_pages.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>

#include <deque>
#include <functional>

class WizardTest : public InstallerTest {
protected:
    using TStep = std::function<void(QDialog&)>;

    void SetUp() override {
        InstallerTest::SetUp();
        locale_.Set("LANG", "en_US.UTF-8");
        locale_.Set("LC_ALL", std::nullopt);
        locale_.Set("LC_MESSAGES", std::nullopt);
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            Messages.push_back(text);
            if (Answers.empty()) return platform::DefaultAnswer(style);
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
        SetDialogDriver([this](QDialog& dialog) {
            auto* page = qobject_cast<TInstForm*>(&dialog);
            Shown.push_back(page ? page->PageIndex() : 0);
            if (Steps.empty()) return;
            TStep step = std::move(Steps.front());
            Steps.pop_front();
            step(dialog);
        });
        ResetPageHistory();
        Dictionary().SetLanguage(0);
    }
    void TearDown() override {
        SetDialogDriver(nullptr);
        Dictionary().SetLanguage(0);
        locale_.Restore();
        InstallerTest::TearDown();
    }

    // Clicks the button of the dialog with that object name.
    static void Click(QDialog& dialog, const char* name) {
        auto* button = dialog.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static TStep Press(const char* name) {
        return [name](QDialog& dialog) { Click(dialog, name); };
    }
    // The step, after a look at the dialog.
    static TStep Then(std::function<void(QDialog&)> look, const char* name) {
        return [look = std::move(look), name](QDialog& dialog) {
            look(dialog);
            Click(dialog, name);
        };
    }

    int Run(const std::vector<std::string>& parameters = {}) { return InstallMain(InstallerPath(), parameters); }

    // An installation of the product by an installer of `instVer`.
    void Installed(const std::string& instVer, const std::string& appVer = "3.0.1") {
        const std::string key = "SOFTWARE\\Brimvale\\Label";
        SetMachineValue(key, "DESTINATION", prefix_.file("installed"));
        SetMachineValue(key, "INSTVER", instVer);
        SetMachineValue(key, "APPVER", appVer);
        testing_support::WriteFile(prefix_.file("installed/SETUP/INSTALL.LOG"),
                                   "[Groups]\r\nSETUP\r\n[Application]\r\nSETUP\r\n");
    }

    std::deque<TStep> Steps;
    std::deque<int> Answers;
    std::vector<int> Shown;

private:
    testing_support::ScopedEnvironment locale_;
};
