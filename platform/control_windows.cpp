/*
 * Turns a window class name and its style bits into a Qt widget, and later sets, reads and
 * classifies such widgets by their Qt type alone. CreateControlWindow picks a maker by class name,
 * and the maker picks the widget and its settings from the style. The text and dialog code
 * functions probe with qobject_cast, so the order of the probes matters wherever one Qt class
 * derives from another. LinkControls works on a finished list whose order carries meaning, and
 * reads styles through GetWindowStyle, so those must be in place before it is called.
 */
#include "control_windows.h"

#include "TDialogTemplate.h"
#include "codepage.h"
#include "nocase.h"
#include "window_ids.h"
#include "window_styles.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace platform {
namespace {

// The button kind is a number in the low bits of the style, not a set of flags, so it is masked
// out and compared whole. A kind without a case of its own becomes a push button.
QWidget* makeButton(uint32_t style, QWidget* parent) {
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: return new QCheckBox(parent);
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* box = new QCheckBox(parent);
            box->setTristate(true);
            return box;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto* radio = new QRadioButton(parent);
            // Qt would otherwise make the radio buttons of one parent exclude each other. Here
            // exclusion comes from the button groups of LinkControls, which can split one parent
            // into several groups.
            radio->setAutoExclusive(false);
            return radio;
        }
        case BS_GROUPBOX: {
            // A group box only frames its neighbours; clicks go through it.
            auto* group = new QGroupBox(parent);
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            return group;
        }
        default: {
            auto* button = new QPushButton(parent);
            // In a dialog, an auto-default button becomes the default one when it takes the focus.
            // With that off, the style alone decides here which button is the default.
            button->setAutoDefault(false);
            button->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return button;
        }
    }
}

