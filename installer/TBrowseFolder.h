#pragma once
// Picks a folder in the non-native folder dialog: a start folder, a root, a title above
// the folders, the chosen path (shortened) in a status line, and an optional extra push
// button or check box (control 255) with its own handler.
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QFileDialog;
class QLabel;
class QWidget;

// Dialog flags, as the shell numbers them.
inline constexpr uint32_t bfFileSysDirsOnly = 0x1, bfDontGoBelowDomain = 0x2, bfStatusText = 0x4,
                          bfFileSysAncestors = 0x8, bfBrowseForComputer = 0x1000, bfBrowseForPrinter = 0x2000;

enum TSHFolders {
    foDesktop,
    foDesktopExpanded,
    foPrograms,
    foControlPanel,
    foPrinters,
    foPersonal,
    foFavorites,
    foStartup,
    foRecent,
    foSendto,
    foRecycleBin,
    foStartMenu,
    foDesktopDirectory,
    foMyComputer,
    foNetwork,
    foNetworkNeighborhood,
    foFonts,
    foTemplates
};
enum TCustomButtonType { btPushButton, btCheckBox };

class TBrowseFolder : public QObject {
    Q_OBJECT

public:
    static constexpr int CustomButtonId = 255;
    static constexpr int DefaultButtonWidth = 75;

    explicit TBrowseFolder(QObject* owner = nullptr);

    QString Directory;
    QString Title;
    uint32_t Flags = bfFileSysDirsOnly | bfStatusText;
    bool ShowPathInStatusArea = false;
    TSHFolders RootFolder = foDesktopExpanded;
    bool CustomButtonVisible = false;
    TCustomButtonType CustomButtonType = btPushButton;
    bool CustomButtonChecked = false;
    bool SyncCustomButton = false;

    bool CustomButtonEnabled() const { return customEnabled_; }
    void SetCustomButtonEnabled(bool enabled);
    const QString& CustomButtonCaption() const { return customCaption_; }
    void SetCustomButtonCaption(const QString& caption);
    int CustomButtonWidth() const { return customWidth_; }
    // 0 or below gives the default width.
    void SetCustomButtonWidth(int width);

    std::function<void(TBrowseFolder&, QFileDialog&)> OnInitialized;
    std::function<void(TBrowseFolder&, QFileDialog&, const QString& path)> OnSelectionChanged;
    std::function<void(TBrowseFolder&, QFileDialog&)> OnCustomButtonClick;

    // Runs the dialog over `owner` (else the active window); true when a folder was chosen.
    bool Execute(QWidget* owner = nullptr);
    // The path of the last selection, and the chosen folder after a run.
    const QString& SelectedPath() const { return selectedPath_; }
    // The dialog while it is open.
    QFileDialog* Dialog() const { return dialog_; }
    QAbstractButton* CustomButton() const { return customButton_; }

    // The folder a root stands for; empty for roots without a folder here.
    static QString RootPath(TSHFolders root);
    // A path for the status line: at most 35 characters where it has more than 2 parts,
    // its second part becomes "..." and parts after it go until it fits.
    static QString ShortenPath(const QString& path);

private:
    void Initialized(QFileDialog& dialog);
    void SelectionChanged(QFileDialog& dialog, const QString& path);

    bool customEnabled_ = true;
    QString customCaption_;
    int customWidth_ = DefaultButtonWidth;
    QString selectedPath_;
    QFileDialog* dialog_ = nullptr;
    QLabel* status_ = nullptr;
    QAbstractButton* customButton_ = nullptr;
};
