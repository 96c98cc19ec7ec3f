// Label settings: defaults, the record across file versions and sub-streams, the
// unit forms of the lengths, both stream forms; and the label's RFID record.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "LabelTestSupport.h"
#include "services/TDeskTop.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "label/TRFIDData.h"
#include "platform/TXOwl.h"

namespace {

// The settings of `label` written with sub-streams 1, 2, 7 and 9 apart, as a label file holds them.
std::map<int, std::string> WriteSplit(TLabelSettings& settings, TLabel& label) {
    // Key 0 is the main stream. A map keeps its elements in place as others are added, so the
    // pointers given to TIO stay valid; a vector could move them.
    std::map<int, std::ostringstream> out;
    TIO io(nullptr, &out[0]);
    for (int n : {1, 2, 7, 9}) io.SetStreams(&out[n], n);
    settings.Write(io, label);
    std::map<int, std::string> bytes;
    // The entries for 1, 2, 7 and 9 exist even when nothing went into them. Callers can look them
    // up and find an empty string.
    for (auto& [n, stream] : out) bytes[n] = stream.str();
    return bytes;
}

// The counterpart of WriteSplit. A stream number absent from the map is not set on the TIO at all,
// which is how the tests imitate a file without that sub-stream.
void ReadSplit(TLabelSettings& settings, TLabel& label, const std::map<int, std::string>& bytes) {
    std::map<int, std::istringstream> in;
    for (const auto& [n, b] : bytes) in.emplace(n, std::istringstream(b));
    TIO io;
    for (auto& [n, stream] : in) io.SetStreams(&stream, n);
    settings.Read(io, label);
}

// Sets the device lengths but not those in the user's unit; a test that needs them calls
// SetupUnits afterwards. RadiusX is odd on purpose, as half of 301 is not a whole number.
TLabelSettings Sample() {
    TLabelSettings s;
    s.Title = "Shipping";
    s.Description = "Pallet label";
    s.Author = "Dock 4";
    s.PageSizeX = 20000;
    s.PageSizeY = 28000;
    s.LabelSizeX = 10000;
    s.LabelSizeY = 15001;
    s.LabelOffsetX = 300;
    s.LabelOffsetY = 450;
    s.WEBX = 2;
    s.WEBY = 3;
    s.GapX = 200;
    s.GapY = 0;
    s.RadiusX = 301;
    s.RadiusY = 400;
    s.PrintQuality = -3;
    s.PaperFormat = 9;
    s.PaperSizeX = 21000;
    s.PaperSizeY = 29700;
    s.LabelDimensions = 3;
    s.DefaultQuantity = 250;
    s.PrintPages = true;
    s.OptimizeCopies = true;
    s.DefaultPrinter = true;
    s.MediaSheets = true;
    s.UseForm = true;
    s.FormName = "A4 labels";
    s.nPages = 2;
    s.bReadOnlyLabel = true;
    s.nLabelProcessingOrder = 5;
    return s;
}

}  // namespace

class TLabelSettingsTest : public LabelTest {};

TEST_F(TLabelSettingsTest, DefaultsComeFromTheDesktopAndTheLabelKind) {
    // The constructor takes its unit and copy setting from the desktop, so both have to be set
    // before the object is made.
    DeskTop().CurrentUnit = 1;
    DeskTop().EnableCopies = true;
    TLabelSettings settings;
    EXPECT_EQ(settings.LabelDimensions, 1);
    EXPECT_TRUE(settings.OptimizeCopies);
    EXPECT_EQ(settings.DefaultQuantity, 1);
    EXPECT_EQ(settings.RadiusX, 200);
    EXPECT_EQ(settings.nPages, 1);
    EXPECT_EQ(settings.CurrentPage, 1);
    EXPECT_EQ(MakeLabel()->Settings.WEBX, 1);
    EXPECT_EQ(MakeLabel(true)->Settings.WEBY, -1) << "a stock fits as many as it can";
    // Later tests share the desktop, so the values are put back.
    DeskTop().CurrentUnit = 0;
    DeskTop().EnableCopies = false;
}

