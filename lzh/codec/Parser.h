// The encoder's state and its parser, which turns input into LZ tokens.
#pragma once

#include "lzh/codec/BitWriter.h"
#include "lzh/codec/BlockCoder.h"
#include "lzh/codec/Codec.h"
#include "lzh/codec/MatchFinder.h"

namespace kelbrin::lzh::detail {

struct EncoderState {
    EncoderState(CodecMethod m, ByteSource& in, ByteSink& out, const SearchLimits& lim)
        : params(ParamsOf(m)), limits(lim), finder(in, params.dictBits), writer(out), blocks(writer, params) {}

    MethodParams params;
    SearchLimits limits;
    MatchFinder finder;
    BitWriter writer;
    BlockCoder blocks;
};

enum class Stop { None, ReadError, WriteError, Exceeded, Cancelled };

// Called between batches of input; tells the parser whether to go on.
struct StopCheck {
    StopCheck(EncoderState& s, const EncodeOptions& o) : state(s), opt(o) {}
    Stop operator()();
    EncoderState& state;
    const EncodeOptions& opt;
    unsigned long long nextProgress = 256 * 1024;
};

// Lazy matching: take the match that saves most bits, unless a literal plus
// the match at the next position saves more.
Stop ParseLazy(EncoderState& s, StopCheck& check);

// Cheapest path by the latest block's prices over stretches of input,
// weighing every length of every match found.
Stop ParseOptimal(EncoderState& s, StopCheck& check);

}  // namespace kelbrin::lzh::detail
