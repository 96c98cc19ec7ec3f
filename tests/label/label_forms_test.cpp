// A label through both file forms, field by field against the label first made; label
// templates written by hand with counts, sections and keys that are damaged or left out;
// and RFID blocks whose variable leaves the label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LabelFileSupport.h"
#include "TemplateLines.h"
#include "TestSupport.h"
#include "controls/profile_keys.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TParagraph.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "label/TUndoData.h"
#include "label/text_layout.h"
#include "platform/TXOwl.h"
#include "variables/TClockVar.h"
#include "variables/TConcOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"

using testing_support::ReadFile;
using testing_support::TableValue;
using testing_support::TempDir;
using testing_support::TemplateLine;
using testing_support::TemplateLines;
using testing_support::TemplateText;
using testing_support::WriteFile;

namespace {

// A text of the most a text object holds: 4,095 characters in 99 lines, with the
// characters the text form escapes.
std::string LongestText() {
    std::string text;
    for (int line = 0; line < MaxParagraphLines; ++line) {
        if (line) text += "\r\n";
        text += std::string(38, char('a' + line % 26)) + "\\";
    }
    text += std::string(size_t(MaxTextContents) - text.size(), 'z');
    return text;
}

// What a new object of the kind a section holds has for a key that keeps its class's value.
std::string ClassValue(TLabel& label, const std::string& section, const std::string& key) {
    std::unique_ptr<TObject> made;
    if (section.rfind("RECTANGLE", 0) == 0) made = std::make_unique<TRectangle>(&label, 0);
    if (section.rfind("TEXT", 0) == 0) made = std::make_unique<TText>(&label, 0);
    if (section.rfind("PARAGRAPH", 0) == 0) made = std::make_unique<TParagraph>(&label, 0);
    if (section.rfind("GRAPHICS", 0) == 0) made = std::make_unique<TGraphics>(&label, 0);
    if (section.rfind("BARCODE", 0) == 0) made = std::make_unique<TBarcode>(&label, 0);
    if (!made) return "0";
    if (key == "RotateFlag") return std::to_string(int(made->RotateFlag));
    return std::to_string(int(static_cast<TText&>(*made).MaskCharacter));
}

TObject* FindNamed(TLabel& label, const std::string& name) {
    for (TObject* object : label.GetObjects())
        if (object->Name == name) return object;
    return nullptr;
}

// What every object keeps, whatever its kind.
void ExpectSameHead(const TObject& read, const TObject& made) {
    EXPECT_EQ(read.Kind, made.Kind);
    EXPECT_EQ(read.Status, made.Status);
    EXPECT_EQ(read.Rect, made.Rect);
    EXPECT_EQ(read.Color, made.Color);
    EXPECT_EQ(read.Rotation, made.Rotation);
    EXPECT_EQ(int(read.RotateFlag), int(made.RotateFlag));
    EXPECT_EQ(read.Var ? read.Var->ID : 0, made.Var ? made.Var->ID : 0);
    EXPECT_EQ(read.ZOrder, made.ZOrder);
    EXPECT_EQ(read.nPage, made.nPage);
    EXPECT_EQ(read.LockedPosition, made.LockedPosition);
    EXPECT_EQ(read.nAnchorPoint, made.nAnchorPoint);
    EXPECT_EQ(read.bCustomName, made.bCustomName);
    EXPECT_EQ(read.AnchorElementID, made.AnchorElementID);
}

void ExpectSameText(const TText& read, const TText& made) {
    EXPECT_EQ(read.Contents.size(), made.Contents.size());
    EXPECT_TRUE(read.Contents == made.Contents) << "the contents differ";
    EXPECT_EQ(read.LogFont.lfHeight, made.LogFont.lfHeight);
    EXPECT_EQ(read.LogFont.lfWeight, made.LogFont.lfWeight);
    EXPECT_EQ(read.LogFont.lfItalic, made.LogFont.lfItalic);
    EXPECT_EQ(read.LogFont.lfUnderline, made.LogFont.lfUnderline);
    EXPECT_EQ(read.LogFont.lfCharSet, made.LogFont.lfCharSet);
    EXPECT_STREQ(read.LogFont.lfFaceName, made.LogFont.lfFaceName);
    EXPECT_EQ(read.SpacingY, made.SpacingY);
    EXPECT_EQ(read.PtSizeX, made.PtSizeX);
    EXPECT_EQ(read.PtSizeY, made.PtSizeY);
    EXPECT_EQ(read.Style, made.Style);
    EXPECT_EQ(read.ScaleFactor, made.ScaleFactor);
    EXPECT_EQ(read.bInverse, made.bInverse);
    EXPECT_EQ(read.bMirror, made.bMirror);
    EXPECT_EQ(read.ContentsMask, made.ContentsMask);
    EXPECT_EQ(read.MaskCharacter, made.MaskCharacter);
}

void ExpectSameObject(TObject& read, TObject& made) {
    ExpectSameHead(read, made);
    if (auto* text = dynamic_cast<TText*>(&made)) ExpectSameText(dynamic_cast<TText&>(read), *text);
    if (auto* paragraph = dynamic_cast<TParagraph*>(&made)) {
        const auto& other = dynamic_cast<TParagraph&>(read);
        EXPECT_EQ(other.BestFit, paragraph->BestFit);
        EXPECT_EQ(other.MinSizeY, paragraph->MinSizeY);
        EXPECT_EQ(other.MaxSizeY, paragraph->MaxSizeY);
        EXPECT_EQ(other.UniqueSize, paragraph->UniqueSize);
    }
    if (auto* box = dynamic_cast<TRectangle*>(&made)) {
        const auto& other = dynamic_cast<TRectangle&>(read);
        EXPECT_EQ(other.Thickness_X, box->Thickness_X);
        EXPECT_EQ(other.Thickness_Y, box->Thickness_Y);
    }
    if (auto* picture = dynamic_cast<TGraphics*>(&made)) {
        const auto& other = dynamic_cast<TGraphics&>(read);
        EXPECT_EQ(other.FileName, picture->FileName);
        EXPECT_EQ(other.GRM, picture->GRM);
        EXPECT_EQ(other.HMirror, picture->HMirror);
        EXPECT_EQ(other.VMirror, picture->VMirror);
    }
    if (auto* barcode = dynamic_cast<TBarcode*>(&made)) {
        const auto& other = dynamic_cast<TBarcode&>(read);
        EXPECT_EQ(other.Contents, barcode->Contents);
        EXPECT_EQ(+other.BarcodeData.BarID, +barcode->BarcodeData.BarID);
        EXPECT_EQ(+other.BarcodeData.nHumanPos, +barcode->BarcodeData.nHumanPos);
        EXPECT_EQ(+other.BarcodeData.QuietZone, +barcode->BarcodeData.QuietZone);
    }
}

void ExpectSameVariable(const TVar& read, const TVar& made) {
    EXPECT_EQ(read.Name, made.Name);
    EXPECT_EQ(read.Description, made.Description);
    EXPECT_EQ(read.Prefix, made.Prefix);
    EXPECT_EQ(read.Suffix, made.Suffix);
    EXPECT_EQ(read.InputType, made.InputType);
    EXPECT_EQ(read.Length, made.Length);
    EXPECT_EQ(read.FixedLength, made.FixedLength);
    EXPECT_EQ(read.Justification, made.Justification);
    EXPECT_EQ(read.Multiline, made.Multiline);
    EXPECT_EQ(read.HasMinValue, made.HasMinValue);
    EXPECT_EQ(read.MinValue, made.MinValue);
    EXPECT_EQ(read.Lifetime, made.Lifetime);
    EXPECT_EQ(read.IncrementType, made.IncrementType);
    EXPECT_EQ(read.RollOver, made.RollOver);
    if (const auto* prompt = dynamic_cast<const TPromptVar*>(&made)) {
        const auto* other = dynamic_cast<const TPromptVar*>(&read);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->Prompt, prompt->Prompt);
        EXPECT_EQ(other->DefaultValue, prompt->DefaultValue);
        EXPECT_EQ(other->DefaultType, prompt->DefaultType);
        EXPECT_EQ(other->ValueRequired, prompt->ValueRequired);
    }
}

