/*
 * Shows the printer, paper, orientation and copies of one set of print data. The constructor fills
 * the controls from the data, FillPapers reloads the papers whenever the printer changes, and
 * Apply writes the choice back, so Cancel leaves the data as it was. The data is held by reference
 * and must outlive the dialog.
 */
#include "TPrintSetupDialog.h"

#include "platform/DevModeBlock.h"
#include "platform/codepage.h"
#include "platform/printers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return QString::fromLatin1(a.c_str()).compare(QString::fromLatin1(b.c_str()), Qt::CaseInsensitive) == 0;
}

}  // namespace

TPrintSetupDialog::TPrintSetupDialog(QWidget* parent, TPrintDialog::TData& data)
    : QDialog(parent),
      data_(data),
      printers_(new QComboBox(this)),
      papers_(new QComboBox(this)),
      orientation_(new QComboBox(this)),
      copies_(new QSpinBox(this)) {
    const bool setup = data.Flags & PD_PRINTSETUP;
    setWindowTitle(setup ? tr("Printer setup") : tr("Print"));
    platform::ListSystemPrinters();
    for (const platform::PrinterEntry& p : platform::InstalledPrinters()) {
        // The visible text is decoded for reading, while the item's data carries the name's bytes
        // as Latin-1, which maps each byte to one character and back. FillPapers and Apply look
        // the printer up by those bytes.
        printers_->addItem(platform::AnsiToUnicode(p.name), QString::fromLatin1(p.name.c_str()));
        if (sameName(p.name, data.GetDeviceName())) printers_->setCurrentIndex(printers_->count() - 1);
    }
    orientation_->addItem(tr("Portrait"), int{DMORIENT_PORTRAIT});
    orientation_->addItem(tr("Landscape"), int{DMORIENT_LANDSCAPE});
    copies_->setRange(1, 9999);
    copies_->setValue(std::max(data.Copies, 1));
    // The DEVMODE wins where both give a number: Copies 1 with dmCopies 3 shows 3.
    if (const DEVMODE* dm = data.GetDevMode()) {
        orientation_->setCurrentIndex(dm->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0);
        if (dm->dmCopies > 0) copies_->setValue(dm->dmCopies);
    }
    // The printer was selected before the signal is connected, so the first paper list has to be
    // filled by hand.
    FillPapers();
    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { FillPapers(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Printer"), printers_);
    form->addRow(tr("Paper"), papers_);
    form->addRow(tr("Orientation"), orientation_);
    if (!setup) form->addRow(tr("Copies"), copies_);
    // In setup the box is in no form row but is still a child of the dialog, and would be drawn
    // over the other controls if it were not hidden.
    copies_->setVisible(!setup);
    form->addRow(buttons);
}

void TPrintSetupDialog::FillPapers() {
    papers_->clear();
    const std::string printer = printers_->currentData().toString().toLatin1().toStdString();
    const DEVMODE* dm = data_.GetDevMode();
    for (const platform::PaperInfo& paper : platform::PrinterPapers(printer)) {
        papers_->addItem(platform::AnsiToUnicode(paper.name), int{paper.code});
        // When no paper has the DEVMODE's code, the first one stays selected, as Qt selects the
        // first item added to an empty box.
        if (dm && paper.code == dm->dmPaperSize) papers_->setCurrentIndex(papers_->count() - 1);
    }
}

void TPrintSetupDialog::Apply() {
    const std::string name = printers_->currentData().toString().toLatin1().toStdString();
    const auto printer = platform::FindPrinter(name);
    if (!printer) return;
    // Another printer, or data without a DEVMODE, starts from that printer's default settings. The
    // same printer keeps its DEVMODE, and with it the settings this dialog does not show.
    if (!sameName(printer->name, data_.GetDeviceName()) || !data_.GetDevMode()) {
        data_.SetDevNames(printer->driver, printer->name, printer->port);
        if (const auto settings = platform::DefaultDevMode(printer->name))
            data_.SetDevMode(settings->Bytes().data(), settings->TotalSize());
    }
    // Fetched after the step above, so that the edits go into the new printer's DEVMODE and not
    // the former one's.
    DEVMODE* dm = data_.GetDevMode();
    if (!dm) return;
    if (papers_->currentIndex() >= 0) {
        const int code = papers_->currentData().toInt();
        // The box carries just the paper's code, so the list is searched again for its width and
        // length.
        for (const platform::PaperInfo& paper : platform::PrinterPapers(printer->name)) {
            if (paper.code != code) continue;
            dm->dmPaperSize = paper.code;
            // A sheet of the user's own keeps the size it has.
            if (paper.code != DMPAPER_USER) {
                dm->dmPaperWidth = static_cast<int16_t>(paper.extent.width);
                dm->dmPaperLength = static_cast<int16_t>(paper.extent.length);
            }
            // The dmFields bits tell a driver which members are set; a member changed without its
            // bit may be ignored.
            dm->dmFields |= DM_PAPERSIZE;
        }
    }
    dm->dmOrientation = static_cast<int16_t>(orientation_->currentData().toInt());
    dm->dmFields |= DM_ORIENTATION;
    if (!(data_.Flags & PD_PRINTSETUP)) {
        data_.Copies = copies_->value();
        dm->dmCopies = static_cast<int16_t>(copies_->value());
        dm->dmFields |= DM_COPIES;
    }
}
