#pragma once
// The print and printer-setup dialog on a printer's setup data: the printer, its
// paper, the orientation and (when printing, not in setup) the copies. OK writes
// the choice into the setup data: another printer brings its own settings, and
// paper, orientation and copies go into the DEVMODE.
#include "platform/TPrintDialog.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

class TPrintSetupDialog : public QDialog {
public:
    TPrintSetupDialog(QWidget* parent, TPrintDialog::TData& data);

    QComboBox* Printers() const { return printers_; }
    QComboBox* Papers() const { return papers_; }
    QComboBox* Orientation() const { return orientation_; }
    QSpinBox* Copies() const { return copies_; }

    // Writes the dialog's choice into the setup data (what OK does).
    void Apply();

private:
    void FillPapers();

    TPrintDialog::TData& data_;
    QComboBox* printers_;
    QComboBox* papers_;
    QComboBox* orientation_;
    QSpinBox* copies_;
};
