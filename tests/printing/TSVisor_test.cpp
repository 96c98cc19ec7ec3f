/*
 * Exercises TSVisor, which attaches to a printer, finds out whether its driver is an own driver,
 * asks it for its records and plans counters and functions for printing. A RecordingDriver
 * registered under a fixed name plays the printer's side: it logs the requests it gets and gives
 * the replies a test has set. The usual order is Install, AttachPrinter, QueryDriver, then the
 * getters, since attaching reads the DEVMODE and querying fills the records. Start options,
 * registered drivers and the printer table are shared by the process, so they are put back after
 * each test. The function levels need no printer and are computed from a plan alone.
 */
#include "printing/TSVisor.h"

#include "printing/TVordPrinter.h"
#include "printing/printer_table.h"

#include "controls/TAxisData.h"
#include "platform/DevModeBlock.h"
#include "platform/RecordingDriver.h"
#include "platform/TFont.h"
#include "platform/message_service.h"
#include "platform/printers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::RecordingDriver;

// Name under which Install registers the test driver and selects it; the tests and TearDown must
// unregister it under the same name.
constexpr char kLabelPrinter[] = "Label printer";

template <class T>
std::vector<uint8_t> BytesOf(const T& record) {
    // The records travel to the driver as plain memory, so the tests compare them as bytes too:
    // sizeof is the length sent, and every member counts without being named.
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return {p, p + sizeof record};
}

// Reads a little-endian word and keeps its sign, so FF FF gives -1. The offset must leave two
// bytes to read.
int Word(const std::vector<uint8_t>& bytes, size_t offset) { return int16_t(bytes[offset] | bytes[offset + 1] << 8); }

// A size word followed by zeros: what the designer sends when it asks.
std::vector<uint8_t> Asked(int size, int length = -1) {
    // Without a length the size also gives the length: Asked(74) is 74 bytes starting with 74, 0.
    // A length of 0 gives an empty block without a size word; any other length must be at least 2,
    // as both halves of the word are written.
    std::vector<uint8_t> bytes(size_t(length < 0 ? size : length), 0);
    if (!bytes.empty()) bytes[0] = uint8_t(size), bytes[1] = uint8_t(size >> 8);
    return bytes;
}

// A result of 1 means that the exchange worked, while `answer` is the separate number the driver
// returns, such as a count. Failures are written out in the tests with a result of -1.
RecordingDriver::Reply With(const std::vector<uint8_t>& data, int16_t answer = 0) {
    return {.result = 1, .answer = answer, .data = data};
}

class FakeLabel : public TSVisor::TOwner {
public:
    TDC* GetPrinterDC() override { return nullptr; }
    // Counts the calls as well as keeping the list, because an empty list alone would not tell an
    // update without formats from no update at all.
    void UpdateFormats(const std::vector<TBarcodeInputFormat>& formats) override {
        Formats = formats;
        ++Updates;
    }
    std::vector<TBarcodeInputFormat> Formats;
    int Updates = 0;
};

class OwnDriverInterface : public ::testing::Test {
protected:
    // The printer object is made last, when the table of printers exists and the system's own
    // printers are out of it.
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        InitPrinterTable();
        platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        printer_ = std::make_unique<TVordPrinter>();
    }
    // The start options belong to the class, not to one visor, so a test that changed them would
    // affect the next one. The printer object goes before its driver is unregistered and the table
    // is closed.
    void TearDown() override {
        TSVisor::SetStartOptions(false, 1);
        printer_.reset();
        platform::UnregisterOwnDriver(kLabelPrinter);
        platform::SetMessageAnswerer(nullptr);
        ExitPrinterTable();
        platform::SetSystemPrintersEnabled(true);
    }

    // Registers the driver before selecting the printer, because the DEVMODE that SelectPrinter
    // fetches must already carry this driver's private bytes and tail. The 4 is the sub-version,
    // which GetDriverSubVersion gives back. The mode word starts at 5, a value the tests never
    // expect after attaching, so a changed word shows that AttachPrinter wrote it.
    std::shared_ptr<RecordingDriver> Install(int16_t rawVersion, std::vector<uint8_t> privateBytes = {},
                                             int16_t modeWord = 5) {
        auto driver = std::make_shared<RecordingDriver>(rawVersion, 4, modeWord);
        driver->SetPrivateBytes(std::move(privateBytes));
        platform::RegisterOwnDriver(kLabelPrinter, driver);
        printer_->SelectPrinter(kLabelPrinter);
        return driver;
    }

    // Returns a copy, so bytes taken before AttachPrinter stay as they were and can be compared
    // with those after it.
    std::vector<uint8_t> DevModeBytes() const {
        const auto& setup = printer_->GetSetup();
        return {setup.GetDevModeBytes(), setup.GetDevModeBytes() + setup.GetDevModeSize()};
    }
    // The tail's mode word: the first of the last 15 bytes of the DEVMODE.
    int ModeWord() const {
        const std::vector<uint8_t> bytes = DevModeBytes();
        return Word(bytes, bytes.size() - 15);
    }

    testing_support::ScopedSettingsFolder settings_;
    std::unique_ptr<TVordPrinter> printer_;
    FakeLabel label_;
};

// Everything a full own driver answers: the records of every sub-code, two formats,
// two internal fonts, three enumerated records and two entries in each axis table.
std::optional<RecordingDriver::Reply> FullDriver(const RecordingDriver::Record& request) {
    // Values differ from record to record and from the ordinary driver's fixed ones, so a reply
    // stored in the wrong record is noticed.
    switch (request.subCode) {
    case sdCopiesInfo: {
        TCopiesInfo copies;
        copies.MaxCopies = 500;
        copies.PlainElementIds = 1;
        copies.Flags = 4;
        return With(BytesOf(copies));
    }
    case sdCounterCaps:
        return With(BytesOf(TCounterCaps{12, 2, 10, 5, 3, 8}));
    case sdDriverLimits:
        return With(BytesOf(TDriverLimits{8, 1, 20, 0}));
    case sdDriverCaps:
        return With(BytesOf(TDriverCaps{16, {1, 3, 4000, 3, 3000, 40, 30}}));
    case sdLineLimits:
        return With(BytesOf(TLineLimits{14, {1, 2, 800, 2, 900, 12}}));
    case sdInverseLimits:
        return With(BytesOf(TInverseLimits{12, {1, 8, 700, 8, 600}}));
    case sdDriverWords:
        return With(BytesOf(TDriverWords{6, {4, 5}}));
    case sdTextCaps:
        return With(BytesOf(TTextCaps{6, 0x108, 1}));
    case sdDriverInfo:
        return With(BytesOf(TDriverInfo{8, {7, 8, 9}}));
    case sdAxisFormatInfo:
        // The two counts of 2 decide how much the visor asks for next: two entries of 16 bytes, so
        // 32 bytes for each axis.
        return With(BytesOf(TAxisFormatInfo{16, 1, 2, 2, {}}));
    case sdXAxisFormats:
    case sdYAxisFormats:
        // Fills both entries with the sub-code itself, 15 for X and 16 for Y, so the test can tell
        // whether the two tables were mixed up.
        return With(std::vector<uint8_t>(32, uint8_t(request.subCode)));
    case sdGraphicsCaps:
        return With(BytesOf(TGraphicsCaps{6, 3, 1}));
    case sdPrinterFormats: {
        // An empty request asks for the number of records, which goes back as the answer and not
        // as data; the request with room for the records follows.
        if (request.data.empty()) return With({}, 2);
        TBarcodeInputFormat formats[2];
        std::strcpy(formats[0].Name, "DIGITS");
        formats[0].FormatId = 1000;
        std::strcpy(formats[1].Name, "UPPER");
        formats[1].FormatId = 1001;
        std::vector<uint8_t> bytes = BytesOf(formats[0]);
        const std::vector<uint8_t> second = BytesOf(formats[1]);
        bytes.insert(bytes.end(), second.begin(), second.end());
        return With(bytes);
    }
    case sdInternalFonts: {
        TInternalFonts fonts;
        fonts.Present = 1;
        fonts.XCount = 3;
        // Three factors are announced and three are set, so the X axis should offer exactly 1, 2
        // and 4.
        fonts.XFactors[0] = 1, fonts.XFactors[1] = 2, fonts.XFactors[2] = 4;
        fonts.YCount = 14;  // more than the table holds
        for (int i = 0; i < TInternalFonts::MaxFactors; ++i) fonts.YFactors[i] = int16_t(i + 1);
        // The low byte 3 has bits 0 and 1 but not bit 4, the case in which the visor replaces that
        // byte by 31. The high byte 1 must survive, giving 0x011F.
        fonts.Rotations = 0x0103;
        fonts.RotationCaps = 1;
        fonts.MirrorCaps = 2;
        return With(BytesOf(fonts));
    }
    case sdInternalFontRecords: {
        // The same two steps as for the formats: the count for an empty request, then both records
        // one behind the other, 2 * 266 = 532 bytes.
        if (request.data.empty()) return With({}, 2);
        TInternalFontRecord records[2];
        records[0].Number = 7;
        std::strcpy(records[0].Name, "LOGO");
        records[1].Number = 8;
        std::strcpy(records[1].Name, "Stamp");
        records[1].Extra = 99;
        std::vector<uint8_t> bytes = BytesOf(records[0]);
        const std::vector<uint8_t> second = BytesOf(records[1]);
        bytes.insert(bytes.end(), second.begin(), second.end());
        return With(bytes);
    }
    case sdEnumeratedRecord: {
        // The wanted index follows the size word, at byte 2. Indexes 0 to 2 yield the values 10 to
        // 12 and index 3 yields 0, which ends the enumeration; the first data byte, 0xA0 plus the
        // index, shows which record was kept.
        const int index = Word(request.data, 2);
        TEnumeratedRecord record;
        record.Index = int16_t(index);
        record.Value = int16_t(index < 3 ? 10 + index : 0);
        record.Data[0] = uint8_t(0xA0 + index);
        return With(BytesOf(record));
    }
    default:
        // No value leaves the reply to the RecordingDriver's own default.
        return std::nullopt;
    }
}

}  // namespace

