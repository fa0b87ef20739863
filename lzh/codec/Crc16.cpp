// CRC-16/ARC with slicing by 8: the decoder runs it over every output byte,
// so a byte-at-a-time loop would cost as much as the Huffman decoding.
#include "lzh/codec/Codec.h"

#include <array>
#include <cstdint>

namespace kelbrin::lzh {
namespace {

using Table = std::array<std::array<uint16_t, 256>, 8>;

constexpr Table MakeTables() {
    Table t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
        t[0][i] = static_cast<uint16_t>(c);
    }
    for (unsigned i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = static_cast<uint16_t>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF]);
    return t;
}

constexpr Table kTables = MakeTables();

}  // namespace

unsigned short Crc16(unsigned short crc, const unsigned char* p, size_t n) {
    uint32_t c = crc;
    while (n >= 8) {
        c ^= static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
        c = kTables[7][c & 0xFF] ^ kTables[6][(c >> 8) & 0xFF] ^ kTables[5][p[2]] ^ kTables[4][p[3]] ^
            kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n--) c = (c >> 8) ^ kTables[0][(c ^ *p++) & 0xFF];
    return static_cast<unsigned short>(c);
}

}  // namespace kelbrin::lzh
