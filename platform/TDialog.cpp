/*
 * Turns a resource template into a live Qt dialog and runs it. Create finds the template, makes or
 * adopts a window for each item, then lets EvInitDialog run SetupWindow, which checks the control
 * objects and fills them from their fields. While the dialog runs, Qt signals, focus changes and
 * keys become (id, code) pairs that EvCommand looks up in one handler table. CloseWindow checks,
 * reads the fields back and ends through Destroy; cancelling goes to Destroy directly and leaves
 * the fields alone.
 */
#include "TDialog.h"

#include "TModule.h"
#include "TXOwl.h"
#include "codepage.h"
#include "control_windows.h"
#include "dialog_units.h"
#include "message_service.h"
#include "trace.h"
#include "window_ids.h"
#include "window_styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The text id of the framework's failures to make a window.
constexpr int kSetupFailed = 10001;
constexpr char kNotifiesProperty[] = "vordNotifies";

// One driver for the whole process. Execute calls it only while platform::IsUnattended() holds.
TDialog::TestDriver testDriver;

}  // namespace

// These two entries go into the table first, so whatever a derived constructor registers for the
// same ids is found before them. The lambdas call virtual methods, so overriding CmOk or CmCancel
// is enough to change the answer.
TDialog::TDialog(TWindow* parent, TResId resId, const TModule* module)
    : QDialog(parent), resId_(std::move(resId)), module_(module), defaultId_(platform::IDOK) {
    if (module_) TModule::SetWindowModule(this, module_);
    OnCommand(platform::IDOK, [this] { CmOk(); });
    OnCommand(platform::IDCANCEL, [this] { CmCancel(); });
}

TDialog::~TDialog() = default;

const TModule* TDialog::GetModule() const {
    // The parent is asked afresh on each call; nothing found there is stored in module_.
    return module_ ? module_ : TModule::GetWindowModule(parentWidget());
}

void TDialog::SetModule(const TModule* module) {
    module_ = module;
    TModule::SetWindowModule(this, module);
}

void TDialog::SetTestDriver(TestDriver driver) { testDriver = std::move(driver); }

// A second call returns at once. created_ is set only when each item has its window, so a throw
// before that leaves it false.
void TDialog::Create() {
    if (created_) return;
    const TModule* module = GetModule();
    std::string why;
    const TDialogTemplate* own = module ? module->FindTemplate(resId_, &why) : nullptr;
    if (!own) throw TXOwl(kSetupFailed, module ? why : "no module holds template " + resId_.Key());
    setWindowTitle(platform::AnsiToUnicode(own->caption));
    // The font has to be in place before BaseUnits measures it, because the dialog's size and each
    // control's rectangle are converted with that result.
    if (own->style & platform::DS_SETFONT)
        setFont(QFont(QString::fromStdString(own->faceName), own->pointSize));
    const QSize base = BaseUnits();
    resize(platform::MapDialogRect(QRect(0, 0, own->cx, own->cy), base).size());
    PlaceOwnControls();
    std::vector<QWidget*> made;
    QWidget* previous = nullptr;
    for (const TDialogItemTemplate& item : own->items) {
        const QRect rect = platform::MapDialogRect(QRect(item.x, item.y, item.cx, item.cy), base);
        QWidget* control = MakeControl(item, rect, item.style, item.exStyle);
        if (!control)
            throw TXOwl(kSetupFailed, "control " + std::to_string(item.id) + " of template " + own->key +
                                          ": no window of class " + std::string(platform::ControlClassName(item)));
        // The low style bits mean a button type only for buttons, hence the class check as well.
        // If several items carry the default style, the last one wins.
        if ((item.style & platform::BS_TYPEMASK) == platform::BS_DEFPUSHBUTTON &&
            platform::ControlClassName(item) == "Button")
            defaultId_ = item.id;
        // Tab order is chained in pairs and follows the template: items A, B, C give A to B, then
        // B to C.
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
        made.push_back(control);
    }
    platform::LinkControls(made);
    // Set before EvInitDialog, so setup code in a derived class already sees IsCreated() as true.
    created_ = true;
    if (EvInitDialog()) {
        // Masking both bits and comparing with WS_TABSTOP alone asks for a tab stop that is not
        // disabled. The style is read back from the window, so a change recorded during setup
        // counts. When EvInitDialog returns false the focus stays where it was put.
        for (QWidget* control : made)
            if ((platform::GetWindowStyle(control) & (platform::WS_TABSTOP | platform::WS_DISABLED)) ==
                platform::WS_TABSTOP) {
                control->setFocus();
                break;
            }
    }
}