// Installs an own driver only to leave it for another printer, so that the empty log at the end
// proves that nothing reached it. The records must then hold the fixed values for an ordinary
// driver: some are only a size word and zeros, others carry limits such as 9999.
TEST_F(OwnDriverInterface, AnOrdinaryDriverGetsTheFixedRecords) {
    auto driver = Install(503);
    printer_->SelectPrinter("PDF");
    // Set on purpose to the wrong value; QueryDriver has to clear it.
    printer_->SetOwnDriver(true);
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    EXPECT_FALSE(visor.IsDriverPresent());
    visor.QueryDriver();

    EXPECT_FALSE(printer_->IsOwnDriver());
    EXPECT_EQ(visor.GetDriverVersion(), 0);
    EXPECT_EQ(BytesOf(visor.GetCounterCaps()), Asked(12));
    EXPECT_EQ(BytesOf(visor.GetDriverLimits()), Asked(8));
    EXPECT_EQ(BytesOf(visor.GetDriverCaps()), BytesOf(TDriverCaps{16, {1, 2, 0, 2, 0, 9999, 9999}}));
    EXPECT_EQ(BytesOf(visor.GetLineLimits()), BytesOf(TLineLimits{14, {1, 2, 0, 2, 0, 9999}}));
    EXPECT_EQ(BytesOf(visor.GetInverseLimits()), BytesOf(TInverseLimits{12, {1, 2, 0, 2, 0}}));
    EXPECT_EQ(BytesOf(visor.GetDriverWords()), BytesOf(TDriverWords{6, {1, -1}}));
    EXPECT_EQ(BytesOf(visor.GetTextCaps()), Asked(6));
    EXPECT_EQ(BytesOf(visor.GetDriverInfo()), Asked(8));
    EXPECT_EQ(BytesOf(visor.GetAxisFormatInfo()), Asked(16));
    EXPECT_EQ(BytesOf(visor.GetGraphicsCaps()), BytesOf(TGraphicsCaps{6, 2, 0}));
    EXPECT_EQ(BytesOf(visor.GetInternalFonts()), Asked(62));
    // The expected number comes from the same system query, so the test does not depend on what
    // the machine's PDF printer reports. Anything below 1 means no count is known, and 9999 is
    // offered.
    const int copies = platform::DeviceCapabilities("PDF", "PDF:", platform::DC_COPIES, nullptr, nullptr);
    EXPECT_EQ(int32_t(visor.GetCopiesInfo().MaxCopies), copies < 1 ? 9999 : copies);
    EXPECT_EQ(visor.GetCopiesInfo().Size, 74);
    EXPECT_EQ(label_.Updates, 1);
    EXPECT_TRUE(label_.Formats.empty());
    EXPECT_TRUE(driver->Records().empty()) << "nothing is sent to an ordinary driver";

    TAxisData x(true), y(false);
    int rotate = -1, rotation = -1, mirror = -1;
    // With no internal fonts the call returns false and must leave the caller's variables alone,
    // hence the -1 beforehand.
    EXPECT_FALSE(visor.SetAxisFormats(x, y, rotate, rotation, mirror));
    EXPECT_EQ(rotate, -1);
    TInternalFontRecord record;
    EXPECT_FALSE(visor.FindPrinterFormat("LOGO", record));

    // Size word 4, then two marked bytes. A refused escape must change neither the block nor the
    // answer, so 9 and 77 have to be there afterwards.
    uint8_t data[4] = {4, 0, 9, 9};
    int32_t answer = 77;
    EXPECT_LT(visor.DriverEscape(sdDriverWords, 4, data, &answer), 0);
    EXPECT_EQ(data[2], 9);
    EXPECT_EQ(answer, 77);
}

TEST_F(OwnDriverInterface, AnOrdinaryDriverWithoutCopyCountOffers9999Copies) {
    printer_->SetPrinter("PDF", "Gone", "PDF:");
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    visor.QueryDriver();
    EXPECT_EQ(int32_t(visor.GetCopiesInfo().MaxCopies), 9999);

    // Without an owner and without a printer the query must still run through and fill the records
    // as for an ordinary driver.
    TSVisor unbound(nullptr);
    unbound.AttachPrinter(nullptr);
    unbound.QueryDriver();
    EXPECT_FALSE(unbound.IsDriverPresent());
    EXPECT_EQ(int32_t(unbound.GetCopiesInfo().MaxCopies), 9999);
}

