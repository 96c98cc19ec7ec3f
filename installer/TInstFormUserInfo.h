/*
 * Declares the page that offers the stored user name and company for editing and keeps them on
 * Next.
 */
#pragma once
// Page 6: the user's name and company.
#include "TInstForm.h"

class QLineEdit;

class TInstFormUserInfo : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormUserInfo(QWidget* parent = nullptr);

    bool PageApplies() override;

    QLineEdit* EditName;
    QLineEdit* EditCompany;

protected:
    void FormShow() override;
    void bNextClick() override;
};
