// CRC-16/ARC (reflected 0xA001, initial 0) as LHA uses it for member data and
// header checks. Kept free of any library so the header parser builds alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelbrin::lzh {

uint16_t HeaderCrc16(uint16_t crc, const unsigned char* data, size_t n);

}  // namespace kelbrin::lzh
