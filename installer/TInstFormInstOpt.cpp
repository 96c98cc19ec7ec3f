/*
 * Turns the text of a path field into the engine's destination folder and lets the wizard go on
 * when that folder is accepted. Edit1Exit handles typed text: it runs when the field is left, and
 * again from bNextClick if it has not run since the page was shown or if the field differs from
 * the engine's folder. The browse button sets the engine's folder itself and then shows what the
 * engine holds. The option buttons are filled in but hidden, and an accepted Next sets the full
 * installation whatever they say.
 */
#include "TInstFormInstOpt.h"

#include "MyMessage.h"
#include "TBrowseFolder.h"
#include "TDictionary.h"
#include "TFormBrowse.h"
#include "TFormMain.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"
#include "wizard_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Where the option group and its description stand with and without the workstation box.
constexpr int kOptionTop = 142, kInfoTop = 146, kOptionTopAlone = 94, kInfoTopAlone = 98;

// The position in this list is the button's id in RadioGroupButtons and the index into
// kOptionInfos. FormShow also looks a button up by install type, so the order has to agree with
// the INSTALLTYPE_ values.
const char* const kOptionTexts[] = {"&Typical installation", "&Minimum options and disk space", "&Full installation",
                                    "&Custom installation"};
const char* const kOptionInfos[] = {
    "Most common program files and options will be installed on the system.",
    "The minimum set of required program files and options will be installed on the system.",
    "All program files and options in all available languages will be installed on the system.",
    "Select which program files and options in individual languages will be installed on the system."};

}  // namespace

// The label, edit and button are children of the panel, which deletes them; the caller just keeps
// the pointers. With left at 16 the edit spans 16 to 436 and the button 440 to 468, the same right
// edge as the boxes on the options page.
TDestinationField AddDestinationField(QWidget& page, QWidget* panel, int left, int top) {
    TDestinationField field{};
    field.Label = new QLabel(QStringLiteral("Install to:"), panel);
    field.Label->setObjectName("LabelDest");
    field.Label->setGeometry(left, top, 200, 16);
    field.Edit = new QLineEdit(panel);
    field.Edit->setObjectName("Edit1");
    field.Edit->setGeometry(left, top + 18, 420, 22);
    field.Label->setBuddy(field.Edit);
    field.Button = new QPushButton(QStringLiteral(".."), panel);
    field.Button->setObjectName("ButtonDest");
    field.Button->setGeometry(left + 424, top + 18, 28, 22);
    // In a dialog, Enter can press an auto-default button; without this, Enter could open the
    // folder browser.
    field.Button->setAutoDefault(false);
    field.Browser = new TBrowseFolder(&page);
    field.Browser->Flags = bfFileSysDirsOnly | bfStatusText;
    field.Browser->ShowPathInStatusArea = true;
    return field;
}

TInstFormInstOpt::TInstFormInstOpt(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormInstOpt");
    SetHeader(QStringLiteral("Setup Options"), QStringLiteral("Select the setup type that best suits your needs."));
    const TDestinationField destination = AddDestinationField(*this, Panel1, 16, 10);
    Edit1 = destination.Edit;
    ButtonDest = destination.Button;
    BF = destination.Browser;

    gbWorkStation = new QGroupBox(QStringLiteral(" Workstation install"), Panel1);
    gbWorkStation->setObjectName("gbWorkStation");
    gbWorkStation->setGeometry(16, 62, 452, 48);
    cbCopyLocal = new QCheckBox(QStringLiteral("Copy program files to workstation &disk"), gbWorkStation);
    cbCopyLocal->setObjectName("cbCopyLocal");
    cbCopyLocal->setGeometry(12, 20, 420, 20);

    RadioGroupOption = new QGroupBox(QStringLiteral(" Select the installation option you prefer"), Panel1);
    RadioGroupOption->setObjectName("RadioGroupOption");
    RadioGroupOption->setGeometry(16, kOptionTop, 240, 104);
    RadioGroupButtons = new QButtonGroup(this);
    // The ids run from 0 to 3 and the rows start at 18, 38, 58 and 78, so the last one ends at 98,
    // inside the box's height of 104.
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kOptionTexts[i]), RadioGroupOption);
        option->setGeometry(10, 18 + i * 20, 224, 20);
        RadioGroupButtons->addButton(option, i);
    }
    InfoPanel = new QFrame(Panel1);
    InfoPanel->setObjectName("InfoPanel");
    InfoPanel->setFrameShape(QFrame::StyledPanel);
    InfoPanel->setGeometry(264, kInfoTop, 204, 96);
    InfoLabel = new QLabel(InfoPanel);
    InfoLabel->setObjectName("InfoLabel");
    InfoLabel->setGeometry(6, 6, 192, 84);
    InfoLabel->setWordWrap(true);
    InfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label1 = AddText("Label1",
                     QStringLiteral("NOTE: This is a server part of #DlgName installation. Click the <Help> button for "
                                    "more information."),
                     120, 36);
    // Plain text shows "<Help>" as written and does not leave it to the label to decide whether
    // that is markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->hide();

    connect(RadioGroupButtons, &QButtonGroup::idClicked, this, [this] { RadioGroupOptionClick(); });
    connect(ButtonDest, &QPushButton::clicked, this, [this] { Handle([this] { ButtonDestClick(); }); });
    // The signal also comes when Enter is pressed while the field keeps the focus. That case is
    // left to bNextClick, so the same folder is not checked twice. The result can be dropped here
    // because Next compares the field with the engine's folder again.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (!Edit1->hasFocus()) static_cast<void>(Edit1Exit());
    });
    new TTranslator(this);
}

