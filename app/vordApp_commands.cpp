// The menu commands the application object answers itself: the check-digit
// algorithms, the label import, the label converter, sending a label by mail, the
// about box, and the product name in the Help menu.
#include "vordApp.h"

#include "TImporter.h"
#include "TVordFrame.h"
#include "globals.h"
#include "label_import.h"
#include "vordAboutDlg.h"
#include "vordChild.h"
#include "vordClient.h"

#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "services/outside_libraries.h"
#include "checkdigit/TAlgo.h"
#include "controls/message_ids.h"
#include "documents/TCommonDocData.h"
#include "documents/TDocTemplate.h"
#include "documents/TDocument.h"
#include "documents/vordDocManager.h"
#include "platform/TFileOpenDialog.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/help.h"
#include "platform/message_service.h"
#include "platform/nocase.h"
#include "platform/paths.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int TextNoImportLibrary = 1169;
constexpr int TextNoMail = 1269;
constexpr int PromptingMode = 19;
// This limits only the text the item had before. With "VordLabel" and a space put in front, the
// finished text can reach 73 characters.
constexpr int MaxMenuText = 63;
constexpr char ProductName[] = "VordLabel";
constexpr char LabelConverter[] = "tessle.exe";
constexpr char MailProgram[] = "xdg-email";
constexpr char UntitledName[] = "Document";
constexpr char LabelExtension[] = "lbl";
constexpr uint32_t ImportDialogFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

// Removes the converted file however the import ends.
class ImportFileScope {
public:
    explicit ImportFileScope(std::string path) : path_(std::move(path)) {}
    ~ImportFileScope() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    ImportFileScope(const ImportFileScope&) = delete;
    ImportFileScope& operator=(const ImportFileScope&) = delete;

private:
    std::string path_;
};

// The run's own folder for mailed copies: the mail program reads a copy after it has
// been handed over, so copies stay until the program ends.
const QTemporaryDir& MailFolder() {
    // Made at the first call and kept in a static, so the mailed copies share one folder. Its
    // destructor removes the folder with the copies in it when the program exits normally.
    static QTemporaryDir folder(QDir::tempPath() + "/vordmail-XXXXXX");
    return folder;
}

// The mailed copy's name: the document's own file name, so that the receiver opens it in
// the form it is written in; a name without that form's extension gets it added.
std::string AttachmentName(const TDocument& doc) {
    const TDocTemplate* made = doc.GetTemplate();
    const std::string extension = std::string(".") + (made ? made->GetDefaultExt() : std::string(LabelExtension));
    const std::string& path = doc.GetDocPath();
    if (path.empty()) return UntitledName + extension;
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name must be longer than the extension, which also keeps substr in range. With ".lbl",
    // "Box.LBL" stays as it is, "Box.v2" becomes "Box.v2.lbl", and a file called just ".lbl"
    // becomes ".lbl.lbl".
    const bool hasExtension =
        name.size() > extension.size() && platform::EqualNoCase(name.substr(name.size() - extension.size()), extension);
    return hasExtension ? name : name + extension;
}

std::string FolderOfFile(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Goes by position: the last entry of the menu bar that has a submenu is taken as the Help menu.
// Text that begins with the product name already is left alone, so running this again on the same
// menu does not add the name twice.
void vordApp::PreProcessMenu(QMenuBar* menu) {
    if (!menu) return;
    QMenu* help = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu()) help = action->menu();
    if (!help) return;
    for (QAction* item : help->actions()) {
        if (item->data().toInt() != HelpProductItemId) continue;
        const QString text = item->text().left(MaxMenuText);
        if (!text.startsWith(QLatin1String(ProductName))) item->setText(QLatin1String(ProductName) + u' ' + text);
    }
}

void vordApp::CmCheckDigitAlgorithms() {
    // A true answer means that the help has used up the command, so nothing else may run.
    if (ShowCommandHelp(CmCheckDigitAlgorithmsId)) return;
    if (TAlgo* algo = GetAlgo()) algo->Manipulate(Frame.get(), -1);
}

