#pragma once
// Page 12: where the EPS printer driver's read-me lies, after a first installation.
#include "TInstForm.h"

#include <string>

class TInstFormInstPrn : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormInstPrn(QWidget* parent = nullptr);

    bool PageApplies() override;
    // <source>/EPS/readme.txt; empty in a workstation set-up.
    static std::string ReadMePath();

protected:
    void FormShow() override;
    void bNextClick() override;
};
