// The label file body: header, page settings, printer binding with its DEVMODE,
// variables, functions, objects and RFID data, in the binary form through the label's
// body stream and in the profile text form through a profile stream on the
// document's file.
#include <algorithm>
#include "controls/message_ids.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TBarcode.h"
#include "TGraphics.h"
#include "TLabel.h"
#include "TOleObject.h"
#include "TPreviewOffScope.h"
#include "TParagraph.h"
#include "TRectangle.h"
#include "TText.h"
#include "TXGraphLoad.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TProfileIO.h"
#include "printing/TBSModule.h"
#include "printing/printer_table.h"
#include "label_modes.h"
#include "picture_file.h"
#include "platform/DevModeBlock.h"
#include "platform/TXOwl.h"
#include "platform/devmode.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "stream_forms.h"
#include "variables/TClockVar.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"
#include "database/TVordDatabase.h"
#include "variables/functionlist.h"

namespace {

constexpr char Magic[] = "VordPower";
constexpr char TextMagic[] = "VordLabel";
constexpr int MagicBuffer = 10;
constexpr int TextMagicBuffer = 20;
constexpr int TextFormDefaultVersion = 24;
constexpr int BodyRevision = 3;

// Sub-streams of the blocks this file reads and writes itself.
constexpr int ParagraphStream = 1;
constexpr int RevisionStream = 5;
constexpr int RFIDStream = 10;

// Buffers of the three printer names (8, 63 and 63 characters).
constexpr int DriverBuffer = 9;
constexpr int DeviceBuffer = 64;
constexpr int OutputBuffer = 64;

constexpr double InchesPerMillimetre = 0.03937007874015748;

// Messages.
constexpr int MessageTooNew = 1160;
constexpr int MessageRevision = 5502;
constexpr int MessagePrinterNotInTable = 1203;
constexpr int MessagePrinterSetup = 1003;
constexpr int TextPrinterQuestion = 6516;
constexpr int TextPrinterQuestionTitle = 7557;
constexpr int TextNoLabel = 10001;
constexpr int PrinterErrorNoDefault = 4104;

// The variable blocks in their stored order.
struct VarBlock {
    int kind;
    int alsoKind;  // a second kind stored in the block, or 0
    const char* section;
    const char* group;
};
constexpr VarBlock VarBlocks[] = {
    {TVar::Prompted, 0, "PROMPTVAR%d", "promptv"},
    {TVar::ComputerClock, TVar::PrinterClock, "CLOCKVAR%d", "variable"},
    {TVar::FunctionResult, TVar::FunctionOnly, "VARIABLE%d", "variable"},
    {TVar::DatabaseField, 0, "DBVARIABLE%d", "variable"},
};

bool InBlock(const VarBlock& block, int kind) { return kind == block.kind || (block.alsoKind && kind == block.alsoKind); }

// The template as a file path: a bare file name, as a job names a template in the
// current folder, would otherwise send the profile calls to the settings folder.
std::string TemplateFile(const std::string& documentPath) {
    if (documentPath.empty()) return documentPath;
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(platform::NativePath(documentPath), ec);
    return ec ? platform::NativePath(documentPath) : path.string();
}

std::string SectionName(const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// The stream a record goes through: in the text form (outside the clipboard) a layered
// profile stream in the record's own section, else the list's stream.
class RecordStream {
public:
    RecordStream(TIO& io, bool clipboard, const char* pattern, int n, const char* group) {
        auto* profile = dynamic_cast<TProfileIO*>(&io);
        if (profile && !clipboard) {
            layered_ = std::make_unique<TProfileIO>(*profile);
            layered_->SetSection(SectionName(pattern, n).c_str(), group);
        }
        io_ = layered_ ? layered_.get() : &io;
    }
    TIO& operator*() const { return *io_; }

private:
    std::unique_ptr<TProfileIO> layered_;
    TIO* io_;
};

// The count of a list block. A template whose count is no number, or whose sections of
// the block are not exactly those the count names, is damaged: its records would read
// as defaults without end, or be left out.
int ReadRecordCount(TIO& io, bool clipboard, const char* pattern) {
    const int count = ReadCount(io);
    if (auto* profile = dynamic_cast<TProfileIO*>(&io); profile && !clipboard)
        profile->CheckCountedSections(pattern, count);
    return count;
}

std::unique_ptr<TVar> MakeVariable(int kind, TLabel* label) {
    switch (kind) {
    case TVar::Prompted: return std::make_unique<TPromptVar>(label);
    case TVar::ComputerClock: return std::make_unique<TClockVar>(label);
    default: return std::make_unique<TVar>(label);
    }
}

// A list of the body that failed to read: its message, with what the reader knew of
// the damage (the count or section at fault) below it.
void ReportListFailure(const TLabel& label, const TXOwl& error) {
    if (!error.Detail().empty()) ErrorStack().PushString(error.Detail());
    label.Questions().Ask(label, error.TextId());
}

int ReadInt(TIO& io) {
    int value = 0;
    io.Read(value);
    return value;
}

// The label's version is always the current one once a read ends, so that a label
// that failed to load is never written in an older or unknown layout.
class VersionScope {
public:
    explicit VersionScope(TLabel& label) : label_(label) {}
    ~VersionScope() { label_.SetVersion(TLabel::CurrentVersion); }
    VersionScope(const VersionScope&) = delete;
    VersionScope& operator=(const VersionScope&) = delete;

private:
    TLabel& label_;
};

// A stored DEVMODE the label may hand to a driver: whole and of the full public size.
std::optional<platform::DevModeBlock> UsableDevMode(const std::vector<uint8_t>& stored) {
    if (stored.size() < sizeof(DEVMODE)) return std::nullopt;
    const DEVMODE* dm = reinterpret_cast<const DEVMODE*>(stored.data());
    if (dm->dmSize < sizeof(DEVMODE) || size_t(dm->dmSize) + dm->dmDriverExtra != stored.size()) return std::nullopt;
    return platform::DevModeBlock::FromStored(stored);
}

}  // namespace

// ---------------------------------------------------------------- reading

bool TLabel::Read() {
    LayoutFromPage = false;
    MissingVariableValues = false;
    PrinterReplaced = false;
    VersionScope versionScope(*this);

    std::unique_ptr<TProfileIO> profile;
    TIO* stream = &bodyStream_;
    if (IsProfileFormat()) {
        profile = std::make_unique<TProfileIO>(TemplateFile(documentPath_).c_str());
        profile->SetSection("GENERAL", "label");
        // A file without the section is no template at all: read on, it would open as
        // an empty label and print blank ones. The magic itself is read, not compared.
        if (!profile->HasSection("GENERAL")) throw TXOwl(TextNoLabel, "no section GENERAL");
        char magic[TextMagicBuffer];
        profile->Read(magic, TextMagicBuffer);
        Version = ReadInt(*profile);
        if (Version == 0) Version = TextFormDefaultVersion;
        // No version filter: every key is read by its name, and the version decides
        // only what a key the file leaves out reads as.
        stream = profile.get();
    } else {
        bodyStream_.Rewind();
        char magic[MagicBuffer];
        bodyStream_.Read(magic, MagicBuffer);
        if (std::strcmp(magic, Magic) == 0) {
            Version = ReadInt(bodyStream_);
        } else {
            bodyStream_.Rewind();
            Version = 0;
        }
    }
    TIO& io = *stream;

    if (Version > CurrentVersion) {
        Questions().Ask(*this, MessageTooNew);
        return false;
    }
    if (!profile) {
        if (stock_) {
            if (Version >= 21) ReadPreview(io);
        } else {
            int revision = 0;
            ReadSubStream(io, RevisionStream, [&] { revision = ReadInt(io); }, [&] { revision = 0; });
            if (revision > BodyRevision) Questions().Ask(*this, MessageRevision);
        }
    }

    Settings.Read(io, *this);
    if (Settings.DefaultPrinter && Printer.GetError() == PrinterErrorNoDefault) Printer.ClearError();
    if (ReadsField(io, Version >= 2)) io.Read(PrinterNotDefined);
    if (ReadsField(io, Version >= 8)) {
        // A template that names no unit is shown in the unit of new labels, the user's.
        const TProfileIO::TKeyValues userUnit{{"CurrentUnit", std::to_string(CurrentUnit)}};
        const TMissingKeyScope missing(io, &userUnit);
        CurrentUnit = ReadInt(io);
    }
    if (!readPrinterBinding(io, profile != nullptr)) return false;

    if (ReadsField(io, Version >= 6 && Version <= 24)) {
        clearDatabases();
        if (!ReadDatabases(databases_, io, false)) {
            clearDatabases();
            return false;
        }
    }
    // The text form names its lists' counts, whatever version it states.
    if (Version >= 3 || profile) {
        for (TOperator* function : functions_) delete function;
        functions_.Clear();
        for (TVar* var : variables_) delete var;
        variables_.Clear();
        bool read = ReadVariables(variables_, io, false);
        if (read) {
            if (Version < 4 && !profile)
                ReadInt(io);
            else
                read = ReadFunctions(functions_, io, false);
        }
        // The databases of old files serve only while their lookups are read.
        clearDatabases();
        if (!read) return false;
    }

    selection_.Flush();
    zOrder_.clear();
    for (TObject* object : objects_) delete object;
    objects_.Flush();
    if (!ReadObjects(objects_, io, false)) return false;
    countVariableUse();
    linkPromptsToObjects();
    // Taken anew once the objects read are laid out for the printer.
    designedPlaces_.clear();
    designedOverlapsKept_ = false;

    Version = CurrentVersion;
    PlanPrinterPrompts();
    firstSetup_ = false;

    if (!stock_) {
        bool present = false;
        ReadSubStream(io, RFIDStream, [&] { io.Read(present); }, [&] { present = false; });
        if (!present) {
            RFID.Reset();
        } else {
            try {
                RFID.Read(io);
            } catch (const TXOwl& error) {
                ReportListFailure(*this, error);
                return false;
            }
        }
    }
    // Once everything that may read an output is read, RFID blocks included.
    dropUnusedFunctionOutputs();
    return true;
}

void TLabel::clearDatabases() {
    for (TVordDatabase* database : databases_) delete database;
    databases_.clear();
}

// The printer binding: the printer names, the resolutions, the printer and its DEVMODE.
bool TLabel::readPrinterBinding(TIO& io, bool textForm) {
    char driver[DriverBuffer], device[DeviceBuffer], output[OutputBuffer];
    io.Read(driver, DriverBuffer);
    io.Read(device, DeviceBuffer);
    io.Read(output, OutputBuffer);

    // A printer the table does not know, yet one that can be chosen, is one the
    // printer check has not approved: the label is refused.
    if (!PrinterNotDefined && !IsPrinterInstalled(device)) {
        bool selected = false;
        try {
            TVordPrinter probe;
            probe.SelectPrinter(device);
            selected = true;
        } catch (const TXOwl&) {
        }
        if (selected) {
            Questions().Ask(*this, MessagePrinterNotInTable);
            Questions().ReasonShown();
            return false;
        }
    }

    const int resX = ReadInt(io), resY = ReadInt(io);
    printerScale_.ResolutionX = resX;
    printerScale_.ResolutionY = resY;
    printerScale_.ScaleX = resX * InchesPerMillimetre;
    printerScale_.ScaleY = resY * InchesPerMillimetre;

    bool changed = false;
    bool storedWanted = true;
    if (PrinterNotDefined) {
        Printer.SetOwnDriver(false);
    } else {
        bool failed = false;
        try {
            if (Settings.DefaultPrinter) {
                const std::string name = GetDefaultPrinterName();
                Printer.SelectPrinter(name.c_str());
                changed = name != device;
            } else {
                Printer.SelectPrinter(device);
            }
        } catch (const TXOwl&) {
            failed = true;
        }
        if (failed) {
            const std::string text = std::string(device) + "\r\n\r\n" + LoadResString(TextPrinterQuestion);
            const int answer = Questions().AskText(text, LoadResString(TextPrinterQuestionTitle),
                                                   platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
            if (answer != platform::IDYES) {
                Questions().ReasonShown();
                return false;
            }
            try {
                Printer.SelectPrinter(GetDefaultPrinterName().c_str());
            } catch (const TXOwl&) {
                return false;
            }
            changed = true;
            storedWanted = false;
            PrinterReplaced = true;
        }
        if (Printer.GetSetup().Error != 0) {
            Questions().ReasonShown();
            Questions().Ask(*this, MessagePrinterSetup);
            return false;
        }
    }

    TPrintDialog::TData& setup = Printer.GetSetup();
    if (textForm || Version < 3) {
        if (!changed) {
            if (DEVMODE* cur = setup.GetDevMode()) {
                cur->dmPrintQuality = int16_t(Settings.PrintQuality);
                if (Settings.PrintQuality > 0) cur->dmYResolution = int16_t(resY);
                cur->dmPaperSize = int16_t(Settings.PaperFormat);
                // The record counts a standard sheet upright and says that it is turned.
                const std::optional<platform::PaperExtent> sheet = platform::StandardPaperExtent(Settings.PaperFormat);
                const bool turned = Settings.PaperFormat > 0 && sheet && sheet->width < sheet->length &&
                                    Settings.PaperSizeX > Settings.PaperSizeY;
                if (turned) platform::SetDevModeOrientation(*cur, QPageLayout::Landscape);
                cur->dmPaperLength = int16_t((turned ? Settings.PaperSizeX : Settings.PaperSizeY) / 10);
                cur->dmPaperWidth = int16_t((turned ? Settings.PaperSizeY : Settings.PaperSizeX) / 10);
            }
        }
        return true;
    }
    readDevMode(io, changed, storedWanted);
    return true;
}

// The stored DEVMODE replaces or is merged into the printer's. A stored record that
// is not whole (shorter than the public part, or not as long as its own sizes say) is
// read and dropped as the replace path drops one.
void TLabel::readDevMode(TIO& io, bool changed, bool storedWanted) {
    TPrintDialog::TData& setup = Printer.GetSetup();
    const size_t m = setup.GetDevModeSize();
    const int n = ReadInt(io);
    std::vector<uint8_t> stored;
    if (n > 0) {
        stored.resize(size_t(n));
        io.Read(stored.data(), n);
    }
    std::optional<platform::DevModeBlock> usable = UsableDevMode(stored);
    bool replaceTurned = false;
    std::optional<platform::DevModeBlock> replacement;

    // The replace path keeps the printer's record and gives it the label's paper; a
    // whole stored record lends it its orientation, a damaged one nothing.
    const auto dropStored = [&](bool takeOrientation) {
        DEVMODE* cur = setup.GetDevMode();
        if (!cur) return;
        if (takeOrientation) {
            replaceTurned = usable->Get()->dmOrientation == DMORIENT_LANDSCAPE;
            cur->dmOrientation = replaceTurned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        }
        cur->dmPaperSize = int16_t(Settings.PaperFormat);
        const bool turned = cur->dmOrientation == DMORIENT_LANDSCAPE;
        cur->dmPaperLength = int16_t((turned ? Settings.PaperSizeX : Settings.PaperSizeY) / 10);
        cur->dmPaperWidth = int16_t((turned ? Settings.PaperSizeY : Settings.PaperSizeX) / 10);
    };

    if (!DeskTop().MergeDevMode || PrinterNotDefined || !usable) {
        if (usable && size_t(n) == m && storedWanted)
            replacement = std::move(usable);
        else
            dropStored(usable.has_value());
    } else {
        DEVMODE* s = usable->Get();
        if (s->dmPaperSize == DMPAPER_USER && !Printer.HasCustomPaperSize()) {
            changed = true;
            CustomPaperUnavailable = true;
        } else {
            if (s->dmPaperWidth == 0 || s->dmPaperLength == 0) {
                const bool turned = s->dmOrientation == DMORIENT_LANDSCAPE;
                s->dmPaperWidth = int16_t((turned ? Settings.PaperSizeY : Settings.PaperSizeX) / 10);
                s->dmPaperLength = int16_t((turned ? Settings.PaperSizeX : Settings.PaperSizeY) / 10);
            }
            Printer.GetDocumentProperties(s);
            DEVMODE* cur = setup.GetDevMode();
            if (cur && size_t(n) == m && s->dmPaperWidth == Settings.PaperSizeX / 10 &&
                s->dmPaperLength == Settings.PaperSizeY / 10 && cur->dmPaperSize == s->dmPaperSize &&
                (cur->dmPaperWidth != s->dmPaperWidth || cur->dmPaperLength != s->dmPaperLength)) {
                cur->dmPaperWidth = s->dmPaperWidth;
                cur->dmPaperLength = s->dmPaperLength;
            }
            changed = false;
        }
        const DEVMODE* cur = setup.GetDevMode();
        if (Settings.MediaSheets) {
            if (cur && cur->dmPaperSize == DMPAPER_USER && s->dmPaperSize != DMPAPER_USER) SheetBecameCustom = true;
        } else if (cur && cur->dmPaperSize == DMPAPER_USER && s->dmPaperSize == DMPAPER_USER && changed) {
            CustomPaperKept = true;
        }
    }

    if (replacement) {
        setup.SetDevMode(replacement->Bytes().data(), replacement->TotalSize());
    } else if (changed) {
        TVordPrinter fresh;
        TPrintDialog::TData& freshSetup = fresh.GetSetup();
        if (DEVMODE* dm = freshSetup.GetDevMode()) dm->dmOrientation = replaceTurned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        setup.SetDevMode(freshSetup.GetDevModeBytes(), freshSetup.GetDevModeSize());
        setup.SetDevNames(freshSetup.GetDriverName(), freshSetup.GetDeviceName(), freshSetup.GetOutputName());
    }
}

// Objects that show a variable count as its uses; the editor keeps the count from here on.
void TLabel::countVariableUse() {
    for (TVar* var : variables_) var->UseCount = 0;
    for (TObject* object : objects_)
        if (object->Var) ++object->Var->UseCount;
}

// A prompted variable with a fixed value and no counter belongs to the object named
// by its description.
void TLabel::linkPromptsToObjects() {
    for (TVar* var : variables_) {
        auto* prompt = dynamic_cast<TPromptVar*>(var);
        if (!prompt || prompt->InputType != TVar::Prompted || prompt->IncrementType != 0 ||
            prompt->DefaultType != TPromptVar::FixedDefault)
            continue;
        for (TObject* object : objects_) {
            if (object->Name == prompt->Description && !object->Var) {
                object->AuxVar = prompt;
                break;
            }
        }
    }
}

// An output only its function carries goes when nothing else refers to it (an object, a
// join that reads it, an RFID block), its function with it once none of its outputs is
// used; what a function that went read is asked again.
void TLabel::dropUnusedFunctionOutputs() {
    for (size_t before = 0; before != variables_.size();) {
        before = variables_.size();
        std::vector<TVar*> unused;
        for (TVar* var : variables_)
            if (var->InputType == TVar::FunctionOnly && !IsVariableUsed(*var, var->GetSourceFunction()))
                unused.push_back(var);
        for (TVar* var : unused) {
            if (!HasVariable(var)) continue;
            if (TOperator* source = var->GetSourceFunction())
                RemoveFunctionIfUnused(*source, false);
            else
                RemoveVariableIfUnused(var);
        }
    }
}

bool TLabel::ReadVariables(TVars& list, TIO& io, bool clipboard) {
    try {
        for (const VarBlock& block : VarBlocks) {
            const int count = ReadRecordCount(io, clipboard, block.section);
            // The list puts new entries first; adding the block backwards keeps the
            // stored order, so that a label saves its variables as it read them.
            std::vector<std::unique_ptr<TVar>> read;
            for (int n = 1; n <= count; ++n) {
                RecordStream record(io, clipboard, block.section, n, block.group);
                std::unique_ptr<TVar> var = MakeVariable(block.kind, this);
                var->Read(*record);
                read.push_back(std::move(var));
            }
            for (auto it = read.rbegin(); it != read.rend(); ++it) list.Add(it->release());
        }
    } catch (const TXOwl& error) {
        ReportListFailure(*this, error);
        return false;
    }
    return true;
}

bool TLabel::ReadFunctions(TOperators& list, TIO& io, bool clipboard) {
    TVars& vars = clipboard && pastedVariables_ ? *pastedVariables_ : GetVariables();
    try {
        ReadFunctionList(io, this, list, vars, stock_);
    } catch (const TXOwl& error) {
        ReportListFailure(*this, error);
        return false;
    }
    return true;
}

bool TLabel::ReadDatabases(std::vector<TVordDatabase*>& list, TIO& io, bool clipboard) {
    try {
        const int count = ReadRecordCount(io, clipboard, "DATABASE%d");
        for (int n = 1; n <= count; ++n) {
            RecordStream record(io, clipboard, "DATABASE%d", n, "database");
            auto database = std::make_unique<TVordDatabase>(this);
            database->Read(*record);
            list.push_back(database.release());
        }
    } catch (const TXOwl& error) {
        ReportListFailure(*this, error);
        return false;
    }
    return true;
}

// One object record of a list block: with the clipboard flag its id comes first;
// otherwise it takes the label's next id.
void TLabel::readObjectInto(TObject& object, TIO& io, bool clipboard) {
    if (clipboard) {
        unsigned int id = 0;
        io.Read(id);
        object.ID = int32_t(id);
    } else {
        object.ID = lastObjectId_++;
    }
    object.Read(io, false);
}

TObject* TLabel::readObjectRecord(std::unique_ptr<TObject> object, TIO& io, bool clipboard) {
    readObjectInto(*object, io, clipboard);
    return object.release();
}

bool TLabel::ReadObjects(TVordListImp<TObject>& list, TIO& io, bool clipboard) {
    const bool textForm = dynamic_cast<TProfileIO*>(&io) != nullptr;
    const auto place = [&](TObject* object) {
        if (clipboard)
            list.Add(object);
        else
            AddObject(object, true);
    };
    const auto readBlock = [&](const char* section, const char* group, auto make, auto after) {
        const int count = ReadRecordCount(io, clipboard, section);
        for (int n = 1; n <= count; ++n) {
            RecordStream record(io, clipboard, section, n, group);
            TObject* object = readObjectRecord(make(), *record, clipboard);
            place(object);
            after(object);
        }
    };
    const auto nothing = [](TObject*) {};
    try {
        readBlock("RECTANGLE%d", "rect", [&] { return std::make_unique<TRectangle>(this, 0); }, nothing);
        readBlock("TEXT%d", "text", [&] { return std::make_unique<TText>(this, 0); }, nothing);
        if (!stock_) {
            TSubStreamScope scope(io, ParagraphStream);
            // Files from before paragraphs have no count; a template always has its key.
            int count = 0;
            try {
                count = ReadRecordCount(io, clipboard, "PARAGRAPH%d");
            } catch (const TXOwl&) {
                if (textForm) throw;
                count = 0;
            }
            for (int n = 1; n <= count; ++n) {
                RecordStream record(io, clipboard, "PARAGRAPH%d", n, "paragraph");
                place(readObjectRecord(std::make_unique<TParagraph>(this, 0), *record, clipboard));
            }
        }
        if (!clipboard && !textForm)
            readBlock("", "", [&] { return std::make_unique<TOleObject>(this, 0); }, nothing);
        if (Version >= 1 || textForm) readPictures(list, io, clipboard);
        if (Version >= 5 || textForm) {
            TBSModule* engine = GetBarcodeModule();
            if (engine) engine->StartPrinterCache(&Printer);
            try {
                readBlock("BARCODE%d", "barcode", [&] { return std::make_unique<TBarcode>(this, 0); },
                          [](TObject* object) { object->UpdateForPrinter(); });
            } catch (...) {
                if (engine) engine->EndPrinterCache(&Printer);
                throw;
            }
            if (engine) engine->EndPrinterCache(&Printer);
        }
    } catch (const TXOwl& error) {
        ReportListFailure(*this, error);
        return false;
    }
    return true;
}

// Pictures are read one by one: a picture that cannot be loaded is reported and kept
// with its place and its file's name, so that a save keeps it and every print names it.
void TLabel::readPictures(TVordListImp<TObject>& list, TIO& io, bool clipboard) {
    const int count = ReadRecordCount(io, clipboard, "GRAPHICS%d");
    for (int n = 1; n <= count; ++n) {
        RecordStream record(io, clipboard, "GRAPHICS%d", n, "graphics");
        auto picture = std::make_unique<TGraphics>(this, 0);
        try {
            readObjectInto(*picture, *record, clipboard);
        } catch (const TXGraphLoad& error) {
            ErrorStack().PushString(PictureNotLoadedText(error.GetFileName(), GetDocumentPath()));
            Questions().Ask(*this, error.TextId());
            picture->NotLoaded = true;
        }
        TObject* object = picture.release();
        if (clipboard)
            list.Add(object);
        else
            AddObject(object, true);
    }
}

// ---------------------------------------------------------------- writing

bool TLabel::Write() {
    const TPreviewOffScope previewOff(*this);
    std::unique_ptr<TProfileIO> profile;
    TIO* stream = &bodyStream_;
    if (IsProfileFormat()) {
        profile = std::make_unique<TProfileIO>(TemplateFile(documentPath_).c_str());
        profile->SetSection("GENERAL", "label");
        profile->SetVersion(Version);
        profile->Write(TextMagic);
        profile->Write(int(Version));
        stream = profile.get();
    } else {
        bodyStream_.Rewind();
        bodyStream_.Flush();
        bodyStream_.Write(Magic);
        bodyStream_.Write(int(Version));
        if (stock_) {
            if (Version >= 21) WritePreview(bodyStream_);
        } else {
            WriteSubStream(bodyStream_, RevisionStream, [&] { bodyStream_.Write(BodyRevision); });
        }
    }
    TIO& io = *stream;

    Settings.Write(io, *this);
    io.Write(PrinterNotDefined);
    if (Version >= 8) io.Write(int(CurrentUnit));
    const TPrintDialog::TData& setup = Printer.GetSetup();
    io.Write(setup.GetDriverName().substr(0, DriverBuffer - 1).c_str());
    io.Write(setup.GetDeviceName().substr(0, DeviceBuffer - 1).c_str());
    io.Write(setup.GetOutputName().substr(0, OutputBuffer - 1).c_str());
    io.Write(int(printerScale_.ResolutionX));
    io.Write(int(printerScale_.ResolutionY));
    if (!profile) {
        const size_t size = setup.GetDevModeSize();
        if (size > size_t(TIO::MaxStringText))
            throw TXOwl(TextWriteFailed, "printer settings of " + std::to_string(size) + " bytes");
        io.Write(int(size));
        if (size) io.Write(static_cast<const void*>(setup.GetDevModeBytes()), int(size));
    }
    if (Version < 25 && !WriteDatabases(functions_, io, false)) return false;
    if (!WriteVariables(variables_, io, false) || !WriteFunctions(functions_, io, false)) return false;
    for (size_t i = 0; i < zOrder_.size(); ++i) zOrder_[i]->ZOrder = int32_t(i);
    if (!WriteObjects(objects_, io, false)) return false;

    if (!stock_) {
        WriteSubStream(io, RFIDStream, [&] {
            io.Write(RFID.IsPresent());
            if (RFID.IsPresent()) RFID.Write(io);
        });
    }
    std::error_code reason;
    if (profile && !profile->FlushFile(&reason)) throw TXOwl(TextWriteFailed, reason.message());
    return true;
}

bool TLabel::WriteVariables(TVars& list, TIO& io, bool clipboard) {
    for (TVar* var : list) {
        if (var->InputType == TVar::FromOutside) {
            var->InputType = var->GetSavedInputType();
            var->Lifetime = var->GetSavedLifetime();
        }
    }
    for (const VarBlock& block : VarBlocks) {
        int count = 0;
        for (const TVar* var : list) count += InBlock(block, var->InputType);
        io.Write(count);
        int n = 0;
        for (TVar* var : list) {
            if (!InBlock(block, var->InputType)) continue;
            RecordStream record(io, clipboard, block.section, ++n, block.group);
            if (!var->Write(*record)) return false;
        }
    }
    return true;
}

bool TLabel::WriteFunctions(TOperators& list, TIO& io, bool /*clipboard*/) {
    WriteFunctionList(io, list, stock_);
    return true;
}

bool TLabel::WriteDatabases(TOperators& list, TIO& io, bool clipboard) {
    int count = 0;
    for (const TOperator* function : list) count += function->OperatorKind == TOperator::DatabaseLookup;
    io.Write(count);
    int n = 0;
    for (TOperator* function : list) {
        auto* lookup = dynamic_cast<TSeekOperator*>(function);
        if (!lookup || function->OperatorKind != TOperator::DatabaseLookup) continue;
        RecordStream record(io, clipboard, "DATABASE%d", ++n, "database");
        if (!lookup->GetDatabase().Write(*record)) return false;
    }
    return true;
}

bool TLabel::WriteObjects(TVordListImp<TObject>& list, TIO& io, bool clipboard) {
    const bool textForm = dynamic_cast<TProfileIO*>(&io) != nullptr;
    const auto writeBlock = [&](const char* section, const char* group, auto matches) {
        int count = 0;
        for (TObject* object : list) count += matches(object->Kind);
        io.Write(count);
        int n = 0;
        for (TObject* object : list) {
            if (!matches(object->Kind)) continue;
            RecordStream record(io, clipboard, section, ++n, group);
            if (clipboard) (*record).Write(static_cast<unsigned int>(object->ID));
            object->Write(*record, false);
        }
    };
    writeBlock("RECTANGLE%d", "rect", [](uint32_t kind) {
        return kind == TObject::KindBox || kind == TObject::KindLine || kind == TObject::KindInverse;
    });
    writeBlock("TEXT%d", "text", [](uint32_t kind) { return kind == TObject::KindText; });
    if (!stock_) {
        TSubStreamScope scope(io, ParagraphStream);
        writeBlock("PARAGRAPH%d", "paragraph", [](uint32_t kind) { return kind == TObject::KindParagraph; });
    }
    if (!clipboard && !textForm) writeBlock("", "", [](uint32_t kind) { return kind == TObject::KindOle; });
    writeBlock("GRAPHICS%d", "graphics", [](uint32_t kind) { return kind == TObject::KindPicture; });
    writeBlock("BARCODE%d", "barcode", [](uint32_t kind) { return kind == TObject::KindBarcode; });
    return true;
}
