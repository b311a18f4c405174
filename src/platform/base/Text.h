#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small text helpers over UTF-8 strings.
namespace base {

// Removes white space and line breaks (ASCII and Unicode: U+00A0, U+3000, U+2028, ...) at both ends.
std::string trim(std::string_view text);

// Characters left as they are by percentEncode; every other byte becomes %XX.
enum class PercentAllowed {
    Unreserved, // A-Z a-z 0-9 - . _ ~ : a query value or form field
    UrlQuery, // the unreserved ones and ! $ & ' ( ) * + , / : ; = ? @ : a whole query
};
std::string percentEncode(std::string_view text, PercentAllowed allowed = PercentAllowed::Unreserved);
// nullopt when a % is not followed by two hex digits or the result is not UTF-8. "+" stays "+".
std::optional<std::string> percentDecode(std::string_view text);

// The value of a hex digit (0-9, a-f, A-F), or -1.
int hexDigitValue(char c);
enum class HexDigits { Lower, Upper };
// Two hex digits a byte, high half first: "\x0f\xa0" is "0fa0".
std::string hexEncode(std::string_view bytes, HexDigits digits = HexDigits::Lower);
std::string hexEncode(std::span<const unsigned char> bytes, HexDigits digits = HexDigits::Lower);
void appendHex(std::string& out, unsigned char byte, HexDigits digits = HexDigits::Lower);

bool contains(std::string_view text, std::string_view part);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// "a,,b" split on "," is {"a", "", "b"}; an empty separator gives {text}.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Replaces every occurrence, left to right, not overlapping; an empty `from` changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

// The first (or last) `characters` characters of the text, or all of it when it has no more. The
// cut falls before a byte that starts a character, never inside a UTF-8 sequence.
std::string_view utf8Head(std::string_view text, size_t characters);
std::string_view utf8Tail(std::string_view text, size_t characters);

} // namespace base
