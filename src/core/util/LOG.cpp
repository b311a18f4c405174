/*
 * Renders a JSON value as indented text by recursion, with one describe call for each nested
 * value. Containers write a comma after each item and then take the last one back.
 */
#include "core/util/LOG.h"

#include "base/JsonValue.h"

namespace LOG {
namespace {

constexpr int kMaxDepth = 256;

void dropLastComma(std::string& text)
{
    size_t comma = text.rfind(',');
    if (comma != std::string::npos)
        text.erase(comma, 1);
}

std::string describe(const base::Json& value, int depth)
{
    // Bounds the recursion, so very deep nesting ends in "..." and does not exhaust the stack.
    if (depth > kMaxDepth)
        return "...";
    if (value.is_object()) {
        std::string text = "{\n";
        for (const auto& [key, item] : value.items())
            text += "\t" + key + " = " + describe(item, depth + 1) + ",\n";
        text += "}";
        // Only the closing bracket and line breaks follow the last item's comma, so the last comma
        // in the text is that one, even when items hold commas themselves.
        if (!value.empty())
            dropLastComma(text);
        return text;
    }
    if (value.is_array()) {
        std::string text = "(\n";
        for (const auto& item : value)
            text += "\t" + describe(item, depth + 1) + ",\n";
        text += ")\n";
        if (!value.empty())
            dropLastComma(text);
        return text;
    }
    return base::stringValue(value);
}

} // namespace

std::string descriptionWithLocale(const base::Json& value)
{
    return describe(value, 0);
}

} // namespace LOG
