#include "demo_label.h"

#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/linum3.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "platform/devmode.h"
#include "platform/paths.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "variables/TPromptVar.h"

#include <utility>

namespace {

constexpr int EanTypeId = 1;  // EAN-13

TPromptVar* AddPrompt(TLabel& label, int id, const char* name, const char* value, int length) {
    auto* var = new TPromptVar(&label, id);
    var->InputType = TVar::Prompted;
    var->Name = name;
    var->Description = name;
    var->Prompt = name;
    var->DefaultType = TPromptVar::OfferedDefault;
    var->DefaultValue = value;
    var->Length = length;
    label.GetVariables().Add(var);
    return var;
}

void Show(TLabel& label, TObject* object, TVar* var) {
    object->Var = var;
    if (var) ++var->UseCount;
    label.AddObject(object, false);
}

}  // namespace

std::unique_ptr<TLabel> MakeDemoLabel() {
    auto label = std::make_unique<TLabel>(false);
    TLabel& l = *label;
    // Bound first, as the designer binds a new label: laid out at the printer's
    // resolution, the page the printer's.
    l.Printer.SelectPrinter("PDF");
    l.ApplyPrinter(false, false);

    TLabelSettings& s = l.Settings;
    s.Title = "Demo label";
    s.Description = "Ten labels on an A4 sheet with a counter and two barcodes";
    s.Author = "Brimvale";
    s.PaperFormat = DMPAPER_A4;
    s.PaperSizeX = s.PageSizeX = 21000;
    s.PaperSizeY = s.PageSizeY = 29700;
    s.LabelSizeX = 9000;
    s.LabelSizeY = 5000;
    s.WEBX = 2;
    s.WEBY = 5;
    s.LabelOffsetX = 1000;
    s.LabelOffsetY = 1250;
    s.GapX = 1000;
    s.GapY = 300;
    s.RadiusX = s.RadiusY = 200;

    TPromptVar* serial = AddPrompt(l, 1, "Serial", "000001", 6);
    serial->IncrementType = 1;
    TPromptVar* item = AddPrompt(l, 2, "ItemCode", "ITEM-0001", 9);
    TPromptVar* ean = AddPrompt(l, 3, "EAN13Code", "590123412345", 12);

    auto* heading = new TText(&l, l.IncLastObjectId(), 400, 300);
    heading->Contents = "Brimvale demo";
    heading->UpdateContents();
    Show(l, heading, nullptr);
    auto* counter = new TText(&l, l.IncLastObjectId(), 400, 900);
    counter->Contents = serial->DefaultValue;
    counter->UpdateContents();
    Show(l, counter, serial);

    auto* code128 = new TBarcode(&l, l.IncLastObjectId(), 400, 1600);
    code128->Contents = item->DefaultValue;
    code128->UpdateContents();
    Show(l, code128, item);

    auto* ean13 = new TBarcode(&l, l.IncLastObjectId(), 4800, 1600);
    // The engine's own defaults of the symbology, as its property dialog starts them.
    if (TBarServer* server = GetVordBarServer()) {
        if (std::unique_ptr<TBarcodeBase> defaults = server->CreateBarcode(EanTypeId)) {
            defaults->SetDevice(l.GetPrinterScale());
            defaults->ToBarcodeData(ean13->BarcodeData);
        }
    }
    ean13->Contents = ean->DefaultValue;
    ean13->UpdateContents();
    Show(l, ean13, ean);

    return label;
}

bool WriteExamples(const std::string& folder) {
    // Objects are named after their kind in the program's language, as the designer names them.
    const std::unique_ptr<TLanguageModule> texts = TLanguageModule::Load(TLanguageModule::EnglishModule);
    if (!texts) return false;
    const TLanguageModule* before = GetLanguageModule();
    SetLanguageModule(texts.get());
    // The shipped example holds no preview picture, whatever the caller's settings say.
    const bool savePreview = std::exchange(DeskTop().SavePreview, false);
    TCommonDocData::HandOver(MakeDemoLabel().release(), false);
    vordDocument document;
    bool written = document.InitDoc();
    if (written) {
        document.SetDocPath(platform::JoinPath(folder, "demo.lbl"));
        written = document.Commit(true);
    }
    SetLanguageModule(before);
    DeskTop().SavePreview = savePreview;
    return written;
}