// Controls with places of their own have no template item to claim them. Marking them placed here
// is what lets them pass the check in SetupWindow.
void TDialog::PlaceOwnControls() {
    for (Binding& binding : controls_) {
        if (!binding.widget || binding.control->FromTemplate()) continue;
        binding.placed = true;
        ConnectNotifications(binding.widget);
    }
}

// Takes the first control object of this id that is not yet placed, so two items sharing an id are
// given to two objects in the order they were made. When none is left a plain window is created.
QWidget* TDialog::MakeControl(const TDialogItemTemplate& item, const QRect& rect, uint32_t style, uint32_t exStyle) {
    QWidget* control = nullptr;
    for (Binding& binding : controls_)
        if (binding.widget && binding.control->FromTemplate() && !binding.placed &&
            binding.control->GetId() == item.id) {
            binding.placed = true;
            control = binding.widget;
            break;
        }
    if (!control) control = platform::CreateControlWindow(platform::ControlClassName(item), style, this);
    if (!control) return nullptr;
    // A combo box's height in a template includes its dropped-down list.
    if (qobject_cast<QComboBox*>(control))
        control->setGeometry(QRect(rect.topLeft(), QSize(rect.width(), control->sizeHint().height())));
    else
        control->setGeometry(rect);
    platform::SetWindowId(control, item.id);
    platform::SetWindowStyle(control, style);
    platform::SetWindowExStyle(control, exStyle);
    platform::SetControlText(control, platform::TemplateTitle(item));
    if (!item.creationData.empty())
        control->setProperty("vordCreationData",
                             QByteArray(reinterpret_cast<const char*>(item.creationData.data()),
                                        static_cast<qsizetype>(item.creationData.size())));
    // A control that refuses focus altogether keeps refusing it. The others can be reached by Tab
    // only with WS_TABSTOP, and otherwise just by a click.
    if (control->focusPolicy() != Qt::NoFocus)
        control->setFocusPolicy(style & platform::WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
    if (auto* frame = qobject_cast<QFrame*>(control); frame && (exStyle & platform::WS_EX_CLIENTEDGE) &&
                                                      frame->frameShape() == QFrame::NoFrame)
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    control->setEnabled(!(style & platform::WS_DISABLED));
    control->setVisible(style & platform::WS_VISIBLE);
    // Connected last, so setting the text and state above sends nothing through these connections
    // from a newly made window.
    ConnectNotifications(control);
    return control;
}

QSize TDialog::BaseUnits() const { return platform::DialogBaseUnits(font()); }

bool TDialog::EvInitDialog() {
    SetupWindow();
    return true;
}

// The check runs over all bindings first, so a control without a place throws before any control
// object is set up. The transfer comes last because it needs controls that are already set up.
void TDialog::SetupWindow() {
    for (Binding& binding : controls_) {
        if (!binding.widget || binding.placed) continue;
        throw TXOwl(kSetupFailed, "control " + std::to_string(binding.control->GetId()) + " is in no template of " +
                                      resId_.Key());
    }
    for (Binding& binding : controls_)
        if (binding.widget) binding.control->SetupWindow();
    TransferData(tdSetData);
}

int TDialog::Execute() {
    modal_ = true;
    // Cleared for each run, so that closeEvent and the driver branch below do not take an earlier
    // ending for this one.
    destroyed_ = false;
    if (platform::IsUnattended() && !testDriver) {
        platform::TraceLine("Dialog " + resId_.Key() + " not shown: nobody at the screen");
        return platform::IDCANCEL;
    }
    Create();
    if (!platform::IsUnattended()) return RunShown();
    show();
    testDriver(*this);
    // A driver may return without ending the dialog. Cancelling it here makes result() a value
    // that belongs to this run.
    if (!destroyed_) Destroy(platform::IDCANCEL);
    return result();
}

int TDialog::RunShown() { return exec(); }

bool TDialog::CanClose() {
    for (Binding& binding : controls_)
        if (binding.widget && !binding.control->CanClose()) return false;
    return true;
}

// A refusal returns before any field is written, so the dialog stays open and the caller's data is
// unchanged.
void TDialog::CloseWindow(int result) {
    if (!CanClose()) return;
    TransferData(tdGetData);
    Destroy(result);
}

void TDialog::Destroy(int result) {
    // Raised before done(), so a close event that arrives from here on is accepted by closeEvent
    // and not turned into another cancel command.
    destroyed_ = true;
    done(result);
}

void TDialog::TransferData(TTransferDirection direction) {
    for (Binding& binding : controls_)
        if (binding.widget && binding.field && binding.control->IsTransferEnabled())
            binding.control->Transfer(binding.field, direction);
}

void TDialog::CmOk() { CloseWindow(platform::IDOK); }

void TDialog::CmCancel() { Destroy(platform::IDCANCEL); }

void TDialog::EvHelp(const HELPINFO&) {}

void TDialog::OnCommand(int id, std::function<void()> handler) {
    table_.push_back({id, id, platform::BN_CLICKED, [handler = std::move(handler)](unsigned) { handler(); }});
}

void TDialog::OnCommandRange(int firstId, int lastId, std::function<void()> handler) {
    table_.push_back({firstId, lastId, platform::BN_CLICKED, [handler = std::move(handler)](unsigned) { handler(); }});
}

void TDialog::OnNotify(int id, unsigned code, std::function<void()> handler) {
    table_.push_back({id, id, code, [handler = std::move(handler)](unsigned) { handler(); }});
}

void TDialog::OnAnyCode(int id, CodeHandler handler) { table_.push_back({id, id, std::nullopt, std::move(handler)}); }

// The range test includes both ends: an entry for 100 to 105 answers id 103. Only the order of
// registration counts, so a later any-code entry hides earlier ones for its id. The pointer leads
// into table_ and holds only until another entry is added.
const TDialog::CodeHandler* TDialog::Find(int id, unsigned code) const {
    // Entries made last belong to the most derived class, whose entries come first.
    for (auto entry = table_.rbegin(); entry != table_.rend(); ++entry)
        if (id >= entry->firstId && id <= entry->lastId && (!entry->code || *entry->code == code))
            return &entry->handler;
    return nullptr;
}

// A pair that no entry matches is dropped silently.
void TDialog::EvCommand(int id, unsigned code) {
    if (const CodeHandler* handler = Find(id, code)) (*handler)(code);
}

// The nearest dialog above the control gets the notification, and the search ends there even if
// that dialog has no handler for it.
void TDialog::SendNotification(QWidget* control, unsigned code) {
    for (QWidget* window = control ? control->parentWidget() : nullptr; window; window = window->parentWidget())
        if (auto* dialog = qobject_cast<TDialog*>(window)) {
            dialog->EvCommand(platform::GetWindowId(control), code);
            return;
        }
}

// Widget() is read once, here, so the control must already have its window. The QPointer turns
// null when that window is deleted, and the loops test it before they touch the control object.
// Without a field the transfer skips the entry until Bind is called.
void TDialog::AddControl(TControl* control) { controls_.push_back({control->Widget(), control, nullptr, false}); }

TDialog::Binding* TDialog::FindBinding(const TControl* control) {
    for (Binding& binding : controls_)
        if (binding.control == control) return &binding;
    return nullptr;
}

// Only the address is kept, so the field must live as long as transfers can happen. A control that
// was never added is ignored.
void TDialog::Bind(TControl* control, void* field) {
    if (Binding* binding = FindBinding(control)) binding->field = field;
}

QWidget* TDialog::GetControl(int id) const { return platform::FindWindowById(this, id); }

std::vector<TControl*> TDialog::Controls() const {
    std::vector<TControl*> controls;
    for (const Binding& binding : controls_)
        if (binding.widget) controls.push_back(binding.control);
    return controls;
}

void TDialog::ConnectNotifications(QWidget* control) {
    // Once a window: a control object placed again keeps its connections.
    if (control->property(kNotifiesProperty).toBool()) return;
    control->setProperty(kNotifiesProperty, true);
    control->installEventFilter(this);
    // The id is read when the signal fires, not when it is connected, so a later change of id
    // takes effect.
    auto send = [this, control](unsigned code) { EvCommand(platform::GetWindowId(control), code); };
    // textChanged and currentRowChanged also fire when code changes the control, whereas
    // QComboBox::activated fires only for a choice by the user.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::clicked, this, [send] { send(platform::BN_CLICKED); });
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, [send] { send(platform::EN_CHANGE); });
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::activated, this, [send] { send(platform::CBN_SELCHANGE); });
    else if (auto* list = qobject_cast<QListWidget*>(control)) {
        connect(list, &QListWidget::currentRowChanged, this, [send] { send(platform::LBN_SELCHANGE); });
        connect(list, &QListWidget::itemDoubleClicked, this, [send] { send(platform::LBN_DBLCLK); });
    }
}

