#include "RecordingDriver.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Escapes other than the pass-through are not ones this driver knows.
constexpr int kNotImplemented = 0;
constexpr int kMalformed = -1;

uint16_t unsignedWord(std::span<const uint8_t> block, size_t offset) {
    return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

int16_t word(std::span<const uint8_t> block, size_t offset) { return static_cast<int16_t>(unsignedWord(block, offset)); }

}  // namespace

RecordingDriver::RecordingDriver(int16_t rawVersion, int16_t subVersion, int16_t modeWord)
    : tail_(MakeOwnDriverTail(rawVersion, subVersion, modeWord)) {}

void RecordingDriver::Answer(int subCode, Reply reply) { always_[subCode] = std::move(reply); }

void RecordingDriver::AnswerOnce(int subCode, Reply reply) { once_[subCode].push_back(std::move(reply)); }

void RecordingDriver::AnswerWith(std::function<std::optional<Reply>(const Record&)> responder) {
    responder_ = std::move(responder);
}

std::vector<RecordingDriver::Record> RecordingDriver::RecordsOf(int subCode) const {
    std::vector<Record> list;
    std::copy_if(records_.begin(), records_.end(), std::back_inserter(list),
                 [&](const Record& r) { return r.subCode == subCode; });
    return list;
}

std::vector<uint8_t> RecordingDriver::DriverExtra() const {
    std::vector<uint8_t> extra = private_;
    const auto* tail = reinterpret_cast<const uint8_t*>(&tail_);
    extra.insert(extra.end(), tail, tail + sizeof tail_);
    return extra;
}

int RecordingDriver::Escape(int escape, std::span<uint8_t> block) { return Receive(false, escape, block); }

int RecordingDriver::ExtEscape(int escape, std::span<const uint8_t> input, std::span<uint8_t> output) {
    std::vector<uint8_t> block(input.begin(), input.end());
    const int result = Receive(true, escape, block);
    if (result >= 0) std::copy_n(block.begin(), std::min(block.size(), output.size()), output.begin());
    return result;
}

RecordingDriver::Reply RecordingDriver::ReplyFor(const Record& request) {
    if (responder_)
        if (auto reply = responder_(request)) return *reply;
    if (auto it = once_.find(request.subCode); it != once_.end() && !it->second.empty()) {
        Reply reply = std::move(it->second.front());
        it->second.pop_front();
        return reply;
    }
    if (auto it = always_.find(request.subCode); it != always_.end()) return it->second;
    return {};
}

int RecordingDriver::Receive(bool extended, int escape, std::span<uint8_t> block) {
    if (escape != PASSTHROUGH) return kNotImplemented;
    Record record;
    record.extended = extended;
    // A block must hold its header and the bytes its first word counts.
    const bool whole = block.size() >= kEscapeHeaderSize && unsignedWord(block, 0) >= 4 &&
                       unsignedWord(block, 0) + 2u <= block.size();
    if (!whole) {
        record.data.assign(block.begin(), block.end());
        record.result = kMalformed;
        records_.push_back(std::move(record));
        return kMalformed;
    }
    const size_t n = unsignedWord(block, 0) - 4u;
    const std::span<uint8_t> data = block.subspan(kEscapeHeaderSize, n);
    record.subCode = word(block, 2);
    record.data.assign(data.begin(), data.end());

    const Reply reply = ReplyFor(record);
    record.result = reply.result;
    if (reply.result >= 0) {
        std::copy_n(reply.data.begin(), std::min(reply.data.size(), n), data.begin());
        block[4] = static_cast<uint8_t>(reply.answer & 0xFF);
        block[5] = static_cast<uint8_t>((reply.answer >> 8) & 0xFF);
        record.answer = reply.answer;
    }
    record.reply.assign(data.begin(), data.end());
    records_.push_back(std::move(record));
    return reply.result;
}

}  // namespace platform