// The kind selects one of three results: a filled or outlined rectangle, an etched line or box, or
// a text label. The two range tests rely on the SS_ values of each family being consecutive. Kinds
// outside both ranges end as labels.
QWidget* makeStatic(uint32_t style, QWidget* parent) {
    const uint32_t kind = style & SS_TYPEMASK;
    if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) {
        auto* frame = new QFrame(parent);
        // The three filled rectangles come before the three frames in the SS_ values, so one
        // comparison separates them: SS_GRAYRECT (5) is filled, SS_GRAYFRAME (8) gets a box.
        const bool filled = kind <= SS_WHITERECT;
        frame->setFrameShape(filled ? QFrame::NoFrame : QFrame::Box);
        if (filled) {
            // The frame has no shape of its own here, so its colour shows only because the
            // background is filled from the palette's Window colour.
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            const QColor colour = kind == SS_BLACKRECT ? Qt::black : kind == SS_GRAYRECT ? Qt::gray : Qt::white;
            palette.setColor(QPalette::Window, colour);
            frame->setPalette(palette);
        }
        return frame;
    }
    if (kind >= SS_ETCHEDHORZ && kind <= SS_ETCHEDFRAME) {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(kind == SS_ETCHEDHORZ   ? QFrame::HLine
                             : kind == SS_ETCHEDVERT ? QFrame::VLine
                                                     : QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        return frame;
    }
    auto* label = new QLabel(parent);
    // With Qt's automatic detection a caption that looks like markup would be drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE);
    const Qt::Alignment horizontal = kind == SS_CENTER  ? Qt::AlignHCenter
                                     : kind == SS_RIGHT ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    if (style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

// ES_MULTILINE decides the widget class, so the password and alignment bits are looked at for
// single-line edits only.
QWidget* makeEdit(uint32_t style, QWidget* parent) {
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(style & ES_READONLY);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    // The alignment is a two-bit number: 0 left, 1 centre, 2 right. A value of 3 falls through to
    // left.
    const uint32_t align = style & 3;
    edit->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    return edit;
}

}  // namespace

// Class names match without regard to case. The style only shapes the widget here; setting its
// text is left to SetControlText, and joining radio buttons and labels to LinkControls.
QWidget* CreateControlWindow(std::string_view className, uint32_t style, QWidget* parent) {
    if (platform::EqualNoCase(className, "Button")) return makeButton(style, parent);
    if (platform::EqualNoCase(className, "Static")) return makeStatic(style, parent);
    if (platform::EqualNoCase(className, "Edit")) return makeEdit(style, parent);
    if (platform::EqualNoCase(className, "Listbox")) {
        auto* list = new QListWidget(parent);
        if (style & LBS_SORT) list->setSortingEnabled(true);
        list->setSelectionMode(ListBoxSelectionMode(style));
        return list;
    }
    if (platform::EqualNoCase(className, "Scrollbar"))
        return new QScrollBar(style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, parent);
    if (platform::EqualNoCase(className, "Combobox")) {
        auto* combo = new QComboBox(parent);
        // Whether the box is editable also decides later whether SetControlText changes it.
        combo->setEditable((style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
        return combo;
    }
    if (platform::EqualNoCase(className, "SysTreeView32")) {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(style & TVS_LINESATROOT);
        return tree;
    }
    return nullptr;
}

// The extended bit is tested first, so a style with both bits gives ExtendedSelection.
QAbstractItemView::SelectionMode ListBoxSelectionMode(uint32_t style) {
    if (style & LBS_EXTENDEDSEL) return QAbstractItemView::ExtendedSelection;
    if (style & LBS_MULTIPLESEL) return QAbstractItemView::MultiSelection;
    return QAbstractItemView::SingleSelection;
}

// An ordinal other than zero wins over the name. The result is a view, so it must not outlive the
// characters it was taken from.
std::string_view ControlClassName(const TDialogItemTemplate& item) {
    return item.classOrdinal ? PredefinedClassName(item.classOrdinal) : std::string_view(item.className);
}

QString TemplateTitle(const TDialogItemTemplate& item) {
    if (item.titleIsOrdinal) return QStringLiteral("#%1").arg(item.titleOrdinal);
    return AnsiToUnicode(item.title);
}

// Check boxes, radio buttons and push buttons share the QAbstractButton branch. A null control, a
// widget of another type, or a combo box that is not editable is left as it is.
void SetControlText(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setEditText(text);
}

// Probes in the same order as SetControlText, with one difference: a combo box that is not
// editable still answers with its current item.
QString GetControlText(const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control)) return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return {};
}

// The specific button types must be asked before QAbstractButton, from which they derive;
// otherwise a radio or push button would answer with the bare DLGC_BUTTON.
unsigned GetDlgCode(const QWidget* control) {
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
        qobject_cast<const QAbstractSpinBox*>(control))
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractItemView*>(control))
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    if (qobject_cast<const QRadioButton*>(control)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (auto* push = qobject_cast<const QPushButton*>(control))
        return DLGC_BUTTON | (push->isDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QGroupBox*>(control)) return DLGC_BUTTON;
    // Qt's scroll areas derive from QFrame too, so they are kept out here and end with 0 unless an
    // earlier test took them.
    if (qobject_cast<const QFrame*>(control) && !qobject_cast<const QAbstractScrollArea*>(control)) return DLGC_STATIC;
    if (qobject_cast<const QScrollBar*>(control)) return DLGC_WANTARROWS;
    return 0;
}

// One pass carries two things along: the open radio group and the last label still looking for a
// control.
void LinkControls(const std::vector<QWidget*>& controls) {
    QButtonGroup* group = nullptr;
    QLabel* waiting = nullptr;
    for (QWidget* control : controls) {
        // The group ends before the control itself is looked at, so a radio button with WS_GROUP
        // opens the next one. Buttons A (WS_GROUP), B, C (WS_GROUP), D give the groups A, B and C,
        // D.
        if (GetWindowStyle(control) & WS_GROUP) group = nullptr;
        if (auto* radio = qobject_cast<QRadioButton*>(control);
            radio && (GetWindowStyle(control) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            // The group is made only when a radio button needs it, and the parent widget owns it.
            // Plain BS_RADIOBUTTON buttons stay out of it.
            if (!group) group = new QButtonGroup(control->parentWidget());
            group->addButton(radio);
        }
        // Tested before the label below is remembered, so a label cannot become its own buddy. A
        // label waits past controls that take no focus, and a second label met meanwhile replaces
        // it.
        if (waiting && control->focusPolicy() != Qt::NoFocus) {
            waiting->setBuddy(control);
            waiting = nullptr;
        }
        if (auto* label = qobject_cast<QLabel*>(control); label && !(GetWindowStyle(control) & SS_NOPREFIX))
            waiting = label;
    }
}

}  // namespace platform
