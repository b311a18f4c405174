// Tour files of any bytes through the reader: a tour or a one-line error, never a crash; every step of
// a tour that reads describes itself.
#include "ui/Tour.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_tour {

namespace {

volatile size_t sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto tour = ui::Tour::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    size_t n = error.size();
    if (tour) {
        for (const auto& step : tour->steps) {
            std::string described = step.describe();
            if (described.find('\n') != std::string::npos)
                __builtin_trap();
            n += described.size();
        }
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        __builtin_trap();
    }
    sink = n;
    return 0;
}

} // namespace fuzz_tour
