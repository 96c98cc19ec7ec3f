#include "TVordFileSaveDialog.h"

#include "TDocTemplate.h"
#include "TVordOpenSaveData.h"

#include "platform/TOpenSaveDialog.h"
#include "platform/modal_dialogs.h"

namespace {

// The file name part of a filter pattern list, as the dialog takes it: "*.lbl;*.lbt" -> "*.lbl *.lbt".
QString Patterns(const std::string& filter) { return QString::fromStdString(filter).replace(';', ' '); }

}  // namespace

TVordFileSaveDialog::TVordFileSaveDialog(QWidget* parent, TVordOpenSaveData& data) : QFileDialog(parent), Data(data) {
    setAcceptMode(AcceptSave);
    setFileMode(AnyFile);
    setOption(DontUseNativeDialog);
    setOption(DontConfirmOverwrite, (data.Flags & TDocTemplate::OFN_OVERWRITEPROMPT) == 0);
    const QStringList filters = FilterTexts(data);
    setNameFilters(filters);
    if (!filters.isEmpty()) selectNameFilter(filters[int(data.TemplatePosition(data.FilterIndex))]);
    // Without a folder it opens where the file dialogs were last, as the open dialog does:
    // an empty one would show the list of drives, where a bare name lands in "/".
    if (!data.InitialDir.empty()) setDirectory(QString::fromStdString(data.InitialDir));
    selectFile(QString::fromStdString(data.FileName));
    setDefaultSuffix(QString::fromStdString(data.DefaultExt));
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& filter) { FileTypeChanged(int(FilterTexts(Data).indexOf(filter))); });
}

QStringList TVordFileSaveDialog::FilterTexts(const TVordOpenSaveData& data) {
    QStringList filters;
    for (const TDocTemplate* tpl : data.Templates)
        filters << QString::fromStdString(tpl->GetDescription()) + " (" + Patterns(tpl->GetFileFilter()) + ")";
    return filters;
}

void TVordFileSaveDialog::FileTypeChanged(int index) {
    if (index < 0 || size_t(index) >= Data.Templates.size()) return;
    Data.DefaultExt = Data.Templates[size_t(index)]->GetDefaultExt();
    setDefaultSuffix(QString::fromStdString(Data.DefaultExt));
}

std::string TVordFileSaveDialog::CompletePath(const std::string& name, const std::string& folder) {
    std::string path = name;
    if (name.find_first_of("/\\") == std::string::npos) {
        path = folder;
        if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
        path += name;
    }
    return path;
}

int TVordFileSaveDialog::Execute() {
    FitFileColumns(*this);
    if (platform::ExecModal(*this) != Accepted || selectedFiles().isEmpty()) return 2;
    Data.FileName = CompletePath(selectedFiles().front().toStdString(), Data.InitialDir);
    Data.FilterIndex = int(FilterTexts(Data).indexOf(selectedNameFilter())) + 1;
    Data.Error = 0;
    return 1;
}
