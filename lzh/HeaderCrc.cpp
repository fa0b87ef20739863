#include "lzh/HeaderCrc.h"

namespace kelbrin::lzh {

namespace {
struct Table {
    uint16_t v[256];
    Table()
    {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
            v[i] = uint16_t(c);
        }
    }
};
const Table kTable;
}  // namespace

uint16_t HeaderCrc16(uint16_t crc, const unsigned char* data, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        crc = uint16_t((crc >> 8) ^ kTable.v[(crc ^ data[i]) & 0xFF]);
    return crc;
}

}  // namespace kelbrin::lzh
