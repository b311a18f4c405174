#pragma once

#include <optional>
#include <string>
#include <string_view>

// Portal references in list items ("pv" fields such as "drunmel.12345"): the feed, comment and praise
// rows open the post they name.
class PVPortalParser {
public:
    // The post id of the first reference (at most its first 10 digits), or nullopt.
    static std::optional<std::string> getPostIdFromPVStr(std::string_view text);
};
