#include "controls/TIO.h"
#include "platform/TXOwl.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += char(v);
    return s;
}

std::string written(const std::function<void(TIO&)>& write) {
    std::ostringstream out;
    TIO io(nullptr, &out);
    write(io);
    return out.str();
}

// The text id of the TXOwl that `action` throws; 0 when it throws none.
int failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TXOwl& e) {
        return e.TextId();
    }
    return 0;
}

// An output block as its owner keeps it: the handle variable the stream updates.
struct OwnedBlock {
    HGLOBAL handle = GlobalAlloc(GHND, 0);
    ~OwnedBlock() { GlobalFree(handle); }
    std::string Bytes() const {
        auto* p = static_cast<const char*>(GlobalLock(handle));
        std::string s(p, GlobalSize(handle));
        GlobalUnlock(handle);
        return s;
    }
};

struct BlockReader {
    HGLOBAL handle;
    TIO io;
    explicit BlockReader(const std::string& content) : handle(GlobalAlloc(GHND, content.size())) {
        std::memcpy(GlobalLock(handle), content.data(), content.size());
        GlobalUnlock(handle);
        io.SetInputBlock(&handle);
        io.Open();
    }
    ~BlockReader() {
        io.Close();
        GlobalFree(handle);
    }
};

}  // namespace

