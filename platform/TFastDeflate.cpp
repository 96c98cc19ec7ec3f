#include "TFastDeflate.h"

#include <dlfcn.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A stream taken whole: what came in, then the finished zlib stream when it did not go
// out at once, and how much of it has gone out.
struct TWholeStream {
    z_streamp Stream = nullptr;
    std::vector<unsigned char> In;
    std::vector<unsigned char> Out;
    size_t Given = 0;
    bool Finished = false;
};

struct TCompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// libdeflate's fastest level: smaller streams than zlib's fastest, in about a third of the time.
constexpr int WholeLevel = 1;
// The least window and memory zlib takes for a stream.
constexpr int SmallestWindowBits = 9;
constexpr int SmallestMemLevel = 1;

thread_local int fastScopes = 0;
thread_local std::vector<TWholeStream> wholeStreams;
thread_local std::unique_ptr<libdeflate_compressor, TCompressorFree> kept;

TWholeStream* Whole(z_streamp stream) {
    const auto found = std::find_if(wholeStreams.begin(), wholeStreams.end(),
                                    [stream](const TWholeStream& whole) { return whole.Stream == stream; });
    return found == wholeStreams.end() ? nullptr : &*found;
}

template <typename TCall>
TCall Zlib(const char* name) {
    // The next library in the lookup order after this one that answers the name: zlib.
    return reinterpret_cast<TCall>(dlsym(RTLD_NEXT, name));
}

libdeflate_compressor* Compressor() {
    if (!kept) kept.reset(libdeflate_alloc_compressor(WholeLevel));
    return kept.get();
}

// The gathered input compressed: straight into the caller's room when the largest stream
// it could make fits there (the writer's pages), else into the stream's own buffer.
bool Compress(TWholeStream& whole, z_streamp stream) {
    libdeflate_compressor* compressor = Compressor();
    if (!compressor) return false;
    const size_t bound = libdeflate_zlib_compress_bound(compressor, whole.In.size());
    const bool direct = stream->avail_out >= bound;
    if (!direct) whole.Out.resize(bound);
    unsigned char* to = direct ? stream->next_out : whole.Out.data();
    const size_t size = libdeflate_zlib_compress(compressor, whole.In.data(), whole.In.size(), to, bound);
    if (size == 0) return false;
    if (direct) {
        stream->next_out += size;
        stream->avail_out -= static_cast<uInt>(size);
        stream->total_out += size;
    } else {
        whole.Out.resize(size);
    }
    whole.In = {};
    whole.Finished = true;
    return true;
}

}  // namespace

platform::TFastDeflate::TFastDeflate() {
    ++fastScopes;
}

platform::TFastDeflate::~TFastDeflate() {
    if (--fastScopes == 0) kept.reset();
}

// Qt's PDF writer has no setting for its compression and calls zlib's entries by their
// names (its pages through deflate, its pictures and fonts through compress, which calls
// them too), so this library, loaded before zlib, answers those names for the process.
// A stream opened at zlib's default level inside a TFastDeflate is gathered whole and
// compressed by libdeflate when it is finished; every other stream is zlib's own.
// The streams gathered take Z_NO_FLUSH and Z_FINISH, all Qt's writer and compress use.
extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level, const char* version,
                                                                  int streamSize) {
    static const auto zlibDeflateInit = Zlib<int (*)(z_streamp, int, const char*, int)>("deflateInit_");
    if (fastScopes == 0 || level != Z_DEFAULT_COMPRESSION) return zlibDeflateInit(stream, level, version, streamSize);
    // A gathered stream still gets zlib's state, the smallest there is, so that a zlib entry
    // not answered here finds a stream it knows.
    const int result = deflateInit2_(stream, Z_BEST_SPEED, Z_DEFLATED, SmallestWindowBits, SmallestMemLevel,
                                     Z_DEFAULT_STRATEGY, version, streamSize);
    if (result == Z_OK) {
        TWholeStream gathered;
        gathered.Stream = stream;
        wholeStreams.push_back(std::move(gathered));
    }
    return result;
}

extern "C" __attribute__((visibility("default"))) int deflate(z_streamp stream, int flush) {
    static const auto zlibDeflate = Zlib<int (*)(z_streamp, int)>("deflate");
    TWholeStream* whole = stream ? Whole(stream) : nullptr;
    if (!whole) return zlibDeflate(stream, flush);
    if ((flush != Z_NO_FLUSH && flush != Z_FINISH) || (whole->Finished && stream->avail_in > 0))
        return Z_STREAM_ERROR;
    const bool progressIn = stream->avail_in > 0;
    if (progressIn) {
        whole->In.insert(whole->In.end(), stream->next_in, stream->next_in + stream->avail_in);
        stream->next_in += stream->avail_in;
        stream->total_in += stream->avail_in;
        stream->avail_in = 0;
    }
    if (flush != Z_FINISH) return progressIn ? Z_OK : Z_BUF_ERROR;
    if (!whole->Finished && !Compress(*whole, stream)) return Z_MEM_ERROR;
    const size_t left = whole->Out.size() - whole->Given;
    const size_t now = std::min<size_t>(left, stream->avail_out);
    if (now == 0 && left > 0) return Z_BUF_ERROR;
    if (now > 0) std::memcpy(stream->next_out, whole->Out.data() + whole->Given, now);
    whole->Given += now;
    stream->next_out += now;
    stream->avail_out -= static_cast<uInt>(now);
    stream->total_out += now;
    return whole->Given == whole->Out.size() ? Z_STREAM_END : Z_OK;
}

extern "C" __attribute__((visibility("default"))) int deflateEnd(z_streamp stream) {
    static const auto zlibDeflateEnd = Zlib<int (*)(z_streamp)>("deflateEnd");
    std::erase_if(wholeStreams, [stream](const TWholeStream& whole) { return whole.Stream == stream; });
    return zlibDeflateEnd(stream);
}
