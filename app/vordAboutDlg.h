#pragma once
// The about box: the product's picture with its name, version, legal notice and web
// address; in OEM mode the OEM customer's logo, text and address instead, and the OEM
// library "vordoem.dll" run when the logo is clicked or after the OEM time-out.
#include "controls/widgets/THelpDialog.h"

#include <QTimer>

#include <cstdint>

class TAboutBitmap;

extern "C" {
// The OEM library's entries: "Prepare" with the current language's id and the dialog,
// then "Show".
typedef void (*OemPrepareProc)(uint16_t languageId, void* window);
typedef void (*OemShowProc)();
}

class vordAboutDlg : public THelpDialog {
public:
    static constexpr int PictureId = 22006;
    static constexpr int PictureBitmap = 12000;
    static constexpr int HelpTopic = 22000;
    static constexpr int OemTimerId = 32123;
    static constexpr int ClientSize = 400;
    static constexpr const char* OemLibrary = "vordoem.dll";
    // Texts of the language module: the word before the version, the further line.
    static constexpr int VersionTextId = 7838, FurtherTextId = 7841;

    vordAboutDlg(TWindow* parent, TResId resId, const TModule* module);
    ~vordAboutDlg() override;

    void SetupWindow() override;
    int GetHelpTopic() override { return HelpTopic; }

    // A click on the picture at `point` (pixels of the dialog): the link opens, the OEM
    // logo runs the OEM library, anything else closes the dialog with 1.
    void EvLButtonDown(QPoint point);
    void EvMouseMove(QPoint point);
    void EvTimer(int id);
    void CmPicture();

    TAboutBitmap* GetPicture() const { return Picture; }
    bool IsOemTimerActive() const { return OemTimer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunOemLibrary();

    TAboutBitmap* Picture;
    QTimer OemTimer;
};
