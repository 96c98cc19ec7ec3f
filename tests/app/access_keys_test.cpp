// Access keys as a person at the keyboard meets them, read from every language module the
// program ships: within one menu, one menu bar and one dialog page (a page together with
// the wizard or property frame it is shown in), no two texts underline the same letter.
#include "app/menus.h"
#include "documents/vordView.h"
#include "services/TLanguageModule.h"
#include "platform/dialog_templates.h"
#include "platform/text_table.h"
#include "platform/window_styles.h"

#include <gtest/gtest.h>

#include <QChar>
#include <QString>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRedoId = 24329;
// The wizard frame of the designer's modules and the barcode property frame of the
// engine's, in which their named page templates are shown.
constexpr char kWizardFrame[] = "44";
constexpr char kBarcodeFrame[] = "501";

struct TModuleFiles {
    std::string name;  // "LEXRES3"
    platform::TextTable table;
    platform::DialogTemplateFile templates;
};

// Every module of the language folder: a text table, with its templates when it has them.
std::vector<TModuleFiles> languageModules() {
    std::vector<TModuleFiles> modules;
    for (const fs::directory_entry& entry : fs::directory_iterator(TLanguageModule::DefaultFolder())) {
        if (entry.path().extension() != ".txt") continue;
        std::optional<platform::TextTable> table = platform::ReadTextTable(entry.path().native());
        if (!table) continue;
        TModuleFiles module{entry.path().stem().native(), std::move(*table), {}};
        fs::path dlg = entry.path();
        dlg.replace_extension(".dlg");
        if (fs::exists(dlg)) {
            std::ifstream in(dlg, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto& texts = module.table.dialogTexts;
            module.templates = platform::ParseDialogTemplates(
                text, dlg.filename().native(), [&texts](const std::string& key, int id) -> std::optional<std::string> {
                    auto it = texts.find({key, id});
                    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
                });
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

// The letter a text underlines, in lower case; 0 when it has none. "&&" is an ampersand.
QChar accessKey(const std::string& text) {
    const QString shown = QString::fromLatin1(text.substr(0, text.find('\t')));
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i] != '&') continue;
        if (shown[i + 1] == '&') {
            ++i;
            continue;
        }
        return shown[i + 1].toLower();
    }
    return QChar();
}

// Every clash among the texts of one place, named with the place, the key and both texts.
void expectUniqueKeys(const std::string& place, const std::vector<std::string>& texts) {
    std::map<QChar, std::string> taken;
    for (const std::string& text : texts) {
        const QChar key = accessKey(text);
        if (key.isNull()) continue;
        auto [it, fresh] = taken.emplace(key, text);
        EXPECT_TRUE(fresh) << place << ": '" << QString(key).toStdString() << "' in \"" << it->second << "\" and \""
                           << text << "\"";
    }
}

std::vector<std::string> templateTexts(const TDialogTemplate& dialog) {
    std::vector<std::string> texts;
    for (const TDialogItemTemplate& item : dialog.items)
        if (!item.titleIsOrdinal && !item.title.empty()) texts.push_back(item.title);
    return texts;
}

bool isPage(const TDialogTemplate& dialog) {
    return (dialog.style & platform::WS_CHILD) && !dialog.key.empty() &&
           !std::isdigit(static_cast<unsigned char>(dialog.key[0]));
}

// A menu of the module's table: the frame's own menus, else the label view's.
std::optional<TMenuResource> loadMenu(const TLanguageModule& module, int id) {
    if (std::optional<TMenuResource> menu = LoadMenuResource(module, id)) return menu;
    return vordView::LoadMenu(module, id);
}

std::vector<std::string> titlesOf(const TMenuResource& menu, int leaving = 0) {
    std::vector<std::string> titles;
    for (const TMenuResource::Popup& popup : menu.Popups)
        if (popup.Number != leaving) titles.push_back(popup.Title);
    return titles;
}

TEST(AccessKeys, EveryDialogPageOfEveryLanguageModuleUnderlinesEachLetterOnce) {
    const std::vector<TModuleFiles> modules = languageModules();
    ASSERT_FALSE(modules.empty());
    int pages = 0;
    for (const TModuleFiles& module : modules) {
        EXPECT_TRUE(module.templates.broken.empty()) << module.name;
        const bool engine = module.name.starts_with("LXM3_");
        const auto frame = module.templates.templates.find(engine ? kBarcodeFrame : kWizardFrame);
        for (const auto& [key, dialog] : module.templates.templates) {
            std::vector<std::string> texts = templateTexts(dialog);
            if (isPage(dialog)) {
                ASSERT_NE(frame, module.templates.templates.end()) << module.name << ": no frame for page " << key;
                const std::vector<std::string> frameTexts = templateTexts(frame->second);
                texts.insert(texts.end(), frameTexts.begin(), frameTexts.end());
                ++pages;
            }
            expectUniqueKeys(module.name + " template " + key, texts);
        }
    }
    EXPECT_GT(pages, 0);
}

// Texts of a number no template has are a menu's, or those of a dialog the program lays out
// itself (the error dialog, Paste Special): each is checked as what it is.
TEST(AccessKeys, EveryMenuOfEveryLanguageModuleUnderlinesEachLetterOnce) {
    int designerModules = 0;
    for (const TModuleFiles& files : languageModules()) {
        std::map<int, std::vector<std::string>> untemplated;
        for (const auto& [key, text] : files.table.dialogTexts)
            if (!files.templates.templates.count(key.first) && !key.first.empty() &&
                std::isdigit(static_cast<unsigned char>(key.first[0])) && key.second != 0)
                untemplated[std::stoi(key.first)].push_back(text);
        if (untemplated.empty()) continue;
        ++designerModules;
        int menus = 0;
        std::unique_ptr<TLanguageModule> module = TLanguageModule::Load(files.name + ".dll");
        ASSERT_NE(module, nullptr) << files.name;
        for (const auto& [id, texts] : untemplated) {
            const std::string place = files.name + " menu " + std::to_string(id);
            const std::optional<TMenuResource> menu = loadMenu(*module, id);
            if (!menu) {
                expectUniqueKeys(files.name + " dialog " + std::to_string(id), texts);
                continue;
            }
            ++menus;
            expectUniqueKeys(place + " bar", titlesOf(*menu));
            for (const TMenuResource::Popup& popup : menu->Popups) {
                std::vector<std::string> items;
                for (const TMenuResource::Item& item : popup.Items)
                    if (item.Id != 0) items.push_back(item.Text);
                expectUniqueKeys(place + " \"" + popup.Title + "\"", items);
            }
        }
        // With a label view active, the view's Edit and Object groups stand in the bar
        // where the frame's Edit menu was.
        const std::optional<TMenuResource> frame = LoadMenuResource(*module, kMainMenuId);
        const std::optional<TMenuResource> view = vordView::LoadMenu(*module, 32406);
        ASSERT_TRUE(frame && view) << files.name;
        std::vector<std::string> bar = titlesOf(*frame, kEditPopup);
        for (const std::string& title : titlesOf(*view)) bar.push_back(title);
        expectUniqueKeys(files.name + " menu bar with a label view", bar);
        // The main menu, the toolbar list, the toolbox's two variable lists, the view's
        // menu and its four popup menus.
        EXPECT_EQ(menus, 9) << files.name;
    }
    EXPECT_GT(designerModules, 0);
}

// Redo has no key in the accelerator table, so it shows none and answers none.
TEST(AccessKeys, RedoHasNoShortcutWhereUndoHasItsOwn) {
    EXPECT_TRUE(AcceleratorFor(kRedoId).isEmpty());
    EXPECT_EQ(AcceleratorFor(24321), QKeySequence(Qt::CTRL | Qt::Key_Z));
    std::unique_ptr<TLanguageModule> module = TLanguageModule::Load(TLanguageModule::EnglishModule);
    ASSERT_NE(module, nullptr);
    for (int id : {kMainMenuId, 32406}) {
        const std::optional<TMenuResource> menu = loadMenu(*module, id);
        ASSERT_TRUE(menu) << id;
        int found = 0;
        for (const TMenuResource::Popup& popup : menu->Popups)
            for (const TMenuResource::Item& item : popup.Items)
                if (item.Id == kRedoId) {
                    ++found;
                    EXPECT_EQ(item.Text.find('\t'), std::string::npos) << item.Text;
                }
        EXPECT_EQ(found, 1) << id;
    }
}

}  // namespace
