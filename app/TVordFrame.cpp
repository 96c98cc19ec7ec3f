#include "TVordFrame.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "TFileDrop.h"
#include "services/TLanguageModule.h"
#include "services/application_module.h"
#include "services/clipboard_format.h"
#include "services/commands.h"
#include "documents/document_link.h"
#include "documents/vordView.h"
#include "services/messages.h"
#include "services/startflags.h"
#include "vordApp.h"
#include "vordChild.h"
#include "vordClient.h"

#include "platform/codepage.h"
#include "platform/TXOwl.h"
#include "workspace/TAlignControlBar.h"
#include "workspace/TDBControlBar.h"
#include "workspace/TVariablesWindow.h"
#include "workspace/TDockableControlBarEx.h"
#include "workspace/TEdgeSlipEx.h"
#include "workspace/TBmpMenu.h"
#include "workspace/TBmpMenuStyle.h"
#include "workspace/TButtonGadget.h"
#include "workspace/TFloatingSlipEx.h"
#include "workspace/THarborEx.h"
#include "workspace/TTextControlBar.h"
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
#include <QWindow>

#include <algorithm>
#include <stdexcept>

bool MenuHelpMode = false;

namespace {

// The window ids of the MDI children in the window menu.
constexpr int kFirstChildMenuId = 0xFF00;

// Tooltips taken from menu texts are cut to this size, terminator included.
constexpr size_t kHintSize = 256;

// How the frame answers an enabler for a bar of one of its slots.
enum class TBarAnswer { TextFormat, HasView, Database, DatabaseMenu, AlignRefresh, Align };

struct TBarEnabler {
    int First, Last;
    int Slot;
    TBarAnswer Answer;
};

const TBarEnabler kBarEnablers[] = {
    {301, 301, 0, TBarAnswer::TextFormat},        {302, 302, 0, TBarAnswer::HasView},
    {305, 305, 0, TBarAnswer::HasView},           {490, 490, 1, TBarAnswer::HasView},
    {401, 401, 2, TBarAnswer::HasView},           {405, 405, 2, TBarAnswer::HasView},
    {402, 404, 4, TBarAnswer::Database},          {407, 407, 4, TBarAnswer::Database},
    {409, 420, 4, TBarAnswer::Database},          {423, 426, 4, TBarAnswer::Database},
    {429, 431, 4, TBarAnswer::Database},          {501, 504, 4, TBarAnswer::Database},
    {506, 506, 4, TBarAnswer::Database},          {34790, 34815, 4, TBarAnswer::DatabaseMenu},
    {34990, 35015, 4, TBarAnswer::DatabaseMenu},  {35190, 35215, 4, TBarAnswer::DatabaseMenu},
    {35390, 35415, 4, TBarAnswer::DatabaseMenu},  {170, 170, 3, TBarAnswer::AlignRefresh},
    {171, 177, 3, TBarAnswer::Align},
};

}  // namespace

TVordFrame::TVordFrame(const std::string& title, int menuId, vordClient* client, bool trackMenuSelect)
    : Client(client), TrackMenuSelect(trackMenuSelect) {
    const std::string moduleName = TLanguageModule::ModuleName(DeskTop().CurrentModule);
    LangModule = TLanguageModule::Load(moduleName);
    if (!LangModule) throw std::runtime_error("Invalid module: " + moduleName);
    std::optional<TMenuResource> menu = LoadMenuResource(*LangModule, menuId);
    if (!menu) throw std::runtime_error("Error loading menu");
    FrameMenu = std::move(*menu);
    // The program's own resources hold the menu images.
    BmpMenu = std::make_unique<TBmpMenu>(&ApplicationModule());
    BmpMenu->AcceleratorsInHints = true;
    MenuStyle = std::make_unique<TBmpMenuStyle>(*BmpMenu);
    // The client is taken over only once nothing can fail, so a failed frame leaves it to its maker.
    setWindowTitle(platform::AnsiToUnicode(title));
    SetClientWindow(Client);
    connect(Client, &QMdiArea::subWindowActivated, this, [this] { MergeViewMenu(); });
    setAcceptDrops(true);
    EnablerTimer.setInterval(EnablerInterval);
    connect(&EnablerTimer, &QTimer::timeout, this, [this] { UpdateCommandEnablers(); });
}

