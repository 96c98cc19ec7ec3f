#include "platform/TFastDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Text that compresses as a page's drawing does, with some noise in it.
Bytes PageLike(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const std::string line = std::to_string(random() % 900) + " 251 " + std::to_string(random() % 12) + " 80 re\n";
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    bytes.resize(size);
    return bytes;
}

Bytes Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
}

Bytes Inflated(const Bytes& packed, size_t size) {
    Bytes plain(size + 1);
    uLongf length = plain.size();
    if (uncompress(plain.data(), &length, packed.data(), packed.size()) != Z_OK) return {};
    plain.resize(length);
    return plain;
}

// Empty when the stream inflates to the input; else where they part, never their contents.
std::string InflatedDifference(const Bytes& packed, const Bytes& input) {
    const Bytes plain = Inflated(packed, input.size());
    return testing_support::BytesDifference("inflated", std::string(plain.begin(), plain.end()), "input",
                                            std::string(input.begin(), input.end()));
}

// The zlib level a stream's header names (its FLEVEL bits): 0 fastest, 2 zlib's default, 3 best.
int HeaderLevel(const Bytes& packed) {
    return packed.size() < 2 ? -1 : packed[1] >> 6;
}

struct Feed {
    size_t Size;
    bool Noisy;
    size_t InChunk;   // bytes given per call before the finish
    size_t OutChunk;  // room given per call
};

// A stream through zlib's own calls as Qt's PDF writer makes them: input a chunk at a time
// without flushing, then the finish until the stream ends.
Bytes Deflate(const Bytes& input, const Feed& feed, int* finishCalls) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    Bytes packed;
    Bytes room(feed.OutChunk);
    auto drain = [&] {
        packed.insert(packed.end(), room.begin(), room.begin() + (feed.OutChunk - stream.avail_out));
    };
    for (size_t at = 0; at < input.size(); at += feed.InChunk) {
        stream.next_in = const_cast<Bytef*>(input.data() + at);
        stream.avail_in = static_cast<uInt>(std::min(feed.InChunk, input.size() - at));
        while (stream.avail_in > 0) {
            stream.next_out = room.data();
            stream.avail_out = static_cast<uInt>(room.size());
            EXPECT_EQ(deflate(&stream, Z_NO_FLUSH), Z_OK);
            drain();
        }
    }
    int result = Z_OK;
    *finishCalls = 0;
    while (result == Z_OK && *finishCalls < 1000000) {
        stream.next_out = room.data();
        stream.avail_out = static_cast<uInt>(room.size());
        result = deflate(&stream, Z_FINISH);
        ++*finishCalls;
        drain();
    }
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(stream.total_in, input.size());
    EXPECT_EQ(stream.total_out, packed.size());
    EXPECT_EQ(deflateEnd(&stream), Z_OK);
    return packed;
}

}  // namespace

// Inside the print's scope a stream is taken whole; whatever chunks it comes and goes in,
// it inflates to its input, and its counts and ends are zlib's.
TEST(TFastDeflate, StreamsInflateToTheirInputInEveryChunking) {
    const Feed feeds[] = {
        {0, false, 1, 64},          {1, false, 1, 1},           {4000, false, 4000, 1},
        {70000, false, 100000, 7},  {70000, true, 3000, 4096},  {300000, false, 65536, 16384},
        {300000, true, 1, 1000000}, {100000, true, 99999, 123},
    };
    for (const Feed& feed : feeds) {
        SCOPED_TRACE("size " + std::to_string(feed.Size) + (feed.Noisy ? " noise" : " page") + ", in " +
                     std::to_string(feed.InChunk) + ", out " + std::to_string(feed.OutChunk));
        const Bytes input = feed.Noisy ? Noise(feed.Size, 7) : PageLike(feed.Size, 7);
        int finishCalls = 0;
        platform::TFastDeflate fast;
        const Bytes packed = Deflate(input, feed, &finishCalls);
        EXPECT_EQ(InflatedDifference(packed, input), "");
        EXPECT_EQ(HeaderLevel(packed), 0);
        EXPECT_EQ(finishCalls, static_cast<int>(std::max<size_t>(1, (packed.size() + feed.OutChunk - 1) / feed.OutChunk)));
    }
}

// compress() opens its stream through the same calls: a buffer its result fits takes it,
// a short one fails as zlib's own does, and nothing is written past it.
TEST(TFastDeflate, CompressFillsTheBufferItIsGivenOrFails) {
    const Bytes input = PageLike(50000, 3);
    platform::TFastDeflate fast;
    Bytes packed(compressBound(input.size()));
    uLongf length = packed.size();
    ASSERT_EQ(compress(packed.data(), &length, input.data(), input.size()), Z_OK);
    packed.resize(length);
    EXPECT_EQ(InflatedDifference(packed, input), "");

    Bytes shortBuffer(length - 1 + 16, 0xAB);
    uLongf shortLength = length - 1;
    EXPECT_EQ(compress(shortBuffer.data(), &shortLength, input.data(), input.size()), Z_BUF_ERROR);
    EXPECT_TRUE(std::all_of(shortBuffer.begin() + static_cast<long>(length - 1), shortBuffer.end(),
                            [](unsigned char byte) { return byte == 0xAB; }));
}

// Only streams at zlib's default level inside the scope are taken whole: a level asked for,
// a stream opened by deflateInit2 (as libpng opens its own) and every stream outside the
// scope stay zlib's, and a gathered stream refuses a flush it cannot keep.
TEST(TFastDeflate, OtherStreamsStayZlibs) {
    const Bytes input = PageLike(20000, 5);
    auto levelOf = [&](auto open) {
        z_stream stream{};
        EXPECT_EQ(open(stream), Z_OK);
        Bytes room(compressBound(input.size()));
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = room.data();
        stream.avail_out = static_cast<uInt>(room.size());
        EXPECT_EQ(deflate(&stream, Z_SYNC_FLUSH), Z_OK);
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        room.resize(stream.total_out);
        EXPECT_EQ(deflateEnd(&stream), Z_OK);
        EXPECT_EQ(InflatedDifference(room, input), "");
        return HeaderLevel(room);
    };
    auto atDefault = [](z_stream& stream) { return deflateInit(&stream, Z_DEFAULT_COMPRESSION); };
    auto atBest = [](z_stream& stream) { return deflateInit(&stream, Z_BEST_COMPRESSION); };
    auto second = [](z_stream& stream) {
        return deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    };
    EXPECT_EQ(levelOf(atDefault), 2);
    {
        platform::TFastDeflate fast;
        EXPECT_EQ(levelOf(atBest), 3);
        EXPECT_EQ(levelOf(second), 2);

        z_stream gathered{};
        ASSERT_EQ(deflateInit(&gathered, Z_DEFAULT_COMPRESSION), Z_OK);
        Bytes room(100);
        gathered.next_in = const_cast<Bytef*>(input.data());
        gathered.avail_in = 10;
        gathered.next_out = room.data();
        gathered.avail_out = static_cast<uInt>(room.size());
        EXPECT_EQ(deflate(&gathered, Z_SYNC_FLUSH), Z_STREAM_ERROR);
        EXPECT_EQ(deflateEnd(&gathered), Z_OK);
    }
    EXPECT_EQ(levelOf(atDefault), 2);
}
