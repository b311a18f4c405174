// The watermark rule on any address: the address is kept, and only a missing watermark is added.
#include "uikit/pictures/DV_ImageZoomView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_watermark_url {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string out = DV_ImageZoomView::watermarkedUrl(url);
    if (out.compare(0, url.size(), url) != 0)
        std::abort();
    const std::string added = out.substr(url.size());
    const bool asks = url.find("is_watermark") != std::string::npos;
    const bool hasQuery = url.find('?') != std::string::npos;
    if (asks ? !added.empty() : added != (hasQuery ? "&is_watermark=2" : "?is_watermark=2"))
        std::abort();
    // Applied twice, nothing more is added.
    if (DV_ImageZoomView::watermarkedUrl(out) != out)
        std::abort();
    return 0;
}

} // namespace fuzz_watermark_url