bool TInstFormInstOpt::PageApplies() { return GetSetupMode() == SETUPMODE_FIRST; }

void TInstFormInstOpt::UpdateButtons() {
    TInstForm::UpdateButtons();
    // isVisibleTo judges the group relative to the page, so the answer does not depend on the page
    // being on the screen yet. Once FormShow has hidden the group, the focus is left alone.
    if (RadioGroupOption->isEnabled() && RadioGroupOption->isVisibleTo(this)) {
        RadioGroupOption->setFocus();
        focusNextChild();
    }
}

void TInstFormInstOpt::FormShow() {
    TInstForm::FormShow();
    Label1->hide();
    // Each show asks for a new check, so Next cannot rely on one from an earlier visit.
    pathConfirmed_ = false;
    const TInstallEngine& e = Engine();
    const bool workstation = e.InstallKind == INSTALLKIND_WORKSTATION;
    gbWorkStation->setVisible(workstation);
    // Without the workstation box, both move up by its height of 48: 142 to 94 and 146 to 98.
    if (!workstation) {
        RadioGroupOption->move(RadioGroupOption->x(), kOptionTopAlone);
        InfoPanel->move(InfoPanel->x(), kInfoTopAlone);
    }
    if (e.InstallKind == INSTALLKIND_SERVER) {
        Label1->show();
        bHelp->show();
        bHelp->setEnabled(true);
    }
    cbCopyLocal->setEnabled(GetSetupMode() == SETUPMODE_FIRST);
    Edit1->setText(QString::fromStdString(GetDestinationDir()));
    RadioGroupOption->hide();
    InfoPanel->hide();
    int type = GetInstallType();
    // A server set-up, or a script with fewer than two items, leaves nothing to choose, so the
    // full type replaces the stored one.
    if (e.InstallKind == INSTALLKIND_SERVER || CountItems() < 2) {
        type = INSTALLTYPE_FULL;
        RadioGroupOption->setEnabled(false);
    }
    // An install type without a button gives null here, and the checked button then stays as it
    // was.
    if (QAbstractButton* option = RadioGroupButtons->button(type)) option->setChecked(true);
    // Checking a button from code does not emit idClicked, so the description has to be refreshed
    // by hand.
    ShowOptionInfo();
}

void TInstFormInstOpt::ShowOptionInfo() {
    // checkedId is -1 when no button is checked; the range test then leaves the description empty.
    const int selected = RadioGroupButtons->checkedId();
    InfoLabel->setText(selected >= 0 && selected < 4 ? Dictionary().Translate(QString::fromUtf8(kOptionInfos[selected]))
                                                     : QString());
}

void TInstFormInstOpt::RadioGroupOptionClick() { ShowOptionInfo(); }

void TInstFormInstOpt::ButtonDestClick() {
    if (IsExistingUnderMain() && AskQuestion(TextItemAlreadyInstalled) != MyMessage::mrYes) return;
    BF->Directory = Edit1->text();
    if (BF->Execute(this)) SetDestinationDir(BF->SelectedPath().toStdString(), false);
    // The field shows the engine's folder again even if the browser was cancelled or the choice
    // was refused, so text that was typed but not accepted disappears.
    Edit1->setText(QString::fromStdString(GetDestinationDir()));
}

bool TInstFormInstOpt::Edit1Exit() {
    TFormBrowse* browse = FormMain() ? FormMain()->FormBrowse : nullptr;
    std::string path = Edit1->text().toStdString();
    if (browse) {
        browse->Setup("&Default path", path, false, true);
        path = browse->GetPath();
    }
    // This records that the check has run, not that it succeeded. After a refusal the field still
    // differs from the engine's folder, and that difference makes bNextClick check again.
    pathConfirmed_ = true;
    return SetDestinationDir(path, false);
}

void TInstFormInstOpt::bNextClick() {
    TInstForm::bNextClick();
    // A folder that was refused when the field was left is not replaced by the one before.
    if ((!pathConfirmed_ || Edit1->text().toStdString() != GetDestinationDir()) && !Edit1Exit()) {
        // The base handler has already run, so staying on the page takes an explicit reset to 0.
        SetModalResult(0);
        return;
    }
    TInstallEngine& e = Engine();
    // Other install kinds leave OptionalLocal untouched, since the check box is hidden for them.
    if (e.InstallKind == INSTALLKIND_WORKSTATION) e.OptionalLocal = cbCopyLocal->isChecked();
    if (IsValidDestination(GetDestinationDir())) {
        // The type and destination are settled before the sizes are computed, because the overview
        // page charges the drives from those sizes.
        SetInstallType(INSTALLTYPE_FULL);
        SetNextPage(PAGE_PRECOPY);
        RecalcSizesWaiting();
    } else {
        ShowError(TextInvalidPath, {GetDestinationDir()});
        SetModalResult(0);
    }
}

void TInstFormInstOpt::bHelpClick() {
    if (Engine().InstallKind != INSTALLKIND_SERVER) {
        TInstForm::bHelpClick();
        return;
    }
    std::string text;
    // The parts are joined without a separator, so any blank or line break between them must be in
    // the texts themselves.
    for (const char* part : {TextServerHelp1, TextServerHelp2, TextServerHelp3, TextServerHelp4})
        text += Dictionary().Translate(std::string(part));
    ShowInfo(text);
}
