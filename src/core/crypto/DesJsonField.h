#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>

// The encrypted request field: a record's JSON text, enciphered by krmsg and Base64-encoded, sent as
// the only caller parameter of a request. The record's values are written as JSON strings (their
// "%@" text), escaped by the serializer.
class DesJsonField {
public:
    // Field names: "key" for account login, the password-reset SMS code, the phone change and the
    // phone binding opened from another screen; "data" for every other use.
    static constexpr const char* kKey = "key";
    static constexpr const char* kData = "data";

    // The JSON text of a record, every value as a string, keys in the record's order.
    static std::string jsonText(const base::Json& record);
    // The field's Base64 text; nullopt when the cipher refuses (the request must then not be sent).
    static std::optional<std::string> text(const base::Json& record);
    // { fieldName: text(record) }; nullopt when the cipher refuses.
    static std::optional<base::Json> parameters(const base::Json& record, std::string_view fieldName = kData);
};
