/*
 * Draws a wizard page's header from the ids last given to SetControls. The picture is loaded there
 * once, while the texts are looked up through LoadText at each paint. paintEvent scales its grid
 * positions to the button's present size and has WrapSubtitle break the subtitle before drawing
 * line by line.
 */
#include "TWizTopButton.h"

#include "platform/TDialog.h"
#include "platform/TModule.h"
#include "platform/codepage.h"
#include "platform/screen_font.h"

#include <QFontMetrics>
#include <QPainter>

TWizTopButton::TWizTopButton(TWindow* parent, int id, const TModule* module, const TModule* bitmapModule)
    : TButton(parent, id), StringModule(module), BitmapModule(bitmapModule) {
    // A click on the header must not take the keyboard focus from the page's controls.
    setFocusPolicy(Qt::NoFocus);
}

void TWizTopButton::SetControls(const tagWIZTOP_CONTROL* controls) {
    // The fields are copied, so the caller's structure may be a local one.
    TitleId = controls->titleId;
    SubtitleId = controls->subtitleId;
    Flag = controls->flag;
    BitmapId = controls->bitmapId;
    const TModule* pictures = BitmapModule ? BitmapModule : StringModule;
    Picture = pictures ? pictures->LoadBitmap(BitmapId) : QPixmap();
    update();
}

QString TWizTopButton::LoadText(int id) const {
    const std::string* text = StringModule ? StringModule->GetString(id) : nullptr;
    return text ? platform::AnsiToUnicode(*text) : QStringLiteral("Unknown string %1.").arg(id);
}

std::vector<QString> TWizTopButton::WrapSubtitle(const QString& text, int limit, const QFontMetrics& metrics) {
    std::vector<QString> lines;
    QString rest = text;
    while (rest.size() > 1 && metrics.horizontalAdvance(rest) > limit) {
        // Estimate how many characters fit, then step back to a blank that lets them fit.
        const qsizetype width = metrics.horizontalAdvance(rest);
        // For 100 characters 400 pixels wide and a limit of 200 the guess is 100 * 200 / 400 = 50.
        // Keeping it at most size - 1 makes rest[cut] a valid index.
        qsizetype cut = std::min<qsizetype>(rest.size() - 1, rest.size() * limit / std::max<qsizetype>(width, 1));
        while (cut > 0 && rest[cut] != ' ') --cut;
        while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > limit) {
            --cut;
            while (cut > 0 && rest[cut] != ' ') --cut;
        }
        if (cut > 0) {
            lines.push_back(rest.left(cut));
            // The blank at the break is dropped: it ends no line and starts none.
            rest = rest.mid(cut + 1);
            continue;
        }
        // No blank to break at: the word is cut after its last character that fits.
        qsizetype fit = 1;
        while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= limit) ++fit;
        // At least one character is taken even if it is wider than the limit, so the rest shrinks
        // at each round and the loop ends.
        lines.push_back(rest.left(fit));
        rest = rest.mid(fit);
    }
    // The remainder is added even when empty, so the result has at least one line.
    lines.push_back(rest);
    return lines;
}

void TWizTopButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // On a button 990 pixels wide sx is 2, and grid position 40 becomes pixel 80.
    const double sx = static_cast<double>(width()) / GridWidth, sy = static_cast<double>(height()) / GridHeight;
    auto gx = [sx](int units) { return static_cast<int>(units * sx); };
    auto gy = [sy](int units) { return static_cast<int>(units * sy); };
    painter.fillRect(rect(), Qt::white);
    // A QRect made from two points includes both, hence the - 1: at scale 1 the picture covers
    // columns 440 to 489.
    if (!Picture.isNull()) painter.drawPixmap(QRect(QPoint(gx(440), gy(5)), QPoint(gx(490) - 1, gy(55) - 1)), Picture);
    if (TitleId == 0 || SubtitleId == 0) return;
    auto* dialog = qobject_cast<TDialog*>(parentWidget());
    const int baseHeight = dialog ? dialog->BaseUnits().height() : fontMetrics().height();
    // The division is done in whole numbers: a base height of 13 gives 143 / 16 = 8, so -8.
    const int fontHeight = -(11 * baseHeight / 16);
    const QFont normal = platform::ScreenFont("MS Sans Serif", fontHeight, 400);
    const QFont bold = platform::ScreenFont("MS Sans Serif", fontHeight, 700);
    painter.setPen(Qt::black);
    painter.setFont(normal);
    const QFontMetrics metrics(normal);
    const std::vector<QString> lines = WrapSubtitle(LoadText(SubtitleId), width() - 100, metrics);
    // A wrapped subtitle starts higher; each further line one text height and a pixel lower.
    int y = lines.size() > 1 ? gy(26) : gy(30);
    for (const QString& line : lines) {
        // drawText wants the baseline, so the ascent is added to the line's top.
        painter.drawText(gx(40), y + metrics.ascent(), line);
        y += metrics.height() + 1;
    }
    painter.setFont(bold);
    painter.drawText(gx(20), gy(10) + QFontMetrics(bold).ascent(), LoadText(TitleId));
}
