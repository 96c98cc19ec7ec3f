#include "globals.h"
#include "registration.h"

#include "services/TDeskTop.h"
#include "services/TVordProfile.h"
#include "services/application_module.h"
#include "services/startflags.h"
#include "services/tracelog.h"

#include "barcode/TBarServer.h"
#include "barcode/barcode_def.h"
#include "barcode/matrix_encoders.h"
#include "checkdigit/TAlgo.h"
#include "database/TVordCursor.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "engine_dialogs/TAlgoDialogs.h"
#include "dialogs/TDBWizardLink.h"
#include "dialogs/designer/TDesignerDialogs.h"
#include "dialogs/designer/TDesignerViewDialogs.h"
#include "dialogs/designer/TStockFiles.h"
#include "engine_dialogs/TBarDialogs.h"
#include "printing/TBSModule.h"
#include "printing/printer_table.h"
#include "documents/vordView.h"
#include "label/label_modes.h"
#include "variables/TAlgoOperator.h"
#include "variables/TAppID.h"
#include "variables/TDefPicture.h"
#include "variables/TDefinitionFileReader.h"
#include "variables/definition_files.h"
#include "variables/TEuroCurrency.h"
#include "variables/TFormat.h"
#include "workspace/TOnScreenEdit.h"

#include "controls/message_ids.h"
#include "platform/automation.h"
#include "platform/TXOwl.h"
#include "platform/TOutwardText.h"
#include "platform/odbc_installer.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<TAlgo> algo;
std::unique_ptr<TAlgoDialogs> algoDialogs;
TBarDialogs barDialogs;
TDesignerDialogs designerDialogs;
TDesignerViewDialogs viewDialogs;
TDBWizardLink databaseWizard;

// The label wizard's stocks: those of the stock document template.
class TStockTemplateFiles : public TStockFiles {
public:
    std::string GetDescription() const override { return GetStockTemplate().Value("description"); }
    std::string GetFilter() const override { return GetStockTemplate().Value("docfilter"); }
    std::string GetDirectory() const override { return GetStockTemplate().Directory; }
    void SetDirectory(const std::string& folder) override { GetStockTemplate().SetDirectory(folder); }
} stockFiles;

std::unique_ptr<TBSModule> bsModule;

int currentLanguageId() {
    const TDeskTop& desk = DeskTop();
    const int slot = desk.CurrentLanguage - 1;
    return slot >= 0 && slot < TDeskTop::MaxLanguages ? desk.LanguageIds[static_cast<size_t>(slot)] : 0;
}

void loadEngineFormats() {
    const int count = bsModule->EnumFormats(nullptr);
    TraceLog(".....BSModule Formats: %d\r\n", count);
    if (count <= 0) return;
    std::vector<TBarcodeInputFormat> records(static_cast<size_t>(count));
    const int filled = std::min(bsModule->EnumFormats(records.data()), count);
    for (int i = 0; i < filled; ++i) {
        uint8_t record[TFormat::RecordSize];
        static_assert(sizeof(TBarcodeInputFormat) == TFormat::RecordSize);
        std::memcpy(record, &records[static_cast<size_t>(i)], sizeof record);
        // The name starts at byte 2; it is cut at the record's end should it run on.
        const std::string name(reinterpret_cast<const char*>(record + 2),
                               strnlen(reinterpret_cast<const char*>(record + 2), sizeof record - 2));
        const platform::TOutwardText format =
            "......BSModule Format: " + platform::TOutwardText::Utf8(std::to_string(i + 1)) + ", " +
            platform::TOutwardText::FromModel(name);
        TraceLogLine(format);
        AddApplicationFormat(std::make_unique<TFormat>(record));
        TraceLogLine(format + " - CREATED");
    }
}

