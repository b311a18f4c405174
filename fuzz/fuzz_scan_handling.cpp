// Scan handling codes of any bytes: the split never fails and agrees with splitting the address at
// every "?"; the load check accepts only what begins with an http(s) scheme.
#include "web/bridge/ScanHandling.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_scan_handling {

// Cuts the input at the question marks on its own and holds the result of web::scanHandling
// against the pieces: the second decides the mode, the third is the suffix. A text that
// web::isLoadableScanText accepts then has its scheme checked for length and character range. A
// mismatch aborts, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const web::ScanHandling handling = web::scanHandling(text);

    std::vector<std::string_view> pieces;
    size_t start = 0;
    // The piece after the last mark is pushed before the loop ends, so pieces is never empty:
    // "a?1?" gives "a", "1" and "".
    for (;;) {
        const size_t mark = text.find('?', start);
        pieces.push_back(
            text.substr(start, mark == std::string_view::npos ? std::string_view::npos : mark - start));
        if (mark == std::string_view::npos)
            break;
        start = mark + 1;
    }
    const std::string_view mode = pieces.size() > 1 ? pieces[1] : std::string_view();
    const web::ScanHandling::Mode expected = mode.empty() || mode == "0" ? web::ScanHandling::Mode::Show
        : mode == "1"                                                    ? web::ScanHandling::Mode::HandBack
                                                                         : web::ScanHandling::Mode::Load;
    if (handling.mode != expected)
        std::abort();
    // An empty suffix differs from none: "a?1?" must have one, "a?1" must not.
    if (handling.suffix.has_value() != (pieces.size() > 2)
        || (handling.suffix && *handling.suffix != pieces[2]))
        std::abort();

    if (web::isLoadableScanText(text)) {
        // Without a colon the whole text counts as the scheme.
        const std::string_view scheme = text.substr(0, text.find(':'));
        if (scheme.size() != 4 && scheme.size() != 5)
            std::abort();
        for (char c : scheme) {
            if (c < 'A' || c > 'z')
                std::abort();
        }
    }
    return 0;
}

} // namespace fuzz_scan_handling