TEST_F(TLabelSettingsTest, BothFormsRoundTripExactly) {
    auto label = MakeLabel();
    TLabelSettings written = Sample();
    // Works out the lengths in the user's unit from the device lengths and LabelDimensions, here
    // 3. Without it the record would hold those lengths at their constructor values.
    written.SetupUnits(*label);
    const auto bytes = WriteSplit(written, *label);
    TLabelSettings read;
    ReadSplit(read, *label, bytes);
    // Comparing the bytes of the second writing also covers the fields that have no check of their
    // own below.
    EXPECT_EQ(WriteSplit(read, *label), bytes);
    EXPECT_EQ(read.FormName, "A4 labels");
    EXPECT_EQ(read.nLabelProcessingOrder, 5);
    EXPECT_EQ(read.URadiusX.unit, 3);

    testing_support::TempDir dir;
    label->SetTextFormat(true);
    auto profileText = [&](TLabelSettings& s, const std::string& file) {
        {
            // The inner block ends the writer before the file is read back, so that its output is
            // complete on disk.
            TProfileIO io(file.c_str());
            io.SetVersion(29);
            s.Write(io, *label);
        }
        return testing_support::ReadFile(file);
    };
    const std::string first = profileText(written, dir.file("a.lbt"));
    EXPECT_NE(first.find("[SETTINGS]"), std::string::npos);
    EXPECT_NE(first.find("FormName=\"A4 labels\""), std::string::npos);
    TLabelSettings fromText;
    {
        TProfileIO io(dir.file("a.lbt").c_str());
        io.SetVersion(29);
        fromText.Read(io, *label);
    }
    EXPECT_EQ(profileText(fromText, dir.file("b.lbt")), first);
}

// A template written by hand may leave the lengths in the user's unit out: each one it
// leaves out is the length the label prints with, in the label's unit; one it gives that
// says the same stays as written.
TEST_F(TLabelSettingsTest, UnitLengthsLeftOutOrSayingOthersAreTheLengthsItPrints) {
    auto label = MakeLabel();
    label->SetTextFormat(true);
    testing_support::TempDir dir;
    const std::string file = dir.file("hand.lbt");
    // UGapY is the one length given in the user's unit, and its 3.0 mm says the same as GapY=300.
    // The others are left out and have to be derived. The radii are halved on the way: 401 gives
    // 200 and 200 gives 100.
    testing_support::WriteFile(
        file,
        "[SETTINGS]\r\nPageSizeX=20000\r\nPageSizeY=28000\r\nLabelSizeX=6000\r\nLabelSizeY=5000\r\n"
        "LabelOffsetX=500\r\nLabelOffsetY=700\r\nWEBX=3\r\nWEBY=4\r\nGapX=250\r\nGapY=300\r\n"
        "RadiusX=401\r\nRadiusY=200\r\nPaperSizeX=21000\r\nPaperSizeY=29700\r\n"
        "LabelDimensions=3\r\nUGapY=3.0\r\n");
    TLabelSettings read;
    {
        TProfileIO io(file.c_str());
        io.SetVersion(29);
        read.Read(io, *label);
    }
    using S = TLabelSettings;
    const struct {
        TUnit S::*unit;
        int32_t length;
        bool y;
    } cases[] = {{&S::ULabelSizeX, 6000, false},  {&S::ULabelSizeY, 5000, true},  {&S::UOffsetX, 500, false},
                 {&S::UOffsetY, 700, true},       {&S::UGapX, 250, false},        {&S::UGapY, 300, true},
                 {&S::UPaperSizeX, 21000, false}, {&S::UPaperSizeY, 29700, true}, {&S::URadiusX, 200, false},
                 {&S::URadiusY, 100, true}};
    const TDeviceScale& scale = label->GetPrinterScale();
    // The fields are reached through member pointers, so one loop checks the unit, the length and
    // the resolution of its own axis for each of the ten.
    for (const auto& c : cases) {
        const TUnit& unit = read.*c.unit;
        SCOPED_TRACE(c.length);
        EXPECT_EQ(unit.unit, TUnit::Millimetre);
        EXPECT_EQ(unit.GetIntValue(), c.length);
        // By value: the label keeps its scale where no reference may be bound to its fields.
        EXPECT_EQ(int(unit.resolution), int(c.y ? scale.ResolutionY : scale.ResolutionX));
    }
    // As the label wizard gives the lengths back: what prints stays.
    read.UpdateDeviceValues();
    EXPECT_EQ(read.LabelSizeX, 6000);
    EXPECT_EQ(read.LabelOffsetY, 700);
    EXPECT_EQ(read.PaperSizeY, 29700);

    // A label file whose lengths in the user's unit say others (the page for the label).
    label->SetTextFormat(false);
    TLabelSettings written = Sample();
    written.SetupUnits(*label);
    // 210 mm would be 21000, but LabelSizeX says 10000. The device length wins on reading, and the
    // unit length is worked out from it again.
    written.ULabelSizeX.value = 210;
    written.UOffsetY.value = 0;
    TLabelSettings binary;
    ReadSplit(binary, *label, WriteSplit(written, *label));
    EXPECT_EQ(binary.ULabelSizeX.GetIntValue(), 10000);
    EXPECT_EQ(binary.UOffsetY.GetIntValue(), 450);
    EXPECT_EQ(binary.URadiusX.GetIntValue(), 150);
    EXPECT_EQ(binary.ULabelSizeX.unit, TUnit::Millimetre);
}

