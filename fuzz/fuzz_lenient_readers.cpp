// Reply values through every lenient reader and the strict whole-number one, and the same bytes
// through the text helpers.
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "base/Text.h"
#include "base/Utf16.h"
#include "base/WholeNumber.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_lenient_readers {

namespace {

// Volatile makes each store a side effect, so the compiler must still work out the values that
// feed it.
volatile size_t sink;

void readAll(const base::Json& value)
{
    // Each part is cast before adding, so negative values wrap as unsigned instead of overflowing
    // a signed sum.
    size_t n = static_cast<size_t>(base::intValue(value)) + static_cast<size_t>(base::longLongValue(value));
    // Compared with zero rather than cast, as converting NaN or an out-of-range double to an
    // integer is undefined.
    n += static_cast<size_t>(base::doubleValue(value) != 0)
        + static_cast<size_t>(base::floatValue(value) != 0);
    n += base::boolValue(value);
    n += base::stringValue(value).size();
    n += static_cast<size_t>(base::wholeNumber(&value).value_or(0));
    sink = n;
}

void readKey(const base::Json& dict, std::string_view key)
{
    size_t n = static_cast<size_t>(base::intValue(dict, key))
        + static_cast<size_t>(base::longLongValue(dict, key));
    n += static_cast<size_t>(base::doubleValue(dict, key) != 0)
        + static_cast<size_t>(base::floatValue(dict, key) != 0);
    n += base::boolValue(dict, key) + base::has(dict, key);
    n += base::stringValue(dict, key).size();
    sink = n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto value = base::parseJson(text)) {
        readAll(*value);
        sink = base::toJsonString(*value).size() + base::toPrettyJsonString(*value).size();
        // Goes one level down: for {"a":1} the 1 is read by itself, then again through its key
        // "a".
        if (value->is_object()) {
            for (const auto& [key, member] : value->items()) {
                readAll(member);
                readKey(*value, key);
            }
            readKey(*value, "missing");
        } else if (value->is_array()) {
            for (const auto& element : *value)
                readAll(element);
        }
    }

    // The bytes become a JSON string without parsing, so text that parseJson rejects still reaches
    // the readers and the serializer.
    base::Json raw = std::string(text);
    readAll(raw);
    sink = base::toJsonString(raw).size();

    sink = base::utf16Length(text) + base::toUtf16(text).size() + base::composedCharacterRanges(text).size();
    // Positions come from the size, so an input always repeats the same calls. They can pass the
    // end: three 3-byte characters make 3 units, while 9 / 2 asks for offset 4.
    sink = base::utf16Substring(text, size % 7, size % 5).size() + base::utf8OffsetForUtf16(text, size / 2)
        + base::utf16OffsetForUtf8(text, size / 3);
    sink = base::trim(text).size() + base::redact(text).size();
    sink = static_cast<size_t>(base::wholeNumberText(text).value_or(0));
    if (auto decoded = base::percentDecode(text))
        sink = decoded->size();
    return 0;
}

} // namespace fuzz_lenient_readers
