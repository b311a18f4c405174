#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace web {

// What a page asked for a scanned text, read from the scan call's raw address (its handling code):
// split at every "?", piece 1 is the mode and piece 2 the suffix.
struct ScanHandling {
    enum class Mode {
        Show, // "0", and a missing or empty mode: shown as the scanner shows results
        HandBack, // "1": answered to the page
        Load, // anything else: loaded into the page's web view
    };
    Mode mode = Mode::Show;
    // Piece 2; nullopt when the address has none.
    std::optional<std::string> suffix;
};

// Never fails: any bytes give a handling.
ScanHandling scanHandling(std::string_view handleCode);

// A text the page's web view may load: an "http://" or "https://" address (any letter case). A
// scanned "javascript:" address would run in the page and a "file:" one read into it.
bool isLoadableScanText(std::string_view text);

} // namespace web
