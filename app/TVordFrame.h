#pragma once
// The designer's main window: the MDI frame with the menu, the speed bar, the status
// bar, the toolbox and the control bars. It owns the language module, from which
// every user text, menu and dialog page is loaded, and it routes every command and
// command enabler down its chain: the active view, its child window, the MDI client,
// the frame itself and the application.
#include "services/TCommandTarget.h"
#include "menus.h"

#include "workspace/TControlBarFrame.h"
#include "workspace/TDecoratedFrame.h"
#include "workspace/TVordControlBar.h"
#include "workspace/vordToolBox.h"

#include "services/TDeskTop.h"

#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDockableControlBarEx;
class TEdgeSlipEx;
class THarborEx;
class TBmpMenu;
class TBmpMenuStyle;
class TLanguageModule;
class TVControlBar;
class TVariablesWindow;
class TVordStatusBar;
class vordClient;

// Set by F1 on a highlighted menu item: the next command shows its help topic
// instead of running, and clears the flag.
extern bool MenuHelpMode;

class TVordFrame : public TDecoratedFrame, public TCommandTarget, public TCommandWindow, public TControlBarFrame {
public:
    static constexpr int StatusBarId = 32040;
    static constexpr int SpeedBarId = 32041;
    static constexpr int ToolBoxId = 11100;
    static constexpr int ControlBarCount = 5;
    static constexpr int CmToolBoxId = 109;
    static constexpr int CmControlBarFirst = 150;
    static constexpr int CmExitId = 24310;
    static constexpr int CmProcessCommandLineId = 31980;
    // A bar's caption is the text whose id is its window id less this.
    static constexpr int CaptionOffset = 3150;
    // How often the enablers of menus and buttons are asked, in milliseconds.
    static constexpr int EnablerInterval = 200;

    // Loads the language module that the settings name and the menu `menuId` from it;
    // throws TXOwl naming a module that does not load, std::runtime_error
    // "Error loading menu" for a menu the module lacks. The frame uses `client` as its
    // MDI client and owns it.
    TVordFrame(const std::string& title, int menuId, vordClient* client, bool trackMenuSelect);
    ~TVordFrame() override;

    const TLanguageModule* GetLangModule() const { return LangModule.get(); }
    vordClient* GetClientWindow() const { return Client; }
    const TMenuResource& GetFrameMenu() const { return FrameMenu; }
    const TBmpMenu& GetBmpMenu() const { return *BmpMenu; }

    TVordStatusBar* StatusBar = nullptr;
    TVControlBar* SpeedBar = nullptr;
    vordToolBox* ToolBox = nullptr;
    // Slot 0 text bar, 3 align bar, 4 database bar; 1 and 2 stay empty.
    std::array<TVordControlBar*, ControlBarCount> ControlBars{};

    TDockableControlBarEx* GetToolBoxBar() const override { return ToolBox; }
    TDockableControlBarEx* GetControlBarSlot(int slot) const override;
    // The frame's menus with their pop-ups as sub-menus: the main menu, the toolbar list
    // and the toolbox's lists of variables. Each item carries its command id as its
    // data; the caller sends the command of the item chosen.
    std::unique_ptr<QMenu> LoadMenu(int menuId) override;

    // Builds the menu bar from the frame's menu, drawn with the commands' images.
    void SetMenu();
    // While a label view is active, the view's menu (its Edit and Object groups)
    // stands in the menu bar in place of the frame's Edit menu.
    void MergeViewMenu();
    // Places the bars from the settings and posts command 31980 (the command line).
    void SetupWindow();
    // Puts the places of the toolbox and the bars into the settings (not in a silent
    // or job run, which leaves them as stored).
    void CleanupWindow();
    // A silent run builds its bars only once a person sees its window: `build` runs the
    // first time the frame is shown and not minimised.
    void BuildBarsWhenShown(std::function<void()> build);
    // The settings of the toolbox and the bars as they are now come back when the window
    // is cleaned up, whatever is done with the bars meanwhile.
    void KeepBarSettings();
    // The window took a close, by a command or by a person: the program is ending.
    bool IsClosed() const { return Closed; }

    // The action of a command, shared by its menu item and its shortcut.
    QAction* Action(int id);
    // A command's status-bar hint, or with `tooltip` its tooltip.
    std::string GetHintText(int id, bool tooltip) const;
    // Asks the enablers of every menu item and bar button, and the variables window's refresh.
    void UpdateCommandEnablers();

    // The variables window, null until first opened.
    TVariablesWindow* GetVariablesWindow() const { return VariablesWindow; }
    // Makes the variables window when there is none, shows it and has it refresh.
    TVariablesWindow& OpenVariablesWindow();

    void CmToolBox();
    void CeToolBox(TCommandEnabler& enabler);
    void CmControlBar(int id);
    void CeControlBar(TCommandEnabler& enabler);

    // The enablers that the frame hands on to the bars of its slots.
    bool CeControlBarCommand(TCommandEnabler& enabler);

    bool HasClient() const override { return Client != nullptr; }
    bool HasActiveChild() const override;
    QWidget* GetActiveView() const override;

    bool RouteCommand(int id) override;
    void RouteEnabler(TCommandEnabler& enabler) override;
    void ShowHint(int id) override;
    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::vector<TCommandTarget*> HandlerChain() const;
    void BuildBarsIfShown();
    // Bars floating before the frame was on the screen are shown again once it is, so that
    // a window manager keeps them above the frame they belong to: it links a window to the
    // one it belongs to only when that one was on the screen first.
    void ShowFloatingBarsAbove();
    bool IsBarShown(TDockableControlBarEx* bar, bool enabled) const;
    // The application's harbor; null outside a run.
    THarborEx* Harbor() const;
    // Floats a bar at a saved screen point, on the nearest screen when the point is on none.
    void FloatOnScreen(TDockableControlBarEx& bar, QPoint point);
    // Docks or floats a bar at its saved place; `slips` holds the edge slips placed so far.
    void PlaceBar(TDockableControlBarEx& bar, int location, QPoint point, std::array<TEdgeSlipEx*, 5>& slips);
    // The bar's place as the settings keep it: nothing for a bar in no slip.
    static void SaveBarPlace(const TDockableControlBarEx& bar, int& x, int& y, int& w, int& h, int& location);
    void FillWindowMenu(QMenu* menu);

    std::unique_ptr<TLanguageModule> LangModule;
    TMenuResource FrameMenu;
    bool ViewMenuMerged = false;
    vordClient* Client;
    bool TrackMenuSelect;
    std::map<int, QAction*> Actions;
    // The style draws with the records of the bitmap menus, so it goes first.
    std::unique_ptr<TBmpMenu> BmpMenu;
    std::unique_ptr<TBmpMenuStyle> MenuStyle;
    QTimer EnablerTimer;
    TVariablesWindow* VariablesWindow = nullptr;
    bool CleanedUp = false;
    bool Closed = false;
    std::function<void()> BarBuilder;
    struct TBarSettings {
        bool ToolBoxEnabled;
        TPoint ToolBoxPosition;
        TSize ToolBoxExtent;
        int ToolBoxLocation;
        std::array<TDeskTop::ControlBarLayout, ControlBarCount> ControlBars;
        std::array<bool, ControlBarCount> ControlBarEnabled;
    };
    std::optional<TBarSettings> KeptBarSettings;
};