TVordFrame::~TVordFrame() {
    // The client's last activation signals come while the base class takes it down.
    if (Client) QObject::disconnect(Client, nullptr, this, nullptr);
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

void TVordFrame::MergeViewMenu() {
    const bool labelView = dynamic_cast<vordView*>(GetActiveView()) != nullptr;
    if (labelView == ViewMenuMerged) return;
    ViewMenuMerged = labelView;
    SetMenu();
}

void TVordFrame::SetMenu() {
    // With no display nobody opens a menu: a job's commands reach the frame directly, and
    // the menu bar's widgets, styled pictures and image plugins are not worth their memory.
    if (NoDisplay) return;
    QMenuBar* bar = menuBar();
    bar->clear();
    // Given to the empty bar, once: a new style lays out every entry again.
    if (bar->style() != MenuStyle.get()) bar->setStyle(MenuStyle.get());
    TMenuResource shown = FrameMenu;
    if (std::optional<TMenuResource> view = ViewMenuMerged ? vordView::LoadViewMenu() : std::nullopt) {
        auto edit = std::find_if(shown.Popups.begin(), shown.Popups.end(),
                                 [](const TMenuResource::Popup& popup) { return popup.Number == kEditPopup; });
        if (edit != shown.Popups.end()) {
            edit = shown.Popups.erase(edit);
            shown.Popups.insert(edit, view->Popups.begin(), view->Popups.end());
        }
    }
    for (const TMenuResource::Popup& popup : shown.Popups) {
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
            BmpMenu->ConvertMenu(menuBar());
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { ShowHint(-1); });
        menu->setStyle(MenuStyle.get());
    }
    // A menu is converted again whenever it opens; a silent run's bar is never seen.
    if (!DeskTop().Silent) BmpMenu->ConvertMenu(bar);
}

void TVordFrame::FillWindowMenu(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->data().toInt() >= kFirstChildMenuId) delete action;
    int n = 0;
    for (QMdiSubWindow* window : Client->subWindowList()) {
        if (n == 0) menu->addSeparator()->setData(kFirstChildMenuId);
        QAction* action =
            menu->addAction(QString("&%1 %2").arg(QString::number(n + 1), FileMenuText(window->windowTitle())));
        action->setData(kFirstChildMenuId + ++n);
        action->setCheckable(true);
        action->setChecked(window == Client->activeSubWindow());
        connect(action, &QAction::triggered, Client, [this, window] { Client->setActiveSubWindow(window); });
    }
}

bool TVordFrame::IsBarShown(TDockableControlBarEx* bar, bool enabled) const { return bar && enabled; }

bool TVordFrame::HasActiveChild() const { return Client && Client->GetActiveChild(); }

QWidget* TVordFrame::GetActiveView() const {
    vordChild* child = Client ? Client->GetActiveChild() : nullptr;
    return child ? child->GetClientWindow() : nullptr;
}

bool TVordFrame::CeControlBarCommand(TCommandEnabler& enabler) {
    const int id = enabler.GetId();
    const auto entry = std::find_if(std::begin(kBarEnablers), std::end(kBarEnablers),
                                    [id](const TBarEnabler& e) { return id >= e.First && id <= e.Last; });
    if (entry == std::end(kBarEnablers)) return false;
    // An empty slot leaves the command disabled.
    TVordControlBar* bar = ControlBars[static_cast<size_t>(entry->Slot)];
    switch (entry->Answer) {
    case TBarAnswer::TextFormat:
        if (auto* text = dynamic_cast<TTextControlBar*>(bar)) text->CeTextFormat(enabler);
        break;
    case TBarAnswer::HasView:
        enabler.Enable(bar && bar->GetCurrentView());
        break;
    case TBarAnswer::Database:
    case TBarAnswer::DatabaseMenu:
        if (auto* database = dynamic_cast<TDBControlBar*>(bar)) {
            database->CeDatabase(enabler);
            if (entry->Answer == TBarAnswer::DatabaseMenu) enabler.Enable(true);
        }
        break;
    case TBarAnswer::AlignRefresh:
        if (auto* align = dynamic_cast<TAlignControlBar*>(bar)) align->CeAlignRefresh(enabler);
        break;
    case TBarAnswer::Align:
        if (auto* align = dynamic_cast<TAlignControlBar*>(bar)) align->CeAlign(enabler);
        break;
    }
    return true;
}

TDockableControlBarEx* TVordFrame::GetControlBarSlot(int slot) const {
    return slot >= 0 && slot < ControlBarCount ? ControlBars[static_cast<size_t>(slot)] : nullptr;
}

std::unique_ptr<QMenu> TVordFrame::LoadMenu(int menuId) {
    std::optional<TMenuResource> resource = LangModule ? LoadMenuResource(*LangModule, menuId) : std::nullopt;
    if (!resource) return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (const TMenuResource::Popup& popup : resource->Popups) {
        QMenu* sub = menu->addMenu(platform::AnsiToUnicode(popup.Title));
        for (const TMenuResource::Item& item : popup.Items) {
            if (item.Id == 0) {
                sub->addSeparator();
                continue;
            }
            sub->addAction(platform::AnsiToUnicode(item.Text))->setData(item.Id);
        }
    }
    return menu;
}