TEST_F(TLabelSettingsTest, OlderFilesLeaveLaterItemsAtTheirDefaults) {
    auto label = MakeLabel();
    TLabelSettings written = Sample();
    written.SetupUnits(*label);

    // The version governs both writing and reading, so the record is written without the later
    // fields and read without expecting them.
    label->Version = 7;
    TLabelSettings v7;
    // Set before reading to a value other than the sample's 3. A version 7 record has no unit, so
    // reading must leave the 0 alone.
    v7.LabelDimensions = 0;
    ReadSplit(v7, *label, WriteSplit(written, *label));
    EXPECT_EQ(v7.LabelDimensions, 0) << "the constructor's unit";
    EXPECT_EQ(v7.URadiusX.GetIntValue(), 150) << "half the corner ellipse";
    EXPECT_EQ(v7.ULabelSizeY.GetIntValue(), 15001);
    EXPECT_FALSE(v7.DefaultPrinter);

    label->Version = 19;
    TLabelSettings v19;
    ReadSplit(v19, *label, WriteSplit(written, *label));
    EXPECT_EQ(v19.LabelDimensions, 3);
    // The sample has 250 here, so a 1 shows that the quantity is not part of a version 19 record.
    // From the checks below, version 28 has it but still lacks MediaSheets.
    EXPECT_EQ(v19.DefaultQuantity, 1);
    EXPECT_FALSE(v19.PrintPages);
    EXPECT_FALSE(v19.OptimizeCopies);

    label->Version = 28;
    TLabelSettings v28;
    ReadSplit(v28, *label, WriteSplit(written, *label));
    EXPECT_EQ(v28.DefaultQuantity, 250);
    EXPECT_TRUE(v28.OptimizeCopies);
    EXPECT_FALSE(v28.MediaSheets);
}

TEST_F(TLabelSettingsTest, SubStreamsTakeDefaultsWhenMissingAndStocksHaveNone) {
    auto label = MakeLabel();
    TLabelSettings written = Sample();
    auto bytes = WriteSplit(written, *label);
    bytes.erase(2);
    bytes.erase(1);
    TLabelSettings read;
    // Values that are not the defaults, to show that a missing sub-stream resets its fields and
    // does not just leave them as they were.
    read.nPages = 7;
    read.UseForm = true;
    ReadSplit(read, *label, bytes);
    EXPECT_EQ(read.nPages, 1);
    EXPECT_FALSE(read.UseForm);
    // This flag comes from a sub-stream that was kept, so the loss of two does not disturb the
    // others.
    EXPECT_TRUE(read.bReadOnlyLabel);

    // A label has at least one page, so a stored 0 is read as 1.
    written.nPages = 0;
    TLabelSettings zero;
    ReadSplit(zero, *label, WriteSplit(written, *label));
    EXPECT_EQ(zero.nPages, 1);

    auto stock = MakeLabel(true);
    const auto stockBytes = WriteSplit(written, *stock);
    for (int n : {1, 2, 7, 9}) EXPECT_TRUE(stockBytes.at(n).empty()) << n;
    TLabelSettings fromStock;
    // A stock has its main record alone, and reading must manage without the sub-streams.
    ReadSplit(fromStock, *stock, {{0, stockBytes.at(0)}});
    EXPECT_EQ(fromStock.nPages, 1);
}

// A negative offset reads as 0; one in the user's unit then gives the device offset the
// label prints with, as every length in the user's unit does.
TEST_F(TLabelSettingsTest, NegativeOffsetsReadAsZero) {
    auto label = MakeLabel();
    TLabelSettings written = Sample();
    written.LabelOffsetX = -5;
    written.UOffsetY.value = -0.5;
    // Not a number compares false with everything, so a plain test for values below 0 would let it
    // through. It has to read as 0 too.
    written.UOffsetX.value = std::nan("");
    TLabelSettings read;
    ReadSplit(read, *label, WriteSplit(written, *label));
    EXPECT_EQ(read.LabelOffsetX, 0);
    EXPECT_EQ(double(read.UOffsetX.value), 0);
    EXPECT_EQ(read.LabelOffsetY, 450);
    // The -0.5 is not kept, and the device offset of 450 takes its place, while LabelOffsetX,
    // itself negative, leaves both of its forms at 0.
    EXPECT_EQ(read.UOffsetY.GetIntValue(), 450);
}

