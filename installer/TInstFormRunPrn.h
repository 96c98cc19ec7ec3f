#pragma once
// Page 13: runs the printer-driver installer the script names, or skips it with Finish.
#include "TInstForm.h"

#include <string>

class TInstFormRunPrn : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormRunPrn(QWidget* parent = nullptr);

    bool PageApplies() override;
    // The script's printer-driver installer: in a workstation set-up below the source
    // folder; otherwise an absolute path as it stands, a relative one below the source.
    static std::string InstallerPath();

    QLabel* LabelRun;

protected:
    void FormShow() override;
    void bNextClick() override;
    void bPrevClick() override;

private:
    // Starts the installer with DIR=<its folder> as one argument and waits for it.
    void RunInstaller(const std::string& path);
};
