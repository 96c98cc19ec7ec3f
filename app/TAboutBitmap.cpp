#include "TAboutBitmap.h"

#include "services/TDeskTop.h"
#include "platform/TBtnBitmap.h"
#include "platform/TDib.h"
#include "platform/TUIBorder.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QPainter>

namespace {

constexpr char FaceName[] = "MS Sans Serif";
const QColor LinkBlue(0, 0, 255);

QFont AboutFont(int pixels, bool bold, bool underline) {
    QFont font(FaceName);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// The OEM logo's place: 150 wide in the 150 x 80 box, or 80 high when that is too high.
QRect LogoPlace(QSize logo) {
    int width = 150;
    int height = logo.height() * 150 / logo.width();
    if (height > 80) {
        width = 12000 / height;
        height = 80;
    }
    return QRect(27 + (150 - width) / 2, 295 + (80 - height) / 2, width, height);
}

}  // namespace

TAboutBitmap::TAboutBitmap(TWindow* parent, int id, int bitmapId, TModule* bitmapModule)
    : TBitmapButton(parent, nullptr, id, bitmapId, nullptr, bitmapModule),
      TitleFont(AboutFont(15, true, false)),
      TextFont(AboutFont(13, false, false)),
      LinkFont(AboutFont(13, false, true)),
      OemLinkFont(AboutFont(10, false, true)),
      OemTitleFont(AboutFont(12, true, false)),
      OemTextFont(AboutFont(7, false, false)) {
    setMouseTracking(true);
}

void TAboutBitmap::paintEvent(QPaintEvent* event) {
    if (!GetBitmap()) {
        TBitmapButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    ODADrawEntire(painter);
}

QRect TAboutBitmap::DrawLine(QPainter& painter, const QFont& font, int x, int y, const std::string& text) {
    painter.setFont(font);
    const QString line = platform::AnsiToUnicode(text);
    const QFontMetrics metrics(font);
    painter.drawText(x, y + metrics.ascent(), line);
    return QRect(x, y, metrics.horizontalAdvance(line), metrics.height());
}

void TAboutBitmap::ODADrawEntire(QPainter& painter) {
    painter.drawImage(rect(), GetBitmap()->Face(palette().color(QPalette::Button)));
    const bool oem = DeskTop().OEM;
    const int h = oem ? 12 : 18;
    const int x = oem ? 185 : 30;
    int y = height() - 20 + (oem ? 12 : 0);
    if (!oem) {
        painter.setPen(LinkBlue);
        LinkRect = DrawLine(painter, LinkFont, 30, y, MakerAddress);
    }
    painter.setPen(Qt::black);
    const QFont& text = oem ? OemTextFont : TextFont;
    y -= h;
    if (!FurtherLine.empty()) {
        DrawLine(painter, text, x, y, FurtherLine);
        y -= h;
    }
    if (!LegalLine.empty()) {
        DrawLine(painter, text, x, y, LegalLine);
        y -= h;
    }
    y -= h;
    if (!VersionLine.empty()) {
        if (!oem) {
            DrawLine(painter, TitleFont, x, y, Title + " " + VersionLine);
        } else {
            DrawLine(painter, OemTitleFont, x, y, VersionLine);
            y -= h;
            DrawLine(painter, OemTitleFont, x, y, Title);
        }
    }
    LogoRect = QRect();
    if (oem) DrawOemBox(painter);
}

void TAboutBitmap::DrawOemBox(QPainter& painter) {
    const TDeskTop& desk = DeskTop();
    if (desk.OEMLogo.empty()) return;
    // The settings hold the logo's full path; a name alone is taken in the system folder.
    const std::string file =
        platform::IsAbsolutePath(desk.OEMLogo) ? desk.OEMLogo : platform::JoinPath(desk.SystemDir, desk.OEMLogo);
    const std::unique_ptr<TDib> logo = dibRead(file.c_str(), 0);
    // A logo without width or height counts as missing.
    if (!logo || logo->Width() <= 0 || logo->Height() <= 0) return;
    TUIBorder(QRect(QPoint(25, 293), QPoint(179, 394)), TUIBorder::ButtonUp).Paint(painter, palette());
    painter.fillRect(QRect(QPoint(27, 295), QPoint(177, 392)), Qt::white);
    LogoRect = LogoPlace(QSize(logo->Width(), logo->Height()));
    painter.drawImage(LogoRect, logo->GetImage());
    painter.setPen(Qt::black);
    DrawLine(painter, OemTextFont, 30, 278, desk.OEMText);
    painter.setFont(OemLinkFont);
    const int width = QFontMetrics(OemLinkFont).horizontalAdvance(platform::AnsiToUnicode(desk.OEMHttp));
    painter.setPen(LinkBlue);
    LinkRect = DrawLine(painter, OemLinkFont, 105 - width / 2, 375, desk.OEMHttp);
}
