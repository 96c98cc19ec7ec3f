#include "TODCombo.h"

#include "services/application_module.h"
#include "platform/TModule.h"
#include "platform/codepage.h"
#include "platform/window_styles.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kItemDataRole = Qt::UserRole;
constexpr int kTextGap = 4;  // between the icon column and the text

// Where an entry's text starts, from the entry's left edge: after the icon column
// (one dot and a cel for the font names, two dots for the plain lists) and the gap.
int TextLeft(int kind) { return (kind == TODCombo::FontNames ? TODCombo::CelSize : 2) + kTextGap; }

QPixmap* sharedCels = nullptr;

// Draws an entry as the bars' lists show them: the window colour everywhere, the
// icon of its font type, and the text, highlighted only behind the text.
class TODItemDelegate : public QStyledItemDelegate {
public:
    TODItemDelegate(const TODCombo& combo, QObject* parent) : QStyledItemDelegate(parent), Combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect item = option.rect;
        const QPalette& palette = option.palette;
        painter->fillRect(item, palette.color(QPalette::Base));
        if (!index.isValid()) return;
        if (Combo.GetKind() == TODCombo::FontNames) {
            const int cel = TODCombo::CelOfItemValue(index.data(kItemDataRole).toUInt());
            if (cel >= 0)
                painter->drawPixmap(QPoint(item.left() + 1, item.top()), TODCombo::SharedCels(),
                                    QRect(cel * TODCombo::CelSize, 0, TODCombo::CelSize, TODCombo::CelSize));
        }
        QRect text = item;
        text.setLeft(item.left() + TextLeft(Combo.GetKind()));
        const QString label = index.data(Qt::DisplayRole).toString();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        if (selected) {
            QRect back = painter->fontMetrics().boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter, label);
            back.setTop(text.top());
            back.setBottom(text.bottom());
            painter->fillRect(back, palette.color(QPalette::Highlight));
            painter->setPen(palette.color(QPalette::HighlightedText));
        } else {
            painter->setPen(palette.color(QPalette::Text));
        }
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
        painter->restore();
        if (option.state & QStyle::State_HasFocus) {
            painter->save();
            painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(text.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    const TODCombo& Combo;
};

}  // namespace

TODCombo::TODCombo(QWidget* parent, int id, int x, int y, int w, int h, int kind, uint32_t style, int textLimit)
    : TComboBox(parent, id, QRect(x, y, w, h)), Kind(kind), Style(style) {
    setEditable((style & platform::CBS_TYPEMASK) != platform::CBS_DROPDOWNLIST);
    if (lineEdit() && textLimit > 0) lineEdit()->setMaxLength(textLimit);
    setMaxVisibleItems(qMax(1, h / 16));
    setItemDelegate(new TODItemDelegate(*this, this));
    setFocusPolicy(Qt::StrongFocus);
    if (kind == FontNames) SharedCels();
}

int TODCombo::AddString(const std::string& text) {
    const QString entry = platform::AnsiToUnicode(text);
    int index = count();
    if (Style & platform::CBS_SORT) {
        index = 0;
        while (index < count() && itemText(index).compare(entry, Qt::CaseInsensitive) <= 0) ++index;
    }
    insertItem(index, entry, 0u);
    return index;
}

int TODCombo::FindExact(const std::string& text) const {
    return findText(platform::AnsiToUnicode(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TODCombo::showPopup() {
    // The entries draw their text after the icon column, which the box's own measure
    // of its entries leaves out: a long face would be cut at the list's edge.
    QAbstractItemView* list = view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int needed =
        TextLeft(Kind) + widest + kTextGap + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth();
    list->setMinimumWidth(std::min(needed, screen()->availableGeometry().width()));
    TComboBox::showPopup();
}

void TODCombo::ShowDropDown(bool show) {
    if (show)
        showPopup();
    else
        hidePopup();
}

int TODCombo::CelOfItemValue(uint32_t value) {
    const uint32_t type = value >> 16;
    if (type & 4) return 1;
    if (type & 2) return 0;
    return -1;
}

const QPixmap& TODCombo::SharedCels() {
    if (!sharedCels) sharedCels = new QPixmap(ApplicationModule().LoadBitmap(CelBitmapId));
    return *sharedCels;
}

void TODCombo::wheelEvent(QWheelEvent* event) { event->accept(); }
