/*
 * Writes label bodies to numbered sub-streams, reads them into fresh labels and checks what
 * survives. The damage tests start from an intact body, change or erase bytes in it and judge the
 * load by what ReadBody returns or throws, by the fields of the copy and by the message ids that
 * were collected. Positions in the main stream, sub-stream 0, are fixed near its start, counted
 * from its end, or found by searching for the printer's DEVMODE bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "LabelFileSupport.h"
#include "services/TDeskTop.h"
#include "printing/printer_table.h"
#include "label/TBarcode.h"
#include "label/TObject.h"
#include "label/TText.h"
#include "platform/TXOwl.h"
#include "platform/devmode.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"

namespace {

// Looks for the decimal digits of the id anywhere in a message, so the tests do not depend on the
// wording. An empty list gives false.
bool Mentions(const std::vector<std::string>& messages, int id) {
    const std::string needle = std::to_string(id);
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& text) { return text.find(needle) != std::string::npos; });
}

int CountKind(TLabel& label, uint32_t kind) {
    return int(std::count_if(label.GetObjects().begin(), label.GetObjects().end(),
                             [kind](const TObject* object) { return object->Kind == kind; }));
}

// The stored DEVMODE in a main stream: the offset of its 2-byte size, found as the
// printer's own record is written there.
size_t DevModeOffset(const std::string& main, const TLabel& label) {
    // The cast is needed to reach the setup through a const label; it is only read here.
    const TPrintDialog::TData& setup = const_cast<TLabel&>(label).Printer.GetSetup();
    const std::string record(reinterpret_cast<const char*>(setup.GetDevModeBytes()), setup.GetDevModeSize());
    // The match is the first byte of the record, so the size field starts two bytes earlier.
    // ASSERT_NE cannot be used in a function that returns a value, so a miss is recorded as a
    // failure and the function still returns.
    const size_t at = main.find(record);
    EXPECT_NE(at, std::string::npos);
    return at - 2;
}

// Low byte first: 30 gives 1E 00 and -4 gives FC FF. The initializer list keeps zero bytes, so the
// result is two bytes long even for 0.
std::string Int16(int value) { return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)}; }

}  // namespace

class TLabelFileTest : public LabelFileTest {};

// Equal bytes alone would not reveal a field that is neither written nor read, so the copy's
// fields are checked as well as its second body.
TEST_F(TLabelFileTest, ALabelSavesEveryStreamAsItWasRead) {
    auto label = MakeSampleLabel();
    const BodyStreams first = WriteBody(*label);

    auto copy = MakeLabel();
    ASSERT_TRUE(ReadBody(*copy, first));
    EXPECT_EQ(copy->GetObjects().size(), 5u);
    EXPECT_EQ(CountKind(*copy, TObject::KindParagraph), 1);
    EXPECT_EQ(copy->GetVariables().size(), 3u);
    EXPECT_EQ(copy->GetFunctions().size(), 1u);
    EXPECT_EQ(copy->Printer.GetSetup().GetDeviceName(), "PDF");
    EXPECT_EQ(copy->Settings.Title, "Sample");
    EXPECT_FALSE(copy->IsFirstSetup());
    // The RFID record is written back.
    EXPECT_EQ(copy->RFID.RFIDID, 3);
    ASSERT_EQ(copy->RFID.Blocks.size(), 1u);
    EXPECT_EQ(copy->RFID.Blocks[0].RFIDBlockData, "CAFE");
    // The prompt with a fixed value belongs to the object its description names.
    const TObject* text = *std::find_if(copy->GetObjects().begin(), copy->GetObjects().end(),
                                        [](const TObject* o) { return o->Kind == TObject::KindText; });
    ASSERT_NE(text->AuxVar, nullptr);
    EXPECT_EQ(text->AuxVar->Name, "Batch");
    // The barcode shows the concatenation's output, which counts one use.
    const TObject* barcode = *std::find_if(copy->GetObjects().begin(), copy->GetObjects().end(),
                                           [](const TObject* o) { return o->Kind == TObject::KindBarcode; });
    ASSERT_NE(barcode->Var, nullptr);
    EXPECT_EQ(barcode->Var->UseCount, 1);

    const BodyStreams second = WriteBody(*copy);
    // at() throws for a sub-stream that is absent, so a stream missing from either body cannot
    // pass as an empty one.
    for (int n : LabelFileSubStreams()) EXPECT_EQ(second.at(n), first.at(n)) << "sub-stream " << n;
}

TEST_F(TLabelFileTest, TheMainStreamEndsWithTheObjectBlocks) {
    auto label = MakeLabel();
    TLabel& l = *label;
    const BodyStreams body = WriteBody(l);
    // An empty label: no rectangles, texts, OLE objects, pictures or barcodes, the
    // paragraph count in sub-stream 1 and the RFID flag in sub-stream 10.
    const std::string& main = body.at(0);
    // The leading 0A 00 is the length 10, which covers the nine letters and the closing zero byte.
    // The explicit 12 keeps the zero bytes that would otherwise end the literal.
    EXPECT_EQ(main.substr(0, 12), std::string("\x0A\x00VordPower\x00", 12));
    EXPECT_EQ(main.substr(12, 2), Int16(29));
    // Five empty blocks leave five 2-byte counts of zero, which makes ten zero bytes.
    EXPECT_EQ(main.substr(main.size() - 10), std::string(10, '\0'));
    EXPECT_EQ(body.at(1).substr(body.at(1).size() - 2), Int16(0));
    EXPECT_EQ(body.at(5).substr(0, 2), Int16(3)) << "the body revision";
    EXPECT_EQ(body.at(10), Int16(0) + Int16(0)) << "no external functions, no RFID data";
}

// The paragraph goes with sub-stream 1 and the RFID data with sub-stream 10, while the text
// survives because it is stored in the main stream. The load succeeds without a message.
TEST_F(TLabelFileTest, VersionStreamsThatAreMissingGiveTheirDefaults) {
    auto label = MakeSampleLabel();
    BodyStreams body = WriteBody(*label);
    body.erase(1);
    body.erase(5);
    body.erase(10);
    auto copy = MakeLabel();
    ASSERT_TRUE(ReadBody(*copy, body));
    EXPECT_EQ(CountKind(*copy, TObject::KindParagraph), 0);
    EXPECT_EQ(CountKind(*copy, TObject::KindText), 1);
    EXPECT_FALSE(copy->RFID.IsPresent());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TLabelFileTest, UnknownVersionsAndDamagedHeadersFail) {
    auto label = MakeLabel();
    BodyStreams body = WriteBody(*label);
    BodyStreams newer = body;
    // The version follows the 12 bytes of the magic; 30 is one above the 29 that is written.
    newer[0].replace(12, 2, Int16(30));
    // The same copy takes all three reads, so the last one also shows that a refused read and a
    // thrown one leave the label able to load.
    auto copy = MakeLabel();
    EXPECT_FALSE(ReadBody(*copy, newer));
    EXPECT_TRUE(Mentions(TakeMessages(), 1160));
    EXPECT_EQ(copy->GetVersion(), 29);

    BodyStreams tooLong = body;
    // A length of 11 is one more than the magic's 10. This fails by exception, unlike the unknown
    // version above, which returns false with a message.
    tooLong[0].replace(0, 2, Int16(11));
    try {
        ReadBody(*copy, tooLong);
        ADD_FAILURE() << "a first text longer than the magic reads";
    } catch (const TXOwl& error) {
        EXPECT_EQ(error.TextId(), 10005);
    }

    BodyStreams revised = body;
    revised[5].replace(0, 2, Int16(4));
    EXPECT_TRUE(ReadBody(*copy, revised));
    EXPECT_TRUE(Mentions(TakeMessages(), 5502)) << "a later revision is read with a warning";
}

TEST_F(TLabelFileTest, AShortenedRecordFailsTheLoadWithTheStreamsText) {
    auto label = MakeSampleLabel();
    BodyStreams body = WriteBody(*label);
    // The object blocks close the main stream, so cutting 40 bytes from the end makes the reader
    // run out of data among them.
    body[0].resize(body[0].size() - 40);
    auto copy = MakeLabel();
    EXPECT_FALSE(ReadBody(*copy, body));
    EXPECT_TRUE(Mentions(TakeMessages(), 10003));
}

TEST_F(TLabelFileTest, AStoredPrinterTheTableDoesNotKnowIsRefused) {
    auto label = MakeLabel();
    BodyStreams body = WriteBody(*label);
    // The count is cleared after the body is written, so the stream holds a printer name that has
    // no entry left to match.
    PrinterTableCount() = 0;
    auto copy = MakeLabel();
    EXPECT_FALSE(ReadBody(*copy, body));
    EXPECT_TRUE(Mentions(TakeMessages(), 1203));
}

// A stored DEVMODE that is not whole is read past and dropped: the printer keeps its
// own settings, with the paper of the label's settings, and the load goes on.
TEST_F(TLabelFileTest, DamagedPrinterSettingsAreDroppedAndTheLoadGoesOn) {
    auto label = MakeLabel();
    label->Settings.PaperSizeX = 21000;
    label->Settings.PaperSizeY = 29700;
    label->Settings.PaperFormat = DMPAPER_A4;
    const BodyStreams body = WriteBody(*label);
    const size_t at = DevModeOffset(body.at(0), *label);
    const size_t size = label->Printer.GetSetup().GetDevModeSize();
    // The memcpy into a DEVMODE below needs at least this many bytes.
    ASSERT_GE(size, sizeof(DEVMODE));

    std::string inconsistent(label->Printer.GetSetup().GetDevModeSize(), '\0');
    std::memcpy(inconsistent.data(), label->Printer.GetSetup().GetDevModeBytes(), inconsistent.size());
    DEVMODE turned;
    std::memcpy(&turned, inconsistent.data(), sizeof turned);
    // The header now claims 40 more driver bytes than the record holds, while the stored size
    // stays as it was, so the two disagree.
    turned.dmDriverExtra = uint16_t(turned.dmDriverExtra + 40);
    turned.dmOrientation = DMORIENT_LANDSCAPE;
    std::memcpy(inconsistent.data(), &turned, sizeof turned);
    struct Case {
        const char* name;
        std::string stored;  // size and bytes
    };
    // The stored size and the bytes after it agree in the first case. The negative size has no
    // bytes after it.
    const Case cases[] = {
        {"short", Int16(100) + std::string(100, '\x7F')},
        {"negative", Int16(-4)},
        {"inconsistent", Int16(int(inconsistent.size())) + inconsistent},
    };
    for (const Case& c : cases) {
        BodyStreams damaged = body;
        // The size field and the whole record are replaced, and the rest of the stream follows at
        // once. A reader that skipped the wrong number of bytes would misread all that comes
        // after.
        damaged[0].replace(at, 2 + size, c.stored);
        auto copy = MakeLabel();
        // Copied before the load, since reading may change the printer's DEVMODE in place.
        const std::vector<uint8_t> before(copy->Printer.GetSetup().GetDevModeBytes(),
                                          copy->Printer.GetSetup().GetDevModeBytes() +
                                              copy->Printer.GetSetup().GetDevModeSize());
        ASSERT_TRUE(ReadBody(*copy, damaged)) << c.name;
        const DEVMODE* dm = copy->Printer.GetSetup().GetDevMode();
        ASSERT_NE(dm, nullptr) << c.name;
        EXPECT_EQ(copy->Printer.GetSetup().GetDevModeSize(), before.size()) << c.name;
        EXPECT_EQ(dm->dmDriverExtra, reinterpret_cast<const DEVMODE*>(before.data())->dmDriverExtra) << c.name;
        EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4) << c.name;
        // A DEVMODE measures paper in tenths of a millimetre, the label's settings in hundredths:
        // 21000 becomes 2100.
        EXPECT_EQ(dm->dmPaperWidth, 2100) << c.name;
        EXPECT_EQ(copy->Printer.GetSetup().GetDeviceName(), "PDF") << c.name;
        EXPECT_EQ(copy->GetObjects().size(), 0u) << c.name;
    }
}

TEST_F(TLabelFileTest, WholePrinterSettingsAreMergedIntoThePrinters) {
    auto label = MakeLabel();
    DEVMODE* dm = label->Printer.GetSetup().GetDevMode();
    ASSERT_NE(dm, nullptr);
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    // A DEVMODE member counts only when its bit in dmFields is set, so the orientation is flagged
    // as well as changed.
    dm->dmFields |= DM_ORIENTATION;
    const BodyStreams body = WriteBody(*label);
    auto copy = MakeLabel();
    ASSERT_TRUE(ReadBody(*copy, body));
    EXPECT_EQ(copy->Printer.GetSetup().GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(TLabelFileTest, AValueFromOutsideIsSavedUnderTheKindItHad) {
    auto label = MakeSampleLabel();
    TVar* serial = nullptr;
    for (TVar* var : label->GetVariables())
        if (var->Name == "Serial") serial = var;
    ASSERT_NE(serial, nullptr);
    ASSERT_EQ(serial->SetValueFromCommand("0042", TVar::KeepStep, 1), 0);
    ASSERT_EQ(serial->InputType, TVar::FromOutside);
    const BodyStreams set = WriteBody(*label);
    // Writing also puts the kind back on the live variable, not just in the stream.
    EXPECT_EQ(serial->InputType, TVar::Prompted);
    auto copy = MakeLabel();
    ASSERT_TRUE(ReadBody(*copy, set));
    EXPECT_EQ(copy->GetVariables().size(), 3u);
}

TEST_F(TLabelFileTest, TheDataPreviewComesBackWhenAWriteFails) {
    auto label = MakeSampleLabel();
    // The view mode belongs to the shared desktop, not to the label, so the test sets it back to 0
    // at its end.
    DeskTop().VariableViewMode = 1;
    label->UpdateVariableValues(nullptr, false, false);
    ASSERT_EQ(label->GetPreviewState(), 1);
    // A name longer than a stored name can be stops the writer.
    (*label->GetVariables().begin())->Name = "ThirteenChars";
    TIO& io = label->GetBodyStream();
    // Indexed by sub-stream number, the highest used here being 10.
    std::ostringstream out[11];
    for (int n : LabelFileSubStreams()) io.SetStreams(static_cast<std::ostream*>(&out[n]), n);
    EXPECT_THROW(label->Write(), TXOwl);
    // The streams are declared after the label and so are destroyed before it; they are detached
    // so that the label does not keep pointers to them.
    for (int n : LabelFileSubStreams()) io.SetStreams(static_cast<std::ostream*>(nullptr), n);
    EXPECT_EQ(DeskTop().VariableViewMode, 1);
    EXPECT_EQ(label->GetPreviewState(), 1);
    DeskTop().VariableViewMode = 0;
}
