#include "vordAboutDlg.h"

#include "ProjectRCVersion.h"
#include "TAboutBitmap.h"

#include "services/TDeskTop.h"
#include "services/outside_libraries.h"
#include "platform/TModule.h"
#include "platform/web_links.h"

#include <QLibrary>
#include <QMouseEvent>
#include <QScreen>

namespace {

// The OEM address as set, opened as a web address: one without a scheme is taken for
// http; one of another scheme the web-link layer refuses.
std::string OemSite(const std::string& address) {
    return address.find("://") == std::string::npos ? "http://" + address : address;
}

uint16_t CurrentLanguageId() {
    const TDeskTop& desk = DeskTop();
    const int index = desk.CurrentLanguage - 1;
    return index >= 0 && size_t(index) < desk.LanguageIds.size() ? uint16_t(desk.LanguageIds[size_t(index)]) : 0;
}

}  // namespace

vordAboutDlg::vordAboutDlg(TWindow* parent, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module) {
    // The picture's bitmap belongs to the dialog's module, which the button only reads.
    Picture = new TAboutBitmap(this, PictureId, PictureBitmap, const_cast<TModule*>(GetModule()));
    Picture->installEventFilter(this);
    OnCommand(PictureId, [this] { CmPicture(); });
    connect(&OemTimer, &QTimer::timeout, this, [this] { EvTimer(OemTimerId); });
}

vordAboutDlg::~vordAboutDlg() = default;

void vordAboutDlg::SetupWindow() {
    THelpDialog::SetupWindow();
    const TModule* module = GetModule();
    const ProjectRCVersion version(module);
    const char* name = nullptr;
    const char* number = nullptr;
    if (version.GetProductName(name) && version.GetProductVersion(number)) {
        Picture->Title = name;
        const std::string* word = module ? module->GetString(VersionTextId) : nullptr;
        Picture->VersionLine = (word ? *word : std::string()) + " " + number;
    }
    const char* legal = nullptr;
    if (version.GetCopyright(legal)) Picture->LegalLine = legal;
    if (const std::string* further = module ? module->GetString(FurtherTextId) : nullptr) Picture->FurtherLine = *further;

    setFixedSize(ClientSize, ClientSize);
    const QSize screen = this->screen() ? this->screen()->geometry().size() : QSize(ClientSize, ClientSize);
    const QSize frame = frameGeometry().size();
    move((screen.width() - (frame.width() - width() + ClientSize)) / 2,
         (screen.height() - (frame.height() - height() + ClientSize)) / 2);
    Picture->setGeometry(0, 0, ClientSize, ClientSize);
    Picture->update();
    const TDeskTop& desk = DeskTop();
    if (desk.OEM && desk.OEMTimeOut > 0) OemTimer.start(desk.OEMTimeOut * 1000);
}

bool vordAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton) EvLButtonDown(Picture->mapTo(this, mouse->position().toPoint()));
                return true;
            }
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: return true;
            case QEvent::MouseMove:
                EvMouseMove(Picture->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
                return true;
            default: break;
        }
    }
    return THelpDialog::eventFilter(watched, event);
}

void vordAboutDlg::EvLButtonDown(QPoint point) {
    const TDeskTop& desk = DeskTop();
    if (Picture->GetLinkRect().contains(point)) {
        platform::OpenWebLink(desk.OEM ? OemSite(desk.OEMHttp) : TAboutBitmap::MakerSite);
        return;
    }
    if (desk.OEM && Picture->GetLogoRect().contains(point)) {
        OemTimer.stop();
        RunOemLibrary();
        return;
    }
    CloseWindow(1);
}

void vordAboutDlg::EvMouseMove(QPoint point) {
    const bool over = Picture->GetLinkRect().contains(point) || Picture->GetLogoRect().contains(point);
    Picture->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void vordAboutDlg::EvTimer(int id) {
    if (id != OemTimerId) return;
    OemTimer.stop();
    RunOemLibrary();
}

void vordAboutDlg::CmPicture() { CloseWindow(1); }

void vordAboutDlg::RunOemLibrary() {
    const std::string path = OutsideModulePath(OemLibrary);
    if (path.empty()) return;
    QLibrary library(QString::fromStdString(path));
    if (!library.load()) return;
    if (const auto prepare = reinterpret_cast<OemPrepareProc>(library.resolve("Prepare")))
        prepare(CurrentLanguageId(), this);
    if (const auto show = reinterpret_cast<OemShowProc>(library.resolve("Show"))) show();
    library.unload();
}
