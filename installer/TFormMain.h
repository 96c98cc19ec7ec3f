#pragma once
// The installer's main form: an invisible owner of the wizard's pages that runs the
// start-up (machine checks, scripts, an earlier installation, the first page) and the
// page loop, and asks before the set-up is left unfinished. Posted messages are queued
// calls, so every page opens from the event loop with no other page open.
#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class TFormBrowse;
class TFormWait;
class TInstFormChooseLang;

class TFormMain : public QWidget {
    Q_OBJECT

public:
    TFormMain();
    ~TFormMain() override;

    // Makes `page` current and shows it from the event loop; false outside 1 to 16.
    bool GotoPage(int page);
    // The script's languages read again, and the current one applied to every form.
    void ReloadLanguages();
    // The OEM logo of VENDOR.INF, when it names one, at (25, 25).
    bool ShowOemLogo();
    // Prepares the backdrop and the OEM logo, then queues the start-up.
    void FormShow();
    // Queues the start-up.
    void PostStartInstall();
    // Whether the set-up may end now; asks unless it has finished one way or the other.
    bool FormCloseQuery();
    bool IsClosed() const { return closed_; }

    QLabel* ImageBack;
    QFrame* Panel1;
    QLabel* OEMImage;
    QLabel* lOEMWWW;

    TFormWait* FormWait;
    TFormBrowse* FormBrowse;
    TInstFormChooseLang* FormChooseLang;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void WMShowPage();
    void WMStartInstall();
    // The start-up's steps; false when the set-up fails.
    bool StartInstall();

    bool closed_ = false;
};

// What the installer and its launcher say, and do no more, where no window can be shown.
inline constexpr char kInstallerNoDisplayText[] =
    "There is no display to show the installer on (DISPLAY and WAYLAND_DISPLAY are not set). "
    "The installer is a wizard: start it in a desktop session.";

// The main form of the running installer; none outside InstallMain.
TFormMain* FormMain();

// The installer: the wizard on the installation set beside `programPath`, until the main
// form closes. 0 when it ended done, 1 failed, kInstallNotFinished otherwise.
inline constexpr int kInstallNotFinished = 2;
int InstallMain(const std::string& programPath, const std::vector<std::string>& parameters);