// Every field the label keeps, against the label first made.
void ExpectSameLabel(TLabel& read, TLabel& made) {
    EXPECT_EQ(read.Settings.Title, made.Settings.Title);
    EXPECT_EQ(read.Settings.Description, made.Settings.Description);
    EXPECT_EQ(read.Settings.LabelSizeX, made.Settings.LabelSizeX);
    EXPECT_EQ(read.Settings.LabelSizeY, made.Settings.LabelSizeY);
    EXPECT_EQ(read.Settings.nPages, made.Settings.nPages);
    EXPECT_EQ(read.Settings.DefaultQuantity, made.Settings.DefaultQuantity);

    ASSERT_EQ(read.GetVariables().size(), made.GetVariables().size());
    for (TVar* var : made.GetVariables()) {
        SCOPED_TRACE("variable " + var->Name);
        const TVar* other = read.FindVariable(var->ID);
        ASSERT_NE(other, nullptr);
        ExpectSameVariable(*other, *var);
    }
    ASSERT_EQ(read.GetFunctions().size(), made.GetFunctions().size());
    for (TOperator* function : made.GetFunctions()) {
        SCOPED_TRACE("function " + function->Name);
        const TOperator* other = FindOperatorById(read.GetFunctions(), function->ID);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->OperatorKind, function->OperatorKind);
        EXPECT_EQ(other->Name, function->Name);
        const auto ids = [](const std::vector<TVar*>& vars) {
            std::vector<int> list;
            for (const TVar* var : vars) list.push_back(var->ID);
            return list;
        };
        EXPECT_EQ(ids(other->Inputs), ids(function->Inputs));
        EXPECT_EQ(ids(other->Outputs), ids(function->Outputs));
    }
    ASSERT_EQ(read.GetObjects().size(), made.GetObjects().size());
    for (TObject* object : made.GetObjects()) {
        SCOPED_TRACE("object " + object->Name);
        TObject* other = FindNamed(read, object->Name);
        ASSERT_NE(other, nullptr);
        ExpectSameObject(*other, *object);
    }
    EXPECT_EQ(read.RFID.RFIDID, made.RFID.RFIDID);
    EXPECT_EQ(read.RFID.RFIDAntenna, made.RFID.RFIDAntenna);
    ASSERT_EQ(read.RFID.Blocks.size(), made.RFID.Blocks.size());
    for (size_t i = 0; i < made.RFID.Blocks.size(); ++i) {
        const TRFIDBlockData& block = made.RFID.Blocks[i];
        const TRFIDBlockData& other = read.RFID.Blocks[i];
        EXPECT_EQ(other.RFIDBlockNum, block.RFIDBlockNum) << i;
        EXPECT_EQ(other.RFIDBlockType, block.RFIDBlockType) << i;
        EXPECT_EQ(other.RFIDBlockData, block.RFIDBlockData) << i;
        EXPECT_EQ(other.Var ? other.Var->ID : -1, block.Var ? block.Var->ID : -1) << i;
    }
}

