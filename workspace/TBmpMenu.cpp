#include "TBmpMenu.h"

#include "drawing.h"

#include "services/application_module.h"
#include "platform/TDC.h"
#include "platform/TModule.h"
#include "platform/codepage.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstddef>

namespace {

// The grey of a command bitmap's ground, which takes the colour behind it.
constexpr QRgb kBitmapGround = qRgb(192, 192, 192);
// The check mark: seven columns three dots high, each column's first row.
constexpr int kCheckColumnTops[] = {2, 3, 4, 3, 2, 1, 0};

// Unicode, as the entry has it: a file's name in the Window menu or among the recent
// files may hold any character.
QString entryText(const QAction& action) { return action.text().left(qsizetype(TBmpMenu::MaxText)); }

// Where a text splits into label and accelerator: the first tab, else the first backspace; -1 for none.
qsizetype acceleratorSplit(const QString& text) {
    const qsizetype tab = text.indexOf('\t');
    return tab >= 0 ? tab : text.indexOf('\b');
}

void setDot(TDC& dc, int x, int y, TColor color) { FillColorRect(dc, x, y, 1, 1, color); }

}  // namespace

TBmpMenu::TBmpMenu(const TModule* module) : Module(module ? module : &ApplicationModule()) {}

TBmpMenu::~TBmpMenu() = default;

const TBmpMenuItem* TBmpMenu::Find(const QAction* action) const {
    for (const auto& item : Items)
        if (item->Action == action) return item.get();
    return nullptr;
}

QImage TBmpMenu::GetImage(int commandId) const {
    for (const TBmpMenuImageItem& entry : ImagesByCommand)
        if (entry.Id == commandId) return Images[static_cast<size_t>(entry.Image)];
    return {};
}

void TBmpMenu::ConvertMenu(QWidget* menu) {
    Purge();
    if (menu) Convert(menu, 1);
}

void TBmpMenu::Purge() {
    for (size_t i = Items.size(); i-- > 0;) {
        const TBmpMenuItem& item = *Items[i];
        bool stale = !item.Menu || !item.Action || !item.Menu->actions().contains(item.Action.data());
        if (!stale) {
            const bool popup = item.Action->menu() != nullptr;
            stale = item.Id < 0 ? !popup : popup || item.Action->data().toInt() != item.Id;
        }
        if (stale) Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TBmpMenu::Convert(QWidget* menu, int level) {
    const QList<QAction*> actions = menu->actions();
    for (qsizetype position = actions.size(); position-- > 0;) {
        QAction* action = actions[position];
        if (QMenu* popup = action->menu()) {
            Convert(popup, level + 1);
            if (const QString text = entryText(*action); !text.isEmpty())
                FindOrMake(menu, action, level == 1 ? TitleKind : PopupKind, static_cast<int>(position), text);
            continue;
        }
        const int id = action->data().toInt();
        if (action->isSeparator() || id <= 0) continue;
        const QString text = entryText(*action);
        if (text.isEmpty()) continue;
        LoadImage(id);
        FindOrMake(menu, action, id, static_cast<int>(position), text);
    }
}

TBmpMenuItem& TBmpMenu::FindOrMake(QWidget* menu, QAction* action, int id, int position, const QString& text) {
    int image = id < 0 ? id : -1;
    for (const TBmpMenuImageItem& entry : ImagesByCommand)
        if (id > 0 && entry.Id == id) image = entry.Image;
    for (auto& item : Items)
        if (item->Menu == menu && item->Action == action) {
            item->Id = id;
            item->Position = position;
            item->Text = text;
            item->Image = image;
            return *item;
        }
    Items.push_back(std::make_unique<TBmpMenuItem>(TBmpMenuItem{menu, action, image, id, position, text}));
    return *Items.back();
}

int TBmpMenu::LoadImage(int commandId) {
    for (const TBmpMenuImageItem& entry : ImagesByCommand)
        if (entry.Id == commandId) return entry.Image;
    const QPixmap bitmap = Module->LoadBitmap(commandId);
    if (bitmap.isNull()) return -1;
    QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == kBitmapGround) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    Images.push_back(CelOf(image));
    const int index = static_cast<int>(Images.size()) - 1;
    ImagesByCommand.push_back({index, static_cast<uint16_t>(commandId)});
    return index;
}

QImage TBmpMenu::CelOf(const QImage& bitmap) {
    if (bitmap.width() == CelWidth && bitmap.height() == CelHeight) return bitmap;
    int width = bitmap.width();
    if (width >= 2 * bitmap.height()) width /= 2;
    // Parts outside a small bitmap stay clear, so that it sits in the middle of the cel.
    return bitmap.copy((width - CelWidth) / 2, (bitmap.height() - CelHeight) / 2, CelWidth, CelHeight);
}

QSize TBmpMenu::MeasureBmpMenuItem(const TBmpMenuItem& item, const QFont& font, int menuHeight) const {
    if (item.Text.isEmpty()) return QSize(100, CelHeight + 3);
    const QFontMetrics metrics(font);
    const QString& text = item.Text;
    if (item.Id == TitleKind) return metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    const int height = std::max(menuHeight, CelHeight + 3);
    const int extent = metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, text).width();
    const int average = extent / static_cast<int>(text.size());
    return QSize(height + extent + 2 + 2 * average, height);
}

