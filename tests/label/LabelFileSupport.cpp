#include "LabelFileSupport.h"

#include <algorithm>
#include <sstream>

#include "printing/printer_table.h"
#include "label/TBarcode.h"
#include "label/TParagraph.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "platform/TCompoundFile.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "variables/TConcOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"

void LabelFileTest::SetUp() {
    LabelTest::SetUp();
    TCXPrinterInfo& entry = PrinterTable()[PrinterTableCount()++];
    entry.PrinterName = "PDF";
    entry.DriverName = "PDF";
    entry.PortName = "PDF:";
    entry.IsDefault = 1;
    platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
        messages_.push_back(text);
        return platform::DefaultAnswer(style);
    });
    const std::string system = platform::JoinPath(platform::ProgramFolder(), "system");
    algo_.Setup(system.c_str(), nullptr);
    module_.BindEntryPoints();
    ASSERT_EQ(module_.Init(1, system.c_str(), &algo_, false), 0);
    SetBarcodeModule(&module_);
}

void LabelFileTest::TearDown() {
    SetBarcodeModule(nullptr);
    module_.Unload();
    LabelTest::TearDown();
}

std::vector<std::string> LabelFileTest::TakeMessages() { return std::exchange(messages_, {}); }

std::unique_ptr<TLabel> LabelFileTest::MakeSampleLabel() {
    auto label = MakeLabel();
    TLabel& l = *label;
    l.Settings.Title = "Sample";
    l.Settings.LabelSizeX = 6000;
    l.Settings.LabelSizeY = 4000;
    // The lengths in the user's unit say the same, as the designer keeps them.
    l.Settings.SetupUnits(l);

    auto* counter = new TPromptVar(&l, 1);
    counter->Name = "Serial";
    counter->InputType = TVar::Prompted;
    counter->IncrementType = 1;
    counter->DefaultType = TPromptVar::OfferedDefault;
    counter->DefaultValue = "0001";
    counter->Length = 4;
    l.GetVariables().Add(counter);
    auto* prompt = new TPromptVar(&l, 2);
    prompt->Name = "Batch";
    prompt->InputType = TVar::Prompted;
    prompt->Description = "Batch text";
    prompt->DefaultType = TPromptVar::FixedDefault;
    prompt->DefaultValue = "B7";
    l.GetVariables().Add(prompt);
    auto* join = new TConcOperator(&l, 1, l.GetVariables(), true);
    join->Parts = {prompt->ID, counter->ID};
    join->Inputs = {prompt, counter};
    prompt->GetFunctions().Add(join);
    counter->GetFunctions().Add(join);
    l.GetFunctions().Add(join);

    l.AddObject(new TRectangle(&l, l.IncLastObjectId(), 100, 100, 5800, 3800, false, false), false);
    l.AddObject(new TRectangle(&l, l.IncLastObjectId(), 200, 2000, 5000, 10, true, false), false);
    auto* text = new TText(&l, l.IncLastObjectId(), 300, 300);
    text->Name = "Batch text";
    text->Contents = "Batch";
    l.AddObject(text, false);
    auto* paragraph = new TParagraph(&l, l.IncLastObjectId(), 300, 2200);
    paragraph->Contents = "A paragraph of a few words";
    l.AddObject(paragraph, false);
    auto* barcode = new TBarcode(&l, l.IncLastObjectId(), 300, 900);
    barcode->Var = join->Outputs.front();
    barcode->VarID = barcode->Var->ID;
    barcode->Contents = "B70001";
    barcode->UpdateContents();
    barcode->UpdateForPrinter();
    ++barcode->Var->UseCount;
    l.AddObject(barcode, false);

    l.RFID.RFIDID = 3;
    l.RFID.RFIDAntenna = 1;
    TRFIDBlockData block;
    block.RFIDBlockNum = 4;
    block.RFIDBlockData = "CAFE";
    l.RFID.Blocks.push_back(block);
    l.RFID.RFIDnBlocks = 1;
    return label;
}

const std::vector<int>& LabelFileSubStreams() {
    static const std::vector<int> numbers = {0, 1, 2, 4, 5, 6, 7, 9, 10};
    return numbers;
}

BodyStreams WriteBody(TLabel& label) {
    std::map<int, std::ostringstream> out;
    TIO& io = label.GetBodyStream();
    for (int n : LabelFileSubStreams())
        io.SetStreams(static_cast<std::ostream*>(&out[n]), n);
    const bool written = label.Write();
    for (int n : LabelFileSubStreams()) io.SetStreams(static_cast<std::ostream*>(nullptr), n);
    EXPECT_TRUE(written);
    BodyStreams streams;
    for (auto& [n, stream] : out) streams[n] = stream.str();
    return streams;
}

bool ReadBody(TLabel& label, const BodyStreams& streams) {
    std::map<int, std::istringstream> in;
    TIO& io = label.GetBodyStream();
    for (const auto& [n, bytes] : streams) {
        in[n].str(bytes);
        io.SetStreams(static_cast<std::istream*>(&in[n]), n);
    }
    bool read = false;
    try {
        read = label.Read();
    } catch (...) {
        for (int n : LabelFileSubStreams()) io.SetStreams(static_cast<std::istream*>(nullptr), n);
        throw;
    }
    for (int n : LabelFileSubStreams()) io.SetStreams(static_cast<std::istream*>(nullptr), n);
    return read;
}

void ExpectSameBytes(const BodyStreams& one, const BodyStreams& other) {
    ASSERT_EQ(one.size(), other.size());
    for (const auto& [n, bytes] : one) {
        const std::string& those = other.at(n);
        const auto differ = std::mismatch(bytes.begin(), bytes.end(), those.begin(), those.end());
        EXPECT_TRUE(differ.first == bytes.end() && differ.second == those.end())
            << "sub-stream " << n << ": " << bytes.size() << " and " << those.size()
            << " bytes, first difference at byte " << (differ.first - bytes.begin()) << ": "
            << testing::PrintToString(std::string(differ.first, std::min(differ.first + 16, bytes.end()))) << " and "
            << testing::PrintToString(std::string(differ.second, std::min(differ.second + 16, those.end())));
    }
}

void MakeCompoundFile(const std::string& path, const std::map<std::string, std::string>& streams) {
    std::unique_ptr<platform::TCompoundFile> file;
    ASSERT_EQ(platform::TCompoundFile::Create(path, file), platform::StgResult::Ok);
    for (const auto& [name, bytes] : streams) {
        std::shared_ptr<platform::TStorageStream> stream;
        ASSERT_EQ(file->Root()->CreateStream(name, platform::StgCreate::Replace, stream), platform::StgResult::Ok);
        stream->SetBytes(bytes);
    }
    ASSERT_EQ(file->Commit(), platform::StgResult::Ok);
}