class LabelFormsTest : public LabelFileTest {
protected:
    // The sample label with every kind of object that both forms keep, a text of the
    // most a text holds, a clock, and an RFID block shown from a variable.
    std::unique_ptr<TLabel> MakeRichLabel() {
        auto label = MakeSampleLabel();
        TLabel& l = *label;
        l.Settings.Description = "Everything a label keeps";
        l.Settings.DefaultQuantity = 12;
        auto* clock = new TClockVar(&l);
        clock->ID = NextFreeVarId(l.GetVariables(), 0);
        clock->Name = "Today";
        clock->InputType = TVar::ComputerClock;
        l.GetVariables().Add(clock);

        auto* longest = new TText(&l, l.IncLastObjectId(), 400, 1500);
        longest->Name = "Longest";
        longest->Contents = LongestText();
        longest->bInverse = true;
        longest->ContentsMask = "**-**";
        longest->MaskCharacter = '*';
        longest->Style = 2;
        l.AddObject(longest, false);
        auto* shown = new TText(&l, l.IncLastObjectId(), 400, 3000);
        shown->Name = "Date";
        shown->Var = clock;
        ++clock->UseCount;
        l.AddObject(shown, false);
        auto* inverse = new TRectangle(&l, l.IncLastObjectId(), 4000, 100, 900, 700, false, true);
        inverse->Name = "Inverse";
        l.AddObject(inverse, false);
        auto* picture = new TGraphics(&l, l.IncLastObjectId(), 4000, 1000,
                                      testing_support::TestDataFolder() + "/pictures/colours24.bmp");
        picture->Name = "Picture";
        picture->HMirror = true;
        l.AddObject(picture, false);

        TVar* serial = FindVarByName(l.GetVariables(), "Serial", -1);
        TRFIDBlockData bound;
        bound.RFIDBlockNum = 5;
        bound.RFIDBlockType = 2;
        bound.Var = serial;
        bound.RFIDBlockVarID = serial->ID;
        l.RFID.Blocks.push_back(bound);
        l.RFID.RFIDnBlocks = int32_t(l.RFID.Blocks.size());
        return label;
    }