bool TDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Real focus replaces the one held for a hidden control.
        if (event->type() == QEvent::FocusIn) pendingFocus_ = nullptr;
        if (qobject_cast<QLineEdit*>(control))
            EvCommand(platform::GetWindowId(control),
                      event->type() == QEvent::FocusIn ? platform::EN_SETFOCUS : platform::EN_KILLFOCUS);
    }
    return QDialog::eventFilter(watched, event);
}

void TDialog::FocusControl(QWidget* control) {
    if (!control) return;
    // A hidden widget gets no FocusIn yet, so the dialog has to note it itself. setFocus comes
    // first because a FocusIn it causes clears pendingFocus_.
    control->setFocus(Qt::OtherFocusReason);
    for (QWidget* window = control->parentWidget(); window; window = window->parentWidget())
        if (auto* dialog = qobject_cast<TDialog*>(window)) {
            dialog->pendingFocus_ = control->isVisible() ? nullptr : control;
            return;
        }
}

QWidget* TDialog::GetFocusControl() const {
    if (pendingFocus_) return pendingFocus_;
    QWidget* focus = QApplication::focusWidget();
    // Focus in another window counts as none.
    return focus && isAncestorOf(focus) ? focus : nullptr;
}

// Keys handled here never reach QDialog, whose own Escape and Enter handling would bypass the
// handler table. The rest go to QWidget for the same reason.
void TDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape: EvCommand(platform::IDCANCEL, platform::BN_CLICKED); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (auto* button = qobject_cast<QPushButton*>(GetFocusControl()); button && button->isEnabled()) {
                button->click();
                return;
            }
            QWidget* target = GetControl(defaultId_);
            // The command is sent even when no control has the default id, but not when that
            // control is disabled.
            if (!target || target->isEnabled()) EvCommand(defaultId_, platform::BN_CLICKED);
            return;
        }
        case Qt::Key_F1: {
            QWidget* focus = GetFocusControl();
            EvHelp({HELPINFO_WINDOW, focus ? platform::GetWindowId(focus) : 0, focus ? focus : this});
            return;
        }
        default: QWidget::keyPressEvent(event);
    }
}

void TDialog::closeEvent(QCloseEvent* event) {
    if (destroyed_ || !isVisible()) {
        event->accept();
        return;
    }
    // The window stays until a handler calls Destroy, so a derived IDCANCEL handler can keep it
    // open.
    event->ignore();
    EvCommand(platform::IDCANCEL, platform::BN_CLICKED);
}
