#include "lzh/codec/HuffmanBuild.h"

#include <algorithm>

namespace kelbrin::lzh::detail {
namespace {

// One round of package-merge: pair up the current list into packages and
// merge them with the leaves by weight.
void MergeRound(LengthBuilder& b, int leaves) {
    b.next.clear();
    const size_t pairs = b.cur.size() / 2;
    int li = 0;
    size_t pi = 0;
    while (li < leaves || pi < pairs) {
        uint64_t pw = 0;
        if (pi < pairs) pw = b.nodes[b.cur[2 * pi]].weight + b.nodes[b.cur[2 * pi + 1]].weight;
        if (li < leaves && (pi >= pairs || b.nodes[li].weight <= pw)) {
            b.next.push_back(li++);
        } else {
            b.nodes.push_back({pw, b.cur[2 * pi], b.cur[2 * pi + 1]});
            b.next.push_back(static_cast<int32_t>(b.nodes.size() - 1));
            ++pi;
        }
    }
    b.cur.swap(b.next);
}

}  // namespace

int BuildLengths(LengthBuilder& b, const uint32_t* freq, int n, int limit, uint8_t* lens) {
    std::fill(lens, lens + n, 0);
    b.nodes.clear();
    for (int s = 0; s < n; ++s)
        if (freq[s]) b.nodes.push_back({freq[s], -1, s});
    const int used = static_cast<int>(b.nodes.size());
    if (used < 2) return used;
    std::stable_sort(b.nodes.begin(), b.nodes.end(),
                     [](const LengthBuilder::Node& x, const LengthBuilder::Node& y) { return x.weight < y.weight; });

    b.cur.clear();
    for (int i = 0; i < used; ++i) b.cur.push_back(i);
    for (int round = 1; round < limit; ++round) MergeRound(b, used);

    // Each leaf gets one bit for every selected item it appears in.
    b.stack.assign(b.cur.begin(), b.cur.begin() + (2 * used - 2));
    while (!b.stack.empty()) {
        const LengthBuilder::Node nd = b.nodes[b.stack.back()];
        b.stack.pop_back();
        if (nd.left < 0) {
            ++lens[nd.right];
        } else {
            b.stack.push_back(nd.left);
            b.stack.push_back(nd.right);
        }
    }
    return used;
}

void CanonicalCodes(const uint8_t* lens, int n, uint16_t* codes) {
    uint32_t count[18] = {};
    for (int i = 0; i < n; ++i) ++count[lens[i]];
    count[0] = 0;
    uint32_t next[18] = {};
    for (int l = 1; l <= 16; ++l) next[l + 1] = (next[l] + count[l]) << 1;
    for (int i = 0; i < n; ++i) codes[i] = lens[i] ? static_cast<uint16_t>(next[lens[i]]++) : 0;
}

}  // namespace kelbrin::lzh::detail
