#include "label_import.h"

#include "import_library.h"

#include "services/TDeskTop.h"
#include "services/messages.h"
#include "services/outside_libraries.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TLabel.h"
#include "platform/paths.h"

#include <QLibrary>

#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int TextImportFailed = 1170;

}  // namespace

bool ImportLabelFile(int library, int format, const std::string& source, const std::string& destination) {
    using namespace import_library;
    const TDeskTop& desk = DeskTop();
    if (library < 0 || library >= desk.ImportFilterCount || size_t(library) >= desk.ImportFilters.size()) return false;
    const std::string path = OutsideModulePath(desk.ImportFilters[size_t(library)]);
    if (path.empty()) return false;
    QLibrary module(QString::fromStdString(path));
    if (!module.load()) return false;
    bool converted = false;
    if (const auto convert = reinterpret_cast<ConvertFileProc>(module.resolve(ConvertFileEntry))) {
        const int32_t result = convert(source.c_str(), destination.c_str(), format);
        if (result == 0) {
            converted = true;
        } else if (result < 0) {
            // A library that cannot show its own error gets the designer's general one.
            if (const auto show = reinterpret_cast<ShowErrorMsgProc>(module.resolve(ShowErrorMsgEntry)))
                show(GetMainWindow(), LoadResString(TextImportFailed).c_str(), LoadResString(ErrorTitleTextId).c_str());
            else
                ShowMessageById(GetMainWindow(), TextImportFailed);
        } else {
            ShowMessageById(GetMainWindow(), result);
        }
    }
    module.unload();
    return converted;
}

std::string MakeImportFile(const std::string& folder) {
    std::string path = platform::JoinPath(folder, "vimpXXXXXX.tmp");
    const int file = ::mkstemps(path.data(), 4);
    if (file < 0) return {};
    ::close(file);
    return path;
}

TLabel* ReadConvertedLabel(const std::string& path) {
    vordDocument converted(true);
    converted.SetDocPath(path);
    if (!converted.InitDoc() || !converted.Open(vordDocument::ModeRead)) return nullptr;
    TLabel* label = converted.GetLabel();
    if (!label) return nullptr;
    converted.GetDocData()->DetachLabel();
    label->SetTextFormat(false);
    return label;
}