// Checks which sub-codes are sent, in which order and with which lengths, for each driver version.
// No answers are set, so the counts and tables come back as zero and no follow-up request disturbs
// the list.
TEST_F(OwnDriverInterface, EachVersionIsAskedItsRecordsInOrder) {
    struct Step {
        int subCode;
        size_t length;
    };
    // The twelve requests of version 1. The one for sub-code 5 has length 0 because it only asks
    // how many formats there are.
    const std::vector<Step> old = {{2, 12}, {3, 8}, {10, 16}, {11, 14}, {12, 12}, {13, 6},
                                   {6, 6},  {8, 8}, {14, 4},  {4, 6},   {5, 0},   {6125, 58}};
    std::vector<Step> second = old;
    // Entry 8 is sub-code 14: version 1 sends four bytes for it, later ones the full sixteen.
    second[8].length = 16;
    std::vector<Step> current = second;
    // From version 3 the copies record (74 bytes) comes before everything else and the
    // internal-fonts block (62 bytes) goes just ahead of the last request, which makes fourteen
    // steps. The order of the two inserts does not matter, as each is placed from its own end.
    current.insert(current.begin(), {6117, 74});
    current.insert(current.end() - 1, {6112, 62});
    struct Case {
        int16_t raw;
        std::vector<Step> steps;
        int modeWord;
        int version;
    };
    // A raw version above 500 means the same driver version less 500, spoken to by the extended
    // exchange: 503 is version 3. The third column is the mode word that AttachPrinter must leave
    // in place of the 5 from Install: 1 up to version 2, then 3.
    const Case cases[] = {
        {1, old, 1, 1}, {2, second, 1, 2}, {3, current, 3, 3}, {503, current, 3, 3}, {6, current, 3, 6},
    };
    for (const Case& c : cases) {
        auto driver = Install(c.raw);
        TSVisor visor(&label_);
        visor.AttachPrinter(printer_.get());
        ASSERT_TRUE(visor.IsDriverPresent()) << c.raw;
        EXPECT_EQ(visor.GetDriverVersion(), c.version);
        EXPECT_EQ(visor.GetDriverSubVersion(), 4);
        EXPECT_EQ(ModeWord(), c.modeWord) << c.raw;
        visor.QueryDriver();
        EXPECT_TRUE(printer_->IsOwnDriver());

        const bool extended = c.raw > 500;
        std::vector<RecordingDriver::Record> asked;
        for (const auto& r : driver->Records()) {
            // Negative sub-codes are the releases of the extended exchange. They are left out here
            // so that one list of steps serves both kinds of driver, and are checked separately
            // below.
            if (r.subCode < 0) continue;
            EXPECT_EQ(r.extended, extended) << c.raw << " sub-code " << r.subCode;
            asked.push_back(r);
        }
        ASSERT_EQ(asked.size(), c.steps.size()) << c.raw;
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].subCode, c.steps[i].subCode) << c.raw << " step " << i;
            // Every request goes out as its size word and zeros (the enumeration adds its index 0).
            EXPECT_EQ(asked[i].data, Asked(int(c.steps[i].length))) << c.raw << " sub-code " << c.steps[i].subCode;
        }
        // The extended exchange is released by the answered block with its sub-code negated.
        const auto& all = driver->Records();
        EXPECT_EQ(all.size(), extended ? 2 * asked.size() : asked.size());
        // Requests and releases alternate, so pairs start at even places: 14 steps of raw version
        // 503 make 28 log entries. The release itself goes by the plain exchange and carries the
        // bytes the driver answered, not those that were sent.
        for (size_t i = 0; extended && i + 1 < all.size(); i += 2) {
            EXPECT_EQ(all[i + 1].subCode, -all[i].subCode);
            EXPECT_FALSE(all[i + 1].extended);
            EXPECT_EQ(all[i + 1].data, all[i].reply);
        }
        // From version 3 the number is the driver's own, zero here as its record came back blank.
        // Older drivers are never asked for it and keep 9999.
        EXPECT_EQ(int32_t(visor.GetCopiesInfo().MaxCopies), c.version >= 3 ? 0 : 9999) << c.raw;
        // The next turn registers a new driver under the same name.
        platform::UnregisterOwnDriver(kLabelPrinter);
    }
}

// Follows one full query from the driver's replies to the getters, including the tables that take
// a count first and the data afterwards. Raw version 503 also sends every exchange through the
// extended form with its releases.
TEST_F(OwnDriverInterface, AFullDriverFillsEveryRecordAndTable) {
    auto driver = Install(503);
    driver->AnswerWith(FullDriver);
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    visor.QueryDriver();

    EXPECT_EQ(int32_t(visor.GetCopiesInfo().MaxCopies), 500);
    EXPECT_EQ(visor.GetCopiesInfo().PlainElementIds, 1);
    EXPECT_EQ(visor.GetCopiesInfo().Flags, 4);
    EXPECT_EQ(BytesOf(visor.GetCounterCaps()), BytesOf(TCounterCaps{12, 2, 10, 5, 3, 8}));
    EXPECT_EQ(BytesOf(visor.GetDriverLimits()), BytesOf(TDriverLimits{8, 1, 20, 0}));
    EXPECT_EQ(BytesOf(visor.GetDriverCaps()), BytesOf(TDriverCaps{16, {1, 3, 4000, 3, 3000, 40, 30}}));
    EXPECT_EQ(BytesOf(visor.GetLineLimits()), BytesOf(TLineLimits{14, {1, 2, 800, 2, 900, 12}}));
    EXPECT_EQ(BytesOf(visor.GetInverseLimits()), BytesOf(TInverseLimits{12, {1, 8, 700, 8, 600}}));
    EXPECT_EQ(BytesOf(visor.GetDriverWords()), BytesOf(TDriverWords{6, {4, 5}}));
    EXPECT_EQ(BytesOf(visor.GetTextCaps()), BytesOf(TTextCaps{6, 0x108, 1}));
    EXPECT_EQ(BytesOf(visor.GetDriverInfo()), BytesOf(TDriverInfo{8, {7, 8, 9}}));
    EXPECT_EQ(BytesOf(visor.GetGraphicsCaps()), BytesOf(TGraphicsCaps{6, 3, 1}));

    // Axis tables of 16-byte entries, two each, asked in one request each.
    ASSERT_EQ(visor.GetXAxisFormats().size(), 2u);
    ASSERT_EQ(visor.GetYAxisFormats().size(), 2u);
    // The last byte of the second X entry shows that the whole table of 32 bytes was taken over.
    EXPECT_EQ(visor.GetXAxisFormats()[1].Bytes[15], 15);
    EXPECT_EQ(visor.GetYAxisFormats()[0].Bytes[0], 16);
    EXPECT_EQ(driver->RecordsOf(sdXAxisFormats).at(0).data.size(), 32u);

    // Formats: counted with an empty request, then fetched with their size words set.
    const auto formatRequests = driver->RecordsOf(sdPrinterFormats);
    ASSERT_EQ(formatRequests.size(), 2u);
    EXPECT_TRUE(formatRequests[0].data.empty());
    // Two formats of 52 bytes each. Every record in the block needs its own size word, so the
    // second one is at byte 52.
    ASSERT_EQ(formatRequests[1].data.size(), 104u);
    EXPECT_EQ(Word(formatRequests[1].data, 0), 52);
    EXPECT_EQ(Word(formatRequests[1].data, 52), 52);
    ASSERT_EQ(label_.Formats.size(), 2u);
    EXPECT_STREQ(label_.Formats[0].Name, "DIGITS");
    EXPECT_EQ(label_.Formats[1].FormatId, 1001);

    // The internal-fonts block: its rotations byte lacked bit 4 and became 31.
    const TInternalFonts fonts = visor.GetInternalFonts();
    EXPECT_EQ(fonts.Rotations, 0x0100 | 31);
    TAxisData x(true), y(false);
    int rotate = 0, rotation = 0, mirror = 0;
    ASSERT_TRUE(visor.SetAxisFormats(x, y, rotate, rotation, mirror));
    EXPECT_EQ(x.GetValues(), (std::vector<int32_t>{1, 2, 4}));
    // The driver announces 14 factors but its table holds 12, so the count has to be cut to the
    // table before it is read.
    EXPECT_EQ(y.GetValues().size(), 12u) << "a count beyond the table takes the table";
    EXPECT_EQ(rotate, 7);
    EXPECT_EQ(rotation, 1);
    EXPECT_EQ(mirror, 2);

    const auto fontRequests = driver->RecordsOf(sdInternalFontRecords);
    ASSERT_EQ(fontRequests.size(), 2u);
    EXPECT_EQ(fontRequests[1].data.size(), 532u);
    // Record size 266 doubles as the place where the second record starts.
    EXPECT_EQ(Word(fontRequests[1].data, 266), 266);
    TInternalFontRecord record;
    // Names match without regard to case but only as a whole: "stamp" finds "Stamp", while "LOG"
    // does not find "LOGO".
    ASSERT_TRUE(visor.FindPrinterFormat("stamp", record));
    EXPECT_EQ(record.Number, 8);
    EXPECT_EQ(record.Extra, 99) << "the word after the record comes along";
    ASSERT_TRUE(visor.FindPrinterFormat("Logo", record));
    EXPECT_EQ(record.Number, 7);
    EXPECT_FALSE(visor.FindPrinterFormat("LOG", record));

    // Enumerated: indexes 0 to 3 until a zero value, then 0 to 2 again.
    std::vector<int> indexes;
    // Reads the index from byte 2 of each logged request. Seven requests for three records: four
    // to find the end, three to fetch them.
    for (const auto& r : driver->RecordsOf(sdEnumeratedRecord)) indexes.push_back(Word(r.data, 2));
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
    ASSERT_EQ(visor.GetEnumeratedRecords().size(), 3u);
    EXPECT_EQ(visor.GetEnumeratedRecords()[2].Value, 12);
    EXPECT_EQ(visor.GetEnumeratedRecords()[2].Data[0], 0xA2);

    // A second query starts from fresh records.
    driver->AnswerWith(nullptr);
    visor.QueryDriver();
    EXPECT_TRUE(visor.GetEnumeratedRecords().empty());
    EXPECT_TRUE(label_.Formats.empty());
    EXPECT_FALSE(visor.FindPrinterFormat("stamp", record));
}

