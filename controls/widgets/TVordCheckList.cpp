/*
 * Shows an array of check records without copying them: each entry has an empty string and a
 * pointer to its record. The delegate passes painting to PaintItem, which looks the record up by
 * row and draws its present state. A click on the box or a space reaches ToggleItem, which changes
 * the record and repaints through Update. Records given before SetupWindow are only remembered,
 * and SetupWindow makes the entries for them.
 */
#include "TVordCheckList.h"

#include "owner_draw.h"

#include "platform/TColor.h"
#include "platform/codepage.h"
#include "platform/window_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Under this role an entry keeps its record's address as a void pointer; AddEntries writes it and
// GetItemAtIndex must read it back as the same type.
constexpr int kRecordRole = Qt::UserRole + 1;
// Clicks left of this x toggle: the check box's width and its margin.
constexpr int kBoxEdge = 15;
constexpr size_t kTextLimit = 255;

using namespace platform;
constexpr uint32_t kOwnStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                               LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT;

QColor rgb(const TColor& colour) { return QColor(colour.Red(), colour.Green(), colour.Blue()); }

// Hands every entry's painting to the list, at the height of one line of its font.
class CheckListDelegate : public QStyledItemDelegate {
public:
    // As the delegate's QObject parent the list also deletes it; setItemDelegate does not take
    // ownership.
    explicit CheckListDelegate(TVordCheckList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        list_->PaintItem(*painter, option.rect, index.row(), option.state & QStyle::State_HasFocus,
                         option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {list_->viewport()->width(), list_->fontMetrics().height()};
    }

private:
    TVordCheckList* list_;
};

}  // namespace

TVordCheckList::TVordCheckList(TWindow* parent, int id, int x, int y, int w, int h, TCheckListItem* items, int count,
                               TModule*)
    : TListBox(parent, id, x, y, w, h, kOwnStyle), items_(items), count_(count) {
    setItemDelegate(new CheckListDelegate(this));
}

TVordCheckList::TVordCheckList(TWindow* parent, int id, TCheckListItem* items, int count, TModule*)
    : TListBox(parent, id), items_(items), count_(count) {
    setItemDelegate(new CheckListDelegate(this));
}

void TVordCheckList::SetupWindow() {
    TListBox::SetupWindow();
    setUp_ = true;
    AddEntries();
}

void TVordCheckList::AddEntries() {
    ClearList();
    for (int i = 0; i < count_; ++i) {
        const int row = AddString("");
        item(row)->setData(kRecordRole, QVariant::fromValue(static_cast<void*>(items_ + i)));
    }
}

void TVordCheckList::SetItems(TCheckListItem* items, int count) {
    items_ = items;
    // A null array counts as empty whatever count came with it, so AddEntries never computes
    // addresses from null.
    count_ = items ? count : 0;
    if (setUp_) AddEntries();
}

TCheckListItem* TVordCheckList::GetItemAtIndex(int index) const {
    // A negative index, such as LB_ERR, is stopped here; past the end item() itself gives null.
    const QListWidgetItem* entry = index >= 0 ? item(index) : nullptr;
    return entry ? static_cast<TCheckListItem*>(entry->data(kRecordRole).value<void*>()) : nullptr;
}

void TVordCheckList::PaintItem(QPainter& painter, const QRect& item, int index, bool focus, bool selected) {
    const TCheckListItem* record = GetItemAtIndex(index);
    if (!record) return;
    // QRect's right() and bottom() name the last pixel inside, so one is added to get edges: an
    // entry 200 wide from 0 has right() 199 and the edge 200.
    const int left = item.left(), top = item.top(), right = item.right() + 1, bottom = item.bottom() + 1;
    painter.fillRect(item, rgb(TColor::SysWindow));

    const QRect box = EdgeRect(left + 1, top + 1, left + 15, bottom - 1);
    painter.setPen(rgb(TColor::Black));
    painter.setBrush(rgb(TColor::SysWindow));
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and height,
    // hence the smaller rectangle.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (record->GetState() == TCheckListItem::Indeterminate)
        painter.fillRect(box.adjusted(1, 1, -1, -1), rgb(TColor::SysBtnFace));
    // An indeterminate entry passes this test too, so it gets the cross on top of its grey
    // filling.
    if (record->GetState() != TCheckListItem::Unchecked) {
        const int bl = box.left(), bt = box.top(), br = box.right() + 1, bb = box.bottom() + 1;
        DrawLineTo(painter, {bl + 2, bt + 2}, {br - 2, bb - 2});
        DrawLineTo(painter, {bl + 2, bb - 3}, {br - 2, bt + 1});
    }

    // For an entry from 0 to 200 the box ends at 15, the text starts at 17 and the second column
    // at (200 - 17) / 2 = 91.
    const QRect text = EdgeRect(box.right() + 1 + 2, top, right, bottom);
    // The second column starts half the text width in, counted from the client area's left.
    const QRect second = EdgeRect((text.right() + 1 - text.left()) / 2, top, right, bottom);
    // The limit counts bytes before conversion, and the tab and the second column's text fall
    // under it.
    const QString whole = platform::AnsiToUnicode(std::string_view(record->GetText()).substr(0, kTextLimit));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter.setPen(rgb(TColor::SysWindowText));
    painter.setFont(font());
    // Only the first tab splits the text; later ones stay in the second column's part.
    if (const qsizetype tab = whole.indexOf(u'\t'); tab >= 0) {
        painter.drawText(text, flags, whole.left(tab));
        painter.drawText(second, flags, whole.mid(tab + 1));
    } else {
        painter.drawText(text, flags, whole);
    }
    if (focus) DrawFocusRect(painter, text);
    // Inverting comes last, so it covers the text and the focus frame, while the check box keeps
    // its colours.
    if (selected) InvertRect(painter, text);
}

void TVordCheckList::Update() {
    const int top = GetTopIndex(), selection = GetSelIndex();
    setUpdatesEnabled(false);
    viewport()->update();
    SetTopIndex(top);
    if (selection != LB_ERR) SetSelIndex(selection);
    // Turning updates on again makes Qt repaint the widget, so restoring the position and
    // selection shows as one change.
    setUpdatesEnabled(true);
}

void TVordCheckList::ToggleItem(int index) {
    if (TCheckListItem* record = GetItemAtIndex(index)) {
        record->Toggle();
        Update();
    }
}

void TVordCheckList::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so that a selection it changes is already in place when Update
    // saves and restores it.
    TListBox::mousePressEvent(event);
    // Below the last entry no entry is under the pointer, though the caret stays on one.
    const QModelIndex under = indexAt(event->position().toPoint());
    // The limit is a viewport position: x = 14 toggles, x = 15 does not.
    if (event->position().x() < kBoxEdge && under.isValid()) ToggleItem(under.row());
}

void TVordCheckList::keyPressEvent(QKeyEvent* event) {
    if (event->text() == u" ") ToggleItem(GetCaretIndex());
    TListBox::keyPressEvent(event);
}
