#include "TVordFrame.h"

#include "app/services/TCommandEnabler.h"
#include "app/services/TDeskTop.h"
#include "TFileDrop.h"
#include "app/services/TLanguageModule.h"
#include "app/services/clipboard_format.h"
#include "app/services/commands.h"
#include "documents/document_link.h"
#include "app/services/messages.h"
#include "app/services/startflags.h"
#include "vordApp.h"
#include "vordChild.h"
#include "vordClient.h"

#include "platform/codepage.h"
#include "platform/TXOwl.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TVControlBar.h"
#include "workspace/TVordStatusBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QToolBar>

#include <stdexcept>

bool MenuHelpMode = false;

namespace {

// The window ids of the MDI children in the window menu.
constexpr int kFirstChildMenuId = 0xFF00;

Qt::ToolBarArea areaFor(int location) {
    switch (location) {
        case 2: return Qt::BottomToolBarArea;
        case 3: return Qt::LeftToolBarArea;
        case 4: return Qt::RightToolBarArea;
        default: return Qt::TopToolBarArea;
    }
}

int locationOf(Qt::ToolBarArea area) {
    switch (area) {
        case Qt::BottomToolBarArea: return 2;
        case Qt::LeftToolBarArea: return 3;
        case Qt::RightToolBarArea: return 4;
        default: return 1;
    }
}

// A menu item's text as a tooltip: without its accelerator part, its first '&' and
// trailing dots.
std::string tooltipFromMenuText(std::string text) {
    if (size_t tab = text.find('\t'); tab != std::string::npos) text.erase(tab);
    if (size_t amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

TVordFrame::TVordFrame(const std::string& title, int menuId, vordClient* client, bool trackMenuSelect)
    : Client(client), TrackMenuSelect(trackMenuSelect) {
    const std::string moduleName = TLanguageModule::ModuleName(DeskTop().CurrentModule);
    LangModule = TLanguageModule::Load(moduleName);
    if (!LangModule) throw std::runtime_error("Invalid module: " + moduleName);
    std::optional<TMenuResource> menu = LoadMenuResource(*LangModule, menuId);
    if (!menu) throw std::runtime_error("Error loading menu");
    FrameMenu = std::move(*menu);
    // The client is taken over only once nothing can fail, so a failed frame leaves it to its maker.
    setWindowTitle(platform::AnsiToUnicode(title));
    setCentralWidget(Client);
    setAcceptDrops(true);
    EnablerTimer.setInterval(EnablerInterval);
    connect(&EnablerTimer, &QTimer::timeout, this, [this] { UpdateCommandEnablers(); });
}

TVordFrame::~TVordFrame() {
    EnablerTimer.stop();
    if (GetLanguageModule() == LangModule.get()) SetLanguageModule(nullptr);
}

QAction* TVordFrame::Action(int id) {
    auto it = Actions.find(id);
    if (it != Actions.end()) return it->second;
    auto* action = new QAction(this);
    action->setData(id);
    action->setEnabled(false);
    action->setShortcut(AcceleratorFor(id));
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    if (TrackMenuSelect) connect(action, &QAction::hovered, this, [this, id] { ShowHint(id); });
    addAction(action);
    Actions.emplace(id, action);
    return action;
}

void TVordFrame::SetMenu() {
    QMenuBar* bar = menuBar();
    bar->clear();
    for (const TMenuResource::Popup& popup : FrameMenu.Popups) {
        QMenu* menu = bar->addMenu(platform::AnsiToUnicode(popup.Title));
        for (const TMenuResource::Item& item : popup.Items) {
            if (item.Id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = Action(item.Id);
            action->setText(platform::AnsiToUnicode(item.Text));
            menu->addAction(action);
        }
        if (popup.Number == kWindowPopup)
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowMenu(menu); });
        connect(menu, &QMenu::aboutToShow, this, [this] {
            MenuHelpMode = false;
            UpdateCommandEnablers();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { ShowHint(-1); });
    }
}

void TVordFrame::FillWindowMenu(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->data().toInt() >= kFirstChildMenuId) delete action;
    int n = 0;
    for (QMdiSubWindow* window : Client->subWindowList()) {
        if (n == 0) menu->addSeparator()->setData(kFirstChildMenuId);
        QAction* action = menu->addAction(QString("&%1 %2").arg(n + 1).arg(window->windowTitle()));
        action->setData(kFirstChildMenuId + ++n);
        action->setCheckable(true);
        action->setChecked(window == Client->activeSubWindow());
        connect(action, &QAction::triggered, Client, [this, window] { Client->setActiveSubWindow(window); });
    }
}

bool TVordFrame::IsBarShown(QToolBar* bar, bool enabled) const { return bar && enabled && !DeskTop().Silent; }

void TVordFrame::PlaceBar(QToolBar* bar, int location) {
    // Floating bars (location 0) wait for the harbor; until then they dock at the top.
    addToolBar(areaFor(location), bar);
}

void TVordFrame::SetupWindow() {
    TDeskTop& desk = DeskTop();
    if (ToolBox) {
        PlaceBar(ToolBox, desk.ToolBoxLocation);
        ToolBox->setVisible(IsBarShown(ToolBox, desk.ToolBoxEnabled));
    }
    for (int slot = 0; slot < ControlBarCount; ++slot) {
        QToolBar* bar = ControlBars[static_cast<size_t>(slot)];
        if (!bar) continue;
        PlaceBar(bar, desk.ControlBars[static_cast<size_t>(slot)].Location);
        bar->setVisible(IsBarShown(bar, desk.ControlBarEnabled[static_cast<size_t>(slot)]));
    }
    desk.ClipboardFormat = RegisterClipboardFormat("VORDLabel");
    UpdateCommandEnablers();
    EnablerTimer.start();
    PostCommand(this, CmProcessCommandLineId);
}

void TVordFrame::SaveBarPlace(QToolBar* bar, int& x, int& y, int& w, int& h, int& location) const {
    if (toolBarArea(bar) == Qt::NoToolBarArea) return;
    location = locationOf(toolBarArea(bar));
    x = bar->x();
    y = bar->y();
    w = bar->width();
    h = bar->height();
}

void TVordFrame::CleanupWindow() {
    if (CleanedUp) return;
    CleanedUp = true;
    TDeskTop& desk = DeskTop();
    if (ToolBox && !ToolBox->isHidden()) {
        int w = desk.ToolBoxExtent.cx, h = desk.ToolBoxExtent.cy;
        SaveBarPlace(ToolBox, desk.ToolBoxPosition.x, desk.ToolBoxPosition.y, w, h, desk.ToolBoxLocation);
        desk.SetToolBoxLayout(TSize{w, h}, desk.ToolBoxLocation);
    }
    for (int slot = 0; slot < ControlBarCount; ++slot)
        if (QToolBar* bar = ControlBars[static_cast<size_t>(slot)]; bar && !bar->isHidden()) {
            TDeskTop::ControlBarLayout& place = desk.ControlBars[static_cast<size_t>(slot)];
            SaveBarPlace(bar, place.X, place.Y, place.W, place.H, place.Location);
        }
}

std::string TVordFrame::GetHintText(int id, bool tooltip) const {
    const std::string* text = LangModule ? LangModule->GetString(id) : nullptr;
    const size_t feed = text ? text->find('\n') : std::string::npos;
    if (tooltip) {
        if (feed != std::string::npos) return text->substr(feed + 1);
        for (const TMenuResource::Popup& popup : FrameMenu.Popups)
            for (const TMenuResource::Item& item : popup.Items)
                if (item.Id == id) return tooltipFromMenuText(item.Text);
        return {};
    }
    return text ? text->substr(0, feed) : std::string();
}

void TVordFrame::ShowHint(int id) {
    if (StatusBar) StatusBar->SetText(id < 0 ? std::string() : GetHintText(id, false));
}

std::vector<TCommandTarget*> TVordFrame::HandlerChain() const {
    std::vector<TCommandTarget*> chain;
    if (vordChild* child = Client ? Client->GetActiveChild() : nullptr) {
        if (auto* view = dynamic_cast<TCommandTarget*>(child->GetClientWindow())) chain.push_back(view);
        chain.push_back(child);
    }
    if (Client) chain.push_back(Client);
    chain.push_back(const_cast<TVordFrame*>(this));
    if (vordApp* app = vordApp::Instance()) chain.push_back(app);
    return chain;
}

bool TVordFrame::RouteCommand(int id) {
    if (vordApp* app = vordApp::Instance(); app && app->ShowCommandHelp(id)) return true;
    for (TCommandTarget* target : HandlerChain())
        if (target->DispatchCommand(id)) return true;
    return false;
}

void TVordFrame::RouteEnabler(TCommandEnabler& enabler) {
    for (TCommandTarget* target : HandlerChain())
        if (target->DispatchEnabler(enabler)) return;
}

void TVordFrame::UpdateCommandEnablers() {
    for (auto& [id, action] : Actions) {
        TCommandEnabler enabler(id);
        RouteEnabler(enabler);
        action->setEnabled(enabler.IsEnabled());
        if (enabler.HasCheck()) {
            action->setCheckable(true);
            action->setChecked(enabler.GetCheck() == TCommandEnabler::Checked);
        }
        if (enabler.GetText()) action->setText(platform::AnsiToUnicode(*enabler.GetText()));
    }
    for (TFlatButtonGadget* button : findChildren<TFlatButtonGadget*>()) {
        TCommandEnabler enabler(button->GetId());
        RouteEnabler(enabler);
        button->setEnabled(enabler.IsEnabled());
        if (enabler.HasCheck())
            button->SetButtonState(enabler.GetCheck() == TCommandEnabler::Checked        ? TFlatButtonGadget::Down
                                   : enabler.GetCheck() == TCommandEnabler::Indeterminate ? TFlatButtonGadget::Indeterminate
                                                                                          : TFlatButtonGadget::Up);
    }
}

void TVordFrame::CmToolBox() {
    TDeskTop& desk = DeskTop();
    if (!ToolBox) return;
    if (desk.ToolBoxEnabled) {
        if (toolBarArea(ToolBox) != Qt::NoToolBarArea) desk.ToolBoxLocation = locationOf(toolBarArea(ToolBox));
        desk.SetToolBoxLayout(TSize{0, 0}, desk.ToolBoxLocation);
        ToolBox->hide();
        desk.SetToolBoxEnabled(false);
    } else {
        PlaceBar(ToolBox, desk.ToolBoxLocation);
        ToolBox->show();
        desk.SetToolBoxEnabled(true);
    }
}

void TVordFrame::CeToolBox(TCommandEnabler& enabler) {
    TDeskTop& desk = DeskTop();
    if (!ToolBox || desk.Silent) {
        enabler.Enable(false);
        return;
    }
    const bool visible = !ToolBox->isHidden();
    enabler.SetCheck(visible ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
    if (!visible && desk.ToolBoxEnabled) desk.SetToolBoxEnabled(false);
    enabler.Enable(true);
}

void TVordFrame::CmControlBar(int id) {
    const int slot = id - CmControlBarFirst;
    if (slot < 0 || slot >= ControlBarCount || !ControlBars[static_cast<size_t>(slot)]) return;
    QToolBar* bar = ControlBars[static_cast<size_t>(slot)];
    TDeskTop& desk = DeskTop();
    TDeskTop::ControlBarLayout& place = desk.ControlBars[static_cast<size_t>(slot)];
    bool& enabled = desk.ControlBarEnabled[static_cast<size_t>(slot)];
    if (enabled) {
        SaveBarPlace(bar, place.X, place.Y, place.W, place.H, place.Location);
        bar->hide();
        enabled = false;
    } else {
        PlaceBar(bar, place.Location);
        bar->show();
        enabled = true;
    }
}

void TVordFrame::CeControlBar(TCommandEnabler& enabler) {
    const int slot = enabler.GetId() - CmControlBarFirst;
    QToolBar* bar = ControlBars[static_cast<size_t>(slot)];
    TDeskTop& desk = DeskTop();
    if (!bar || desk.Silent) {
        enabler.Enable(false);
        return;
    }
    const bool visible = !bar->isHidden();
    enabler.SetCheck(visible ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
    if (!visible && desk.ControlBarEnabled[static_cast<size_t>(slot)])
        desk.ControlBarEnabled[static_cast<size_t>(slot)] = false;
    enabler.Enable(true);
}

bool TVordFrame::DispatchCommand(int id) {
    if (id == CmToolBoxId) {
        CmToolBox();
        return true;
    }
    if (id >= CmControlBarFirst && id < CmControlBarFirst + ControlBarCount) {
        CmControlBar(id);
        return true;
    }
    if (id == CmExitId) {
        close();
        return true;
    }
    return false;
}

bool TVordFrame::DispatchEnabler(TCommandEnabler& enabler) {
    const int id = enabler.GetId();
    if (id == CmToolBoxId) {
        CeToolBox(enabler);
        return true;
    }
    if (id >= CmControlBarFirst && id < CmControlBarFirst + ControlBarCount) {
        CeControlBar(enabler);
        return true;
    }
    if (id == CmExitId) {
        enabler.Enable(true);
        return true;
    }
    return false;
}

bool TVordFrame::event(QEvent* event) {
    // Hints go to the status bar's message area, not over its fields.
    if (event->type() == QEvent::StatusTip) {
        if (StatusBar) StatusBar->SetText(platform::UnicodeToAnsi(static_cast<QStatusTipEvent*>(event)->tip()));
        return true;
    }
    return QMainWindow::event(event);
}

void TVordFrame::closeEvent(QCloseEvent* event) {
    vordApp* app = vordApp::Instance();
    if (app && !app->CanClose()) {
        event->ignore();
        return;
    }
    CleanupWindow();
    EnablerTimer.stop();
    event->accept();
    QCoreApplication::exit(0);
}

void TVordFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TVordFrame::dropEvent(QDropEvent* event) {
    std::vector<TFileDrop> files;
    const QPoint point = event->position().toPoint();
    const bool inClient = Client && Client->geometry().contains(point);
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString(), point, inClient);
    event->acceptProposedAction();
    if (vordApp* app = vordApp::Instance()) app->AddFiles(files);
}
