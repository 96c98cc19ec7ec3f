#pragma once
// The SAP R/3 variable form: one row per variable with its SAP name, only the SAP names
// editable. OK refuses while any SAP name is empty; otherwise it hands the names back.
#include <QDialog>

#include <string>
#include <vector>

class QTableWidget;
class QPushButton;

class TSAPVarsForm : public QDialog {
public:
    TSAPVarsForm(int dictionaryIndex, const std::vector<std::string>& names, const std::vector<std::string>& sapNames);

    // The SAP names as they stood when OK closed the form.
    const std::vector<std::string>& SAPNames() const { return sapNames_; }

    QTableWidget* VarGrid;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    // The columns share the grid's width once it has one.
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    int dictionaryIndex_;
    std::vector<std::string> sapNames_;
};
