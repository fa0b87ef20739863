// MSB-first bit writer into a ByteSink, buffered; counts every byte it
// produces so that the encoder can stop once a size limit is passed.
#pragma once

#include "lzh/codec/Codec.h"

#include <cstdint>

namespace kelbrin::lzh::detail {

class BitWriter {
public:
    explicit BitWriter(ByteSink& sink) : sink_(sink) {}

    // n in 0..32, value < 2^n.
    void put(uint32_t value, int n) {
        bits_ |= static_cast<uint64_t>(value) << (64 - count_ - n) >> 0;
        count_ += n;
        if (count_ >= 32) spill();
    }

    // Pads the last byte with zero bits and hands everything to the sink.
    bool finish() {
        while (count_ > 0) {
            byte(static_cast<unsigned char>(bits_ >> 56));
            bits_ <<= 8;
            count_ = count_ > 8 ? count_ - 8 : 0;
        }
        return flushBuffer();
    }

    bool flushBuffer() {
        if (len_ && ok_) ok_ = sink_.write(buf_, len_);
        len_ = 0;
        return ok_;
    }

    bool ok() const { return ok_; }
    // Bytes written so far, counting the partly filled last byte.
    unsigned long long bytes() const { return total_ + static_cast<unsigned>((count_ + 7) / 8); }

private:
    void spill() {
        while (count_ >= 8) {
            byte(static_cast<unsigned char>(bits_ >> 56));
            bits_ <<= 8;
            count_ -= 8;
        }
    }
    void byte(unsigned char b) {
        buf_[len_++] = b;
        ++total_;
        if (len_ == sizeof buf_) flushBuffer();
    }

    ByteSink& sink_;
    uint64_t bits_ = 0;
    int count_ = 0;
    bool ok_ = true;
    unsigned long long total_ = 0;
    size_t len_ = 0;
    unsigned char buf_[64 * 1024];
};

}  // namespace kelbrin::lzh::detail
