#include "doc_manager_setup.h"

#include "TDocTemplate.h"
#include "TStockDocument.h"
#include "TStockView.h"
#include "vordDocManager.h"
#include "vordDocument.h"
#include "vordView.h"
#include "services/TDeskTop.h"

#include <string>
#include <utility>

namespace {

using TLabelTemplate = TDocTemplateT<vordDocument, vordView>;
using TStockTemplate = TDocTemplateT<TStockDocument, TStockView>;

}  // namespace

void RegisterDocTemplates(vordDocManager& manager) {
    manager.RegisterTemplate(std::make_unique<TLabelTemplate>(vordDocManager::LabelTemplateId, "VordLabel Label",
                                                              "*.lbl", "lbl", "", 0x4C200002));
    manager.RegisterTemplate(std::make_unique<TStockTemplate>(vordDocManager::StockTemplateId, "VordLabel Stock",
                                                              "*.stk", "stk", "", 0x4E000002));
    manager.RegisterTemplate(std::make_unique<TLabelTemplate>(
        vordDocManager::TextLabelTemplateId, "VordLabel Label (text)", "*.lbt", "lbt", "", 0x4E200002));
    SetTemplateFolders(manager);
}

void SetTemplateFolders(vordDocManager& manager) {
    const TDeskTop& desk = DeskTop();
    const std::pair<const char*, const std::string&> folders[] = {
        {vordDocManager::LabelTemplateId, desk.LabelsDir},
        {vordDocManager::StockTemplateId, desk.StockDir},
        {vordDocManager::TextLabelTemplateId, desk.LabelsDir}};
    for (const auto& [id, folder] : folders)
        if (TDocTemplate* tpl = manager.FindTemplate(id)) tpl->SetDirectory(folder);
}
