/*
 * Lets the user pick a folder by typing, from a tree or by volume, with EditPath holding the
 * answer that GetPath returns. Setup stores the starting path and the two checks to apply, and has
 * to come before Execute, because showEvent and Button1Click read them. A volume choice moves the
 * tree's current item, and a tree change writes its path into EditPath. OK closes the dialog only
 * once the path has passed the checks.
 */
#include "TFormBrowse.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TTranslator.h"
#include "install_paths.h"
#include "install_texts.h"
#include "modal_gate.h"
#include "wizard_pictures.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QTreeView>

#include <filesystem>

namespace fs = std::filesystem;

// Climbs from the wanted folder to the nearest one that exists and tries to create a file there:
// for /data/new/sub with only /data present, the test runs in /data. A path that SplitRootPath
// refuses returns true, so its rejection is left to the caller's other checks.
bool PassesWriteTest(const std::string& path) {
    TRootSplit split;
    if (!SplitRootPath(path, split)) return true;
    fs::path folder = JoinPath(split.Root, split.Rest);
    std::error_code ec;
    while (!fs::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
    // QTemporaryFile replaces the XXXXXX with a unique ending and removes the file when it goes
    // out of scope, so the test leaves nothing behind.
    QTemporaryFile file(QString::fromStdString((folder / "TMPXXXXXX").native()));
    return file.open();
}

TFormBrowse::TFormBrowse(QWidget* parent) : QDialog(parent) {
    setObjectName("FormBrowse");
    setWindowTitle(QStringLiteral("Browse folders"));
    setFixedSize(330, 300);
    setFont(InstallerFont());
    LabelPath = new QLabel(this);
    LabelPath->setObjectName("LabelPath");
    LabelPath->setGeometry(8, 8, 230, 16);
    EditPath = new QLineEdit(this);
    EditPath->setObjectName("EditPath");
    EditPath->setGeometry(8, 26, 230, 21);
    LabelPath->setBuddy(EditPath);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setGeometry(8, 56, 230, 200);
    DirectoryListBox1->setModel(model_);
    // Column 0 holds the folder name; the model's other details are hidden.
    for (int column = 1; column < model_->columnCount(); ++column) DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->setHeaderHidden(true);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->setGeometry(8, 266, 230, 22);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) DriveComboBox1->addItem(volume.rootPath());
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(248, 26, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(248, 58, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(MyMessage::mrCancel); });
    // setModel gives the view its selection model, so this connection has to come after it. The
    // signal also fires when code calls setCurrentIndex, which is how a volume choice reaches
    // EditPath.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { DirectoryListBox1Change(); });
    connect(DriveComboBox1, &QComboBox::activated, this, [this] { DriveComboBox1Change(); });
    new TTranslator(this);
}

void TFormBrowse::Setup(const std::string& prompt, const std::string& path, bool mustExist, bool testWrite) {
    LabelPath->setText(Dictionary().Translate(QString::fromStdString(prompt)));
    path_ = path;
    mustExist_ = mustExist;
    testWrite_ = testWrite;
    EditPath->setText(QString::fromStdString(path));
}

std::string TFormBrowse::GetPath() const { return EditPath->text().toStdString(); }

int TFormBrowse::Execute() { return RunModalDialog(*this); }

void TFormBrowse::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = QString::fromStdString(path_);
    // QDir takes an empty path for the current directory, so emptiness is tested separately.
    if (!path.isEmpty() && QDir(path).exists()) {
        const QModelIndex index = model_->index(path);
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    QGuiApplication::restoreOverrideCursor();
    // Selecting the tree item above has overwritten EditPath through DirectoryListBox1Change, so
    // the path given to Setup is put back, even if that folder does not exist.
    EditPath->setText(path);
    EditPath->setFocus();
    EditPath->selectAll();
}

void TFormBrowse::DirectoryListBox1Change() { EditPath->setText(model_->filePath(DirectoryListBox1->currentIndex())); }

void TFormBrowse::DriveComboBox1Change() {
    const QModelIndex index = model_->index(DriveComboBox1->currentText());
    DirectoryListBox1->setCurrentIndex(index);
}

void TFormBrowse::Button1Click() {
    std::string path = EditPath->text().toStdString();
    // The tests stop at the first failure, so the write test, which touches the disk, runs only
    // when asked for and after the path's form has been accepted.
    const bool accepted = IsValidPathName(path) && !IsRootOnly(path) && (!testWrite_ || PassesWriteTest(path)) &&
                          IsValidDestination(path);
    if (!accepted) {
        ShowError(TextInvalidPath, {EditPath->text().toStdString()});
        return;
    }
    EditPath->setText(QString::fromStdString(path));
    if (fs::is_directory(path)) {
        done(MyMessage::mrOk);
        return;
    }
    // A missing folder is refused here when it must exist; otherwise the user is asked. Yes only
    // closes the dialog with mrOk, without making the folder, and another answer leaves it open
    // for a new path.
    if (mustExist_) {
        ShowError(TextInvalidPath, {path});
        return;
    }
    if (AskQuestion(TextCreateFolderQuestion, {path}) == MyMessage::mrYes) done(MyMessage::mrOk);
}
