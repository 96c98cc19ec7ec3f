#pragma once
// An own printer driver for tests: it keeps every escape block it receives, answers
// each one from a script by sub-code (or from a function given it), carries the
// DEVMODE tail by which the program recognises the suite's drivers, and lists the
// device fonts it is given.
//
//   auto driver = std::make_shared<platform::RecordingDriver>(503);
//   driver->Answer(6117, {.result = 1, .answer = 0, .data = copiesRecord});
//   platform::RegisterOwnDriver("Label printer", driver);
//   ... print ...
//   driver->RecordsOf(6098)
#include "own_driver.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

class RecordingDriver : public OwnDriver {
public:
    // One escape as the driver received and answered it.
    struct Record {
        bool extended = false;
        int16_t subCode = 0;
        std::vector<uint8_t> data;   // the record bytes as sent
        int result = 0;              // what the escape returned
        int16_t answer = 0;          // the answer word written
        std::vector<uint8_t> reply;  // the record bytes as answered
    };

    // How to answer: the result, the answer word, and bytes that overwrite the
    // record from its start (as far as the record reaches; the rest stays as sent).
    // A negative result answers nothing.
    struct Reply {
        int result = 1;
        int16_t answer = 0;
        std::vector<uint8_t> data;
    };

    explicit RecordingDriver(int16_t rawVersion = 3, int16_t subVersion = 0, int16_t modeWord = 0);

    // Answers every request of this sub-code (after those queued by AnswerOnce).
    void Answer(int subCode, Reply reply);
    // Answers the next request of this sub-code; several queue up in order.
    void AnswerOnce(int subCode, Reply reply);
    // Answers computed from the request; nothing falls back to the script. A request
    // nothing answers gets result 1, answer word 0 and its bytes back unchanged.
    void AnswerWith(std::function<std::optional<Reply>(const Record& request)> responder);

    const std::vector<Record>& Records() const { return records_; }
    std::vector<Record> RecordsOf(int subCode) const;
    void ClearRecords() { records_.clear(); }

    // Driver bytes that come before the tail in the DEVMODE's extra bytes.
    void SetPrivateBytes(std::vector<uint8_t> bytes) { private_ = std::move(bytes); }
    void SetMaxCopies(int copies) { maxCopies_ = copies; }
    void SetResolution(int dotsPerInch) { resolution_ = dotsPerInch; }
    void SetDeviceFonts(std::vector<TDeviceFont> fonts) { deviceFonts_ = std::move(fonts); }

    int Escape(int escape, std::span<uint8_t> block) override;
    int ExtEscape(int escape, std::span<const uint8_t> input, std::span<uint8_t> output) override;
    std::vector<uint8_t> DriverExtra() const override;
    int MaxCopies() const override { return maxCopies_; }
    int Resolution() const override { return resolution_; }
    std::vector<TDeviceFont> DeviceFonts() const override { return deviceFonts_; }

private:
    int Receive(bool extended, int escape, std::span<uint8_t> block);
    Reply ReplyFor(const Record& request);

    OwnDriverTail tail_;
    std::vector<uint8_t> private_;
    int maxCopies_ = 9999;
    int resolution_ = 203;
    std::vector<TDeviceFont> deviceFonts_;
    std::map<int, std::deque<Reply>> once_;
    std::map<int, Reply> always_;
    std::function<std::optional<Reply>(const Record&)> responder_;
    std::vector<Record> records_;
};

}  // namespace platform
