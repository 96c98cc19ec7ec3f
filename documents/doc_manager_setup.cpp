#include "doc_manager_setup.h"

#include "TDocTemplate.h"
#include "TStockDocument.h"
#include "application_link.h"
#include "vordDocManager.h"
#include "vordDocument.h"
#include "vordView.h"
#include "app/TDeskTop.h"
#include "app/vordApp.h"

namespace {

// The stock's own view (dimension markers) is not built yet: a stock shows in a label view.
using TLabelTemplate = TDocTemplateT<vordDocument, vordView>;
using TStockTemplate = TDocTemplateT<TStockDocument, vordView>;

// What the application object answers the documents and views today.
class TShellLink : public TApplicationLink {
public:
    explicit TShellLink(vordApp& app) : App(app) {}

    int GetPrintsRunning() const override { return App.PrintsRunning; }
    // The application counts its print runs and sessions; either keeps the views still.
    bool IsPrinting() const override { return App.PrintsRunning > 0; }
    bool IsClientBusy() const override { return false; }
    bool ShowCommandHelp(int commandId) override { return App.ShowCommandHelp(commandId); }
    void PressPointerTool() override {}
    void ViewClosing(QWidget* view) override {
        if (auto* link = dynamic_cast<TViewLink*>(view)) App.EvCloseView(*link);
    }
    void ChildFocusChanged(QWidget*, bool) override {}
    void ControlBarsChanged(TLabel&) override {}

private:
    vordApp& App;
};

}  // namespace

void RegisterDocTemplates(vordDocManager& manager) {
    const TDeskTop& desk = DeskTop();
    manager.RegisterTemplate(std::make_unique<TLabelTemplate>(vordDocManager::LabelTemplateId, "VordLabel Label",
                                                              "*.lbl", "lbl", desk.LabelsDir, 0x4C200002));
    manager.RegisterTemplate(std::make_unique<TStockTemplate>(vordDocManager::StockTemplateId, "VordLabel Stock",
                                                              "*.stk", "stk", desk.StockDir, 0x4E000002));
    manager.RegisterTemplate(std::make_unique<TLabelTemplate>(
        vordDocManager::TextLabelTemplateId, "VordLabel Label (text)", "*.lbt", "lbt", desk.LabelsDir, 0x4E200002));
}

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
