/*
 * Wraps nlohmann's parser and serializer so that no exception leaves them: parsing fails as
 * nullopt, serializing as an empty string. A scan of the raw text limits nesting before the parser
 * sees it.
 */
#include "base/Json.h"

namespace base {

namespace {

// Serialising and copying values recurse once per level, so text nested deeper than any reply
// could be is refused before it is parsed.
constexpr int kMaxDepth = 512;

bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string; brackets inside strings
            // are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            // Stray closers can take this below 0, which is harmless: the parser rejects such
            // text.
            --depth;
        }
    }
    return false;
}

std::string dump(const Json& value, int indent)
{
    try {
        return value.dump(indent, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

} // namespace

std::optional<Json> parseJson(std::string_view text)
{
    if (nestsTooDeep(text))
        return std::nullopt;
    try {
        // With exceptions off, a syntax error gives a discarded value.
        Json value = Json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::string toJsonString(const Json& value)
{
    return dump(value, -1);
}

std::string toPrettyJsonString(const Json& value)
{
    return dump(value, 2);
}

} // namespace base