// The automation servers of the program folder, registered when their classes are not,
// so that a build tree works as an installation does.
void registerAutomationServers() {
    const std::pair<const char*, const char*> servers[] = {{"VORDLabel.BvDatabase", "BVDS.so"},
                                                           {"vordlib.RecordForm", "vordlib.so"}};
    for (const auto& [progId, module] : servers) {
        const std::string path = platform::JoinPath(platform::ProgramFolder(), module);
        if (!QFileInfo::exists(QString::fromStdString(path))) continue;
        std::string error;
        const HRESULT result = platform::RegisterServerIfMissing(progId, path, error);
        if (result == S_OK)
            TraceLog(".....%s registered\r\n", module);
        else if (FAILED(result))
            TraceLog(".....%s not registered: %s\r\n", module, error.c_str());
    }
}

}  // namespace

TAlgo* GetAlgo() { return algo.get(); }

TBSModule* GetBSModule() { return bsModule.get(); }

void ConstructGlobals() {
    // The ODBC installer is loaded when a data source is first configured.
    TraceLog("Initializing ODBC");
    TraceLog("....ConstructGlobals BEGIN\r\n");
    TDeskTop::SetDefinitionFiles(&DefinitionFileReader());
    DeskTop().Load();

    // Checked before they are read, so that one that cannot be read is named once, with why.
    CheckDefinitionFile(TAlgo::DefFilePathIn(DeskTop().SystemDir.c_str()), false);
    CheckDefinitionFile(BarcodeDefPath(DeskTop().SystemDir), false);
    algo = std::make_unique<TAlgo>();
    algo->Setup(DeskTop().SystemDir.c_str(), nullptr);
    algoDialogs = std::make_unique<TAlgoDialogs>(&ApplicationModule());
    TAlgo::SetDialogProvider(algoDialogs.get());
    SetCheckDigitAlgorithms(algo.get());
    TraceLog(".....Algo set\r\n");

    TBarServer::SetDialogProvider(&barDialogs);
    designerDialogs.SetStockFiles(&stockFiles);
    SetLabelDialogs(&designerDialogs);
    SetViewDialogs(&viewDialogs);
    SetDatabaseWizard(&databaseWizard);
    vordView::SetEditorFactory(TOnScreenEdit::Make);
    bsModule = std::make_unique<TBSModule>();
    TraceLog(".....BSModule Created\r\n");
    bsModule->BindEntryPoints();
    TraceLog(".....BSModule Functions set\r\n");
    bsModule->Init(currentLanguageId(), DeskTop().SystemDir.c_str(), algo.get(), NoVord);
    TraceLog(".....BSModule Initialized\r\n");
    SetBarcodeModule(bsModule.get());
    SetEncoderTrace([](const std::string& refusal) { TraceLog("%s\r\n", refusal.c_str()); });
    loadEngineFormats();
    // The functions of a label read their application identifiers from it: a run without it
    // would fail at the first such function, for no reason it could name.
    const std::string appIds = DefinitionFilePath("APPI.DEF");
    CheckDefinitionFile(appIds, true);
    LoadAppIDs();
    if (AppIDList().empty()) throw TXOwl(TextNotInstalled, "APPI.DEF gives no application identifier: " + appIds);
    TraceLog(".....InitAppIDList DONE\r\n");
    registerAutomationServers();
}

void DestructGlobals() {
    if (!AutomationRun) DeskTop().Save(false);
    Currencies().clear();
    SetEncoderTrace(nullptr);
    SetBarcodeModule(nullptr);
    SetCheckDigitAlgorithms(nullptr);
    if (bsModule) {
        bsModule->Unload();
        bsModule.reset();
    }
    ClearApplicationFormats();
    DefaultPictures().clear();
    FreeAppIDs();
    SetLabelDialogs(nullptr);
    SetViewDialogs(nullptr);
    SetDatabaseWizard(nullptr);
    vordView::SetEditorFactory(nullptr);
    TBarServer::SetDialogProvider(nullptr);
    TAlgo::SetDialogProvider(nullptr);
    algoDialogs.reset();
    algo.reset();
    FreeDriverList();
    if (IsDatabaseAvailable(true)) CloseDatabaseEngine();
    ReleaseRecordForm();
    ReleaseBvCatalogue();
    TraceLog("Closing ODBC");
    FreeOdbcInstaller();
    ReleaseProfileCache();
    ExitPrinterTable();
}
