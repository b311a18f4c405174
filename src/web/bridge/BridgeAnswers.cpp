/*
 * Builds the JavaScript statements that carry an answer back to a page. Keys and scanned texts
 * pass through javaScriptStringBody before they are put between quotes, while JSON and failure
 * values are inserted as they stand. Objects become text through answerJson, whose result can be
 * passed to successStatement.
 */
#include "web/bridge/BridgeAnswers.h"

#include "core/util/json.h"

#include "base/Utf16.h"

namespace web {

namespace {

// Writes four hex digits, highest first: 0x2028 gives 2, 0, 2, 8 at shifts 12, 8, 4 and 0. Only
// the low 16 bits are written, so a code point above 0xFFFF would lose its top.
void appendUnicodeEscape(std::string& out, char32_t unit)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

} // namespace

std::string javaScriptStringBody(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            switch (byte) {
            case '\'':
                out += "\\'";
                continue;
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '/':
                // "</" would end a script element if the statement ever stands in a page.
                if (!out.empty() && out.back() == '<')
                    out += '\\';
                out += '/';
                continue;
            default:
                if (byte < 0x20 || byte == 0x7F)
                    appendUnicodeEscape(out, byte);
                else
                    out += static_cast<char>(byte);
                // Continues the outer loop, as i was already advanced; ASCII never reaches the
                // sequence reader below.
                continue;
            }
        }
        base::utf8::Sequence sequence = base::utf8::read(text, i);
        // Only the one bad byte is replaced, and reading resumes at the next, so valid text after
        // it is kept.
        if (sequence.length == 0) {
            appendUnicodeEscape(out, 0xFFFD);
            ++i;
            continue;
        }
        if (sequence.codePoint == 0x2028 || sequence.codePoint == 0x2029)
            appendUnicodeEscape(out, sequence.codePoint);
        else
            out.append(text.substr(i, sequence.length));
        i += sequence.length;
    }
    return out;
}

std::string answerJson(const base::Json& value)
{
    std::optional<std::string> text = json::JsonString(value);
    if (!text)
        return "{}";
    // The separators are fine in JSON but ended a statement in older script engines; they only
    // ever stand inside strings here.
    std::string out;
    out.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
        // E2 80 A8 and E2 80 A9 are the UTF-8 bytes of U+2028 and U+2029. The length test comes
        // before the two later bytes are read.
        if (static_cast<unsigned char>((*text)[i]) == 0xE2 && i + 2 < text->size()
            && static_cast<unsigned char>((*text)[i + 1]) == 0x80
            && ((*text)[i + 2] == '\xA8' || (*text)[i + 2] == '\xA9')) {
            appendUnicodeEscape(out, (*text)[i + 2] == '\xA8' ? 0x2028 : 0x2029);
            // With the loop's own increment this passes all three bytes.
            i += 2;
            continue;
        }
        out += (*text)[i];
    }
    return out;
}

std::string successStatement(std::string_view key, std::string_view jsonText)
{
    // Only the key is escaped; jsonText must already be a complete JavaScript expression.
    return "javascript:vl.success('" + javaScriptStringBody(key) + "'," + std::string(jsonText) + ");";
}

std::string failStatement(std::string_view key, std::string_view valueText)
{
    return "javascript:vl.fail('" + javaScriptStringBody(key) + "'," + std::string(valueText) + ");";
}

std::string shareSuccessStatement(std::string_view shareKey)
{
    return "javascript:vl.success(\"" + javaScriptStringBody(shareKey) + "\",'success');";
}

std::string shareCancelStatement(std::string_view shareKey)
{
    return "javascript:vl.cancel(\"" + javaScriptStringBody(shareKey) + "\",'cancel');";
}

std::string scanResultStatement(std::string_view scanned)
{
    // The text sits in double quotes inside the object, so a scanned a"b arrives as a\"b and the
    // literal stays whole.
    return "javascript:vl.success('scanQRCode',{'resultStr':\"" + javaScriptStringBody(scanned) + "\"});";
}

} // namespace web
