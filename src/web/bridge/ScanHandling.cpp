/*
 * Splits a scan call's address at its question marks into a mode and an optional suffix, and
 * checks whether a scanned text is a web address.
 */
#include "web/bridge/ScanHandling.h"

#include <algorithm>
#include <cctype>

namespace web {

ScanHandling scanHandling(std::string_view handleCode)
{
    ScanHandling handling;
    const size_t first = handleCode.find('?');
    if (first == std::string_view::npos)
        return handling;
    std::string_view rest = handleCode.substr(first + 1);
    const size_t second = rest.find('?');
    const std::string_view mode = rest.substr(0, second);
    // "scan?2?a=1?b" has mode "2", which means Load, and suffix "a=1"; the third "?" ends the
    // suffix.
    if (second != std::string_view::npos) {
        std::string_view after = rest.substr(second + 1);
        handling.suffix = std::string(after.substr(0, after.find('?')));
    }
    if (mode.empty() || mode == "0")
        handling.mode = ScanHandling::Mode::Show;
    else if (mode == "1")
        handling.mode = ScanHandling::Mode::HandBack;
    else
        handling.mode = ScanHandling::Mode::Load;
    return handling;
}

bool isLoadableScanText(std::string_view text)
{
    auto startsWithNoCase = [text](std::string_view prefix) {
        return text.size() > prefix.size()
            && std::equal(prefix.begin(), prefix.end(), text.begin(),
                [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

} // namespace web
