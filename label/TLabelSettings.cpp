#include "TLabelSettings.h"

#include <cmath>
#include <memory>

#include "TLabel.h"
#include "services/TDeskTop.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "platform/devmode.h"
#include "stream_forms.h"

namespace {

constexpr int TextBuffer = 255;

std::string ReadText(TIO& io) {
    char buffer[TextBuffer];
    io.Read(buffer, TextBuffer);
    return buffer;
}

int ReadInt(TIO& io) {
    int value = 0;
    io.Read(value);
    return value;
}

int32_t ReadLong(TIO& io) {
    Long32 value;
    io.Read(value);
    return value;
}

void ReadUnit(TIO& io, TUnit& unit, int unitCode, int resolution) {
    unit.ReadValue(io);
    unit.unit = unitCode;
    unit.resolution = resolution;
}

// The stream the record goes through: a layered profile stream in its own section
// for a label template, else the given one.
std::unique_ptr<TProfileIO> SettingsSection(TIO& io, TLabel& label) {
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (!label.IsProfileFormat() || !profile) return nullptr;
    auto layered = std::make_unique<TProfileIO>(*profile);
    layered->SetSection("SETTINGS", "labelset");
    return layered;
}

}  // namespace

TLabelSettings::TLabelSettings()
    : LabelDimensions(DeskTop().CurrentUnit), OptimizeCopies(DeskTop().EnableCopies) {}

void TLabelSettings::Read(TIO& stream, TLabel& label) {
    std::unique_ptr<TProfileIO> section = SettingsSection(stream, label);
    TIO& io = section ? *section : stream;
    const int v = label.GetVersion();
    Title = ReadText(io);
    Description = ReadText(io);
    Author = ReadText(io);
    PageSizeX = ReadLong(io);
    PageSizeY = ReadLong(io);
    LabelSizeX = ReadLong(io);
    LabelSizeY = ReadLong(io);
    LabelOffsetX = std::max(ReadLong(io), 0);
    LabelOffsetY = std::max(ReadLong(io), 0);
    WEBX = ReadInt(io);
    WEBY = ReadInt(io);
    GapX = ReadLong(io);
    GapY = ReadLong(io);
    RadiusX = ReadLong(io);
    RadiusY = ReadLong(io);
    PrintQuality = ReadInt(io);
    PaperFormat = ReadInt(io);
    PaperSizeX = ReadLong(io);
    PaperSizeY = ReadLong(io);
    if (section) MatchPaperFormatAndSize();
    // Each length in the user's unit by its own key; one left out is the length printed.
    if (ReadsField(io, v > 7)) LabelDimensions = ReadInt(io);
    for (const TUnitLength& length : UnitLengths(label)) {
        if (ReadsField(io, v > 7))
            ReadUnit(io, length.Unit, LabelDimensions, length.Resolution);
        else
            length.Unit.Setup(LabelDimensions, length.Printed, length.Resolution);
    }
    for (TUnit* offset : {&UOffsetX, &UOffsetY})
        if (!(offset->value >= 0)) offset->value = 0;  // negative or not a number
    KeepUnitsInStep(label);
    // Files from version 20 on hold them after the units.
    if (ReadsField(io, v > 19)) DefaultQuantity = ReadInt(io);
    if (ReadsField(io, v > 19)) io.Read(PrintPages);
    if (ReadsField(io, v > 22))
        io.Read(OptimizeCopies);
    else
        OptimizeCopies = DeskTop().EnableCopies;
    DefaultPrinter = MediaSheets = false;
    if (ReadsField(io, v > 28)) io.Read(DefaultPrinter);
    if (ReadsField(io, v > 28)) io.Read(MediaSheets);
    if (label.IsStock()) return;
    ReadSubStream(io, 1, [&] {
        io.Read(UseForm);
        FormName = ReadText(io);
    }, [&] { UseForm = false; });
    ReadSubStream(io, 2, [&] { nPages = std::max(ReadInt(io), 1); }, [&] { nPages = 1; });
    ReadSubStream(io, 7, [&] { io.Read(bReadOnlyLabel); }, [&] { bReadOnlyLabel = false; });
    ReadSubStream(io, 9, [&] { nLabelProcessingOrder = ReadInt(io); }, [&] { nLabelProcessingOrder = 0; });
}