void TBmpMenu::DrawBmpMenuItem(QPainter& painter, const QRect& rect, const TBmpMenuItem& item,
                               const TItemState& state, const QPalette& colors, const QFont& font) const {
    const TColor menu = ToTColor(colors.color(QPalette::Window));
    const TColor highlight = ToTColor(colors.color(QPalette::Light));
    const TColor shadow = ToTColor(colors.color(QPalette::Dark));
    // The checked pattern dithers the highlight with the face; a palette whose face is
    // nearly white would hide it, so its darker middle tone stands for the face here.
    const TColor face = ToTColor(colors.color(QPalette::Mid));
    const TColor selection = ToTColor(colors.color(QPalette::Highlight));
    QColor textColor = colors.color(QPalette::WindowText);
    const QColor grayText = colors.color(QPalette::Disabled, QPalette::WindowText);

    QImage canvas(rect.size(), QImage::Format_RGB32);
    canvas.fill(colors.color(QPalette::Window));
    const TRect whole(0, 0, rect.width(), rect.height());
    const TRect square(0, 0, rect.height(), rect.height());
    TRect text = whole;
    QFont itemFont = font;
    if (state.Default) itemFont.setWeight(QFont::Bold);
    const QString& label = item.Text;
    const int mnemonic = Qt::TextShowMnemonic | Qt::TextSingleLine;
    auto drawText = [&](const TRect& r, int flags, const QString& s, const QColor& color) {
        QPainter ink(&canvas);
        ink.setFont(itemFont);
        ink.setPen(color);
        ink.drawText(QRect(r.left, r.top, r.Width(), r.Height()), flags, s);
    };

    if (item.Id == TitleKind) {
        const bool open = state.Selected && state.Enabled;
        if (open) text = TRect(text.left + 2, text.top + 1, text.right + 2, text.bottom + 1);
        {
            TDC dc(canvas);
            FillColorRect(dc, text.left, text.top, text.Width(), text.Height(), menu);
        }
        const int flags = Qt::AlignCenter | mnemonic;
        if (state.Enabled) {
            drawText(text, flags, label, textColor);
        } else {
            drawText(TRect(text.left + 1, text.top + 1, text.right + 1, text.bottom + 1), flags, label,
                     colors.color(QPalette::Light));
            drawText(text, flags, label, grayText);
        }
        if (open) {
            TDC dc(canvas);
            Draw3DFrame(dc, whole, shadow, highlight);
        }
        painter.drawImage(rect.topLeft(), canvas);
        return;
    }

    const QImage image = item.Image >= 0 ? Images[static_cast<size_t>(item.Image)] : QImage();
    const bool hasImage = !image.isNull();
    text.left = square.right + 1;
    const int dx = (square.Width() - CelWidth) / 2, dy = (square.Height() - CelHeight) / 2;
    const TRect inner(square.left + 1, square.top + 1, square.right - 1, square.bottom - 1);
    {
        TDC dc(canvas);
        auto fill = [&](const TRect& r, TColor color) { FillColorRect(dc, r.left, r.top, r.Width(), r.Height(), color); };
        if (state.Selected) {
            if (hasImage || state.Checked) {
                fill(text, selection);
                if (state.Checked) fill(square, menu);
            } else {
                fill(whole, selection);
            }
            textColor = colors.color(QPalette::HighlightedText);
        } else if (hasImage || state.Checked) {
            fill(text, menu);
            if (state.Checked && state.Enabled) FillHatched(dc, inner, highlight, face);
        }
    }
    if (hasImage) {
        {
            // A checked command's image is pressed in: up and left by one.
            const int shift = state.Checked && !state.Selected ? -1 : 0;
            QPainter cel(&canvas);
            cel.drawImage(square.left + dx + shift, square.top + dy + shift, image);
        }
        TDC dc(canvas);
        if (state.Checked)
            Draw3DFrame(dc, square, shadow, highlight);
        else if (state.Selected && state.Enabled)
            Draw3DFrame(dc, square, highlight, shadow);
        else
            Draw3DFrame(dc, square, menu, menu);
        if (!state.Enabled)
            PaintDisabled(dc, TRect(square.left + dx, square.top + dy, square.left + dx + CelWidth,
                                    square.top + dy + CelHeight),
                          menu, highlight, shadow);
    } else if (state.Checked) {
        const int x = inner.left + dx + 4, y = inner.top + dy + 4;
        const TColor mark = state.Enabled ? ToTColor(colors.color(QPalette::WindowText)) : shadow;
        {
            TDC dc(canvas);
            Draw3DFrame(dc, inner, shadow, highlight);
            if (!state.Radio) {
                for (int column = 0; column < 7; ++column)
                    FillColorRect(dc, x + column, y + kCheckColumnTops[column], 1, 3, mark);
                if (!state.Enabled)
                    for (int dot = 0; dot < 5; ++dot) setDot(dc, x + 2 + dot, y + 7 - dot, highlight);
            }
        }
        if (state.Radio) {
            QPainter bullet(&canvas);
            if (!state.Enabled) {
                bullet.setPen(colors.color(QPalette::Light));
                bullet.setBrush(colors.color(QPalette::Light));
                bullet.drawEllipse(QRect(x, y, 7, 7));
            }
            const QColor markColor = state.Enabled ? colors.color(QPalette::WindowText) : colors.color(QPalette::Dark);
            bullet.setPen(markColor);
            bullet.setBrush(markColor);
            bullet.drawEllipse(QRect(x, y, 6, 6));
        }
    }

    const QFontMetrics metrics(itemFont);
    text.top += (text.Height() - metrics.height()) / 2;
    text.left += 2;
    text.right -= 15;
    const qsizetype split = acceleratorSplit(item.Text);
    auto drawLabel = [&](const TRect& r, const QColor& color) {
        if (split < 0) {
            drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | mnemonic, label, color);
            return;
        }
        drawText(r, Qt::AlignLeft | Qt::AlignTop | mnemonic, label.left(split), color);
        drawText(r, Qt::AlignRight | Qt::AlignTop | mnemonic, label.mid(split + 1), color);
    };
    if (!state.Enabled && !state.Selected) {
        drawLabel(TRect(text.left + 1, text.top + 1, text.right - 1, text.bottom - 1), colors.color(QPalette::Light));
        textColor = grayText;
    } else if (!state.Enabled) {
        textColor = colors.color(QPalette::Window);
    }
    drawLabel(text, textColor);
    painter.drawImage(rect.topLeft(), canvas);
}

