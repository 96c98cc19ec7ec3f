/*
 * Turns a foreign label file into a label of the designer by way of a plug-in library loaded at
 * run time. MakeImportFile supplies an empty file that can serve as destination, ImportLabelFile
 * has the library write into it, and ReadConvertedLabel opens such a file as a document and takes
 * the label out. No state is kept between the calls; the file's path is what links them.
 */
#include "label_import.h"

#include "import_library.h"

#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "services/outside_libraries.h"
#include "services/tracelog.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TLabel.h"
#include "platform/paths.h"

#include <QLibrary>
#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <unistd.h>

namespace {

// Serves both as a message id and as the text id handed to the library's own error display.
constexpr int TextImportFailed = 1170;

}  // namespace

bool ImportLabelFile(int library, int format, const std::string& source, const std::string& destination) {
    using namespace import_library;
    const TDeskTop& desk = DeskTop();
    // The count and the list are separate fields, so the index must fit both: with a count of 3
    // but two names, index 2 is refused.
    if (library < 0 || library >= desk.ImportFilterCount || size_t(library) >= desk.ImportFilters.size()) return false;
    const std::string& name = desk.ImportFilters[size_t(library)];
    const std::string path = OutsideModulePath(name);
    // A library that cannot be loaded or lacks its entry converts nothing: say why, naming it.
    const auto unusable = [](const std::string& library, const std::string& reason) {
        ErrorStack().PushPath(library, reason);
        ShowMessageById(GetMainWindow(), TextImportFailed);
        return false;
    };
    if (path.empty()) return unusable(name, "the import library is not installed");
    QLibrary module(QString::fromStdString(path));
    if (!module.load()) return unusable(path, module.errorString().toStdString());
    const auto convert = reinterpret_cast<ConvertFileProc>(module.resolve(ConvertFileEntry));
    if (!convert) {
        module.unload();
        return unusable(path, std::string("the library exports no ") + ConvertFileEntry);
    }
    // Zero is success, a negative value leaves the message to the library, and a positive one is
    // itself a message id.
    const int32_t result = convert(source.c_str(), destination.c_str(), format);
    if (result < 0) {
        // A library that cannot show its own error gets the designer's general one.
        if (const auto show = reinterpret_cast<ShowErrorMsgProc>(module.resolve(ShowErrorMsgEntry)))
            show(GetMainWindow(), LoadResString(TextImportFailed).c_str(), LoadResString(ErrorTitleTextId).c_str());
        else
            ShowMessageById(GetMainWindow(), TextImportFailed);
    } else if (result > 0) {
        ShowMessageById(GetMainWindow(), result);
    }
    // Unloaded only now, because `convert` and `show` point into the module.
    module.unload();
    return result == 0;
}

// When the second folder succeeds, `failure` still holds the first one's reason, so success is
// told by the returned path.
std::string MakeImportFile(const std::string& folder, std::string& failure) {
    failure.clear();
    // The system's temporary folder as it is named, so that one that is not there is named too.
    const QString named = qEnvironmentVariable("TMPDIR");
    const std::string temporary = named.isEmpty() ? std::string("/tmp") : named.toStdString();
    std::vector<std::string> places;
    if (!folder.empty()) places.push_back(folder);
    if (folder != temporary) places.push_back(temporary);
    for (const std::string& place : places) {
        // Built anew for each place, since mkstemps overwrites the X's in it; the 4 is the length
        // of ".tmp".
        std::string path = platform::JoinPath(place, "vimpXXXXXX.tmp");
        if (const int file = ::mkstemps(path.data(), 4); file >= 0) {
            ::close(file);
            if (!failure.empty())
                TraceLog("Import: %s; the converted label goes to %s\r\n", failure.c_str(), path.c_str());
            return path;
        }
        failure += (failure.empty() ? "" : "; ") + place + ": " + std::strerror(errno);
    }
    return {};
}

TLabel* ReadConvertedLabel(const std::string& path) {
    vordDocument converted(true);
    converted.SetDocPath(path);
    if (!converted.InitDoc() || !converted.Open(vordDocument::ModeRead)) return nullptr;
    TLabel* label = converted.GetLabel();
    if (!label) return nullptr;
    // The document is local and ends with this function, so the label is detached before it is
    // handed on.
    converted.GetDocData()->DetachLabel();
    label->SetTextFormat(false);
    return label;
}