// A sheet count of exactly 0 makes the counter record useless, whatever the options say: {0, -1}
// loses its flag and its options as well. A count of -1 is not zero and is kept as it came.
TEST_F(OwnDriverInterface, CountsOfNoSheetsClearTheCounterFlag) {
    struct Case {
        int16_t sheets, options;
        bool kept;
    };
    for (const Case& c : {Case{5, 0, true}, Case{0, 0, false}, Case{0, -1, false}, Case{-1, 0, true}}) {
        auto driver = Install(3);
        // A standing answer for one sub-code, given each time it is asked, in contrast to
        // AnswerOnce, which serves a single request.
        driver->Answer(sdDriverLimits, With(BytesOf(TDriverLimits{8, 1, c.sheets, c.options})));
        TSVisor visor(&label_);
        visor.AttachPrinter(printer_.get());
        visor.QueryDriver();
        const TDriverLimits limits = visor.GetDriverLimits();
        EXPECT_EQ(limits.CounterFlag, c.kept ? 1 : 0) << c.sheets << "/" << c.options;
        EXPECT_EQ(limits.SheetCount, c.kept ? c.sheets : 0);
        EXPECT_EQ(limits.Options, c.kept ? c.options : 0);
        platform::UnregisterOwnDriver(kLabelPrinter);
    }
}

// Some requests fail while the others go on being answered. A failed one must leave its record as
// it was prepared, a size word and zeros, and must not stop the rest of the query.
TEST_F(OwnDriverInterface, FailedRequestsLeaveTheirRecordsAsInitialised) {
    auto driver = Install(503);
    driver->AnswerWith([](const RecordingDriver::Record& r) -> std::optional<RecordingDriver::Reply> {
        // The failing reply still carries data and an answer of 5. Taking either would show: the
        // records would begin with 1, 2, 3, 4, or five formats would be requested.
        if (r.subCode == sdDriverCaps || r.subCode == sdPrinterFormats || r.subCode == sdCopiesInfo)
            return RecordingDriver::Reply{.result = -1, .answer = 5, .data = {1, 2, 3, 4}};
        return FullDriver(r);
    });
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    visor.QueryDriver();
    EXPECT_EQ(BytesOf(visor.GetDriverCaps()), Asked(16));
    // A failed copies request leaves 0 copies in the record, not the 9999 used where the record is
    // never asked for.
    EXPECT_EQ(BytesOf(visor.GetCopiesInfo()), Asked(74));
    EXPECT_TRUE(visor.GetPrinterFormats().empty());
    EXPECT_EQ(driver->RecordsOf(sdPrinterFormats).size(), 1u) << "no count, no second request";
    EXPECT_EQ(BytesOf(visor.GetLineLimits()), BytesOf(TLineLimits{14, {1, 2, 800, 2, 900, 12}}));
}

TEST_F(OwnDriverInterface, CountsBeyondWhatOneBlockCarriesGiveEmptyTables) {
    auto driver = Install(503);
    driver->AnswerWith([](const RecordingDriver::Record& r) -> std::optional<RecordingDriver::Reply> {
        // 5000 formats of 52 bytes would need 260000 bytes, and 32767 font records of 266 bytes
        // over eight million. Such a count must give an empty table without a second request.
        if (r.subCode == sdPrinterFormats && r.data.empty()) return With({}, 5000);
        if (r.subCode == sdInternalFontRecords && r.data.empty()) return With({}, 32767);
        // Both ends of the range for the axis tables: 5000 * 16 = 80000 bytes is too much for one
        // block, and -3 must not be taken for a length.
        if (r.subCode == sdAxisFormatInfo) return With(BytesOf(TAxisFormatInfo{16, 1, 5000, -3, {}}));
        return FullDriver(r);
    });
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    visor.QueryDriver();
    EXPECT_TRUE(visor.GetPrinterFormats().empty());
    EXPECT_TRUE(visor.GetInternalFontRecords().empty());
    EXPECT_TRUE(visor.GetXAxisFormats().empty());
    EXPECT_TRUE(visor.GetYAxisFormats().empty());
    EXPECT_EQ(driver->RecordsOf(sdPrinterFormats).size(), 1u) << "only the count was asked";
    EXPECT_TRUE(driver->RecordsOf(sdXAxisFormats).empty());
    EXPECT_EQ(visor.GetEnumeratedRecords().size(), 3u) << "the rest of the query goes on";
}

// The tail that marks an own driver has 15 bytes. With one byte less the private data cannot hold
// it, so the driver counts as ordinary.
TEST_F(OwnDriverInterface, FourteenDriverBytesAreAnOrdinaryDriver) {
    const platform::OwnDriverTail tail = platform::MakeOwnDriverTail(3, 0, 5);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&tail);
    // Leaves out the first byte of a valid tail, so what remains is genuine in content and only
    // too short.
    const std::vector<uint8_t> shortTail(bytes + 1, bytes + sizeof tail);
    const auto devMode = platform::DevModeBlock::Make(kLabelPrinter, shortTail);
    printer_->GetSetup().SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    EXPECT_FALSE(visor.IsDriverPresent());
    // AttachPrinter must not write a mode word here, because the place for it would lie in bytes
    // that belong to someone else.
    EXPECT_EQ(DevModeBytes(), std::vector<uint8_t>(devMode.Bytes().begin(), devMode.Bytes().end()));
}

TEST_F(OwnDriverInterface, StartedWithNovordAnOwnDriverIsOrdinaryAndItsModeWordZero) {
    // Has to be set before AttachPrinter, which decides there whether the own driver is used.
    TSVisor::SetStartOptions(true, 1);
    auto driver = Install(503);
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    EXPECT_FALSE(visor.IsDriverPresent());
    // Attaching still writes to the tail, although the driver is then treated as ordinary: the 5
    // from Install becomes 0, where a driver in use would get 3.
    EXPECT_EQ(ModeWord(), 0);
    visor.QueryDriver();
    EXPECT_FALSE(printer_->IsOwnDriver());
    EXPECT_TRUE(driver->Records().empty());
    // Word 5 with 9999 is the fixed value for ordinary drivers, so the query took that path.
    EXPECT_EQ(visor.GetDriverCaps().Words[5], 9999);
}

// The driver's private bytes give the parts of a sum that leads to a small table, and the visor
// writes the language word into it. As those numbers come from the driver, the result must be
// checked against both ends of the 80 bytes before anything is read or written.
TEST_F(OwnDriverInterface, DriversFromVersion7AreToldTheLanguageOnlyInsideTheirBytes) {
    // 80 driver bytes before the tail. The table's place: (80 - 61) - e * f - 4 * c - g + 2
    // with c, e, f, g the words at 19, 21, 23 and 25; its version word there and the
    // language word after it must both lie within the 80 bytes.
    struct Case {
        // The raw version 507 is version 7 by the extended exchange and is treated like 7, while 6
        // is just too old. The last three cases put the table at 2011, -89 and -89979, far outside
        // the block.
        int16_t c, e, f, g;
        int16_t raw;
        int table;            // where the version word is put (-1: nowhere)
        int16_t version;
        bool written;
    };
    const Case cases[] = {
        {1, 2, 3, 1, 7, 10, 4, true},       // 19 - 6 - 4 - 1 + 2 = 10
        {1, 2, 3, 1, 507, 10, 4, true},
        {1, 2, 3, 1, 7, 10, 3, false},      // table version 3: nothing
        {1, 2, 3, 1, 6, 10, 4, false},      // version 6 has no table
        {1, 2, 3, -65, 7, 76, 4, true},     // the language word ends at byte 80
        {1, 2, 3, -66, 7, 77, 4, false},    // 77: the language word would reach into the tail
        {1, 2, 3, -2000, 7, -1, 4, false},  // far beyond the driver's bytes
        {1, 2, 3, 100, 7, -1, 4, false},    // before their start
        {0, 300, 300, 0, 7, -1, 4, false},  // a large product
    };
    for (const Case& c : cases) {
        // A filler other than zero makes a stray write visible wherever it lands.
        std::vector<uint8_t> block(80, 0xEE);
        const auto put = [&](int at, int16_t value) {
            block[at] = uint8_t(value), block[at + 1] = uint8_t(value >> 8);
        };
        // The four words take bytes 19 to 26. The tables used in the cases start at 10, 76 or 77,
        // so neither overwrites the other.
        put(19, c.c), put(21, c.e), put(23, c.f), put(25, c.g);
        if (c.table >= 0) put(c.table, c.version);
        // The 9 is the language number that has to turn up in the block; it differs from the 1
        // used elsewhere.
        TSVisor::SetStartOptions(false, 9);
        Install(c.raw, block);
        // Taken after Install, which builds the DEVMODE, and before AttachPrinter, which writes to
        // it.
        const std::vector<uint8_t> before = DevModeBytes();
        TSVisor visor(&label_);
        visor.AttachPrinter(printer_.get());
        std::vector<uint8_t> after = DevModeBytes();
        ASSERT_EQ(after.size(), before.size());
        // Counted from the end: the 15 tail bytes come last, with the 80 driver bytes just before
        // them.
        const size_t blockStart = after.size() - 15 - 80;
        if (c.written) {
            // The version word takes two bytes and the language follows it. For g = -65 the table
            // is at 19 - 6 - 4 + 65 + 2 = 76, so the language fills bytes 78 and 79, the last two
            // of the block.
            EXPECT_EQ(Word(after, blockStart + c.table + 2), 9) << c.g << " " << c.raw;
            // The expected changes are put back one by one, first the language and then the mode
            // word, so a plain comparison of the rest finds every other changed byte.
            after[blockStart + c.table + 2] = before[blockStart + c.table + 2];
            after[blockStart + c.table + 3] = before[blockStart + c.table + 3];
        }
        // Apart from the language word, only the mode word changed.
        after[after.size() - 15] = before[before.size() - 15];
        after[after.size() - 14] = before[before.size() - 14];
        EXPECT_EQ(after, before) << "g " << c.g << " raw " << c.raw;
        platform::UnregisterOwnDriver(kLabelPrinter);
    }
}

