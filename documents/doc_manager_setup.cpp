#include "doc_manager_setup.h"

#include "TDocTemplate.h"
#include "TStockDocument.h"
#include "TStockView.h"
#include "vordDocManager.h"
#include "vordDocument.h"
#include "vordView.h"
#include "services/TDeskTop.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace {

using TLabelTemplate = TDocTemplateT<vordDocument, vordView>;
using TStockTemplate = TDocTemplateT<TStockDocument, TStockView>;

// The designer's templates, in the order they are registered.
struct TTemplateEntry {
    const char* Id;
    const char* Description;
    const char* Filter;
    const char* Extension;
    uint32_t Flags;
};
constexpr TTemplateEntry kTemplates[] = {
    {vordDocManager::LabelTemplateId, "VordLabel Label", "*.lbl", "lbl", 0x4C200002},
    {vordDocManager::StockTemplateId, "VordLabel Stock", "*.stk", "stk", 0x4E000002},
    {vordDocManager::TextLabelTemplateId, "VordLabel Label (text)", "*.lbt", "lbt", 0x4E200002},
};

}  // namespace

void RegisterDocTemplates(vordDocManager& manager) {
    for (const TTemplateEntry& entry : kTemplates) {
        const bool stock = std::string_view(entry.Id) == vordDocManager::StockTemplateId;
        if (stock)
            manager.RegisterTemplate(std::make_unique<TStockTemplate>(entry.Id, entry.Description, entry.Filter,
                                                                      entry.Extension, "", entry.Flags));
        else
            manager.RegisterTemplate(std::make_unique<TLabelTemplate>(entry.Id, entry.Description, entry.Filter,
                                                                      entry.Extension, "", entry.Flags));
    }
    SetTemplateFolders(manager);
}

const char* DocTemplateIdOfName(const std::string& path) {
    for (const TTemplateEntry& entry : kTemplates)
        if (vordDocManager::MatchesFileFilter(path, entry.Filter)) return entry.Id;
    return nullptr;
}

std::string DocFileTypesText() {
    std::string text;
    for (const TTemplateEntry& entry : kTemplates) {
        if (!text.empty()) text += ", ";
        text += std::string(entry.Filter) + " (" + entry.Description + ")";
    }
    return text;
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
