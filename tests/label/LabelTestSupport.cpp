#include "LabelTestSupport.h"

#include <QImage>

#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "printing/printer_table.h"
#include "platform/RecordingDriver.h"
#include "platform/TDC.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/printers.h"

void LabelTest::SetUp() {
    platform::SetSystemPrintersEnabled(false);
    InitPrinterTable();
    platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
}

namespace {

constexpr char OwnDriverPrinter[] = "Label printer";

}  // namespace

void LabelTest::TearDown() {
    platform::UnregisterOwnDriver(OwnDriverPrinter);
    platform::SetMessageAnswerer(nullptr);
    ExitPrinterTable();
    platform::SetSystemPrintersEnabled(true);
}

std::unique_ptr<TLabel> LabelTest::MakeLabel(bool stock, int dpi) {
    auto label = std::make_unique<TLabel>(stock);
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    TDC dc(image);
    label->GetPrinterScale().SetFromDC(dc);
    label->GetVisor().AttachPrinter(&label->Printer);
    label->GetVisor().QueryDriver();
    return label;
}

std::shared_ptr<platform::RecordingDriver> LabelTest::InstallOwnDriver(TLabel& label, int16_t rawVersion) {
    auto driver = std::make_shared<platform::RecordingDriver>(rawVersion, 4, 5);
    platform::RegisterOwnDriver(OwnDriverPrinter, driver);
    label.Printer.SelectPrinter(OwnDriverPrinter);
    label.GetVisor().AttachPrinter(&label.Printer);
    label.GetVisor().QueryDriver();
    return driver;
}

std::string WriteBinary(TObject& object, bool defaultsOnly) {
    HGLOBAL block = GlobalAlloc(GHND, 0);
    TIO io;
    io.SetOutputBlock(&block);
    io.Open();
    object.Write(io, defaultsOnly);
    io.Close();
    io.Strip();
    std::string bytes(GlobalSize(block), '\0');
    if (void* data = GlobalLock(block)) {
        std::copy_n(static_cast<const char*>(data), bytes.size(), bytes.data());
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return bytes;
}

void ReadBinary(TObject& object, const std::string& bytes, bool defaultsOnly) {
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (void* data = GlobalLock(block)) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
        GlobalUnlock(block);
    }
    TIO io;
    io.SetInputBlock(&block);
    io.Open();
    try {
        object.Read(io, defaultsOnly);
    } catch (...) {
        io.Close();
        GlobalFree(block);
        throw;
    }
    io.Close();
    GlobalFree(block);
}

std::string WriteProfile(TObject& object, const std::string& file, const char* group, int version) {
    {
        TProfileIO io(file.c_str());
        io.SetVersion(version);
        io.SetSection("OBJECT", group);
        object.Write(io, false);
    }
    return testing_support::ReadFile(file);
}

void ReadProfile(TObject& object, const std::string& file, const char* group, int version) {
    TProfileIO io(file.c_str());
    io.SetVersion(version);
    io.SetSection("OBJECT", group);
    object.Read(io, false);
}