int TBmpMenu::MenuChar(QChar key, const QMenu& menu) const {
    const QChar typed = key.toLower();
    const QList<QAction*> actions = menu.actions();
    for (qsizetype position = actions.size(); position-- > 0;) {
        const TBmpMenuItem* item = Find(actions[position]);
        if (!item || item->Id == 0) continue;
        const QString text = item->Text.toLower();
        const qsizetype amp = text.indexOf('&');
        if (amp >= 0 && amp + 1 < text.size() && text[amp + 1] == typed) return static_cast<int>(position);
    }
    return -1;
}

std::string TBmpMenu::GetHintText(int commandId, size_t size) const {
    if (size == 0) return {};
    auto found = std::find_if(Items.begin(), Items.end(), [&](const auto& item) { return item->Id == commandId; });
    if (found == Items.end()) return {};
    QString text = (*found)->Text;
    const bool cut = size_t(text.size()) > size - 1;
    if (cut) text.truncate(qsizetype(size - 1));
    QString accelerator;
    if (const qsizetype split = acceleratorSplit(text); split >= 0) {
        if (AcceleratorsInHints && !cut) accelerator = text.mid(split + 1);
        text.truncate(split);
    }
    while (text.endsWith('.')) text.chop(1);
    if (const qsizetype amp = text.indexOf('&'); amp >= 0) text.remove(amp, 1);
    if (AcceleratorsInHints && !cut && !accelerator.isEmpty() && size_t(text.size() + accelerator.size()) + 3 < size)
        text += " (" + accelerator + ")";
    return platform::UnicodeToAnsi(text);
}
