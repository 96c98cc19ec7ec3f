/*
 * Builds the selection dialog in code and manages the connections its records are read through.
 * The grid shows Records, which holds copies of the values, so the rows stay readable after
 * CloseData. The dialog only reports acceptance or rejection; the picked rows are read from the
 * grid by its user. An engine database is open exactly while databaseOpen_ is set, and both
 * opening and closing go by that flag.
 */
#include "TFSelRecord.h"

#include "TDBGridDrag.h"
#include "langdef.h"

#include "platform/help.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 25;

}  // namespace

TFSelRecord::TFSelRecord(int dictionaryIndex, std::string helpFile) : helpFile_(std::move(helpFile)) {
    // Texts are looked up once, while the form is built, so a later change of language does not
    // reach an existing form.
    const auto tr = [dictionaryIndex](const char* english) { return Translate(english, dictionaryIndex); };
    setWindowTitle(tr("Record selection"));
    resize(639, 372);
    setMinimumSize(480, 200);

    auto* top = new QWidget(this);
    top->setFixedHeight(73);
    auto* topLayout = new QGridLayout(top);
    EDatabase = new QLineEdit(top);
    ETable = new QLineEdit(top);
    EDatabase->setReadOnly(true);
    ETable->setReadOnly(true);
    topLayout->addWidget(new QLabel(tr("Database:"), top), 0, 0);
    topLayout->addWidget(EDatabase, 0, 1);
    topLayout->addWidget(new QLabel(tr("Table:"), top), 1, 0);
    topLayout->addWidget(ETable, 1, 1);

    DBGrid1 = new TDBGridDrag(this);
    // Switches off the grid's OnMouseDown call; presses still select records.
    DBGrid1->DragEnabled = false;
    // Set while still empty: each later load resets the model, and the grid answers by making the
    // first record current. The grid does not own the model.
    DBGrid1->setModel(&Records);
    DBGrid1->setAlternatingRowColors(false);

    auto* right = new QWidget(this);
    right->setFixedWidth(97);
    auto* buttons = new QVBoxLayout(right);
    OKButton = new QPushButton(tr("OK"), right);
    CancelButton = new QPushButton(tr("Cancel"), right);
    HelpButton = new QPushButton(tr("Help"), right);
    OKButton->setDefault(true);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(top);
    left->addWidget(DBGrid1, 1);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(left, 1);
    main->addWidget(right);

    // Clients that reach the form through automation find its parts by these names.
    EDatabase->setObjectName(QStringLiteral("EDatabase"));
    ETable->setObjectName(QStringLiteral("ETable"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    OKButton->setObjectName(QStringLiteral("OK"));
    CancelButton->setObjectName(QStringLiteral("Cancel"));
    HelpButton->setObjectName(QStringLiteral("Help"));

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        // Without a help file the button does nothing.
        if (!helpFile_.empty()) WinHelp(this, helpFile_, HELP_CONTEXT, kHelpContext);
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
}

// Runs while the data components are still alive, since members are destroyed only after this
// body.
TFSelRecord::~TFSelRecord() { CloseData(); }

// The query and the tables are closed before the connection. The checks on both connections allow
// repeated calls, such as one by the owner and then the destructor's.
void TFSelRecord::CloseData() {
    Query1.Close();
    TextTable.Close();
    ExcelTable.Close();
    if (BvDatabase1.Connected()) BvDatabase1.SetConnected(false);
    if (databaseOpen_) DbiCloseDatabase(database_);
    databaseOpen_ = false;
}

// An earlier database is closed first, so a failure leaves none open. With a folder the alias is
// ignored: the database is opened under an empty name and then pointed at the folder.
bool TFSelRecord::OpenEngineDatabase(const std::string& alias, const std::string& folder, const std::string& password) {
    if (databaseOpen_) DbiCloseDatabase(database_);
    databaseOpen_ = DbiOpenDatabase(folder.empty() ? alias : std::string(), {}, password, database_) == DBIERR_NONE;
    // A database that cannot be pointed at its folder is closed again, so that true always means a
    // handle ready for use.
    if (databaseOpen_ && !folder.empty() && DbiSetDirectory(database_, folder) != DBIERR_NONE) {
        DbiCloseDatabase(database_);
        databaseOpen_ = false;
    }
    return databaseOpen_;
}
