#include "doc_manager_factory.h"

#include "TVordFrame.h"
#include "vordApp.h"
#include "vordClient.h"
#include "documents/application_link.h"
#include "documents/doc_manager_setup.h"
#include "documents/document_link.h"
#include "documents/vordDocManager.h"
#include "documents/TView.h"
#include "workspace/TVariablesWindow.h"
#include "workspace/TVordControlBar.h"

#include <QWidget>

namespace {

// What the application object answers the documents and views today.
class TShellLink : public TApplicationLink {
public:
    explicit TShellLink(vordApp& app) : App(app) {}

    int GetPrintsRunning() const override { return App.PrintsRunning; }
    // The application counts its print runs and sessions; either keeps the views still.
    bool IsPrinting() const override { return App.PrintsRunning > 0; }
    bool IsClientBusy() const override { return false; }
    bool ShowCommandHelp(int commandId) override { return App.ShowCommandHelp(commandId); }
    void PressPointerTool() override { App.PressPointerTool(); }
    void PressRectangleTool() override { App.PressRectangleTool(); }
    void PressLineTool() override { App.PressLineTool(); }
    void PressInverseTool() override { App.PressInverseTool(); }
    void PressTextTool() override { App.PressTextTool(); }
    void PressSpareTool() override { App.PressSpareTool(); }
    void PressPictureTool() override { App.PressPictureTool(); }
    void PressBarcodeTool() override { App.PressBarcodeTool(); }
    void NotifyZoomTool() override { App.NotifyZoomTool(); }
    void ViewClosing(QWidget* view) override {
        // The bars must not keep a view that is going.
        ForEachBar([](TVordControlBar& bar) { bar.Reset(); });
        if (auto* link = dynamic_cast<TViewLink*>(view)) App.EvCloseView(*link);
    }
    void ChildFocusChanged(QWidget*, bool) override {}
    void ControlBarsChanged(TLabel& label) override {
        ForEachBar([&label](TVordControlBar& bar) { bar.UpdateFromLabel(label); });
    }
    void ControlBarsStale() override {
        ForEachBar([](TVordControlBar& bar) { bar.MarkStale(); });
    }
    TCommandTarget* GetMdiClient() override {
        TVordFrame* frame = App.GetMainWindow();
        return frame ? frame->GetClientWindow() : nullptr;
    }
    TCommandTarget* GetDatabaseBar() override {
        TVordFrame* frame = App.GetMainWindow();
        return frame ? frame->ControlBars[DatabaseBarSlot] : nullptr;
    }
    TCommandTarget* OpenVariablesWindow() override {
        TVordFrame* frame = App.GetMainWindow();
        return frame ? &frame->OpenVariablesWindow() : nullptr;
    }

private:
    template <class TAction>
    void ForEachBar(TAction action) {
        if (TVordFrame* frame = App.GetMainWindow())
            for (TVordControlBar* bar : frame->ControlBars)
                if (bar) action(*bar);
    }

    static constexpr size_t DatabaseBarSlot = 4;
    vordApp& App;
};

}  // namespace

std::unique_ptr<TDocumentManagerLink> MakeDocManager(vordApp& app) {
    static std::unique_ptr<TShellLink> link;
    link = std::make_unique<TShellLink>(app);
    SetApplicationLink(link.get());
    auto manager = std::make_unique<vordDocManager>(vordDocManager::dmMDI | vordDocManager::dmSaveEnable);
    RegisterDocTemplates(*manager);
    manager->SetRecentFiles(&app.GetRecentFiles());
    manager->SetViewHandler([&app](TView& view) {
        if (auto* viewLink = dynamic_cast<TViewLink*>(&view)) app.EvNewView(*viewLink);
    });
    return manager;
}