THarborEx* TVordFrame::Harbor() const {
    vordApp* app = vordApp::Instance();
    return app ? app->GetHarbor() : nullptr;
}

void TVordFrame::PlaceBar(TDockableControlBarEx& bar, int location, QPoint point,
                          std::array<TEdgeSlipEx*, 5>& slips) {
    THarborEx* harbor = Harbor();
    if (!harbor) return;
    if (location == TDockingSlip::Floating) {
        harbor->Insert(bar, location, &point);
        return;
    }
    if (location < TDockingSlip::Top || location > TDockingSlip::Right) return;
    TEdgeSlipEx*& slip = slips[static_cast<size_t>(location)];
    if (!slip) {
        // The first bar of an edge makes its slip; only then can its point be converted.
        harbor->Insert(bar, location, &point);
        slip = dynamic_cast<TEdgeSlipEx*>(bar.parentWidget());
        if (!slip) return;
        const QPoint screen = slip->ClientToScreen(point);
        slip->DockableMove(bar, &screen);
        return;
    }
    const QPoint screen = slip->ClientToScreen(point);
    harbor->Insert(bar, location, &screen);
}

void TVordFrame::FloatOnScreen(TDockableControlBarEx& bar, QPoint point) {
    if (THarborEx* harbor = Harbor())
        if (auto* floating = dynamic_cast<TFloatingSlipEx*>(harbor->Insert(bar, TDockingSlip::Floating, &point)))
            floating->KeepOnScreen();
}

void TVordFrame::SetupWindow() {
    TDeskTop& desk = DeskTop();
    std::array<TEdgeSlipEx*, 5> slips{};
    // A floating bar is kept on a screen once it has its size.
    auto keepOnScreen = [](const TDockableControlBarEx& bar) {
        if (auto* floating = dynamic_cast<TFloatingSlipEx*>(bar.parentWidget())) floating->KeepOnScreen();
    };
    if (IsBarShown(ToolBox, desk.ToolBoxEnabled)) {
        ToolBox->Layout(desk.ToolBoxLocation, QSize(desk.ToolBoxExtent.cx, desk.ToolBoxExtent.cy));
        PlaceBar(*ToolBox, desk.ToolBoxLocation, QPoint(desk.ToolBoxPosition.x, desk.ToolBoxPosition.y), slips);
        keepOnScreen(*ToolBox);
    }
    for (int slot = 0; slot < ControlBarCount; ++slot) {
        TDockableControlBarEx* bar = ControlBars[static_cast<size_t>(slot)];
        if (!IsBarShown(bar, desk.ControlBarEnabled[static_cast<size_t>(slot)])) continue;
        const TDeskTop::ControlBarLayout& place = desk.ControlBars[static_cast<size_t>(slot)];
        bar->Layout(place.Location, QSize(place.W, place.H));
        PlaceBar(*bar, place.Location, QPoint(place.X, place.Y), slips);
        if (auto* floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget()); floating && place.W > 0)
            floating->Layout(floating->ComputeSize(QSize(place.W, place.H)));
        keepOnScreen(*bar);
    }
    desk.ClipboardFormat = RegisterClipboardFormat("VORDLabel");
    UpdateCommandEnablers();
    EnablerTimer.start();
    PostCommand(this, CmProcessCommandLineId);
}

void TVordFrame::SaveBarPlace(const TDockableControlBarEx& bar, int& x, int& y, int& w, int& h, int& location) {
    if (auto* floating = dynamic_cast<TFloatingSlipEx*>(bar.parentWidget())) {
        const QRect rect = floating->frameGeometry();
        location = floating->GetLocation();
        x = rect.x();
        y = rect.y();
        w = rect.width();
        h = rect.height();
    } else if (auto* slip = dynamic_cast<TEdgeSlipEx*>(bar.parentWidget())) {
        const QRect rect = bar.GetRect();
        const QPoint client = slip->ScreenToClient(rect.topLeft());
        location = slip->GetLocation();
        x = client.x();
        y = client.y();
        w = rect.width();
        h = rect.height();
    }
}

