#include "TODCombo.h"

#include "services/application_module.h"
#include "platform/TModule.h"
#include "platform/codepage.h"
#include "platform/window_styles.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

constexpr int kItemDataRole = Qt::UserRole;
constexpr int kTextGap = 4;  // between the icon column and the text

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
        QRect icon(item.left() + 1, item.top() + 1, 1, item.height() - 2);
        if (Combo.GetKind() == TODCombo::FontNames) {
            icon = QRect(item.left() + 1, item.top(), TODCombo::CelSize - 1, item.height() - 1);
            const int cel = TODCombo::CelOfItemValue(index.data(kItemDataRole).toUInt());
            if (cel >= 0)
                painter->drawPixmap(icon.topLeft(), TODCombo::SharedCels(),
                                    QRect(cel * TODCombo::CelSize, 0, TODCombo::CelSize, TODCombo::CelSize));
        }
        QRect text = item;
        text.setLeft(icon.right() + 1 + kTextGap);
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