// Unavailable while prints run and while the active child's label view is in PromptingMode. With
// no child open, or with a view that is not a label view in front, the command stays available.
bool vordApp::CeCheckDigitAlgorithms() const {
    if (PrintsRunning != 0) return false;
    const vordClient* client = GetClient();
    const vordChild* child = client ? client->GetActiveChild() : nullptr;
    const TViewLink* view = child ? child->GetView() : nullptr;
    return !view || !view->IsLabelView() || view->GetMouseMode() != PromptingMode;
}

void vordApp::CmImportLabel() {
    if (ShowCommandHelp(CmImportLabelId)) return;
    TDeskTop& desk = DeskTop();
    // The count is kept apart from the array, so it is capped to the array's size before it serves
    // as an index.
    const int libraries = std::min<int>(desk.ImportFilterCount, int(desk.ImportFilters.size()));
    if (libraries <= 0) {
        ShowMessageById(Frame.get(), TextNoImportLibrary);
        return;
    }
    std::vector<std::unique_ptr<TImporter>> importers;
    int formats = 0;
    for (int i = 0; i < libraries; ++i) {
        // Each importer is given the number of formats counted before it: with two usable
        // libraries of 2 and 3 formats, the first gets 0 and the second 2. An unusable one stays
        // in the vector but adds nothing, so positions still match desk.ImportFilters.
        importers.push_back(std::make_unique<TImporter>(desk.ImportFilters[size_t(i)], formats));
        if (importers.back()->Usable) formats += importers.back()->FormatCount;
    }
    if (formats == 0) {
        ShowMessageById(Frame.get(), TextNoImportLibrary);
        return;
    }
    // The chosen filter maps to its library and format by position.
    TOpenSaveDialog::TData data;
    // One entry per filter row, in the order the rows are added. Libraries of 2 and 3 formats give
    // (0,1), (0,2), (1,1), (1,2), (1,3). FilterIndex counts from 1, so a value of 4 picks (1,2),
    // the second library's second format.
    std::vector<std::pair<int, int>> choices;
    for (int i = 0; i < libraries; ++i) {
        const TImporter& importer = *importers[size_t(i)];
        if (!importer.Usable) continue;
        for (int format = 0; format < importer.FormatCount; ++format) {
            data.Filter += importer.FormatName(format) + "|" + importer.FileMask(format) + "|";
            choices.emplace_back(i, format + 1);
        }
    }
    data.Flags = ImportDialogFlags;
    data.InitialDir = desk.ImportDir;
    // Taken before the dialog, because ImportDir is overwritten below with the chosen file's
    // folder. MakeImportFile therefore gets the earlier folder.
    const std::string importFolder = desk.ImportDir.empty() ? std::string() : platform::NativePath(desk.ImportDir);
    TFileOpenDialog dialog(Frame.get(), data, "");
    if (dialog.Execute() != platform::IDOK) return;
    desk.ImportDir = FolderOfFile(data.FileName);
    // By the row chosen: two libraries may offer filters that read the same.
    const int chosen = data.FilterIndex - 1;
    // A FilterIndex of 0 gives -1 here and ends the import instead of reading before the list.
    if (chosen < 0 || size_t(chosen) >= choices.size()) return;
    const auto [library, format] = choices[size_t(chosen)];

    std::string failure;
    const std::string converted = MakeImportFile(importFolder, failure);
    if (converted.empty()) {
        ErrorStack().PushPath("No file for the converted label: " + failure);
        ShowMessageById(Frame.get(), TextWriteFailed);
        return;
    }
    // Declared as soon as the path is known, so that each return below, and an exception, removes
    // the file. It has to live until ReadConvertedLabel has read it.
    ImportFileScope removal(converted);
    if (!ImportLabelFile(library, format, data.FileName, converted)) return;
    auto* manager = dynamic_cast<vordDocManager*>(DocManager.get());
    TDocTemplate* labels = manager ? manager->FindTemplate(vordDocManager::LabelTemplateId) : nullptr;
    if (!labels) return;
    try {
        TLabel* label = ReadConvertedLabel(converted);
        if (!label) return;
        // The label travels beside the call: it is handed over first, and CreateDoc then runs with
        // an empty path.
        TCommonDocData::HandOver(label, false);
        manager->CreateDoc(*labels, "");
    } catch (const TXOwl& failure) {
        ShowMessageById(Frame.get(), failure.TextId());
    }
}

