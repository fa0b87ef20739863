#include "lzh/codec/MatchFinder.h"

namespace kelbrin::lzh::detail {
namespace {

constexpr size_t kChunk = size_t{1} << 20;  // fresh input read per slide
constexpr size_t kTailSlack = 16;           // match compares read a word past the end

// Length of the common prefix of a and b, at most limit.
inline int CommonLength(const unsigned char* a, const unsigned char* b, int limit) {
    int n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (const uint64_t d = x ^ y) return n + (__builtin_ctzll(d) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

}  // namespace

MatchFinder::MatchFinder(ByteSource& in, int dictBits)
    : in_(in), window_(1u << dictBits), hashBits_(dictBits >= 15 ? 16 : 15),
      prevMask_((size_t{2} << dictBits) - 1), capacity_(window_ + kChunk + kMaxMatch),
      buf_(capacity_ + kTailSlack, 0), head_(size_t{1} << hashBits_, 0), prev_(prevMask_ + 1, 0) {}

void MatchFinder::slide() {
    if (pos_ <= window_) return;
    const size_t delta = pos_ - window_;
    std::memmove(buf_.data(), buf_.data() + delta, filled_ - delta);
    filled_ -= delta;
    pos_ -= delta;
    base_ += delta;
    // Positions older than the kept history turn into 0, which the search
    // treats like any other candidate: the byte compare rejects it.
    const uint32_t d = static_cast<uint32_t>(delta);
    for (auto& h : head_) h = h > d ? h - d : 0;
    for (auto& p : prev_) p = p > d ? p - d : 0;
}

bool MatchFinder::ensureLookahead() {
    if (eof_ || filled_ - pos_ >= static_cast<size_t>(kMaxMatch) + 4) return true;
    if (filled_ + kMaxMatch > capacity_) slide();
    while (filled_ < capacity_) {
        const long long got = in_.read(buf_.data() + filled_, capacity_ - filled_);
        if (got < 0) return false;
        if (got == 0) {
            eof_ = true;
            break;
        }
        crc_ = Crc16(crc_, buf_.data() + filled_, static_cast<size_t>(got));
        filled_ += static_cast<size_t>(got);
        totalRead_ += static_cast<unsigned long long>(got);
        if (filled_ - pos_ >= kChunk) break;
    }
    std::memset(buf_.data() + filled_, 0, kTailSlack);
    return true;
}

Match MatchFinder::find(int atLeast, const SearchLimits& lim) const {
    Match best;
    const size_t avail = filled_ - pos_;
    if (avail < static_cast<size_t>(kMinMatch)) return best;
    const int maxLen = avail < static_cast<size_t>(kMaxMatch) ? static_cast<int>(avail) : kMaxMatch;
    int bestLen = atLeast < kMinMatch - 1 ? kMinMatch - 1 : atLeast;
    if (bestLen >= maxLen) return best;

    const unsigned char* const cur = buf_.data() + pos_;
    const size_t limit = pos_ > window_ ? pos_ - window_ : 0;
    int chain = atLeast >= lim.goodLen ? lim.maxChain >> 2 : lim.maxChain;
    size_t cand = prev_[pos_ & prevMask_];
    while (cand >= limit && cand < pos_ && chain-- > 0) {
        const unsigned char* m = buf_.data() + cand;
        if (m[bestLen] == cur[bestLen] && m[0] == cur[0] && m[1] == cur[1]) {
            const int len = CommonLength(m, cur, maxLen);
            if (len > bestLen) {
                const uint32_t dist = static_cast<uint32_t>(pos_ - cand);
                if (len > kMinMatch || dist <= lim.tooFar) {
                    bestLen = len;
                    best = {len, dist};
                    if (len >= lim.niceLen || len >= maxLen) break;
                }
            }
        }
        const size_t next = prev_[cand & prevMask_];
        if (next >= cand) break;
        cand = next;
    }
    return best;
}

}  // namespace kelbrin::lzh::detail
