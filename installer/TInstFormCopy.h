#pragma once
// Page 11: carries out the installation or removal once the page is on the screen,
// showing each phase's progress; Cancel reaches the running phase through the progress
// callback, which handles waiting events.
#include "TInstForm.h"

#include <cstdint>
#include <string>

class QProgressBar;

class TInstFormCopy : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormCopy(QWidget* parent = nullptr);

    // The removal steps of a removal or of what add/remove deselected; the result of the
    // last folder step.
    bool RunUninstall();
    // The installation or removal; the page closes at its end.
    void WMRunInstall();
    // What the page shows for one report of a phase; the continue flag.
    bool Progress(int64_t total, int64_t done, const std::string& text);

    QLabel* LabelAction;
    QLabel* Label2;
    QLabel* LabelSource;
    QLabel* Label4;
    QLabel* LabelDestination;
    QLabel* Label6;
    QProgressBar* ProgressBar1;

protected:
    void FormShow() override;
    void bExitClick() override;

private:
    void ShowAction(const char* caption, bool withFiles);
    // A first installation that failed: what this run copied and made is removed again.
    void UndoFailedRun();
    void WriteLogs();

    std::string restartLog_, copyListLog_, installLog_;
    bool running_ = false;
};

// The installer's continue flag: false once the user confirmed Cancel.
bool GetContinueFlag();
