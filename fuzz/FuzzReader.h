#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

// The fuzzer's bytes read front to back; past the end every read gives zeros or an empty text.
class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Any number of the next eight bytes, big end first.
    long long integer()
    {
        unsigned long long value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        long long out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    }
    // A double of the next eight bytes; `fallback` for a NaN or an infinity, which Json keeps not.
    double real(double fallback)
    {
        double value;
        const long long bits = integer();
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? value : fallback;
    }
    // A stretch of the input, its length in the next byte.
    std::string bytes() { return take(byte()); }
    // A stretch of the input, its length in the next two bytes.
    std::string chunk()
    {
        const size_t wanted = static_cast<size_t>(byte()) << 8;
        return take(wanted | byte());
    }

private:
    std::string take(size_t wanted)
    {
        const size_t length = std::min(wanted, size_ - std::min(at_, size_));
        std::string out(reinterpret_cast<const char*>(data_) + at_, length);
        at_ += length;
        return out;
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace fuzz