TEST_F(OwnDriverInterface, EscapeOfAnExtendedDriverAnswersAndReleases) {
    auto driver = Install(503);
    // Two replies wait in turn for the same sub-code: the first works, the second fails. Its
    // answer of -2 shows that a negative answer is not a failure, because success is judged from
    // the result alone.
    driver->AnswerOnce(6095, With({42, 0, 0x11, 0x22}, -2));
    driver->AnswerOnce(6095, {.result = -1, .answer = 0, .data = {}});
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());

    std::vector<uint8_t> record = Asked(42);
    int32_t answer = 0;
    EXPECT_GE(visor.DriverEscape(6095, 42, record.data(), &answer), 0);
    EXPECT_EQ(answer, -2);
    EXPECT_EQ(record[2], 0x11);
    EXPECT_EQ(record[3], 0x22);
    const auto& sent = driver->Records();
    // One escape makes two log entries: the request with the block as the caller filled it, then
    // the release with the block as the driver left it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].extended);
    EXPECT_EQ(sent[0].data, Asked(42));
    EXPECT_EQ(sent[1].subCode, -6095);
    EXPECT_EQ(sent[1].data, record);

    const std::vector<uint8_t> kept = record;
    // After the failing call the record and the answer must still hold what the caller had, here
    // the bytes of the first reply and 123.
    answer = 123;
    EXPECT_LT(visor.DriverEscape(6095, 42, record.data(), &answer), 0);
    EXPECT_EQ(record, kept);
    EXPECT_EQ(answer, 123);
}

// The first request is empty and returns the number of items, the second has room for them at
// three bytes each. The function returns that number, 0 at the end of a sheet, or a negative value
// on failure.
TEST_F(OwnDriverInterface, TheItemsWantedComeInTwoRequests) {
    auto driver = Install(3);
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    std::vector<TWantedItem> items;

    driver->AnswerOnce(sdWantedItems, With({}, 2));
    driver->AnswerOnce(sdWantedItems, With({0x36, 0x01, 0x00, 0x37, 0x01, 0x05}));
    ASSERT_EQ(visor.RequestWantedItems(items), 2);
    ASSERT_EQ(items.size(), 2u);
    // Bytes 0 and 1 form a little-endian word: 0x36 and 0x01 give 0x0136 = 310. The third byte
    // stands by itself.
    EXPECT_EQ(items[0].Bytes[0] | items[0].Bytes[1] << 8, 310);
    EXPECT_EQ(items[1].Bytes[2], 5);
    const auto requests = driver->RecordsOf(sdWantedItems);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].data.empty());
    EXPECT_EQ(requests[1].data.size(), 6u);

    driver->AnswerOnce(sdWantedItems, With({}, 0));
    EXPECT_EQ(visor.RequestWantedItems(items), 0) << "no items end the sheet";
    EXPECT_TRUE(items.empty());
    // A negative count is handed on as an error and must not lead to a second request.
    driver->AnswerOnce(sdWantedItems, With({}, -3));
    EXPECT_LT(visor.RequestWantedItems(items), 0);
    // Here the count works and the fetch fails. The list must be empty afterwards, so that nobody
    // prints items that never arrived.
    driver->AnswerOnce(sdWantedItems, With({}, 1));
    driver->AnswerOnce(sdWantedItems, {.result = -1, .answer = 0, .data = {}});
    EXPECT_LT(visor.RequestWantedItems(items), 0);
    EXPECT_TRUE(items.empty());
}

// Compares the sheet records with the bytes the driver sees, so a change of member order, width or
// padding is noticed here even if the code still compiles.
TEST_F(OwnDriverInterface, SheetRecordsGoOutByteForByte) {
    auto driver = Install(3);
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    int32_t answer = 0;

    // With the flag set, three fixed strings take the place of the title and the file name is not
    // used. They are read at bytes 4, 20 and 52, each ended by its zero.
    TJobHeader header = MakeJobHeader(true, "ignored.lbl");
    ASSERT_GE(visor.DriverEscape(sdJobHeader, sizeof header, &header, &answer), 0);
    std::vector<uint8_t> sent = driver->RecordsOf(sdJobHeader).at(0).data;
    ASSERT_EQ(sent.size(), 90u);
    EXPECT_EQ(Word(sent, 0), 90);
    EXPECT_EQ(Word(sent, 2), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[4])), "\x1b\x1b#003999");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[20])), "\x1b\x1b#003998");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[52])), "\x1b\x1b#003997");

    // The title is the file name after the last backslash or slash, cut to 15 characters plus the
    // zero. An empty path gives NEWLABEL.
    EXPECT_STREQ(MakeJobHeader(false, "C:\\LABELS\\Shipping and returns.lbl").Title, "Shipping and re");
    EXPECT_STREQ(MakeJobHeader(false, "/home/x/Box.lbl").Title, "Box.lbl");
    EXPECT_STREQ(MakeJobHeader(false, "").Title, "NEWLABEL");
    EXPECT_STREQ(MakeJobHeader(false, "").Second, "");

    TCountRecord count;
    // Four different bytes make the order visible: 4, 3, 2, 1 in the block. The number starts at
    // byte 2, right behind the size word, so the record must be packed; with padding it would be
    // longer than 12 bytes.
    count.Labels = 0x01020304;
    count.IdenticalSheets = 1;
    count.SheetCopies = 3;
    count.PositionChanged = 1;
    ASSERT_GE(visor.DriverEscape(sdCountRecord, sizeof count, &count, &answer), 0);
    EXPECT_EQ(driver->RecordsOf(sdCountRecord).at(0).data,
              (std::vector<uint8_t>{12, 0, 4, 3, 2, 1, 1, 0, 3, 0, 1, 0}));

    // No prompt is set in this first round, which makes the record repeat the name in the prompt's
    // place.
    TPromptedVariable prompted;
    prompted.Length = 6;
    prompted.Justification = 3;
    prompted.PadCharacter = '0';
    prompted.Id = 0x0102;
    prompted.Name = "LOT";
    prompted.Prefix = "L-";
    TVariableRecord variable = MakeVariableRecord(prompted);
    ASSERT_GE(visor.DriverEscape(sdVariableRecord, sizeof variable, &variable, &answer), 0);
    sent = driver->RecordsOf(sdVariableRecord).at(0).data;
    ASSERT_EQ(sent.size(), 235u);
    // Built by hand from the offsets, so it does not depend on TVariableRecord. The name has 64
    // bytes from 11 and the prompt 32 from 75, which puts the prefix at 107; everything not set
    // has to be zero.
    std::vector<uint8_t> expected(235, 0);
    expected[0] = 235;
    expected[2] = 6;
    expected[6] = 2;  // centred
    expected[8] = '0';
    expected[9] = 2, expected[10] = 1;
    std::memcpy(&expected[11], "LOT", 3);
    std::memcpy(&expected[75], "LOT", 3);  // no prompt: the name
    std::memcpy(&expected[107], "L-", 2);
    EXPECT_EQ(sent, expected);

    struct Justified {
        int variable, sent;
    };
    // The variable and the driver number the justifications differently: 3 becomes 2, 1 stays 1,
    // and 2 is sent like 0.
    for (const Justified j : {Justified{0, 0}, Justified{1, 1}, Justified{2, 0}, Justified{3, 2}}) {
        prompted.Justification = j.variable;
        EXPECT_EQ(MakeVariableRecord(prompted).Justification, j.sent);
    }
    prompted.Prompt = "Lot number, as printed on the carton";
    prompted.DefaultValue = "000001";
    const TVariableRecord full = MakeVariableRecord(prompted);
    EXPECT_EQ(std::string(full.Prompt), "Lot number, as printed on the c") << "31 characters and the zero";
    EXPECT_STREQ(full.DefaultValue, "000001");
}