void vordApp::CmLabelConverter() {
    if (ShowCommandHelp(CmLabelConverterId)) return;
    const std::string program = OutsideModulePath(LabelConverter);
    if (!program.empty()) QProcess::startDetached(QString::fromStdString(program), {});
}

bool vordApp::CeLabelConverter() const { return !OutsideModulePath(LabelConverter).empty(); }

void vordApp::CmSendMail() {
    if (ShowCommandHelp(CmSendMailId)) return;
    // Mailer has three states: unset means not looked for yet, empty means looked for and not
    // found, and otherwise it holds the program's path. A failed search is therefore not repeated
    // here, and CeSendMail turns the command off after it.
    if (!Mailer) {
        Mailer = QStandardPaths::findExecutable(MailProgram).toStdString();
        if (Mailer->empty()) ShowMessageById(Frame.get(), TextNoMail);
    }
    if (Mailer->empty()) return;
    auto* manager = dynamic_cast<vordDocManager*>(DocManager.get());
    TDocument* doc = manager ? manager->GetCurrentDoc() : nullptr;
    if (!doc) return;

    const std::string path = doc->GetDocPath();
    // An untitled document's title is only its caption.
    const std::string title = path.empty() || doc->GetTitle().empty() ? UntitledName : doc->GetTitle();
    // Each copy in a folder of its own, so that it carries the attachment's name.
    QTemporaryDir copyFolder(MailFolder().path() + "/XXXXXX");
    if (!MailFolder().isValid() || !copyFolder.isValid()) return;
    // The local object ends with this method, too early for a mail program that reads the copy
    // later. The removal is left to the enclosing MailFolder.
    copyFolder.setAutoRemove(false);
    const std::string copy = platform::JoinPath(copyFolder.path().toStdString(), AttachmentName(*doc));
    bool saved = false;
    try {
        saved = doc->CommitCopy(copy);
    } catch (const TXOwl& failure) {
        ShowMessageById(Frame.get(), failure.TextId());
    }
    if (!saved) return;
    QProcess mail;
    // The arguments go as a list and not as one command line, so blanks or quotes in the path or
    // the title need no escaping at this point.
    mail.start(QString::fromStdString(*Mailer),
               {"--attach", QString::fromStdString(copy), "--subject", platform::AnsiToUnicode(title)});
    // A mail program that is there but finds no mail client to hand the copy to says so
    // only by its exit status.
    if (mail.waitForFinished(-1) && mail.exitStatus() == QProcess::NormalExit && mail.exitCode() == 0) return;
    // QProcess also answers UnknownError when the process itself ran normally, so the exit code is
    // the reason then, as in "exit status 3". A program that failed to start or crashed has an
    // error string of its own.
    const std::string reason = mail.error() == QProcess::UnknownError ? "exit status " + std::to_string(mail.exitCode())
                                                                      : mail.errorString().toStdString();
    ErrorStack().PushPath(*Mailer, reason);
    ShowMessageById(Frame.get(), TextNoMail);
}

bool vordApp::CeSendMail() const {
    const auto* manager = dynamic_cast<const vordDocManager*>(DocManager.get());
    // An unset Mailer counts as available, since the search waits for the first use.
    return manager && manager->GetCurrentDoc() && (!Mailer || !Mailer->empty());
}

void vordApp::CmHelpAbout() {
    if (ShowCommandHelp(CmHelpAboutId)) return;
    vordAboutDlg(Frame.get(), AboutResourceId, GetLanguageModule()).Execute();
}
