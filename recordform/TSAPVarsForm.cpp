/*
 * Builds the dialog in code, shows the given SAP names for editing and takes them back when OK is
 * clicked. The constructor fills the grid and wires the buttons, showEvent sizes the columns, and
 * Button1Click checks column 1 from top to bottom. The list behind SAPNames() is replaced as a
 * whole and only after that check, so after Cancel it still holds what the caller passed in.
 */
#include "TSAPVarsForm.h"

#include "langdef.h"

#include "platform/codepage.h"
#include "platform/message_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSAPVarsForm::TSAPVarsForm(int dictionaryIndex, const std::vector<std::string>& names,
                           const std::vector<std::string>& sapNames)
    : dictionaryIndex_(dictionaryIndex), sapNames_(sapNames) {
    const auto tr = [dictionaryIndex](const char* english) { return Translate(english, dictionaryIndex); };
    setWindowTitle(tr("SAP R/3 Variable Definition"));
    resize(430, 342);

    auto* prompt = new QLabel(tr("Please enter SAP R/3 Variable name for each variable, listed in the list below."), this);
    prompt->setWordWrap(true);
    OKButton = new QPushButton(tr("OK"), this);
    CancelButton = new QPushButton(tr("Cancel"), this);
    OKButton->setDefault(true);

    VarGrid = new QTableWidget(static_cast<int>(names.size()), 2, this);
    VarGrid->setHorizontalHeaderLabels({tr("Variable"), tr("SAP R/3 Variable Name")});
    VarGrid->verticalHeader()->setDefaultSectionSize(18);
    VarGrid->verticalHeader()->hide();
    VarGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The two lists may differ in length, and names sets the number of rows. With three names and
    // one SAP name, rows 1 and 2 start with an empty cell, which OK will not accept until it is
    // filled.
    for (size_t i = 0; i < names.size(); ++i) {
        auto* name = new QTableWidgetItem(platform::AnsiToUnicode(names[i]));
        // Clearing this flag is what keeps the name column read-only, because the edit triggers
        // above apply to the whole grid.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        VarGrid->setItem(static_cast<int>(i), 0, name);
        VarGrid->setItem(static_cast<int>(i), 1,
                         new QTableWidgetItem(platform::AnsiToUnicode(i < sapNames.size() ? sapNames[i] : std::string())));
    }

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(prompt, 1);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(VarGrid, 1);

    VarGrid->setObjectName(QStringLiteral("VarGrid"));
    OKButton->setObjectName(QStringLiteral("OK"));
    CancelButton->setObjectName(QStringLiteral("Cancel"));

    connect(OKButton, &QPushButton::clicked, this, &TSAPVarsForm::Button1Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The width is known only after layout, so the split happens here and not in the constructor. A
// grid 400 wide gives 400 / 2 - 2 = 198 for each column; the floor of 40 keeps a very narrow grid
// readable.
void TSAPVarsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const int half = std::max(VarGrid->width() / 2 - 2, 40);
    VarGrid->horizontalHeader()->setDefaultSectionSize(half);
    VarGrid->horizontalHeader()->resizeSection(0, half);
    VarGrid->horizontalHeader()->resizeSection(1, half);
}

void TSAPVarsForm::Button1Click() {
    std::vector<std::string> entered;
    for (int row = 0; row < VarGrid->rowCount(); ++row) {
        const QTableWidgetItem* cell = VarGrid->item(row, 1);
        // A cell without an item counts as empty too. The first such row ends the check with the
        // form still open and sapNames_ untouched.
        if (!cell || cell->text().isEmpty()) {
            platform::MessageBox(platform::UnicodeToAnsi(Translate("You must define all SAP variable names!", dictionaryIndex_)),
                                 platform::UnicodeToAnsi(Translate("Error", dictionaryIndex_)),
                                 platform::MB_OK | platform::MB_ICONHAND);
            return;
        }
        entered.push_back(platform::UnicodeToAnsi(cell->text()));
    }
    // Reached only when every row has a text, so the new list has one entry for each row, in row
    // order. It must be stored before accept() closes the form.
    sapNames_ = std::move(entered);
    accept();
}