// Matches fonts without any device font, so every face is looked up in the system. A face that is
// found keeps the caller's settings and only takes the weight and slant that exist; one that is
// not found is replaced by a plain Arial of the same height.
TEST_F(OwnDriverInterface, PrinterFontsFontconfigResolvesKeepTheirFace) {
    struct Case {
        const char* face;
        int weight;
        bool italic;
        bool found;
        int weightAfter;
        bool italicAfter;
    };
    const Case cases[] = {
        {"Arial", 400, false, true, 400, false},
        {"arial", 700, true, true, 700, true},
        {"Times New Roman", 400, false, true, 400, false},
        {"Courier New", 700, false, true, 700, false},
        {"Liberation Sans", 0, false, true, 0, false},
        {"DejaVu Sans", 400, false, true, 400, false},
        {"Arial", 900, false, true, 700, false},  // no heavy Arial: the weight found
        {"Arial", 300, false, true, 400, false},
        {"MS Sans Serif", 400, false, false, 400, false},
        {"No Such Face", 700, true, false, 400, false},
        {"", 400, false, false, 400, false},
    };
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    for (const Case& c : cases) {
        // Each field gets a value unlike the one expected after a replacement, to show which of
        // them survive a match and which are reset.
        LOGFONT font{};
        font.lfHeight = -50;
        font.lfWidth = 20;
        font.lfEscapement = 900;
        font.lfOrientation = 900;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        font.lfUnderline = 1;
        font.lfCharSet = 2;
        SetFaceName(font, c.face);
        TAxisData widths(true), heights(false);
        // The axes start with old sizes that the match has to throw away: a system font takes any
        // size, so both axes must end up with step unit 5 and no list or maximum.
        const int sizes[] = {10, 20};
        widths.SetValues(sizes, 2);
        heights.MaxValue = 40;
        TSVisor::TFontMatch match;
        // Starts out wrong on purpose, since the match must clear what an earlier font left there.
        match.IsVordFont = true;

        EXPECT_EQ(visor.MatchPrinterFont(font, widths, heights, match), c.found) << c.face;
        EXPECT_EQ(font.lfWeight, c.weightAfter) << c.face;
        EXPECT_EQ(font.lfItalic != 0, c.italicAfter) << c.face;
        EXPECT_EQ(font.lfHeight, -50) << "the height stays: " << c.face;
        for (const TAxisData* axis : {&widths, &heights}) {
            EXPECT_EQ(axis->StepUnit, 5);
            EXPECT_EQ(axis->MaxValue, 0);
            EXPECT_EQ(axis->MultipleCount, 0);
        }
        EXPECT_FALSE(match.IsVordFont);
        EXPECT_FALSE(match.DriverPrintsFont);
        EXPECT_EQ(match.FontKind, 3);
        EXPECT_EQ(match.FormatId, 0);
        EXPECT_STREQ(match.ScreenFace, "");
        EXPECT_EQ(match.SpacingMax, 99);
        EXPECT_FALSE(match.ScaleSpacing);
        EXPECT_GT(match.InternalLeading, 0) << "measured on the printer: " << c.face;
        if (c.found) {
            // The face stays as the caller spelled it: "arial" is found but not rewritten as
            // "Arial".
            EXPECT_EQ(TFont(font).GetFaceName(), c.face);
            EXPECT_EQ(font.lfWidth, 20);
            // A width of 20 allows the characters to move together by half of it, so -10.
            EXPECT_EQ(match.SpacingMin, -10) << "half the width";
            EXPECT_EQ(font.lfEscapement, 900);
            EXPECT_EQ(font.lfUnderline, 1);
            EXPECT_EQ(font.lfCharSet, 2);
        } else {
            EXPECT_EQ(TFont(font).GetFaceName(), "Arial");
            // Width 0 leaves the width to the height, so the spacing limit below can only be
            // checked for its sign.
            EXPECT_EQ(font.lfWidth, 0);
            EXPECT_EQ(font.lfEscapement, 0);
            EXPECT_EQ(font.lfOrientation, 0);
            EXPECT_EQ(font.lfUnderline, 0);
            EXPECT_EQ(font.lfStrikeOut, 0);
            EXPECT_EQ(font.lfCharSet, 0);
            EXPECT_EQ(font.lfOutPrecision, 7);
            EXPECT_EQ(font.lfClipPrecision, 32);
            EXPECT_EQ(font.lfQuality, 1);
            EXPECT_EQ(font.lfPitchAndFamily, 2);
            EXPECT_LT(match.SpacingMin, 0) << "half the width the height gives";
        }
    }
}

namespace {

// An own driver's answer to the font query of its record: format 1001, every flag,
// leading 3 and, where the record has room, spacing -2 to 40 and the screen font.
std::vector<uint8_t> FontAnswer(std::vector<uint8_t> record) {
    // In the record of 128 bytes the face takes 64 bytes instead of 16, so every later field is 48
    // bytes further on: the format word is at 68 and not at 20.
    const size_t k = record.size() == 128 ? 48 : 0;
    const auto put = [&record](size_t at, int value) {
        record[at] = uint8_t(value);
        record[at + 1] = uint8_t(value >> 8);
    };
    put(20 + k, 1001);
    put(22 + k, TDriverFontInfo::VordFont | TDriverFontInfo::DriverPrints | TDriverFontInfo::KeepAspect |
                    TDriverFontInfo::GivesSpacing | TDriverFontInfo::ScaleSpacing);
    put(24 + k, 3);
    // The shortest record has 26 bytes and ends with the leading at byte 24, so it has no room for
    // the spacing or the screen face.
    if (record.size() >= 68) {
        put(26 + k, -2);
        put(28 + k, 40);
        std::memcpy(&record[30 + k], "Courier New", 11);
    }
    return record;
}

}  // namespace