void TVordFrame::CleanupWindow() {
    if (CleanedUp) return;
    CleanedUp = true;
    TDeskTop& desk = DeskTop();
    if (KeptBarSettings) {
        const TBarSettings& kept = *KeptBarSettings;
        desk.ToolBoxEnabled = kept.ToolBoxEnabled;
        desk.ToolBoxPosition = kept.ToolBoxPosition;
        desk.SetToolBoxLayout(kept.ToolBoxExtent, kept.ToolBoxLocation);
        desk.ControlBars = kept.ControlBars;
        desk.ControlBarEnabled = kept.ControlBarEnabled;
        return;
    }
    // A silent or job start leaves the bars' places as they were stored.
    if (desk.Silent) return;
    if (ToolBox) {
        int w = desk.ToolBoxExtent.cx, h = desk.ToolBoxExtent.cy, location = desk.ToolBoxLocation;
        SaveBarPlace(*ToolBox, desk.ToolBoxPosition.x, desk.ToolBoxPosition.y, w, h, location);
        desk.SetToolBoxLayout(TSize{w, h}, location);
    }
    for (int slot = 0; slot < ControlBarCount; ++slot)
        if (TDockableControlBarEx* bar = ControlBars[static_cast<size_t>(slot)]) {
            TDeskTop::ControlBarLayout& place = desk.ControlBars[static_cast<size_t>(slot)];
            SaveBarPlace(*bar, place.X, place.Y, place.W, place.H, place.Location);
        }
}

void TVordFrame::KeepBarSettings() {
    const TDeskTop& desk = DeskTop();
    KeptBarSettings = TBarSettings{desk.ToolBoxEnabled,  desk.ToolBoxPosition, desk.ToolBoxExtent,
                                   desk.ToolBoxLocation, desk.ControlBars,     desk.ControlBarEnabled};
}

void TVordFrame::BuildBarsWhenShown(std::function<void()> build) {
    BarBuilder = std::move(build);
    BuildBarsIfShown();
}

void TVordFrame::BuildBarsIfShown() {
    if (!BarBuilder || !isVisible() || isMinimized()) return;
    const std::function<void()> build = std::move(BarBuilder);
    BarBuilder = nullptr;
    build();
}

void TVordFrame::ShowFloatingBarsAbove() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* slip = dynamic_cast<TFloatingSlipEx*>(child); slip && slip->isVisible()) {
            slip->hide();
            slip->show();
        }
}

void TVordFrame::changeEvent(QEvent* event) {
    TDecoratedFrame::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) BuildBarsIfShown();
}

std::string TVordFrame::GetHintText(int id, bool tooltip) const {
    const std::string* text = LangModule ? LangModule->GetString(id) : nullptr;
    const size_t feed = text ? text->find('\n') : std::string::npos;
    std::string hint;
    if (tooltip) {
        if (feed != std::string::npos) return text->substr(feed + 1);
        hint = BmpMenu->GetHintText(id, kHintSize);
    }
    // A command in no menu shows the frame's own hint, its status text, as its tooltip.
    if (hint.empty() && text) hint = text->substr(0, feed);
    return Harbor() ? THarborEx::GetHintText(hint, tooltip) : hint;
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
    if (vordApp* app = vordApp::Instance()) {
        chain.push_back(app);
        // The File menu's document commands (new, open, save, close) are the document manager's.
        if (auto* documents = dynamic_cast<TCommandTarget*>(app->GetDocManager())) chain.push_back(documents);
    }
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
    for (TButtonGadget* button : findChildren<TButtonGadget*>()) button->CommandEnable();
    if (VariablesWindow && VariablesWindow->isVisible()) {
        TCommandEnabler refresh(TVariablesWindow::CmRefreshId);
        VariablesWindow->DispatchEnabler(refresh);
    }
}

TVariablesWindow& TVordFrame::OpenVariablesWindow() {
    if (!VariablesWindow) VariablesWindow = new TVariablesWindow(this, this);
    VariablesWindow->show();
    VariablesWindow->raise();
    return *VariablesWindow;
}

void TVordFrame::CmToolBox() {
    THarborEx* harbor = Harbor();
    if (!ToolBox || !harbor) return;
    TDeskTop& desk = DeskTop();
    if (desk.ToolBoxEnabled) {
        if (dynamic_cast<TFloatingSlipEx*>(ToolBox->parentWidget())) {
            int w = 0, h = 0, location = 0;
            SaveBarPlace(*ToolBox, desk.ToolBoxPosition.x, desk.ToolBoxPosition.y, w, h, location);
            desk.SetToolBoxLayout(TSize{w, h}, location);
        } else if (auto* slip = dynamic_cast<TEdgeSlipEx*>(ToolBox->parentWidget())) {
            // Docked, only the edge is kept: the place comes back from the bars there.
            desk.SetToolBoxLayout(TSize{0, 0}, slip->GetLocation());
        }
        harbor->Remove(*ToolBox);
        desk.SetToolBoxEnabled(false);
    } else {
        if (desk.ToolBoxLocation == TDockingSlip::Floating) {
            FloatOnScreen(*ToolBox, QPoint(desk.ToolBoxPosition.x, desk.ToolBoxPosition.y));
        } else {
            harbor->Insert(*ToolBox, desk.ToolBoxLocation, nullptr, TDockingSlip::LeftOf);
        }
        desk.SetToolBoxEnabled(true);
    }
}

