/*
 * Exercises the private channel to a label printer's own driver, with a recording driver in the
 * real one's place. A test installs it under a printer name, scripts its answers, sends a block
 * through the channel, then compares the caller's buffers with what the driver recorded. The raw
 * driver version decides between the plain and the extended escape. The tail that carries this
 * version in the printer settings is checked on hand-made blocks and on the installed printer's
 * defaults.
 */
#include "platform/RecordingDriver.h"
#include "platform/own_driver.h"
#include "platform/printers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace platform;

namespace {

// The registered driver and the system printer switch would outlast a test, so TearDown undoes
// both, also after a test that installed no driver. The settings folder is a member and so lasts
// from before SetUp until after TearDown.
class OwnDriverChannel : public ::testing::Test {
protected:
    void SetUp() override { SetSystemPrintersEnabled(false); }
    void TearDown() override {
        UnregisterOwnDriver("Label printer");
        SetSystemPrintersEnabled(true);
    }

    // Registry and test share one driver object, so answers scripted after registration take
    // effect and its records can be read back.
    std::shared_ptr<RecordingDriver> Install(int16_t rawVersion) {
        auto driver = std::make_shared<RecordingDriver>(rawVersion, 7, 0);
        RegisterOwnDriver("Label printer", driver);
        return driver;
    }

    testing_support::ScopedSettingsFolder settings_;
};

DevModeBlock devModeWithExtra(std::vector<uint8_t> extra) { return DevModeBlock::Make("x", extra); }

}  // namespace

TEST(OwnDriverTail, IsFoundOnlyAtTheEndOfEnoughDriverBytesWithTheSignature) {
    const OwnDriverTail tail = MakeOwnDriverTail(503, 2, 1);
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&tail), reinterpret_cast<const uint8_t*>(&tail) + 15);

    // The slice drops only the first byte, so the ending is intact and the length alone, 14
    // instead of 15, is the reason for the refusal.
    EXPECT_EQ(FindOwnDriverTail(devModeWithExtra(std::vector<uint8_t>(bytes.begin() + 1, bytes.end()))), nullptr)
        << "14 driver bytes are an ordinary driver";
    std::vector<uint8_t> wrong = bytes;
    wrong.back() ^= 1;
    EXPECT_EQ(FindOwnDriverTail(devModeWithExtra(wrong)), nullptr);

    // The filler puts the tail at offsets 20 to 34 of 35 bytes, so it has to be looked for from
    // the end.
    std::vector<uint8_t> longer(20 + bytes.size(), 0xEE);
    std::copy(bytes.begin(), bytes.end(), longer.end() - 15);
    DevModeBlock block = devModeWithExtra(longer);
    OwnDriverTail* found = FindOwnDriverTail(block);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->version, 503);
    EXPECT_EQ(found->subVersion, 2);
    found->modeWord = 3;  // the designer rewrites the mode word in place
    EXPECT_EQ(FindOwnDriverTail(std::as_const(block))->modeWord, 3);
}

// 500 is the last version used as it stands. Above it 500 is taken off, so 503 becomes 3, and the
// extended escape is chosen.
TEST(OwnDriverTail, VersionsAbove500TakeTheExtendedEscape) {
    struct Case {
        int raw, usable;
        bool extended;
    };
    for (const Case& c : {Case{2, 2, false}, Case{500, 500, false}, Case{501, 1, true}, Case{503, 3, true}}) {
        EXPECT_EQ(UsableDriverVersion(c.raw), c.usable) << c.raw;
        EXPECT_EQ(TakesExtendedEscape(c.raw), c.extended) << c.raw;
    }
}

