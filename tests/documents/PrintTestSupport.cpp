#include "PrintTestSupport.h"

#include <QImage>

#include <algorithm>

#include "documents/TPrintRequest.h"
#include "printing/printer_table.h"
#include "platform/TDC.h"
#include "platform/message_service.h"
#include "platform/own_driver.h"
#include "platform/printers.h"
#include "variables/TFormat.h"

namespace {

constexpr char kCopier[] = "Copier";

// A driver of the printer layer without the tail of the suite's own drivers: the
// program takes it for an ordinary printer.
class CopyingPrinter : public platform::OwnDriver {
public:
    int Escape(int, std::span<uint8_t>) override { return -1; }
    int ExtEscape(int, std::span<const uint8_t>, std::span<uint8_t>) override { return -1; }
    std::vector<uint8_t> DriverExtra() const override { return {}; }
    int MaxCopies() const override { return 999; }
};

}  // namespace

ValueObject::ValueObject(TLabel* label, int32_t id, TVar* var, uint32_t kind) : TObject(label, id) {
    Kind = kind;
    Var = var;
    VarID = var ? var->ID : 0;
}

bool ValueObject::CheckForPrint(TVar* var, bool withValue) {
    return !RefusePrint && TObject::CheckForPrint(var, withValue);
}

int ValueObject::SetValue(const std::string& value, int, int) {
    if (RefuseValue) return 0;
    Shown = value;
    return 1;
}

void PrintTest::SetUp() {
    platform::SetSystemPrintersEnabled(false);
    InitPrinterTable();
    platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
        Messages.push_back(text);
        return platform::DefaultAnswer(style);
    });
}

void PrintTest::TearDown() {
    platform::UnregisterOwnDriver(kCopier);
    platform::SetMessageAnswerer(nullptr);
    ExitPrinterTable();
    platform::SetSystemPrintersEnabled(true);
}

std::unique_ptr<TLabel> PrintTest::MakeLabel(int across, int down, int dpi) {
    auto label = std::make_unique<TLabel>(false);
    TLabelSettings& settings = label->Settings;
    settings.WEBX = across;
    settings.WEBY = down;
    settings.LabelSizeX = 5000;
    settings.LabelSizeY = 3000;
    settings.GapX = settings.GapY = 200;
    settings.LabelOffsetX = settings.LabelOffsetY = 1000;

    auto all = new TFormat(0, "All");
    all->CanIncrement = true;
    auto digits = new TFormat(1, "Digits");
    digits->Codes.fill(0);
    for (char c = '0'; c <= '9'; ++c) digits->SetAllowed(static_cast<unsigned char>(c), true);
    digits->CanIncrement = true;
    label->GetFormats().push_back(all);
    label->GetFormats().push_back(digits);

    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    TDC dc(image);
    label->GetPrinterScale().SetFromDC(dc);
    label->GetVisor().AttachPrinter(&label->Printer);
    label->GetVisor().QueryDriver();
    return label;
}

TPromptVar* PrintTest::AddCounter(TLabel& label, int id, const char* name, const char* start, int count) {
    auto* var = new TPromptVar(&label, id);
    var->InputType = TVar::Prompted;
    var->Name = name;
    var->SetFormat(label.FindFormat(1));
    var->DefaultType = TPromptVar::FixedDefault;
    var->DefaultValue = start;
    var->IncrementType = 1;
    var->Count = count;
    var->Length = 10;
    label.GetVariables().Add(var);
    return var;
}

TPromptVar* PrintTest::AddFixed(TLabel& label, int id, const char* name, const char* value) {
    auto* var = new TPromptVar(&label, id);
    var->InputType = TVar::Prompted;
    var->Name = name;
    var->SetFormat(label.FindFormat(0));
    var->DefaultType = TPromptVar::FixedDefault;
    var->DefaultValue = value;
    var->Length = 20;
    label.GetVariables().Add(var);
    return var;
}

ValueObject* PrintTest::AddObject(TLabel& label, TVar* var, uint32_t kind) {
    auto* object = new ValueObject(&label, label.IncLastObjectId(), var, kind);
    label.AddObject(object, false);
    return object;
}

void PrintTest::UseCopyingPrinter(TLabel& label) {
    platform::RegisterOwnDriver(kCopier, std::make_shared<CopyingPrinter>());
    label.Printer.SelectPrinter(kCopier);
    label.GetVisor().AttachPrinter(&label.Printer);
    label.GetVisor().QueryDriver();
}

std::vector<PreparedSheet> RunSheets(TProduction& run, TPrintRequest& request, TCountRecord& record,
                                     ValueObject& object, int maxSheets) {
    std::vector<PreparedSheet> sheets;
    run.BeginRun();
    int result = run.PreparePage(true);
    const int perSheet = run.GetLabelsPerPage();
    while (int(sheets.size()) < maxSheets) {
        PreparedSheet sheet;
        sheet.Result = result;
        sheet.Labels = run.GetSheetLabels();
        sheet.Record = record;
        if (result == 0 || result > 0) {
            const int start = request.StartPosition;
            const int positions = std::min(perSheet - start, sheet.Labels);
            for (int k = start; k < start + positions; ++k) {
                EXPECT_EQ(run.PrepareLabel(k), 0);
                sheet.Values.push_back(object.Shown);
            }
        }
        sheets.push_back(sheet);
        if (result != 0) break;
        if (request.Mode == TPrintRequest::ModeCount && run.GetPrinted() >= request.Quantity) break;
        result = run.PreparePage(false);
    }
    run.EndRun();
    return sheets;
}