// An own driver's device fonts come before the system's fonts: one of fixed sizes
// offers exactly its widths and heights, one that scales any size, and the driver's
// answer to the font query (a record of its version's size carrying the face) says
// what it does with the font. A face the driver does not hold is the system's, and
// with "novord" the driver holds none.
TEST_F(OwnDriverInterface, DeviceFontsOfAnOwnDriverKeepTheirSizesAndTheDriversAnswer) {
    struct Version {
        int16_t raw;
        size_t queryLength;
    };
    // One version for each record size: 26 bytes for version 2, 68 for version 3, and 128 for 505,
    // which is version 5 by the extended exchange.
    for (const Version v : {Version{2, 26}, Version{3, 68}, Version{505, 128}}) {
        SCOPED_TRACE(v.raw);
        auto driver = Install(v.raw);
        // The first font's sizes are out of order and contain 10 by 20 twice, to test sorting and
        // the removal of duplicates. An empty list marks a font that scales.
        driver->SetDeviceFonts(
            {{"PRINTER 10", {{12, 24}, {10, 20}, {16, 32}, {10, 20}}}, {"Printer Scale", {}}, {"Printer Quiet", {}}});
        driver->AnswerWith([](const RecordingDriver::Record& request) -> std::optional<RecordingDriver::Reply> {
            if (request.subCode != sdFontQuery) return FullDriver(request);
            // This one the driver will not be asked about.
            if (std::memcmp(request.data.data() + 4, "Printer Quiet", 13) == 0)
                return RecordingDriver::Reply{.result = -1, .answer = 0, .data = {}};
            return With(FontAnswer(request.data));
        });
        TSVisor visor(&label_);
        visor.AttachPrinter(printer_.get());
        visor.QueryDriver();
        ASSERT_EQ(visor.GetDeviceFonts().size(), 3u);

        struct Matched {
            bool found;
            LOGFONT font{};
            TAxisData widths{true}, heights{false};
            TSVisor::TFontMatch match;
            std::vector<std::vector<uint8_t>> queries;
        };
        const auto matchFace = [&](TSVisor& on, const char* face, int weight) {
            auto m = std::make_unique<Matched>();
            SetFaceName(m->font, face);
            m->font.lfHeight = -40;
            m->font.lfWeight = weight;
            // Cleared before every match, so `queries` holds only what this one face caused and
            // not the requests of QueryDriver or of earlier faces.
            driver->ClearRecords();
            m->found = on.MatchPrinterFont(m->font, m->widths, m->heights, m->match);
            for (const auto& record : driver->RecordsOf(sdFontQuery)) m->queries.push_back(record.data);
            return m;
        };

        // Asked for in small letters: the font keeps the caller's spelling, but the query to the
        // driver carries the name as the driver listed it.
        const auto fixed = matchFace(visor, "printer 10", 700);
        EXPECT_TRUE(fixed->found);
        EXPECT_EQ(TFont(fixed->font).GetFaceName(), "printer 10");
        EXPECT_EQ(fixed->font.lfWeight, 400) << "the weight the printer has";
        EXPECT_EQ(fixed->font.lfHeight, -40);
        EXPECT_EQ(fixed->match.FontKind, 1);
        // From 12, 10, 16 and 10 come 10, 12 and 16: ascending, each once. The heights are treated
        // the same way, and their maximum is the largest, 32.
        EXPECT_EQ(fixed->widths.GetValues(), (std::vector<int32_t>{10, 12, 16}));
        EXPECT_EQ(fixed->heights.GetValues(), (std::vector<int32_t>{20, 24, 32}));
        EXPECT_EQ(fixed->widths.StepUnit, 1);
        EXPECT_EQ(fixed->heights.MaxValue, 32);
        ASSERT_EQ(fixed->queries.size(), 1u) << "the driver is asked once about the face";
        const std::vector<uint8_t>& query = fixed->queries[0];
        ASSERT_EQ(query.size(), v.queryLength);
        EXPECT_EQ(Word(query, 0), int(v.queryLength));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(query.data() + 4)), "PRINTER 10");
        // The format goes out as -1 for "not known yet", and the driver's reply puts 1001 in its
        // place. It follows the face, hence the two offsets.
        EXPECT_EQ(Word(query, v.queryLength == 128 ? 68 : 20), -1);
        EXPECT_TRUE(fixed->match.IsVordFont);
        EXPECT_TRUE(fixed->match.DriverPrintsFont);
        EXPECT_TRUE(fixed->match.KeepAspect);
        EXPECT_EQ(fixed->match.FormatId, 1001);
        EXPECT_EQ(fixed->match.InternalLeading, 3);
        if (v.queryLength >= 68) {
            EXPECT_EQ(fixed->match.SpacingMin, -2);
            EXPECT_EQ(fixed->match.SpacingMax, 40);
            EXPECT_TRUE(fixed->match.ScaleSpacing);
            EXPECT_STREQ(fixed->match.ScreenFace, "Courier New");
        } else {
            EXPECT_LT(fixed->match.SpacingMin, 0) << "the short record gives no spacing";
            EXPECT_EQ(fixed->match.SpacingMax, 99);
            EXPECT_FALSE(fixed->match.ScaleSpacing);
            EXPECT_STREQ(fixed->match.ScreenFace, "");
        }

        const auto scalable = matchFace(visor, "Printer Scale", 400);
        EXPECT_TRUE(scalable->found);
        EXPECT_EQ(scalable->match.FontKind, 2);
        EXPECT_EQ(scalable->heights.StepUnit, 5);
        EXPECT_EQ(scalable->heights.MultipleCount, 0);
        EXPECT_TRUE(scalable->match.IsVordFont);

        // The font remains a device font of kind 2 although the driver fails the query. Only the
        // values the reply would have set stay at their defaults.
        const auto unanswered = matchFace(visor, "Printer Quiet", 400);
        EXPECT_TRUE(unanswered->found);
        EXPECT_EQ(unanswered->match.FontKind, 2);
        EXPECT_FALSE(unanswered->match.IsVordFont) << "no answer, no driver font";
        EXPECT_EQ(unanswered->match.FormatId, 0);
        EXPECT_EQ(unanswered->match.SpacingMax, 99);

        const auto system = matchFace(visor, "Arial", 400);
        EXPECT_TRUE(system->found);
        EXPECT_EQ(system->match.FontKind, 3);
        EXPECT_FALSE(system->match.IsVordFont);
        EXPECT_TRUE(system->queries.empty()) << "a system font is not the driver's business";

        // Differs from a device font only in its number, which is not enough for a match; it is
        // also no system font, so Arial replaces it.
        const auto missing = matchFace(visor, "PRINTER 12", 400);
        EXPECT_FALSE(missing->found);
        EXPECT_EQ(TFont(missing->font).GetFaceName(), "Arial");
        EXPECT_EQ(missing->match.FontKind, 3);
        EXPECT_EQ(missing->heights.StepUnit, 5);

        // A second visor is needed because the option takes effect when the printer is attached.
        // It is switched back at the end of the turn, or the next version would start without its
        // own driver.
        TSVisor::SetStartOptions(true, 1);
        TSVisor noVord(&label_);
        noVord.AttachPrinter(printer_.get());
        EXPECT_TRUE(noVord.GetDeviceFonts().empty());
        const auto ordinary = matchFace(noVord, "PRINTER 10", 400);
        EXPECT_FALSE(ordinary->found);
        EXPECT_TRUE(ordinary->queries.empty());
        TSVisor::SetStartOptions(false, 1);
    }
}

namespace {

// A counter every own driver of the table below can step: one label on the sheet, a
// printer element showing a numeric counter of six digits stepping by one.
TPrintPlan OneCounter() {
    // Every value lies within the limits the tests give the driver, so each case can change one
    // thing and blame the result on it.
    TPrintPlan plan;
    TPlanVariable counter;
    counter.InputType = 1;
    counter.IncrementType = 1;
    counter.FormatId = 1;
    counter.Length = 6;
    counter.FixedLength = true;
    counter.StepInt = 1;
    counter.RepeatCount = 1;
    plan.Variables.push_back(counter);
    TPlanObject object;
    object.Variable = 0;
    object.PrinterElement = true;
    // These three are left-overs from an earlier plan; PlanPrinterPrompts has to reset them to
    // false, 0 and 0 in every object.
    object.PrinterCounter = true;
    object.CounterRepeat = 4;
    object.CounterStep = -1;
    plan.Objects.push_back(object);
    return plan;
}

}  // namespace