TEST_F(TLabelSettingsTest, DeviceValuesComeBackFromTheirUnitsButForAnOddRadius) {
    auto label = MakeLabel();
    for (int unit : {0, 1, 2, 3}) {
        SCOPED_TRACE(unit);
        TLabelSettings s = Sample();
        s.LabelDimensions = unit;
        s.SetupUnits(*label);
        // Each length goes to the user's unit and back. The radius is halved on the way out and
        // doubled on the way back: 400 gives 200 and 400 again, but 301 gives 150 and then 300.
        s.UpdateDeviceValues();
        const TLabelSettings original = Sample();
        EXPECT_EQ(s.LabelSizeX, original.LabelSizeX);
        EXPECT_EQ(s.LabelOffsetY, original.LabelOffsetY);
        EXPECT_EQ(s.PaperSizeY, original.PaperSizeY);
        EXPECT_EQ(s.RadiusY, 400);
        EXPECT_EQ(s.RadiusX, 300) << "301 is halved and doubled";
    }
}

TEST_F(TLabelSettingsTest, AQuantityBeyondTwoBytesIsRefusedNotCut) {
    auto label = MakeLabel();
    TLabelSettings s = Sample();
    // The largest quantity allowed is still written; the limit itself belongs to the valid range.
    s.DefaultQuantity = TLabelSettings::MaxDefaultQuantity;
    EXPECT_NO_THROW(WriteSplit(s, *label));
    // Cut to a signed two-byte number, 40000 would come back as 40000 - 65536 = -25536, so writing
    // has to throw.
    s.DefaultQuantity = 40000;
    try {
        WriteSplit(s, *label);
        FAIL() << "written";
    } catch (const TXOwl& failure) {
        EXPECT_EQ(failure.TextId(), 10004);
    }
}

TEST_F(TLabelSettingsTest, RfidDataIsWrittenBackAsRead) {
    auto label = MakeLabel();
    TRFIDData rfid(label.get());
    rfid.RFIDID = 3;
    rfid.RFIDAntenna = 1;
    // RFIDnBlocks is not set here. The 2 that is read back below has to come from the size of
    // Blocks when the record is written.
    for (int i = 0; i < 2; ++i) {
        TRFIDBlockData block;
        block.RFIDBlockNum = i;
        block.RFIDBlockData = "EPC" + std::to_string(i);
        rfid.Blocks.push_back(block);
    }
    std::ostringstream out, sub;
    {
        TIO io(nullptr, &out);
        io.SetStreams(&sub, 10);
        rfid.Write(io);
    }
    EXPECT_TRUE(out.str().empty()) << "the record lies in sub-stream 10";
    std::istringstream in(sub.str());
    TIO io;
    io.SetStreams(&in, 10);
    TRFIDData read(label.get());
    EXPECT_TRUE(read.Read(io));
    EXPECT_TRUE(read.IsPresent());
    EXPECT_EQ(read.RFIDnBlocks, 2);
    ASSERT_EQ(read.Blocks.size(), 2u);
    EXPECT_EQ(read.Blocks[1].RFIDBlockData, "EPC1");
    EXPECT_EQ(read.Blocks[1].RFIDBlockVarID, -1);

    // A damaged record reads as none.
    std::istringstream cut(sub.str().substr(0, sub.str().size() - 3));
    TIO damaged;
    damaged.SetStreams(&cut, 10);
    TRFIDData broken(label.get());
    EXPECT_TRUE(broken.Read(damaged));
    EXPECT_FALSE(broken.IsPresent());
    EXPECT_TRUE(broken.Blocks.empty());
    // Reading has to return to the main stream even after a failure, or whatever is read next
    // would come from sub-stream 10.
    EXPECT_EQ(damaged.GetCurrentStream(), 0);

    // With no sub-stream 10 at all the result is the same as for a damaged one: true, and nothing
    // present.
    TIO none;
    TRFIDData missing(label.get());
    EXPECT_TRUE(missing.Read(none));
    EXPECT_FALSE(missing.IsPresent());
}
