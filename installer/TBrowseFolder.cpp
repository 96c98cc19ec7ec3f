/*
 * Runs Qt's own folder dialog with some widgets added to it. Execute creates the dialog for a
 * single run and connects its signals, Initialized adds the title, status line and custom button,
 * and SelectionChanged keeps the selected path and the buttons in step while the dialog is open.
 * The pointers to the dialog, the status line and the custom button are set just for that time.
 * The caption and enabled setters therefore store their value and also pass it to a button that is
 * on screen.
 */
#include "TBrowseFolder.h"

#include "modal_gate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

constexpr qsizetype kStatusLength = 35;
constexpr int kButtonHeight = 23;

}  // namespace

TBrowseFolder::TBrowseFolder(QObject* owner) : QObject(owner) {}

void TBrowseFolder::SetCustomButtonEnabled(bool enabled) {
    customEnabled_ = enabled;
    if (customButton_) customButton_->setEnabled(enabled);
}

void TBrowseFolder::SetCustomButtonCaption(const QString& caption) {
    customCaption_ = caption;
    if (customButton_) customButton_->setText(caption);
}

// The width is read when the button is built, so a change during a run shows in the next one.
void TBrowseFolder::SetCustomButtonWidth(int width) { customWidth_ = width > 0 ? width : DefaultButtonWidth; }

// The default root, foDesktopExpanded, falls into the empty case, and Execute then leaves the
// dialog's start folder alone.
QString TBrowseFolder::RootPath(TSHFolders root) {
    switch (root) {
        case foDesktop:
        case foDesktopDirectory: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        case foPersonal: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        case foFonts: return QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
        case foTemplates: return QDir::home().filePath(QStringLiteral("Templates"));
        default: return {};
    }
}

QString TBrowseFolder::ShortenPath(const QString& path) {
    // One backslash anywhere makes the whole path split at backslashes.
    const QChar separator = path.contains(u'\\') ? u'\\' : u'/';
    QStringList parts = path.split(separator);
    if (path.size() <= kStatusLength || parts.size() <= 2) return path;
    // "/usr/share/applications/vendor/product/files" has 44 characters and an empty first part.
    // "usr" becomes "...", then "share" goes (38 left) and "applications" goes (25 left), which
    // gives "/.../vendor/product/files". Three parts always stay, so a long last name can still
    // exceed the limit.
    parts[1] = QStringLiteral("...");
    while (parts.join(separator).size() > kStatusLength && parts.size() > 3) parts.removeAt(2);
    return parts.join(separator);
}

void TBrowseFolder::Initialized(QFileDialog& dialog) {
    // Centres the dialog across the active window, a quarter of the way down. For a frame 800 wide
    // and 600 high at 100, 40 the centre is x 499, so a dialog 600 wide moves to 199, 190.
    if (QWidget* foreground = QApplication::activeWindow(); foreground && foreground != &dialog) {
        const QRect frame = foreground->frameGeometry();
        dialog.move(frame.center().x() - dialog.width() / 2, frame.top() + frame.height() / 4);
    }
    // Comes after Execute has set the root, so an existing Directory wins over it.
    if (!Directory.isEmpty() && QFileInfo(Directory).isDir()) dialog.setDirectory(Directory);
    // Without a grid layout the cast gives null and the extra widgets are left out. Each one goes
    // into a new row after the existing ones, and a column span of -1 reaches to the right edge.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid && !Title.isEmpty()) {
        auto* title = new QLabel(Title, &dialog);
        title->setObjectName("Title");
        title->setWordWrap(true);
        grid->addWidget(title, grid->rowCount(), 0, 1, -1);
    }
    if (grid && (Flags & bfStatusText)) {
        status_ = new QLabel(&dialog);
        status_->setObjectName("Status");
        grid->addWidget(status_, grid->rowCount(), 0, 1, -1);
    }
    if (grid && CustomButtonVisible) {
        QAbstractButton* button = nullptr;
        if (CustomButtonType == btCheckBox) {
            auto* box = new QCheckBox(customCaption_, &dialog);
            box->setChecked(CustomButtonChecked);
            button = box;
        } else {
            button = new QPushButton(customCaption_, &dialog);
        }
        button->setObjectName(QString::number(CustomButtonId));
        button->setFixedSize(customWidth_, kButtonHeight);
        button->setEnabled(customEnabled_);
        button->setFocusPolicy(Qt::StrongFocus);
        grid->addWidget(button, grid->rowCount(), 0, 1, 1, Qt::AlignLeft);
        // Holding the dialog by reference works because the button is its child and cannot outlive
        // it.
        connect(button, &QAbstractButton::clicked, this, [this, &dialog] {
            if (OnCustomButtonClick) OnCustomButtonClick(*this, dialog);
        });
        customButton_ = button;
    }
    // Called last, so the handler finds the added widgets in place and can use the setters on
    // them.
    if (OnInitialized) OnInitialized(*this, dialog);
}