    // The label written in the text form at `path` and read back into a new label.
    std::unique_ptr<TLabel> ThroughTextForm(TLabel& made, const std::string& path) {
        made.SetTextFormat(true);
        made.SetDocumentPath(path);
        EXPECT_TRUE(made.Write());
        made.SetTextFormat(false);
        auto read = MakeLabel();
        read->SetTextFormat(true);
        read->SetDocumentPath(path);
        EXPECT_TRUE(read->Read()) << testing::PrintToString(TakeMessages());
        read->SetTextFormat(false);
        return read;
    }

    // A template of the given text read into a new label: whether it was read, and the
    // messages shown.
    bool ReadTemplate(const std::string& text, std::unique_ptr<TLabel>& label) {
        const std::string path = dir_.file("hand.lbt");
        WriteFile(path, text);
        label = MakeLabel();
        label->SetTextFormat(true);
        label->SetDocumentPath(path);
        try {
            return label->Read();
        } catch (const TXOwl& error) {
            messages_.push_back(std::to_string(error.TextId()) + " " + error.Detail());
            return false;
        }
    }

    TempDir dir_;
};

TEST_F(LabelFormsTest, ARichLabelComesBackWholeFromBothForms) {
    auto made = MakeRichLabel();
    ASSERT_EQ(FindNamed(*made, "Longest")->Kind, TObject::KindText);
    {
        SCOPED_TRACE("binary form");
        const BodyStreams body = WriteBody(*made);
        auto read = MakeLabel();
        ASSERT_TRUE(ReadBody(*read, body)) << testing::PrintToString(TakeMessages());
        ExpectSameLabel(*read, *made);
    }
    {
        SCOPED_TRACE("text form");
        auto read = ThroughTextForm(*made, dir_.file("rich.lbt"));
        ExpectSameLabel(*read, *made);
    }
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(LabelFormsTest, HugeNumbersComeBackAsWritten) {
    auto made = MakeRichLabel();
    auto* box = dynamic_cast<TRectangle*>(FindNamed(*made, "Inverse"));
    ASSERT_NE(box, nullptr);
    box->UThickness_X.value = 1e300;
    box->UX.value = -1.5e250;
    auto read = ThroughTextForm(*made, dir_.file("numbers.lbt"));
    const auto* other = dynamic_cast<TRectangle*>(FindNamed(*read, "Inverse"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(double(other->UThickness_X.value), 1e300);
    EXPECT_EQ(double(other->UX.value), -1.5e250);
}

// Hand-written templates: a count that is no number, or sections that the counts leave
// out or name without the file having them, refuse the template with a message naming
// the count's key; flags read as users write them; keys left out take the defaults
// of a new record of their class.
TEST_F(LabelFormsTest, TemplatesWithDamagedCountsAreRefusedNamingTheKey) {
    const std::string head = "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrinterNotDefined=1\n";
    const std::string text = "[TEXT1]\nKind=301\nContents=\"one\"\n";
    const struct {
        const char* name;
        std::string file;
        const char* detail;
    } cases[] = {
        {"letters", head + "nTexts=abc\n" + text + "[TEXT2]\nKind=301\n", "nTexts is abc, not a whole number"},
        {"section left out", head + "nTexts=1\n" + text + "[TEXT2]\nKind=301\n",
         "nTexts is 1, and the file also has section TEXT2"},
        {"section missing", head + "nTexts=2\n" + text, "nTexts is 2, and the file has no section TEXT2"},
        {"variables", head + "nPromptVariables=one\n[PROMPTVAR1]\nID=1\n", "nPromptVariables is one"},
        {"functions", head + "nConcFunctions=1x\n[CONC1]\nID=1\n", "nConcFunctions is 1x"},
        {"paragraphs", head + "nParagraphs=2\n[PARAGRAPH1]\nKind=309\n", "the file has no section PARAGRAPH2"},
        {"rfid blocks", head + "bRFIDPresent=TRUE\nRFIDID=3\nRFIDnBlocks=x\n", "is x, not a whole number"},
        {"a flag", head + "nTexts=1\n" + text + "LockedPosition=perhaps\n", "LockedPosition is perhaps"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TLabel> label;
        EXPECT_FALSE(ReadTemplate(c.file, label)) << c.name;
        const std::vector<std::string> shown = TakeMessages();
        const bool named = std::any_of(shown.begin(), shown.end(),
                                       [&](const std::string& m) { return m.find(c.detail) != std::string::npos; });
        EXPECT_TRUE(named) << c.name << ": " << testing::PrintToString(shown);
    }
}

// Keys left out read as the text form's table says (0, empty, FALSE), as stored templates
// rely on; only RotateFlag and MaskCharacter, which no template means as 0, keep their
// class's value.
TEST_F(LabelFormsTest, TemplateKeysReadAsWrittenOrAsTheTableSays) {
    const std::string file =
        "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrinterNotDefined=yes\nnRectangles=2\nnTexts=1\n"
        "[RECTANGLE1]\nKind=302\nRectLeft=100\nRectTop=100\nRectRight=600\nRectBottom=400\nLockedPosition=1\n"
        "[RECTANGLE2]\nKind=305\nRectLeft=100\nRectTop=900\nRectRight=900\nRectBottom=950\nRotateFlag=2\n"
        "[TEXT1]\nKind=301\nRectLeft=100\nRectTop=1000\nContents=\"Hello\"\nContentsMask=\"(**)\"\nbInverse=YES\n"
        "bMirror=no\n";
    std::unique_ptr<TLabel> label;
    ASSERT_TRUE(ReadTemplate(file, label)) << testing::PrintToString(TakeMessages());
    EXPECT_TRUE(label->PrinterNotDefined) << "yes";
    ASSERT_EQ(label->GetObjects().size(), 3u);
    const TRectangle made(label.get(), 0, 0, 0, 100, 100, false, false);
    const TText madeText(label.get(), 0);
    for (TObject* object : label->GetObjects()) {
        if (object->Kind == TObject::KindBox) {
            EXPECT_TRUE(object->LockedPosition) << "1";
            EXPECT_EQ(int(object->RotateFlag), int(made.RotateFlag)) << "a box without RotateFlag can be turned";
            EXPECT_EQ(object->nPage, 1) << "0 is no page";
            EXPECT_EQ(object->AnchorElementID, 0);
        } else if (object->Kind == TObject::KindLine) {
            EXPECT_EQ(int(object->RotateFlag), 2) << "as written";
            EXPECT_FALSE(object->LockedPosition);
        } else {
            auto* text = dynamic_cast<TText*>(object);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Contents, "Hello");
            EXPECT_TRUE(text->bInverse) << "YES";
            EXPECT_FALSE(text->bMirror) << "no";
            EXPECT_EQ(text->LogFont.lfWeight, 0) << "a missing weight is the table's";
            EXPECT_EQ(text->PtSizeY, 0);
            EXPECT_EQ(text->MaskCharacter, madeText.MaskCharacter) << "a mask keeps its placeholder";
            EXPECT_EQ(text->DisplayText, "(He)llo");
        }
    }
}

// Every key of a template, left out, reads as the key written with the table's value
// (RotateFlag and MaskCharacter with their class's): the label read either way writes
// the same body. A text's size left out beside the font record that gives it is the
// record's, to within a printer dot (the handwritten templates' test prints it). Over the
// rich label's template key by key, and read as version 24 (without Version) section by
// section. A barcode's own settings, from the record's Version on, are left to their
// symbology's defaults instead and are tried where the barcode tests print them.
TEST_F(LabelFormsTest, EveryKeyLeftOutReadsAsTheTableSays) {
    auto made = MakeRichLabel();
    // A short text in place of the longest one keeps the hundreds of reads quick.
    dynamic_cast<TText&>(*FindNamed(*made, "Longest")).Contents = "Lo-ng";
    const std::string base = dir_.file("base.lbt");
    made->SetTextFormat(true);
    made->SetDocumentPath(base);
    ASSERT_TRUE(made->Write());
    std::set<std::string> barcodeHead;
    for (const ProfileKey* row = FindProfileKeyGroup("barcode"); row->first != 0; ++row) {
        barcodeHead.insert(row->name);
        if (std::string(row->name) == "Contents") break;
    }
    const auto tried = [&](const TemplateLine& line) {
        return !line.key.empty() && (line.section.rfind("BARCODE", 0) != 0 || barcodeHead.count(line.key));
    };
    // The lines `picked` picks out, left out and written with the table's value.
    const auto compare = [&](const std::vector<TemplateLine>& start,
                             const std::function<bool(size_t, const TemplateLine&)>& picked) {
        std::vector<TemplateLine> leftOut, written;
        for (size_t i = 0; i < start.size(); ++i) {
            TemplateLine line = start[i];
            if (!tried(line) || !picked(i, line)) {
                leftOut.push_back(line);
                written.push_back(line);
                continue;
            }
            line.value = line.key == "RotateFlag" || line.key == "MaskCharacter"
                             ? ClassValue(*made, line.section, line.key)
                             : TableValue(line.key);
            written.push_back(line);
        }
        ASSERT_LT(leftOut.size(), start.size());
        std::unique_ptr<TLabel> fromLeftOut, fromWritten;
        const bool readLeftOut = ReadTemplate(TemplateText(leftOut), fromLeftOut);
        const bool readWritten = ReadTemplate(TemplateText(written), fromWritten);
        TakeMessages();
        ASSERT_EQ(readLeftOut, readWritten);
        if (!readLeftOut) return;
        fromLeftOut->SetTextFormat(false);
        fromWritten->SetTextFormat(false);
        ExpectSameBytes(WriteBody(*fromLeftOut), WriteBody(*fromWritten));
    };
    const std::vector<TemplateLine> lines = TemplateLines(ReadFile(base));
    std::set<std::string> sized;  // the sizes the font record gives, by section and key
    for (const TemplateLine& line : lines)
        if ((line.key == "lfHeight" || line.key == "lfWidth") && line.value != "0")
            sized.insert("[" + line.section + "] " + (line.key == "lfHeight" ? "PtSizeY" : "PtSizeX"));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!tried(lines[i]) || sized.count("[" + lines[i].section + "] " + lines[i].key)) continue;
        SCOPED_TRACE("[" + lines[i].section + "] " + lines[i].key);
        compare(lines, [&](size_t at, const TemplateLine&) { return at == i; });
    }
    std::vector<TemplateLine> unversioned = lines;
    std::erase_if(unversioned, [](const TemplateLine& l) { return l.section == "GENERAL" && l.key == "Version"; });
    std::set<std::string> sections;
    for (const TemplateLine& line : unversioned) sections.insert(line.section);
    for (const std::string& section : sections) {
        SCOPED_TRACE("[" + section + "] read as version 24");
        compare(unversioned, [&](size_t, const TemplateLine& line) { return line.section == section; });
    }
}

// Every key is read by its name, whatever version a template states or leaves out (read
// as version 24): a template that holds every key reads the same whether it says 29, an
// older version or none. Over the rich label and the corpus's templates, each written back
// whole; a text's PtSizeX is 0 in all of them, which versions before 25 give a text that is
// no printer font whatever the key says.
TEST_F(LabelFormsTest, EveryKeyIsReadByItsNameWhateverVersionTheFileStates) {
    std::vector<std::pair<std::string, std::unique_ptr<TLabel>>> sources;
    sources.emplace_back("rich label", MakeRichLabel());
    for (const char* name : {"objects.lbt", "variables.lbt", "functions.lbt"}) {
        auto label = MakeLabel();
        label->SetTextFormat(true);
        label->SetDocumentPath(testing_support::TestDataFolder() + "/corpus/" + name);
        ASSERT_TRUE(label->Read()) << name << testing::PrintToString(TakeMessages());
        sources.emplace_back(name, std::move(label));
    }
    for (auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        // A template is written over the keys of the file there: a new file each time.
        const std::string whole = dir_.file("whole.lbt");
        std::filesystem::remove(whole);
        source->SetTextFormat(true);
        source->SetDocumentPath(whole);
        ASSERT_TRUE(source->Write());
        std::vector<TemplateLine> lines = TemplateLines(ReadFile(whole));
        for (TemplateLine& line : lines)
            if (line.key == "PtSizeX") line.value = "0";
        const auto read = [&](const std::vector<TemplateLine>& text) {
            std::unique_ptr<TLabel> label;
            EXPECT_TRUE(ReadTemplate(TemplateText(text), label)) << testing::PrintToString(TakeMessages());
            TakeMessages();
            label->SetTextFormat(false);
            return WriteBody(*label);
        };
        const BodyStreams expected = read(lines);
        for (const char* version : {"", "24", "25", "26", "27", "28"}) {
            SCOPED_TRACE(std::string("Version=") + version);
            std::vector<TemplateLine> stated;
            for (const TemplateLine& line : lines) {
                if (line.section != "GENERAL" || line.key != "Version")
                    stated.push_back(line);
                else if (*version)
                    stated.push_back({line.section, line.key, version});
            }
            ExpectSameBytes(read(stated), expected);
        }
    }
}

// The settings that sub-streams and later versions keep are read by their names in a
// template of any version: the keys before them that its version lacks no longer shift
// them two places on.
TEST_F(LabelFormsTest, TheSettingsOfATemplateOfAnyVersionAreReadByName) {
    const std::string settings =
        "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=6000\nLabelSizeY=3000\nWEBX=3\n"
        "WEBY=1\nDefaultQuantity=7\nOptimizeCopies=TRUE\nMediaSheets=TRUE\nUseForm=TRUE\nFormName=\"Letter\"\n"
        "nPages=2\nbReadOnlyLabel=TRUE\nnLabelProcessingOrder=2\n";
    for (const char* version : {"", "5", "19", "22", "24", "28", "29"}) {
        SCOPED_TRACE(std::string("Version=") + version);
        const std::string head = std::string("[GENERAL]\nMagic=VordLabel\n") +
                                 (*version ? std::string("Version=") + version + "\n" : "") + "PrnDevice=PDF\n";
        std::unique_ptr<TLabel> label;
        ASSERT_TRUE(ReadTemplate(head + settings, label)) << testing::PrintToString(TakeMessages());
        const TLabelSettings& read = label->Settings;
        EXPECT_EQ(read.DefaultQuantity, 7);
        EXPECT_TRUE(read.OptimizeCopies);
        EXPECT_FALSE(read.DefaultPrinter);
        EXPECT_TRUE(read.UseForm);
        EXPECT_EQ(read.FormName, "Letter");
        EXPECT_EQ(read.nPages, 2);
        EXPECT_TRUE(read.bReadOnlyLabel);
        EXPECT_EQ(read.nLabelProcessingOrder, 2);
    }
}

// An output only its join carries (CP__12 of functions.lbt, its text made fixed) is read
// back while an RFID block or another join reads it; only when nothing does it goes, and
// its join with it.
TEST_F(LabelFormsTest, AnOutputOnlyItsFunctionCarriesStaysWhileSomethingReadsIt) {
    std::string base = ReadFile(testing_support::TestDataFolder() + "/corpus/functions.lbt");
    const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace(base, "VarID=12\nContents=\"B-100-000017\"", "Contents=\"B-100-000017\"");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        bool kept;
    } cases[] = {
        {"nothing", {}, false},
        {"an RFID block", {{"RFIDBlockVarID2=6", "RFIDBlockVarID2=12"}}, true},
        {"a join",
         {{"nConcFunctions=2", "nConcFunctions=3"},
          {"nGenVariables=14", "nGenVariables=15"},
          {"[DBVARIABLE1]", "[VARIABLE15]\nID=27\nName=\"Reads\"\nInputType=5\nLength=15\n\n[DBVARIABLE1]"},
          {"[SUBSET1]", "[CONC3]\nID=12\nName=\"Reader\"\nOperatorKind=1\nnInputVars=1\nInVar1=12\n"
                        "nOutputVars=1\nOutVar1=27\nnVariables=1\nVarID1=12\n\n[SUBSET1]"}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = base;
        for (const auto& [from, to] : c.edits) replace(text, from, to);
        std::unique_ptr<TLabel> label;
        ASSERT_TRUE(ReadTemplate(text, label)) << testing::PrintToString(TakeMessages());
        TVar* output = label->FindVariable(12);
        const TOperator* join = FindOperatorByName(label->GetFunctions(), "Linked", -1);
        EXPECT_EQ(output != nullptr, c.kept);
        EXPECT_EQ(join != nullptr, c.kept);
        if (c.kept) {
            ASSERT_NE(output, nullptr);
            EXPECT_EQ(output->Name, "CP__12");
            ASSERT_NE(join, nullptr);
            EXPECT_TRUE(join->HasOutput(output));
        }
        if (std::string(c.what) == "an RFID block") {
            EXPECT_EQ(label->RFID.Blocks.at(1).Var, output);
        }
        if (std::string(c.what) == "a join") {
            const TOperator* reader = FindOperatorByName(label->GetFunctions(), "Reader", -1);
            ASSERT_NE(reader, nullptr);
            EXPECT_TRUE(reader->HasInput(output));
        }
        EXPECT_EQ(label->CheckIntegrity(), "");
    }
}

class RfidVariableTest : public LabelFileTest {};

// Deleting the last object that shows a prompted variable leaves the variable in the label
// while an RFID block is bound to it: the label is written with the binding, before and
// after Undo and Redo, and also once the deletion's undo step is pushed out of the ring.
// Run under the sanitizers, a block left pointing at a freed variable reads freed memory.
TEST_F(RfidVariableTest, ABlockKeepsTheVariableItIsBoundTo) {
    auto label = MakeSampleLabel();
    TLabel& l = *label;
    auto* serial = new TPromptVar(&l, NextFreeVarId(l.GetVariables(), 0));
    serial->Name = "Lot";
    serial->InputType = TVar::Prompted;
    l.GetVariables().Add(serial);
    auto* text = new TText(&l, l.IncLastObjectId(), 500, 3200);
    text->Name = "Lot text";
    text->Var = serial;
    text->VarID = serial->ID;
    serial->UseCount = 1;
    l.AddObject(text, false);
    TRFIDBlockData bound;
    bound.RFIDBlockNum = 7;
    bound.Var = serial;
    bound.RFIDBlockVarID = serial->ID;
    l.RFID.Blocks.push_back(bound);
    const int serialId = serial->ID;
    const auto writtenBinding = [&] {
        auto read = MakeLabel();
        EXPECT_TRUE(ReadBody(*read, WriteBody(l)));
        return read->RFID.Blocks.size() == 2 ? read->RFID.Blocks[1].RFIDBlockVarID : -2;
    };

    const int32_t textId = text->ID;
    l.SelectObject(text, true);
    l.DeleteSelection();
    EXPECT_EQ(l.FindObject(textId), nullptr);
    EXPECT_EQ(l.FindVariable(serialId), serial) << "the block still reads it";
    EXPECT_EQ(l.CheckIntegrity(), "");
    EXPECT_EQ(writtenBinding(), serialId);
    l.Undo(true);
    EXPECT_EQ(l.FindVariable(serialId), serial);
    EXPECT_EQ(l.CheckIntegrity(), "");
    EXPECT_EQ(writtenBinding(), serialId);
    l.Redo();
    // Twenty further steps push the deletion out of the ring.
    TObject* box = l.GetObjects()[0];
    for (int step = 0; step < TLabel::UndoSlots; ++step) l.RecordUndo(TUndoData::Change, box);
    EXPECT_EQ(l.RFID.Blocks[1].Var, serial);
    EXPECT_EQ(l.CheckIntegrity(), "");
    EXPECT_EQ(writtenBinding(), serialId);
}

}  // namespace