TEST_F(OwnDriverChannel, APrinterWithoutOwnDriverRefusesAndTouchesNothing) {
    std::array<uint8_t, 4> data = {1, 2, 3, 4};
    int32_t answer = 77;
    EXPECT_LT(DriverPassThrough("PDF", 3, 2, 4, data.data(), &answer, true), 0);
    EXPECT_EQ(data, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(answer, 77);
}

TEST_F(OwnDriverChannel, PlainEscapeCarriesTheBlockAndBringsTheAnswerBack) {
    auto driver = Install(3);
    // The reply has four bytes for a block of six: they replace the first four, and 0xAB 0xCD stay
    // as sent. The result 5 is the return value, while the answer word comes back through the
    // pointer.
    driver->Answer(6117, {.result = 5, .answer = -2, .data = {74, 0, 0x0F, 0x27}});
    std::array<uint8_t, 6> record = {74, 0, 0, 0, 0xAB, 0xCD};
    int32_t answer = 0;
    EXPECT_EQ(DriverPassThrough("label PRINTER", 3, 6117, 6, record.data(), &answer, true), 5);
    EXPECT_EQ(answer, -2) << "the answer word is sign-extended";
    EXPECT_EQ(record, (std::array<uint8_t, 6>{74, 0, 0x0F, 0x27, 0xAB, 0xCD}));

    ASSERT_EQ(driver->Records().size(), 1u) << "no release packet on the plain escape";
    const auto& sent = driver->Records()[0];
    EXPECT_FALSE(sent.extended);
    EXPECT_EQ(sent.subCode, 6117);
    EXPECT_EQ(sent.data, (std::vector<uint8_t>{74, 0, 0, 0, 0xAB, 0xCD}));
    EXPECT_EQ(sent.reply, (std::vector<uint8_t>{74, 0, 0x0F, 0x27, 0xAB, 0xCD}));
}

TEST_F(OwnDriverChannel, ExtendedEscapeIsFollowedByTheReleasePacketWhenAsked) {
    auto driver = Install(503);
    driver->Answer(2, {.answer = 1, .data = {12, 0, 2}});
    std::array<uint8_t, 4> record = {12, 0, 0, 0};
    int32_t answer = 0;
    EXPECT_EQ(DriverPassThrough("Label printer", 503, 2, 4, record.data(), &answer, true), 1);
    EXPECT_EQ(record, (std::array<uint8_t, 4>{12, 0, 2, 0}));
    ASSERT_EQ(driver->Records().size(), 2u);
    EXPECT_TRUE(driver->Records()[0].extended);
    EXPECT_EQ(driver->Records()[0].subCode, 2);
    EXPECT_FALSE(driver->Records()[1].extended);
    // The release goes out as a plain escape with the sub-code negated, 2 becoming -2.
    EXPECT_EQ(driver->Records()[1].subCode, -2);
    EXPECT_EQ(driver->Records()[1].data, (std::vector<uint8_t>{12, 0, 2, 0})) << "the answered packet is released";

    driver->ClearRecords();
    DriverPassThrough("Label printer", 503, 2, 4, record.data(), &answer, false);
    EXPECT_EQ(driver->Records().size(), 1u) << "the engine sends no release packet";
}

TEST_F(OwnDriverChannel, AFailedEscapeLeavesRecordAndAnswerAsTheyWere) {
    auto driver = Install(3);
    // An answer and data are scripted beside the failing result to show that a negative result
    // keeps both from the caller.
    driver->Answer(6094, {.result = -1, .answer = 9, .data = {9, 9}});
    std::array<uint8_t, 2> record = {1, 2};
    int32_t answer = 42;
    EXPECT_EQ(DriverPassThrough("Label printer", 3, 6094, 2, record.data(), &answer, true), -1);
    EXPECT_EQ(record, (std::array<uint8_t, 2>{1, 2}));
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(driver->RecordsOf(6094).size(), 1u);
}

TEST_F(OwnDriverChannel, AnswersComeQueuedThenScriptedThenUnchanged) {
    auto driver = Install(3);
    driver->AnswerOnce(6094, {.answer = 2, .data = {}});
    driver->AnswerOnce(6094, {.answer = 1, .data = {}});
    driver->Answer(6094, {.answer = 0, .data = {}});
    int32_t answer = -5;
    std::vector<int32_t> answers;
    for (int i = 0; i < 4; ++i) {
        // Four calls use up the two queued answers in order, then get the standing one twice. A
        // block of no bytes may come with a null pointer.
        DriverPassThrough("Label printer", 3, 6094, 0, nullptr, &answer, true);
        answers.push_back(answer);
    }
    EXPECT_EQ(answers, (std::vector<int32_t>{2, 1, 0, 0}));

    std::array<uint8_t, 2> untouched = {7, 8};
    EXPECT_EQ(DriverPassThrough("Label printer", 3, 4, 2, untouched.data(), &answer, true), 1);
    EXPECT_EQ(untouched, (std::array<uint8_t, 2>{7, 8}));
    EXPECT_EQ(answer, 0);
}

TEST_F(OwnDriverChannel, ARespondingFunctionAnswersFromTheRequest) {
    auto driver = Install(3);
    // Enumerated records: the driver has three, indexed by the word at offset 2.
    driver->AnswerWith([](const RecordingDriver::Record& r) -> std::optional<RecordingDriver::Reply> {
        if (r.subCode != 6125) return std::nullopt;
        const int index = r.data[2];
        return RecordingDriver::Reply{.data = {58, 0, static_cast<uint8_t>(index), 0, index < 3 ? uint8_t{1} : uint8_t{0}}};
    });
    int found = 0;
    // The loop has no bound of its own: byte 4 of the reply is 1 for indexes 0 to 2 and 0 for
    // index 3, which ends it, hence three records found in four calls.
    for (int index = 0;; ++index) {
        std::array<uint8_t, 58> record{};
        record[0] = 58;
        record[2] = static_cast<uint8_t>(index);
        int32_t answer = 0;
        ASSERT_GE(DriverPassThrough("Label printer", 3, 6125, 58, record.data(), &answer, true), 0);
        if (record[4] == 0) break;
        ++found;
    }
    EXPECT_EQ(found, 3);
    EXPECT_EQ(driver->RecordsOf(6125).size(), 4u);
}

TEST_F(OwnDriverChannel, MalformedBlocksAreRefusedAndKept) {
    auto driver = Install(3);
    // The leading word counts the four bytes after it and then the record, so 20 - 4 = 16.
    std::vector<uint8_t> shortBlock = {20, 0, 1, 0, 0, 0, 1, 2};  // claims 16 record bytes, holds 2
    EXPECT_EQ(PrinterEscape("Label printer", PASSTHROUGH, shortBlock), -1);
    ASSERT_EQ(driver->Records().size(), 1u);
    EXPECT_EQ(driver->Records()[0].result, -1);
    EXPECT_EQ(PrinterEscape("Label printer", 8, shortBlock), 0) << "other escapes are not known";

    std::array<uint8_t, 1> data{};
    EXPECT_EQ(DriverPassThrough("Label printer", 3, 1, -1, data.data(), nullptr, true), -1);
    // 0x10000 is one more than a 16-bit length can hold and would wrap to 0. The buffer has a
    // single byte, so the refusal has to come before any copying.
    EXPECT_EQ(DriverPassThrough("Label printer", 3, 1, 0x10000, data.data(), nullptr, true), -1);
}

TEST_F(OwnDriverChannel, TheDriversPrinterCarriesTheTailInItsSettings) {
    auto driver = Install(503);
    driver->SetPrivateBytes({1, 2, 3});
    const auto devMode = DefaultDevMode("label printer");
    ASSERT_TRUE(devMode);
    // Three private bytes and the 15-byte tail make 18, with the private bytes first.
    EXPECT_EQ((*devMode)->dmDriverExtra, 18);
    const OwnDriverTail* tail = FindOwnDriverTail(*devMode);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(int16_t(tail->version), 503);
    EXPECT_EQ(int16_t(tail->subVersion), 7);
    EXPECT_EQ(devMode->DriverExtra()[0], 1);
    EXPECT_EQ(FindOwnDriverTail(*DefaultDevMode("PDF")), nullptr);
}
