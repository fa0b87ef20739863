// First version: literal-only blocks with a flat 8-bit code.
#include "lzh/codec/BitWriter.h"
#include "lzh/codec/Codec.h"
#include "lzh/codec/Params.h"

#include <memory>
#include <vector>

namespace kelbrin::lzh {

EncodeResult Encode(CodecMethod m, ByteSource& in, ByteSink& out, const EncodeOptions& opt) {
    using namespace detail;
    const MethodParams mp = ParamsOf(m);
    EncodeResult r;
    auto bw = std::make_unique<BitWriter>(out);
    std::vector<unsigned char> buf(65535);
    unsigned long long sinceProgress = 0;
    for (;;) {
        size_t have = 0;
        while (have < buf.size()) {
            long long got = in.read(buf.data() + have, buf.size() - have);
            if (got < 0) {
                r.error = messages::ReadError;
                return r;
            }
            if (got == 0) break;
            have += static_cast<size_t>(got);
        }
        if (have == 0) break;
        r.crc = Crc16(r.crc, buf.data(), have);
        r.originalSize += have;
        bw->put(static_cast<uint32_t>(have), 16);
        bw->put(0, kTBits);
        bw->put(10, kTBits);  // every C length is 8: T symbol 8 + 2
        bw->put(256, kCBits);
        bw->put(0, mp.pbits);
        bw->put(0, mp.pbits);
        for (size_t i = 0; i < have; ++i) bw->put(buf[i], 8);
        if (opt.stopAfterPacked >= 0 && bw->bytes() > static_cast<unsigned long long>(opt.stopAfterPacked)) {
            r.exceeded = true;
            r.error = messages::Exceeded;
            return r;
        }
        sinceProgress += have;
        if (opt.progress && sinceProgress >= 256 * 1024) {
            sinceProgress = 0;
            if (!opt.progress(r.originalSize)) {
                r.cancelled = true;
                r.error = messages::Cancelled;
                return r;
            }
        }
        if (have < buf.size()) break;
    }
    if (!bw->finish()) {
        r.error = messages::WriteError;
        return r;
    }
    r.packedSize = bw->bytes();
    r.ok = true;
    return r;
}

}  // namespace kelbrin::lzh
