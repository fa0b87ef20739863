#include "lzh/codec/Parser.h"
#include "lzh/codec/Prices.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kelbrin::lzh::detail {
namespace {

// Positions planned at a time. Matches may not cross the end of a stretch,
// which costs a little at every boundary.
constexpr int kStretch = 4096;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

struct Arrival {
    uint32_t price;
    uint16_t len;  // 0: reached by a literal
    uint32_t dist;
};

struct Planner {
    Prices prices;
    Arrival at[kStretch + kMaxMatch + 1];
    Match found[MatchFinder::kMaxMatches];
    Match path[kStretch];
};

inline void Relax(Arrival& a, uint32_t price, int len, uint32_t dist) {
    if (price < a.price) a = {price, static_cast<uint16_t>(len), dist};
}

// Plans positions [0, n) starting at the finder's position and returns how
// many it covered (n, or less when a long match ends the stretch early).
size_t Plan(EncoderState& s, Planner& pl, size_t n) {
    MatchFinder& f = s.finder;
    const SearchLimits& lim = s.limits;
    const Prices& pr = pl.prices;
    const unsigned char* const buf = f.data();
    const size_t base = f.pos();
    // Arrivals are reset just ahead of use: a stretch often ends early at a
    // long match, and clearing all of it each time would cost more than the
    // planning.
    pl.at[0].price = 0;
    size_t ready = 1;
    for (size_t i = 0; i < n; ++i) {
        for (const size_t want = i + kMaxMatch; ready <= want; ++ready) pl.at[ready].price = kInfinite;
        const size_t p = base + i;
        f.insert(p);
        const uint32_t here = pl.at[i].price;
        Relax(pl.at[i + 1], here + pr.lit[buf[p]], 0, 0);
        const int cnt = f.findAll(p, lim, pl.found);
        if (!cnt) continue;
        const Match& longest = pl.found[cnt - 1];
        if (longest.len >= lim.niceLen) {
            // Long enough that nothing smarter pays: take it and end here.
            Relax(pl.at[i + longest.len], here + pr.match(longest.len, longest.dist), longest.len, longest.dist);
            for (size_t k = 1; k < static_cast<size_t>(longest.len); ++k) f.insert(p + k);
            return i + static_cast<size_t>(longest.len);
        }
        int from = kMinMatch;
        for (int k = 0; k < cnt; ++k) {
            const Match& m = pl.found[k];
            const uint32_t start = here + pr.pos[PositionCode(m.dist - 1)];
            for (int l = from; l <= m.len; ++l) Relax(pl.at[i + l], start + pr.len[l], l, m.dist);
            from = m.len + 1;
        }
    }
    return n;
}

// Walks back from `end` and hands the cheapest path to the block coder.
void Emit(EncoderState& s, Planner& pl, size_t end) {
    size_t count = 0;
    for (size_t i = end; i > 0;) {
        const Arrival& a = pl.at[i];
        pl.path[count++] = {a.len, a.dist};
        i -= a.len ? a.len : 1;
    }
    const unsigned char* cur = s.finder.data() + s.finder.pos();
    while (count > 0) {
        const Match& m = pl.path[--count];
        if (m.len) {
            s.blocks.match(m.len, m.dist);
            cur += m.len;
        } else {
            s.blocks.literal(*cur++);
        }
    }
}

}  // namespace

Stop ParseOptimal(EncoderState& s, StopCheck& check) {
    auto pl = std::make_unique<Planner>();
    MatchFinder& f = s.finder;
    for (;;) {
        if (!f.ensureLookahead(kStretch + kMaxMatch + 8)) return Stop::ReadError;
        const Stop st = check();
        if (st != Stop::None) return st;
        if (f.avail() == 0) break;
        pl->prices.update(s.blocks, s.params.np);
        const size_t n = std::min<size_t>(kStretch, f.avail());
        const size_t end = Plan(s, *pl, n);
        Emit(s, *pl, end);
        f.advance(end);
    }
    return Stop::None;
}

}  // namespace kelbrin::lzh::detail