// Every typed value: its bytes on disk, and what reading those bytes gives back.
TEST(TIO, WidthTable) {
    struct Case {
        const char* what;
        std::function<void(TIO&)> write;
        std::string expected;
        std::function<void(TIO&)> readBack;
    };
    const std::vector<Case> cases = {
        {"int keeps the low 16 bits", [](TIO& io) { io.Write(70000); }, bytes({0x70, 0x11}),
         [](TIO& io) { int v = 0; io.Read(v); EXPECT_EQ(v, 4464); }},
        {"int sign-extends", [](TIO& io) { io.Write(-1); }, bytes({0xFF, 0xFF}),
         [](TIO& io) { int v = 0; io.Read(v); EXPECT_EQ(v, -1); }},
        {"unsigned int zero-extends", [](TIO& io) { io.Write(65535u); }, bytes({0xFF, 0xFF}),
         [](TIO& io) { unsigned v = 0; io.Read(v); EXPECT_EQ(v, 65535u); }},
        {"short", [](TIO& io) { io.Write(short(-2)); }, bytes({0xFE, 0xFF}),
         [](TIO& io) { short v = 0; io.Read(v); EXPECT_EQ(v, -2); }},
        {"unsigned short", [](TIO& io) { io.Write((unsigned short)0xABCD); }, bytes({0xCD, 0xAB}),
         [](TIO& io) { unsigned short v = 0; io.Read(v); EXPECT_EQ(v, 0xABCD); }},
        {"bool true", [](TIO& io) { io.Write(true); }, bytes({1, 0}),
         [](TIO& io) { bool v = false; io.Read(v); EXPECT_TRUE(v); }},
        {"bool false", [](TIO& io) { io.Write(false); }, bytes({0, 0}),
         [](TIO& io) { bool v = true; io.Read(v); EXPECT_FALSE(v); }},
        {"long", [](TIO& io) { io.Write(Long32(-2)); }, bytes({0xFE, 0xFF, 0xFF, 0xFF}),
         [](TIO& io) { Long32 v; io.Read(v); EXPECT_EQ(int32_t(v), -2); }},
        {"unsigned long", [](TIO& io) { io.Write(ULong32(0xDEADBEEF)); }, bytes({0xEF, 0xBE, 0xAD, 0xDE}),
         [](TIO& io) { ULong32 v; io.Read(v); EXPECT_EQ(uint32_t(v), 0xDEADBEEFu); }},
        {"double", [](TIO& io) { io.Write(-2.5); }, bytes({0, 0, 0, 0, 0, 0, 0x04, 0xC0}),
         [](TIO& io) { double v = 0; io.Read(v); EXPECT_EQ(v, -2.5); }},
        {"char", [](TIO& io) { io.Write('\xE9'); }, bytes({0xE9}),
         [](TIO& io) { char v = 0; io.Read(v); EXPECT_EQ(v, '\xE9'); }},
        {"unsigned char", [](TIO& io) { io.Write((unsigned char)200); }, bytes({200}),
         [](TIO& io) { unsigned char v = 0; io.Read(v); EXPECT_EQ(v, 200); }},
        {"system colour stays an index", [](TIO& io) { io.Write(TColor::FromSysIndex(5)); },
         bytes({5, 0, 0, 0x80}), [](TIO& io) { TColor v; io.Read(v); EXPECT_EQ(v, TColor::FromSysIndex(5)); }},
        {"RGB colour", [](TIO& io) { io.Write(TColor(1, 2, 3)); }, bytes({1, 2, 3, 0}),
         [](TIO& io) { TColor v; io.Read(v); EXPECT_EQ(v, TColor(1, 2, 3)); }},
        {"const char* with its zero", [](TIO& io) { io.Write("abc"); }, bytes({4, 0, 'a', 'b', 'c', 0}),
         [](TIO& io) { char v[8] = "xxxxxxx"; io.Read(v, 8); EXPECT_STREQ(v, "abc"); }},
        {"empty const char*", [](TIO& io) { io.Write(""); }, bytes({1, 0, 0}),
         [](TIO& io) { char v[2] = "x"; io.Read(v, 2); EXPECT_STREQ(v, ""); }},
        {"string without a zero", [](TIO& io) { io.Write(std::string("abc")); }, bytes({3, 0, 'a', 'b', 'c'}),
         [](TIO& io) { std::string v; io.Read(v); EXPECT_EQ(v, "abc"); }},
        {"empty string", [](TIO& io) { io.Write(std::string()); }, bytes({0, 0}),
         [](TIO& io) { std::string v = "x"; io.Read(v); EXPECT_EQ(v, ""); }},
        {"raw block as it is", [](TIO& io) { io.Write(static_cast<const void*>("\x01\x02\x03"), 3); },
         bytes({1, 2, 3}), [](TIO& io) { uint8_t v[3]; io.Read(static_cast<void*>(v), 3); EXPECT_EQ(v[2], 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = written(c.write);
        EXPECT_EQ(out, c.expected);
        std::istringstream in(out);
        TIO io(&in, nullptr);
        c.readBack(io);
        EXPECT_EQ(in.tellg(), std::streampos(out.size())) << "reads exactly the written width";
    }
}

TEST(TIO, ReadsOfStoredBytes) {
    BlockReader r(bytes({0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    bool b = false;
    r.io.Read(b);
    EXPECT_TRUE(b) << "any nonzero value reads as true";
    int i = 0;
    r.io.Read(i);
    EXPECT_EQ(i, -1);
    r.io.Rewind();
    r.io.Move(2);
    unsigned u = 0;
    r.io.Read(u);
    EXPECT_EQ(u, 65535u);
}

TEST(TIO, Failures) {
    struct Case {
        const char* what;
        std::string input;
        std::function<void(TIO&)> action;
        int textId;
        int64_t positionAfter;
    };
    const std::vector<Case> cases = {
        {"8 bytes wanted, 5 left", bytes({1, 2, 3, 4, 5}),
         [](TIO& io) { double d; io.Read(d); }, 10003, 5},
        {"stored length above the buffer, refused before the text", bytes({5, 0, 'a', 'b', 'c', 'd', 0}),
         [](TIO& io) { char b[4]; io.Read(b, 4); }, 10005, 2},
        {"negative stored length of a text", bytes({0xFE, 0xFF, 'a'}),
         [](TIO& io) { char b[4]; io.Read(b, 4); }, 10003, 2},
        {"negative stored length of a string", bytes({0xFF, 0xFF, 'a'}),
         [](TIO& io) { std::string s; io.Read(s); }, 10003, 2},
        {"text cut short", bytes({9, 0, 'a', 'b'}),
         [](TIO& io) { std::string s; io.Read(s); }, 10003, 4},
        {"length itself cut short", bytes({9}), [](TIO& io) { std::string s; io.Read(s); }, 10003, 1},
        {"long cut short", bytes({1, 2, 3}), [](TIO& io) { Long32 v; io.Read(v); }, 10003, 3},
        {"position moved before the start", bytes({1, 2, 3}),
         [](TIO& io) { io.Move(-2); char c; io.Read(c); }, 10003, -2},
        {"position moved past the end", bytes({1, 2, 3}),
         [](TIO& io) { io.Move(10); char c; io.Read(c); }, 10003, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockReader r(c.input);
        EXPECT_EQ(failureOf([&] { c.action(r.io); }), c.textId);
        EXPECT_EQ(r.io.GetBlockPosition(), c.positionAfter);
    }
}

TEST(TIO, NoTargetFailsWith10002) {
    TIO io;
    char c = 0;
    EXPECT_EQ(failureOf([&] { io.Read(c); }), 10002);
    EXPECT_EQ(failureOf([&] { io.Write(c); }), 10002);

    std::ostringstream out;
    TIO onlyMain(nullptr, &out);
    onlyMain.SetCurrentStream(6);
    EXPECT_EQ(failureOf([&] { onlyMain.Write(1); }), 10002) << "sub-stream 6 has no stream and there is no block";
}

TEST(TIO, TextsTooLongFailBeforeAnyByte) {
    std::ostringstream out;
    TIO io(nullptr, &out);
    EXPECT_EQ(failureOf([&] { io.Write(std::string(TIO::MaxCharsText + 1, 'x').c_str()); }), 10004);
    EXPECT_EQ(failureOf([&] { io.Write(std::string(TIO::MaxStringText + 1, 'x')); }), 10004);
    EXPECT_TRUE(out.str().empty());

    io.Write(std::string(TIO::MaxCharsText, 'x').c_str());
    io.Write(std::string(TIO::MaxStringText, 'y'));
    std::istringstream in(out.str());
    TIO reader(&in, nullptr);
    std::vector<char> text(TIO::MaxCharsText + 1);
    reader.Read(text.data(), int(text.size()));
    EXPECT_EQ(std::strlen(text.data()), size_t(TIO::MaxCharsText));
    std::string s;
    reader.Read(s);
    EXPECT_EQ(s.size(), size_t(TIO::MaxStringText));
}

TEST(TIO, TextBufferIsAlwaysTerminated) {
    struct Case {
        const char* what;
        std::string input;
        int size;
        std::string text;
        int textId;
    };
    const std::vector<Case> cases = {
        {"stored length equal to the buffer", bytes({4, 0, 'a', 'b', 'c', 0}), 4, "abc", 0},
        {"stored text lacking its zero", bytes({4, 0, 'a', 'b', 'c', 'd'}), 4, "abc", 0},
        {"stored text shorter than the buffer", bytes({2, 0, 'a', 0}), 8, "a", 0},
        {"text cut short by the end of the block", bytes({6, 0, 'a', 'b'}), 8, "ab", 10003},
        {"stored length too large", bytes({9, 0, 'a', 'b'}), 4, "", 10005},
        {"nothing at all", "", 4, "", 10003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockReader r(c.input);
        std::vector<char> buffer(size_t(c.size), '#');
        EXPECT_EQ(failureOf([&] { r.io.Read(buffer.data(), c.size); }), c.textId);
        ASSERT_NE(std::find(buffer.begin(), buffer.end(), '\0'), buffer.end());
        EXPECT_EQ(std::string(buffer.data()), c.text);
    }
}

TEST(TIO, StringsEndAtTheirFirstZero) {
    BlockReader r(bytes({3, 0, 'a', 0, 'b'}));
    std::string s;
    r.io.Read(s);
    EXPECT_EQ(s, "a");
}

TEST(TIO, OutputBlockGrowsInWholeKilobytesAndStrips) {
    struct Case {
        int written;
        size_t sizeAfter;
    };
    for (const Case& c : {Case{10, 1024}, Case{1023, 1024}, Case{1024, 2048}, Case{3000, 3072}}) {
        SCOPED_TRACE(c.written);
        OwnedBlock block;
        TIO io;
        io.SetOutputBlock(&block.handle);
        io.Open();
        io.Rewind();
        std::string data(size_t(c.written), 'z');
        io.Write(static_cast<const void*>(data.data()), c.written);
        io.Close();
        EXPECT_EQ(GlobalSize(block.handle), c.sizeAfter);
        std::string all = block.Bytes();
        EXPECT_EQ(all.substr(0, data.size()), data);
        EXPECT_EQ(all.find_first_not_of('\0', data.size()), std::string::npos) << "grown bytes are zero";
        io.Strip();
        EXPECT_EQ(block.Bytes(), data);
    }
}

TEST(TIO, SmallWritesReallocateRarely) {
    OwnedBlock block;
    TIO io;
    io.SetOutputBlock(&block.handle);
    io.Open();
    for (int i = 0; i < 600; ++i) io.Write(i);
    io.Close();
    EXPECT_EQ(GlobalSize(block.handle), 2048u);
    io.Strip();
    EXPECT_EQ(GlobalSize(block.handle), 1200u);
}

TEST(TIO, BlockThatCannotGrowFailsWith10004) {
    OwnedBlock block;
    TIO io;
    io.SetOutputBlock(&block.handle);
    io.Open();
    io.Write('a');
    io.Move(std::numeric_limits<int32_t>::max());
    io.Move(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(failureOf([&] { io.Write('b'); }), 10004);
    io.Close();
    EXPECT_EQ(GlobalSize(block.handle), 1024u) << "the block keeps its size";
}

TEST(TIO, UnopenedBlockIsNeverTouched) {
    OwnedBlock block;
    TIO io;
    io.SetOutputBlock(&block.handle);
    EXPECT_EQ(failureOf([&] { io.Write(1); }), 10004);
    io.SetInputBlock(&block.handle);
    int v = 0;
    EXPECT_EQ(failureOf([&] { io.Read(v); }), 10003);
}

TEST(TIO, ReadAndWriteHandleStayInsideTheBlock) {
    BlockReader r(bytes({1, 2, 3}));
    r.io.Move(1);
    uint8_t out[8] = {};
    EXPECT_EQ(r.io.ReadHandle(out, 8), 2);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(r.io.GetBlockPosition(), 1) << "the handle copies leave the position alone";
    EXPECT_EQ(r.io.WriteHandle(out, 8), 2);
    r.io.Move(5);
    EXPECT_EQ(r.io.ReadHandle(out, 1), 0);
}

TEST(TIO, LongBlocksMoveIn16KChunks) {
    struct Recorder : TIO {
        std::vector<int> chunks;
        std::ostringstream out;
        Recorder() : TIO(nullptr, &out) {}
        void Write(const void* buffer, int count) override {
            chunks.push_back(count);
            TIO::Write(buffer, count);
        }
        using TIO::Write;
    };
    Recorder rec;
    std::vector<char> data(40000, 'q');
    rec.Write(static_cast<const void*>(data.data()), Long32(40000));
    EXPECT_EQ(rec.chunks, (std::vector<int>{16384, 16384, 7232}));
    EXPECT_EQ(rec.out.str().size(), 40000u);
    rec.chunks.clear();
    rec.Write(static_cast<const void*>(data.data()), Long32(0));
    rec.Write(static_cast<const void*>(data.data()), Long32(-5));
    EXPECT_TRUE(rec.chunks.empty());
}

TEST(TIO, TextLengthsGoThroughTheIntOperations) {
    struct Counter : TIO {
        int ints = 0;
        std::ostringstream out;
        Counter() : TIO(nullptr, &out) {}
        void Write(int value) override {
            ++ints;
            TIO::Write(value);
        }
        using TIO::Write;
    };
    Counter c;
    c.Write("ab");
    c.Write(std::string("cd"));
    c.Write(true);
    EXPECT_EQ(c.ints, 2);
}

TEST(TIO, SubStreamStackHoldsTwentyIndexes) {
    TIO io;
    for (int i = 1; i <= 20; ++i) io.SetCurrentStream(i % 20);
    EXPECT_EQ(io.GetCurrentStream(), 0);  // the 20th call made 20 % 20 current
    io.SetCurrentStream(7);
    EXPECT_EQ(io.GetCurrentStream(), 0) << "a full stack ignores the call";
    io.ResetCurrentStream();
    EXPECT_EQ(io.GetCurrentStream(), 19) << "restores the index the 20th call saved";
    for (int i = 0; i < 25; ++i) io.ResetCurrentStream();
    EXPECT_EQ(io.GetCurrentStream(), 0);

    for (int outside : {-1, 20, 1000}) {
        io.SetCurrentStream(outside);
        EXPECT_EQ(io.GetCurrentStream(), 0);
    }
    io.SetCurrentStream(3);
    io.ResetCurrentStream();
    io.ResetCurrentStream();
    EXPECT_EQ(io.GetCurrentStream(), 0) << "no index was saved for the calls outside 0 to 19";
}

TEST(TIO, SubStreamsOfASingleTargetFollowInline) {
    OwnedBlock block;
    TIO io;
    io.SetOutputBlock(&block.handle);
    io.Open();
    io.Write(1);
    io.SetCurrentStream(6);
    io.Write(2);
    io.ResetCurrentStream();
    io.Write(3);
    io.Close();
    io.Strip();
    EXPECT_EQ(block.Bytes(), bytes({1, 0, 2, 0, 3, 0}));
}

TEST(TIO, AttachedSubStreamsAreTargetsOfTheirOwn) {
    std::ostringstream main, extra;
    TIO io(nullptr, &main);
    io.SetStreams(&extra, 1);
    io.SetStreams(&extra, 25);  // outside 0 to 19: ignored
    io.Write('m');
    io.SetCurrentStream(1);
    io.Write('x');
    io.ResetCurrentStream();
    io.Write('n');
    EXPECT_EQ(main.str(), "mn");
    EXPECT_EQ(extra.str(), "x");

    std::istringstream inMain("mn"), inExtra("x");
    TIO reader(&inMain, nullptr);
    reader.SetStreams(&inExtra, 1);
    char a, b, c;
    reader.Read(a);
    reader.SetCurrentStream(1);
    reader.Read(b);
    char missing;
    EXPECT_EQ(failureOf([&] { reader.Read(missing); }), 10003) << "an older file's short sub-stream";
    reader.ResetCurrentStream();
    reader.Read(c);
    EXPECT_EQ(std::string({a, b, c}), "mxn");
}

TEST(TIO, StreamMoveAndRewind) {
    std::stringstream s;
    TIO io(&s, &s);
    io.Write(Long32(0x01020304));
    io.Write(Long32(0x05060708));
    io.Rewind();
    io.Move(4);
    Long32 v;
    io.Read(v);
    EXPECT_EQ(int32_t(v), 0x05060708);
    EXPECT_EQ(failureOf([&] { io.Read(v); }), 10003);
    io.Rewind();
    io.Read(v);
    EXPECT_EQ(int32_t(v), 0x01020304) << "rewinding starts over after a failed read";
}

TEST(TIO, FailedStreamWriteIs10004) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    TIO io(nullptr, &out);
    EXPECT_EQ(failureOf([&] { io.Write(1); }), 10004);
}

TEST(TIO, FileDescriptors) {
    testing_support::TempDir dir;
    std::string path = dir.file("data.bin");
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(out, 0);
    ASSERT_GE(in, 0);
    TIO io;
    io.SetOutputFile(out);
    io.SetInputFile(in);
    io.Write("file");
    io.Write(2.75);
    io.Rewind();
    char text[8];
    io.Read(text, 8);
    double d = 0;
    io.Read(d);
    EXPECT_STREQ(text, "file");
    EXPECT_EQ(d, 2.75);
    EXPECT_EQ(failureOf([&] { io.Read(d); }), 10003) << "end of file";
    io.Rewind();
    io.Move(7);
    io.Read(d);
    EXPECT_EQ(d, 2.75) << "moved past the 7 bytes of the text";
    ::close(in);
    ::close(out);
    EXPECT_EQ(testing_support::ReadFile(path).size(), 15u);
}