TEST_F(OwnDriverInterface, CountersThePrinterCanStepAreMarked) {
    auto driver = Install(3);
    // After the size come the mode 2, the largest step 10, the most repeats 5, the number of
    // counters 3 and the greatest length 8. The cases below go just past one of these limits, for
    // example length 9 against 8, or exactly up to it.
    driver->Answer(sdCounterCaps, With(BytesOf(TCounterCaps{12, 2, 10, 5, 3, 8})));
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    visor.QueryDriver();

    struct Case {
        const char* what;
        void (*change)(TPrintPlan&);
        bool counter;
    };
    const Case cases[] = {
        {"as it is", [](TPrintPlan&) {}, true},
        {"not counting", [](TPrintPlan& p) { p.Variables[0].IncrementType = 0; }, false},
        {"increment type 3", [](TPrintPlan& p) { p.Variables[0].IncrementType = 3; }, false},
        {"step kind", [](TPrintPlan& p) { p.Variables[0].StepKind = 1; }, false},
        {"not numeric", [](TPrintPlan& p) { p.Variables[0].FormatId = 2; }, false},
        {"too long", [](TPrintPlan& p) { p.Variables[0].Length = 9; }, false},
        {"as long as the printer counts", [](TPrintPlan& p) { p.Variables[0].Length = 8; }, true},
        {"step too large", [](TPrintPlan& p) { p.Variables[0].StepInt = 11; }, false},
        {"repeated too often", [](TPrintPlan& p) { p.Variables[0].RepeatCount = 6; }, false},
        {"prefix", [](TPrintPlan& p) { p.Variables[0].Prefix = "A"; }, false},
        {"suffix", [](TPrintPlan& p) { p.Variables[0].Suffix = "Z"; }, false},
        {"not a printer element", [](TPrintPlan& p) { p.Objects[0].PrinterElement = false; }, false},
        {"two across", [](TPrintPlan& p) { p.LabelsAcross = 2; }, false},
        {"two down", [](TPrintPlan& p) { p.LabelsDown = 2; }, false},
        {"read by a function",
         [](TPrintPlan& p) {
             // A function that reads the variable needs its value on the computer, so the printer
             // may not step it by itself.
             p.Functions.push_back({});
             p.Functions[0].Inputs = {0};
         },
         false},
        {"shown by no object", [](TPrintPlan& p) { p.Objects.clear(); }, true},
        {"three objects", [](TPrintPlan& p) { p.Objects.resize(3, p.Objects[0]); }, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a new plan, as the planning writes its results into it.
        TPrintPlan plan = OneCounter();
        c.change(plan);
        EXPECT_TRUE(visor.PlanPrinterPrompts(plan)) << c.what;
        EXPECT_EQ(plan.Variables[0].PrinterCounter, c.counter) << c.what;
        // Counts the objects that show the variable: 0 when there are none, 3 in the last case,
        // which is still as many counters as the printer has.
        EXPECT_EQ(plan.Variables[0].UseCount, int(plan.Objects.size())) << c.what;
        for (const TPlanObject& object : plan.Objects) {
            EXPECT_FALSE(object.PrinterCounter);
            EXPECT_EQ(object.CounterRepeat, 0);
            EXPECT_EQ(object.CounterStep, 0);
        }
    }

    // Four uses are more counters than the printer holds: none is stepped there.
    TPrintPlan crowded = OneCounter();
    // Each use takes up a counter of its own, so 4 exceeds the 3 available. The function then
    // returns false and marks nothing, not even the first three.
    crowded.Objects.resize(4, crowded.Objects[0]);
    EXPECT_FALSE(visor.PlanPrinterPrompts(crowded));
    EXPECT_FALSE(crowded.Variables[0].PrinterCounter);
}

TEST_F(OwnDriverInterface, CounterModeOneNeedsAFixedLengthOrAJustification) {
    auto driver = Install(3);
    driver->Answer(sdCounterCaps, With(BytesOf(TCounterCaps{12, 1, 10, 5, 3, 8})));
    TSVisor visor(&label_);
    visor.AttachPrinter(printer_.get());
    visor.QueryDriver();
    // In mode 1 the printer has to know where the digits stand: either the length is fixed or a
    // justification is given. With neither, the counter stays with the computer.
    for (const auto& [fixed, justification, counter] : {std::tuple{true, 0, true}, std::tuple{false, 1, true},
                                                          std::tuple{false, 0, false}}) {
        TPrintPlan plan = OneCounter();
        plan.Variables[0].FixedLength = fixed;
        plan.Variables[0].Justification = justification;
        visor.PlanPrinterPrompts(plan);
        EXPECT_EQ(plan.Variables[0].PrinterCounter, counter) << fixed << " " << justification;
    }

    TSVisor ordinary(&label_);
    printer_->SelectPrinter("PDF");
    ordinary.AttachPrinter(printer_.get());
    ordinary.QueryDriver();
    TPrintPlan plan = OneCounter();
    // Still true: having no counter in the printer is a valid plan, and false is kept for more
    // counters than it holds.
    EXPECT_TRUE(ordinary.PlanPrinterPrompts(plan));
    EXPECT_FALSE(plan.Variables[0].PrinterCounter) << "an ordinary driver steps no counter";
}

// A function's level is one more than the highest level among its inputs, and its outputs take
// that level; typed-in variables have level 0. Functions based on the quantity also wait for the
// quantity variable. Whatever is unused, or depends on something unused, gets -1. The result is
// the highest level reached.
TEST(FunctionLevels, FollowTheChainsOfFunctions) {
    // Variables: 0 typed in, 1 from f0, 2 from f1, 3 from the unused f2, 4 the quantity
    // (from f3), 5 from f4, 6 from f5, 7 from f6.
    TPrintPlan plan;
    for (const int type : {1, 5, 7, 8, 5, 8, 8, 5}) {
        TPlanVariable v;
        v.InputType = type;
        // Starts as true, and every function starts with level 17, so that the checks notice a
        // value that was not reset.
        v.Evaluated = true;
        plan.Variables.push_back(v);
    }
    const auto function = [](bool used, bool quantity, std::vector<int> in, std::vector<int> out) {
        TPlanFunction f;
        f.Used = used;
        f.BasedOnQuantity = quantity;
        f.Inputs = std::move(in);
        f.Outputs = std::move(out);
        f.Level = 17;
        return f;
    };
    plan.Functions = {
        function(true, false, {1}, {2}),    // f1 listed first: it must wait for f0
        function(true, false, {0}, {1}),    // f0
        function(false, false, {0}, {3}),   // f2, not used
        function(true, false, {2}, {4}),    // f3: the quantity
        function(true, true, {0}, {5}),     // f4 waits for the quantity
        function(true, false, {3}, {6}),    // reads the output of an unused function
        function(true, true, {0}, {7}),     // waits for the quantity too
    };
    plan.QuantityVariable = 4;

    // f0 reads variable 0 and gets level 1, f1 level 2, f3 level 3 and with it the quantity. The
    // two functions based on the quantity read only variable 0 but wait for it, so they reach
    // level 4.
    EXPECT_EQ(TSVisor::ComputeFunctionLevels(plan), 4);
    std::vector<int> functionLevels, variableLevels;
    for (const auto& f : plan.Functions) functionLevels.push_back(f.Level);
    for (const auto& v : plan.Variables) {
        variableLevels.push_back(v.Level);
        EXPECT_FALSE(v.Evaluated);
    }
    // In the order of the list, not of the names: f1 is first with 2 and f0 second with 1. The two
    // -1 are the unused function and the one that reads its output.
    EXPECT_EQ(functionLevels, (std::vector<int>{2, 1, -1, 3, 4, -1, 4}));
    EXPECT_EQ(variableLevels, (std::vector<int>{0, 1, 2, -1, 3, 4, -1, 4}));

    // Variable 7 as the label's quantity: the function that yields it does not wait for it.
    TPrintPlan own = plan;
    // Functions[6] is based on the quantity and also produces it. Waiting for itself would never
    // end, so only its input counts and it gets level 1.
    own.QuantityVariable = 7;
    TSVisor::ComputeFunctionLevels(own);
    EXPECT_EQ(own.Functions[6].Level, 1);
    EXPECT_EQ(own.Functions[4].Level, 2) << "f4 waits for variable 7 of level 1";

    // f0 based on the quantity, which its own output leads to through f1 and f3.
    TPrintPlan upstream = plan;
    // Here the circle runs through several functions: the quantity needs f3, that needs f1, and
    // that needs f0. f0 must therefore not wait, and all levels stay as in the first plan.
    upstream.Functions[1].BasedOnQuantity = true;
    EXPECT_EQ(TSVisor::ComputeFunctionLevels(upstream), 4);
    EXPECT_EQ(upstream.Functions[1].Level, 1);
    EXPECT_EQ(upstream.Functions[3].Level, 3);

    // Variables without functions need no evaluation step, so the highest level is 0.
    TPrintPlan none;
    none.Variables.resize(2);
    EXPECT_EQ(TSVisor::ComputeFunctionLevels(none), 0);
}
