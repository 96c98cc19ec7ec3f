// The label view's menus: the popup menus of a right click (on an object, a barcode,
// an embedded object or empty space) and menu 32406, the view's Edit and Object
// groups that the frame shows while a label view is active. Layouts are the
// program's, texts the language module's.
#include "vordView.h"

#include "services/TCommandEnabler.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "platform/codepage.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int ObjectMenu = 650, EmptyMenu = 651, BarcodeMenu = 652, OleMenu = 32405, ViewMenu = 32406;
constexpr int CmSelect = 603, CmDeselect = 604, CmOleVerbs = 24370;
constexpr int TextSelect = 7586, TextDeselect = 7587;
// Positions in the object menus that lines and inverse areas do without (box around
// the object, the object's variable); the later one goes first.
constexpr int LineLessPositions[] = {8, 7};
// Object menus open a little left of and above the point, clear of the pointer.
constexpr int ObjectMenuShift = 10;

const std::vector<TMenuLayout>* LayoutOf(int menuId) {
    static const std::vector<TMenuLayout> object = {{1, {CmSelect, 0, 24322, 24323, 24325, 0, 141, 186, 408, 0, 136}}};
    static const std::vector<TMenuLayout> barcode = {
        {1, {CmSelect, 0, 24322, 24323, 24325, 0, 141, 186, 408, 0, 136, 158}}};
    static const std::vector<TMenuLayout> empty = {{1, {137, 0, 601, 602, 0, 115, 116, 117, 114, 0, 105, 113}}};
    static const std::vector<TMenuLayout> ole = {{1, {CmOleVerbs, 0, 24322, 24323, 24325, 0, 141}}};
    static const std::vector<TMenuLayout> view = {
        {1, {24321, 24329, 0, 24322, 24323, 24324, 24311, 24312, 24325, 0, 601, 602, 0, 24313, 24314}},
        {2, {107, 108, 141, 0, 142, 186, 0, 138, 0, 188, 105, 0, 114, 121}},
    };
    switch (menuId) {
        case ObjectMenu: return &object;
        case BarcodeMenu: return &barcode;
        case EmptyMenu: return &empty;
        case OleMenu: return &ole;
        case ViewMenu: return &view;
        default: return nullptr;
    }
}

std::optional<TMenuResource> LoadViewResource(int menuId) {
    const TLanguageModule* module = GetLanguageModule();
    if (!module) return std::nullopt;
    return vordView::LoadMenu(*module, menuId);
}

}  // namespace

std::optional<TMenuResource> vordView::LoadViewMenu() { return LoadViewResource(ViewMenu); }

std::optional<TMenuResource> vordView::LoadMenu(const TLanguageModule& module, int menuId) {
    const std::vector<TMenuLayout>* layouts = LayoutOf(menuId);
    if (!layouts) return std::nullopt;
    return LoadMenuResource(module, menuId, *layouts);
}

std::unique_ptr<QMenu> vordView::MakePopupMenu(const TPoint& point, TObject* on) {
    TLabel* label = Label();
    if (!label || !CanEditObjects(false, false)) return nullptr;
    PopupPoint = point;
    PopupObject = nullptr;
    const TPoint at = ToLabel(point);
    int menuId = EmptyMenu;
    TObject* object = nullptr;
    if (TObject* embedded = on ? (on->Kind == TObject::KindOle ? on : nullptr) : label->OleObjectAt(at)) {
        // Without an OLE layer the object itself is what the menu acts on.
        menuId = OleMenu;
        InvalidateSelection();
        label->DeselectAll();
        label->SelectObject(embedded, true);
        MouseMode = ModeSelected;
        InvalidateSelection();
    } else if ((object = on ? on : label->ObjectAt(at))) {
        menuId = object->Kind == TObject::KindBarcode ? BarcodeMenu : ObjectMenu;
    }
    const std::optional<TMenuResource> resource = LoadViewResource(menuId);
    if (!resource || resource->Popups.empty()) return nullptr;

    auto menu = std::make_unique<QMenu>(this);
    for (const TMenuResource::Item& item : resource->Popups.front().Items) {
        if (item.Id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(platform::AnsiToUnicode(item.Text));
        action->setData(item.Id);
    }
    const QList<QAction*> actions = menu->actions();
    if (object) {
        const bool selected = object->IsSelected();
        actions[0]->setData(selected ? CmDeselect : CmSelect);
        actions[0]->setText(platform::AnsiToUnicode(LoadResString(selected ? TextDeselect : TextSelect)));
        if (object->Kind == TObject::KindLine || object->Kind == TObject::KindInverse)
            for (int position : LineLessPositions) menu->removeAction(actions[position]);
        PopupObject = object;
    }
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const int id = action->data().toInt();
        TCommandEnabler enabler(id);
        DispatchEnabler(enabler);
        // The verbs of an embedded object need its server, which is not here.
        action->setEnabled(id != CmOleVerbs && enabler.IsEnabled());
        if (enabler.HasCheck()) {
            action->setCheckable(true);
            action->setChecked(enabler.GetCheck() == TCommandEnabler::Checked);
        }
        connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
    }
    HitCode = 0;
    return menu;
}

void vordView::ShowKeyboardPopupMenu() {
    TLabel* label = Label();
    if (!label || label->GetSelection().size() == 0) {
        ShowPopupMenu(MousePoint);
        return;
    }
    if (TObject* under = label->ObjectAt(ToLabel(MousePoint)); under && under->IsSelected()) {
        ShowPopupMenu(MousePoint);
        return;
    }
    // The menu of the first selected object, the one a person works on, at its middle.
    // Not the menu of what lies at that point: a box is hit only on its edges, and its
    // middle may be empty space or another object.
    TObject* selected = label->GetSelection()[0];
    const TRect& rect = selected->GetRect();
    const TPoint middle =
        label->GetScreenScale().LabelToDevicePoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const TPoint origin = GetScrollOrigin();
    ShowPopupMenu(TPoint(middle.x - origin.x, middle.y - origin.y), selected);
}

void vordView::ShowPopupMenu(const TPoint& point, TObject* on) {
    std::unique_ptr<QMenu> menu = MakePopupMenu(point, on);
    if (!menu) return;
    QPoint global = viewport()->mapToGlobal(QPoint(point.x, point.y));
    if (PopupObject) global -= QPoint(ObjectMenuShift, ObjectMenuShift);
    menu->exec(global);
}
