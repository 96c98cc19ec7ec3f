#include "TModule.h"

#include "paths.h"

#include <QFileInfo>
#include <QImageReader>
#include <QObject>
#include <QVariant>

namespace {

constexpr char kModuleProperty[] = "vordModule";

}  // namespace

std::unique_ptr<TModule> TModule::Load(std::string_view moduleName, const std::string& folder) {
    std::unique_ptr<TModule> module(new TModule(std::string(moduleName)));
    if (!module->ReadFiles(folder)) return nullptr;
    return module;
}

std::unique_ptr<TModule> TModule::FromText(std::string_view moduleName, std::string_view table,
                                           std::string_view templates) {
    std::unique_ptr<TModule> module(new TModule(std::string(moduleName)));
    module->ReadText(table, templates);
    return module;
}

std::string TModule::BaseName() const {
    std::string base = name_;
    if (size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
    return base;
}

bool TModule::ReadFiles(const std::string& folder) {
    const std::string base = BaseName();
    if (base.empty() || base.find_first_of("/\\") != std::string::npos) return false;
    std::optional<platform::TextTable> table =
        platform::ReadTextTable(platform::NativePath(platform::JoinPath(folder, base + ".txt")));
    if (!table) return false;
    const std::optional<std::string> templates =
        platform::ReadFileBytes(platform::NativePath(platform::JoinPath(folder, base + ".dlg")));
    Take(std::move(*table), templates.value_or(std::string()), base + ".dlg");
    return true;
}

void TModule::ReadText(std::string_view table, std::string_view templates) {
    Take(platform::ParseTextTable(table), templates, BaseName() + ".dlg");
}

void TModule::Take(platform::TextTable table, std::string_view templates, const std::string& templatesName) {
    for (int line : table.badLines) problems_.push_back(BaseName() + ".txt line " + std::to_string(line) + " skipped");
    strings_ = std::move(table.strings);
    dialogTexts_ = std::move(table.dialogTexts);
    versionInfo_ = std::move(table.versionInfo);
    rcData_ = std::move(table.rcData);
    platform::DialogTemplateFile file =
        platform::ParseDialogTemplates(templates, templatesName, [this](const std::string& key, int id) {
            auto it = dialogTexts_.find({key, id});
            return it == dialogTexts_.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    templates_ = std::move(file.templates);
    brokenTemplates_ = std::move(file.broken);
    for (const auto& [key, why] : brokenTemplates_) problems_.push_back(why);
    for (std::string& line : file.strayLines) problems_.push_back(std::move(line));
}

const std::string* TModule::GetString(int id) const {
    auto it = strings_.find(id);
    return it == strings_.end() || it->second.empty() ? nullptr : &it->second;
}

const std::string* TModule::GetRCData(int id) const {
    auto it = rcData_.find(id);
    return it == rcData_.end() ? nullptr : &it->second;
}

const std::string* TModule::GetVersionValue(const std::string& name) const {
    auto it = versionInfo_.find(name);
    return it == versionInfo_.end() ? nullptr : &it->second;
}

std::optional<std::string> TModule::GetDialogText(const TResId& dialog, int controlId) const {
    auto it = dialogTexts_.find({dialog.Key(), controlId});
    if (it == dialogTexts_.end()) return std::nullopt;
    return it->second;
}

const TDialogTemplate* TModule::FindTemplate(const TResId& id, std::string* why) const {
    const std::string key = id.Key();
    if (auto it = templates_.find(key); it != templates_.end()) return &it->second;
    if (why) {
        auto broken = brokenTemplates_.find(key);
        *why = broken != brokenTemplates_.end() ? broken->second : "no template " + key + " in " + name_;
    }
    return nullptr;
}

QPixmap TModule::LoadBitmap(int id) const {
    if (bitmapFolder_.empty()) return {};
    for (const char* format : {"png", "bmp", "xpm"}) {
        const QString path =
            QString::fromStdString(platform::JoinPath(bitmapFolder_, std::to_string(id) + "." + format));
        if (!QFileInfo::exists(path)) continue;
        // Qt reads these itself: told the format, it loads none of its image plug-ins.
        QImageReader reader(path, format);
        reader.setAutoDetectImageFormat(false);
        return QPixmap::fromImage(reader.read());
    }
    return {};
}

void TModule::SetWindowModule(QObject* window, const TModule* module) {
    window->setProperty(kModuleProperty,
                        module ? QVariant::fromValue(reinterpret_cast<quintptr>(module)) : QVariant());
}

const TModule* TModule::GetWindowModule(const QObject* window) {
    for (const QObject* object = window; object; object = object->parent()) {
        const QVariant value = object->property(kModuleProperty);
        if (value.isValid()) return reinterpret_cast<const TModule*>(value.value<quintptr>());
    }
    return nullptr;
}
