/*
 * Extracts a post id from text with one regular expression.
 */
#include "richtext/core/PVPortalParser.h"

#include "base/Regex.h"

std::optional<std::string> PVPortalParser::getPostIdFromPVStr(std::string_view text)
{
    // Compiled once, on the first call; "drunmel.12345678901" gives "1234567890", dropping the
    // eleventh digit.
    static const std::optional<base::Regex> pattern = base::Regex::compile("drunmel\\.([0-9]{1,10})");
    if (!pattern)
        return std::nullopt;
    std::optional<base::RegexMatch> match = pattern->firstMatch(text);
    if (!match)
        return std::nullopt;
    return match->text(text, 1);
}