void TBrowseFolder::SelectionChanged(QFileDialog& dialog, const QString& path) {
    const QFileInfo info(path);
    // A path that is not a folder clears the selection, which in turn disables the OK button.
    selectedPath_ = info.isDir() ? info.absoluteFilePath() : QString();
    if (status_ && ShowPathInStatusArea) status_->setText(ShortenPath(selectedPath_));
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Open))
            ok->setEnabled(!selectedPath_.isEmpty());
    // This leaves customEnabled_ untouched, so the next run starts again from the stored setting.
    if (customButton_ && SyncCustomButton) customButton_->setEnabled(!selectedPath_.isEmpty());
    if (OnSelectionChanged) OnSelectionChanged(*this, dialog, selectedPath_);
}

bool TBrowseFolder::Execute(QWidget* owner) {
    QFileDialog dialog(owner ? owner : QApplication::activeWindow());
    // The layout and the child widgets looked up here exist only in Qt's own dialog, not in a
    // native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (!Title.isEmpty()) dialog.setWindowTitle(Title);
    const QString root = RootPath(RootFolder);
    if (!root.isEmpty() && QFileInfo(root).isDir()) dialog.setDirectory(root);
    dialog_ = &dialog;
    connect(&dialog, &QFileDialog::currentChanged, this,
            [this, &dialog](const QString& path) { SelectionChanged(dialog, path); });
    // Entering a folder counts as selecting it, even when nothing inside it is highlighted.
    connect(&dialog, &QFileDialog::directoryEntered, this,
            [this, &dialog](const QString& path) { SelectionChanged(dialog, path); });
    // A typed name is the selection too; connected after the dialog's own handling, so that
    // the OK button ends as the selection says.
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this, &dialog](const QString& text) {
            // An empty name stands for the folder being shown, and a relative name is resolved
            // against that folder.
            SelectionChanged(dialog, text.isEmpty() ? dialog.directory().absolutePath()
                                                    : QFileInfo(dialog.directory(), text).absoluteFilePath());
        });
    // What the dialog hands over when OK is pressed; the selection the OK button followed comes first.
    QStringList chosen;
    connect(&dialog, &QFileDialog::filesSelected, this, [&chosen](const QStringList& paths) { chosen = paths; });
    Initialized(dialog);
    const int result = RunModalDialog(dialog);
    // The check box has to be read before its pointer is cleared below. A cancelled run leaves
    // CustomButtonChecked as it was.
    if (result == QDialog::Accepted && customButton_ && CustomButtonType == btCheckBox)
        CustomButtonChecked = customButton_->isChecked();
    // The dialog is destroyed on return together with its widgets, and the setters test these
    // pointers.
    dialog_ = nullptr;
    status_ = nullptr;
    customButton_ = nullptr;
    if (!selectedPath_.isEmpty()) chosen.prepend(selectedPath_);
    if (result != QDialog::Accepted || chosen.isEmpty()) return false;
    // Reached only after OK, so cancelling keeps the old Directory. A choice of
    // "/opt/app/../data/" is stored as "/opt/data".
    Directory = selectedPath_ = QDir::cleanPath(chosen.front());
    return true;
}