void TVordFrame::CeToolBox(TCommandEnabler& enabler) {
    TDeskTop& desk = DeskTop();
    if (!ToolBox) {
        enabler.Enable(false);
        return;
    }
    const bool visible = ToolBox->isVisibleTo(this);
    enabler.SetCheck(visible ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
    if (!visible && desk.ToolBoxEnabled) desk.SetToolBoxEnabled(false);
    enabler.Enable(true);
}

void TVordFrame::CmControlBar(int id) {
    const int slot = id - CmControlBarFirst;
    TVordControlBar* bar = slot >= 0 && slot < ControlBarCount ? ControlBars[static_cast<size_t>(slot)] : nullptr;
    THarborEx* harbor = Harbor();
    if (!bar || !harbor) return;
    TDeskTop& desk = DeskTop();
    TDeskTop::ControlBarLayout& place = desk.ControlBars[static_cast<size_t>(slot)];
    bool& enabled = desk.ControlBarEnabled[static_cast<size_t>(slot)];
    if (enabled) {
        SaveBarPlace(*bar, place.X, place.Y, place.W, place.H, place.Location);
        harbor->Remove(*bar);
        enabled = false;
        return;
    }
    const QPoint saved(place.X, place.Y);
    if (place.Location == TDockingSlip::Floating) {
        FloatOnScreen(*bar, saved);
    } else {
        // The saved point is in the client coordinates of the edge's slip: any bar
        // shown on that edge gives it.
        TEdgeSlipEx* slip = nullptr;
        for (int other = 0; other < ControlBarCount && !slip; ++other) {
            TDockableControlBarEx* neighbour = ControlBars[static_cast<size_t>(other)];
            if (other != slot && neighbour && desk.ControlBarEnabled[static_cast<size_t>(other)] &&
                desk.ControlBars[static_cast<size_t>(other)].Location == place.Location)
                slip = dynamic_cast<TEdgeSlipEx*>(neighbour->parentWidget());
        }
        if (slip) {
            const QPoint screen = slip->ClientToScreen(saved);
            harbor->Insert(*bar, place.Location, &screen);
        } else {
            harbor->Insert(*bar, place.Location, nullptr, bar->GetDockPosition());
        }
    }
    enabled = true;
    bar->MarkStale();
}

void TVordFrame::CeControlBar(TCommandEnabler& enabler) {
    const int slot = enabler.GetId() - CmControlBarFirst;
    TDockableControlBarEx* bar = GetControlBarSlot(slot);
    TDeskTop& desk = DeskTop();
    if (!bar) {
        enabler.Enable(false);
        return;
    }
    const bool visible = bar->isVisibleTo(this);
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
    if (CeControlBarCommand(enabler)) return true;
    if (id == CmExitId) {
        enabler.Enable(true);
        return true;
    }
    return false;
}

bool TVordFrame::event(QEvent* event) {
    // Sent once the frame's window has gone to the screen: bars made now go after it, and
    // bars made before it go again once it is shown.
    if (event->type() == QEvent::ShowToParent) {
        BuildBarsIfShown();
        if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    }
    // Hints go to the status bar's message area, not over its fields.
    if (event->type() == QEvent::StatusTip) {
        if (StatusBar) StatusBar->SetText(platform::UnicodeToAnsi(static_cast<QStatusTipEvent*>(event)->tip()));
        return true;
    }
    return TDecoratedFrame::event(event);
}

bool TVordFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        ShowFloatingBarsAbove();
    }
    return TDecoratedFrame::eventFilter(watched, event);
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
    Closed = true;
    QCoreApplication::exit(0);
}

void TVordFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TVordFrame::dropEvent(QDropEvent* event) {
    std::vector<TFileDrop> files;
    const QPoint point = event->position().toPoint();
    const bool inClient = Client && QRect(Client->mapTo(this, QPoint(0, 0)), Client->size()).contains(point);
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString(), point, inClient);
    event->acceptProposedAction();
    if (vordApp* app = vordApp::Instance()) app->AddFiles(files);
}
