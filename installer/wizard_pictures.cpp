/*
 * Paints the wizard's side and header pictures in code and shows a vendor's logo if the set-up
 * folder supplies one. Both painted pictures share one label drawing, which scales its barcode to
 * the rectangle it gets. The logo is different: its name comes from an INF file, and the caller's
 * widgets are touched only after the picture has loaded.
 */
#include "wizard_pictures.h"

#include "TScriptIni.h"
#include "install_engine.h"
#include "install_paths.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <filesystem>

namespace {

// Bar widths of a label's barcode, in modules: a bar, a space, a bar...
constexpr int kBars[] = {2, 1, 1, 2, 3, 1, 1, 1, 2, 2, 1, 3, 1, 1, 2, 1, 3, 2, 1, 1, 2};

// A white label with a barcode, in the rectangle.
void drawLabel(QPainter& painter, const QRectF& rect) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect, 4, 4);
    int modules = 0;
    for (int width : kBars) modules += width;
    // The bars add up to 34 modules and 8 pixels stay free on each side, so a label 118 wide gets
    // modules of (118 - 16) / 34 = 3 pixels.
    const qreal module = (rect.width() - 16) / modules;
    qreal x = rect.left() + 8;
    painter.setBrush(Qt::black);
    for (size_t i = 0; i < std::size(kBars); ++i) {
        const qreal width = kBars[i] * module;
        // Even entries are bars and odd ones spaces; the odd number of entries makes the code end
        // in a bar.
        if (i % 2 == 0) painter.drawRect(QRectF(x, rect.top() + 8, width, rect.height() * 0.55));
        x += width;
    }
    painter.drawRect(QRectF(rect.left() + 8, rect.bottom() - rect.height() * 0.25, rect.width() * 0.5, 3));
}

}  // namespace

QFont InstallerFont() {
    QFont font("MS Sans Serif");
    // 8 * 96 / 72 is 10.67, rounded to 11. A size in pixels does not change with the screen's
    // resolution.
    font.setPixelSize(11);
    return font;
}

QPixmap SidePicture(const QSize& size) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0, 0, 128));
    gradient.setColorAt(1, QColor(40, 90, 200));
    painter.fillRect(pixmap.rect(), gradient);
    const qreal w = size.width();
    drawLabel(painter, QRectF(w * 0.15, size.height() * 0.12, w * 0.7, w * 0.45));
    painter.setOpacity(0.6);
    // Both labels take their sizes from the width, so they keep their shape at any height. At
    // width 160 the first is 72 high and this one starts 88 below its top, leaving a gap of 16;
    // their right edges meet at 136.
    drawLabel(painter, QRectF(w * 0.25, size.height() * 0.12 + w * 0.55, w * 0.6, w * 0.38));
    return pixmap;
}

QPixmap HeaderPicture(const QSize& size) {
    QPixmap pixmap(size);
    // A new pixmap has undefined contents, and the rounded box leaves its corners and a one-pixel
    // edge uncovered.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1), 6, 6);
    drawLabel(painter, QRectF(size.width() * 0.12, size.height() * 0.22, size.width() * 0.76, size.height() * 0.56));
    return pixmap;
}

bool ShowVendorLogo(QFrame* panel, QLabel* image, QLabel* text, const QPoint& at) {
    constexpr int kPanelWidth = 154, kPanelHeight = 122;
    const TScriptIni vendor(JoinPath(GetSetupDir(), "VENDOR.INF"));
    const std::string name = vendor.ReadString("INFO", "OEMLOGO", "");
    const std::string path = JoinPath(GetSetupDir(), NativeSeparators(name));
    QPixmap picture;
    // Every test comes before the first change to a widget, so a false result leaves the panel as
    // it was. The name must also stay inside the set-up folder.
    if (name.empty() || !StaysInFolder(NativeSeparators(name)) || !std::filesystem::is_regular_file(path) ||
        !picture.load(QString::fromStdString(path)))
        return false;
    panel->setGeometry(at.x(), at.y(), kPanelWidth, kPanelHeight);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->show();
    // The larger ratio wins so that both sides fit: 300 x 100 gives 2 and becomes 150 x 50. Small
    // pictures grow: 75 x 50 gives 0.5 and becomes 150 x 100.
    const double scale = std::max(picture.height() / 100.0, picture.width() / 150.0);
    const int width = static_cast<int>(std::lround(picture.width() / scale));
    const int height = static_cast<int>(std::lround(picture.height() / scale));
    // A picture 100 high starts at (122 - 100 - 19) / 2 = 1 and ends at 101, above the text line
    // at 105.
    image->setGeometry((kPanelWidth - width - 4) / 2, (kPanelHeight - height - 19) / 2, width, height);
    image->setScaledContents(true);
    image->setCursor(Qt::PointingHandCursor);
    image->setPixmap(picture);
    image->show();
    text->setGeometry(5, 105, kPanelWidth - 10, 14);
    text->setAlignment(Qt::AlignHCenter);
    text->setText(QString::fromStdString(vendor.ReadString("INFO", "OEMHTTP", "")));
    text->show();
    return true;
}