void TLabelSettings::Write(TIO& stream, TLabel& label) {
    std::unique_ptr<TProfileIO> section = SettingsSection(stream, label);
    TIO& io = section ? *section : stream;
    // The binary form keeps the quantity in 2 bytes: a larger value is refused, not cut.
    if (!section && (DefaultQuantity > MaxDefaultQuantity || DefaultQuantity < MinDefaultQuantity))
        throw TXOwl(TextWriteFailed, "default quantity " + std::to_string(DefaultQuantity) + " does not fit the label file");
    const int v = label.GetVersion();
    io.Write(Title.c_str());
    io.Write(Description.c_str());
    io.Write(Author.c_str());
    for (int32_t value : {PageSizeX, PageSizeY, LabelSizeX, LabelSizeY, LabelOffsetX, LabelOffsetY})
        io.Write(Long32(value));
    io.Write(static_cast<int>(WEBX));
    io.Write(static_cast<int>(WEBY));
    for (int32_t value : {GapX, GapY, RadiusX, RadiusY}) io.Write(Long32(value));
    io.Write(static_cast<int>(PrintQuality));
    io.Write(static_cast<int>(PaperFormat));
    io.Write(Long32(PaperSizeX));
    io.Write(Long32(PaperSizeY));
    if (v > 7) {
        io.Write(static_cast<int>(LabelDimensions));
        for (const TUnit* unit : {&ULabelSizeX, &ULabelSizeY, &UOffsetX, &UOffsetY, &UGapX, &UGapY, &UPaperSizeX,
                                  &UPaperSizeY, &URadiusX, &URadiusY})
            io.Write(unit->value);
        if (v > 19) {
            io.Write(static_cast<int>(DefaultQuantity));
            io.Write(PrintPages);
        }
    }
    if (v > 22) io.Write(OptimizeCopies);
    if (v > 28) {
        io.Write(DefaultPrinter);
        io.Write(MediaSheets);
    }
    if (label.IsStock()) return;
    WriteSubStream(io, 1, [&] {
        io.Write(UseForm);
        io.Write(FormName.c_str());
    });
    WriteSubStream(io, 2, [&] { io.Write(static_cast<int>(nPages)); });
    WriteSubStream(io, 7, [&] { io.Write(bReadOnlyLabel); });
    WriteSubStream(io, 9, [&] { io.Write(static_cast<int>(nLabelProcessingOrder)); });
}

// A template that leaves out the paper's code or its size means the one the other names:
// A4's size without a code is A4, not the code 0 no paper has.
void TLabelSettings::MatchPaperFormatAndSize() {
    if (PaperFormat <= 0 && PaperSizeX > 0 && PaperSizeY > 0) {
        // The sizes are the sheet as it lies when printed: a standard sheet upright or turned.
        PaperFormat = platform::StandardPaperCode({PaperSizeX / 10, PaperSizeY / 10});
        if (PaperFormat == DMPAPER_USER) PaperFormat = platform::StandardPaperCode({PaperSizeY / 10, PaperSizeX / 10});
    } else if (PaperSizeX <= 0 && PaperSizeY <= 0) {
        if (const auto standard = platform::StandardPaperExtent(PaperFormat); standard && PaperFormat > 0) {
            PaperSizeX = standard->width * 10;
            PaperSizeY = standard->length * 10;
        }
    }
}

std::array<TLabelSettings::TUnitLength, 10> TLabelSettings::UnitLengths(TLabel& label) {
    const int x = label.GetPrinterScale().ResolutionX, y = label.GetPrinterScale().ResolutionY;
    return {{{ULabelSizeX, LabelSizeX, x},
             {ULabelSizeY, LabelSizeY, y},
             {UOffsetX, LabelOffsetX, x},
             {UOffsetY, LabelOffsetY, y},
             {UGapX, GapX, x},
             {UGapY, GapY, y},
             {UPaperSizeX, PaperSizeX, x},
             {UPaperSizeY, PaperSizeY, y},
             {URadiusX, RadiusX / 2, x},
             {URadiusY, RadiusY / 2, y}}};
}

void TLabelSettings::SetupUnits(TLabel& label) {
    for (const TUnitLength& length : UnitLengths(label))
        length.Unit.Setup(LabelDimensions, length.Printed, length.Resolution);
}

void TLabelSettings::KeepUnitsInStep(TLabel& label) {
    // The label prints its device values.
    for (const TUnitLength& length : UnitLengths(label))
        if (length.Unit.GetIntValue() != length.Printed)
            length.Unit.Setup(LabelDimensions, length.Printed, length.Resolution);
}

void TLabelSettings::UpdateDeviceValues() {
    LabelSizeX = ULabelSizeX.GetIntValue();
    LabelSizeY = ULabelSizeY.GetIntValue();
    LabelOffsetX = UOffsetX.GetIntValue();
    LabelOffsetY = UOffsetY.GetIntValue();
    GapX = UGapX.GetIntValue();
    GapY = UGapY.GetIntValue();
    PaperSizeX = UPaperSizeX.GetIntValue();
    PaperSizeY = UPaperSizeY.GetIntValue();
    RadiusX = URadiusX.GetIntValue() * 2;
    RadiusY = URadiusY.GetIntValue() * 2;
}
