// Encoder: lazy-matching LZSS over hash chains, feeding the block coder.
#include "lzh/codec/BitWriter.h"
#include "lzh/codec/BlockCoder.h"
#include "lzh/codec/Codec.h"
#include "lzh/codec/MatchFinder.h"
#include "lzh/codec/Params.h"

#include <memory>

namespace kelbrin::lzh {
namespace detail {
namespace {

constexpr unsigned long long kProgressStep = 256 * 1024;

// Small windows have short chains anyway; the large ones need a tighter
// budget per position to stay fast.
SearchLimits LimitsFor(CodecMethod m) {
    switch (m) {
    case CodecMethod::Lh4: return {48, 16, 128, 32, 2048};
    case CodecMethod::Lh5: return {48, 16, 128, 32, 4096};
    case CodecMethod::Lh6: return {64, 16, 160, 32, 8192};
    case CodecMethod::Lh7: return {80, 16, 192, 32, 8192};
    }
    return {48, 16, 128, 32, 4096};
}

struct EncoderState {
    EncoderState(CodecMethod m, ByteSource& in, ByteSink& out)
        : params(ParamsOf(m)), limits(LimitsFor(m)), finder(in, params.dictBits), writer(out),
          blocks(writer, params) {}

    MethodParams params;
    SearchLimits limits;
    MatchFinder finder;
    BitWriter writer;
    BlockCoder blocks;
};

enum class Stop { None, ReadError, WriteError, Exceeded, Cancelled };

// Checks the things that end an encoding early; called between batches of
// positions.
Stop CheckStop(EncoderState& s, const EncodeOptions& opt, unsigned long long& nextProgress) {
    if (!s.writer.ok()) return Stop::WriteError;
    if (opt.stopAfterPacked >= 0 && s.writer.bytes() > static_cast<unsigned long long>(opt.stopAfterPacked))
        return Stop::Exceeded;
    if (opt.progress && s.finder.consumed() >= nextProgress) {
        nextProgress = s.finder.consumed() + kProgressStep;
        if (!opt.progress(s.finder.consumed())) return Stop::Cancelled;
    }
    return Stop::None;
}

// The parse: at every position take the longest match, but emit it only if
// the next position does not offer a longer one.
Stop Parse(EncoderState& s, const EncodeOptions& opt) {
    MatchFinder& f = s.finder;
    const SearchLimits& lim = s.limits;
    unsigned long long nextProgress = kProgressStep;
    unsigned long long nextCheck = 0;
    Match pending;          // match found at pos - 1, not yet emitted
    bool havePending = false;  // a literal or match waits at pos - 1
    for (;;) {
        if (!f.ensureLookahead()) return Stop::ReadError;
        if (f.consumed() >= nextCheck) {
            nextCheck = f.consumed() + 4096;
            const Stop st = CheckStop(s, opt, nextProgress);
            if (st != Stop::None) return st;
        }
        if (f.avail() == 0) break;
        const size_t pos = f.pos();
        f.insert(pos);
        Match cur;
        if (!havePending || pending.len < lim.lazyLen) cur = f.find(havePending ? pending.len : 0, lim);

        if (havePending && pending.len >= kMinMatch && cur.len <= pending.len) {
            s.blocks.match(pending.len, pending.dist);
            // pos - 1 starts the match; pos is already inserted.
            const size_t end = pos - 1 + static_cast<size_t>(pending.len);
            for (size_t p = pos + 1; p < end; ++p) f.insert(p);
            f.advance(end - pos);
            havePending = false;
            pending = {};
            continue;
        }
        if (havePending) s.blocks.literal(f.data()[pos - 1]);
        pending = cur;
        havePending = true;
        f.advance(1);
    }
    if (havePending) {
        if (pending.len >= kMinMatch)
            s.blocks.match(pending.len, pending.dist);
        else
            s.blocks.literal(f.data()[f.pos() - 1]);
    }
    return Stop::None;
}

}  // namespace
}  // namespace detail

EncodeResult Encode(CodecMethod m, ByteSource& in, ByteSink& out, const EncodeOptions& opt) {
    using namespace detail;
    EncodeResult r;
    auto s = std::make_unique<EncoderState>(m, in, out);
    Stop st = Parse(*s, opt);
    if (st == Stop::None) {
        s->blocks.finish();
        if (!s->writer.finish()) st = Stop::WriteError;
        else if (opt.stopAfterPacked >= 0 && s->writer.bytes() > static_cast<unsigned long long>(opt.stopAfterPacked))
            st = Stop::Exceeded;
    }
    r.originalSize = s->finder.totalRead();
    r.crc = s->finder.crc();
    r.packedSize = s->writer.bytes();
    switch (st) {
    case Stop::None: r.ok = true; break;
    case Stop::ReadError: r.error = messages::ReadError; break;
    case Stop::WriteError: r.error = messages::WriteError; break;
    case Stop::Exceeded: r.exceeded = true; r.error = messages::Exceeded; break;
    case Stop::Cancelled: r.cancelled = true; r.error = messages::Cancelled; break;
    }
    if (r.ok && opt.progress) opt.progress(r.originalSize);
    return r;
}

}  // namespace kelbrin::lzh
