/*
 * Turns a record into an encrypted request field in a chain: jsonText makes every value a string,
 * text enciphers and encodes the result, and parameters files it under the field name. A cipher
 * refusal travels up the chain as nullopt.
 */
#include "core/crypto/DesJsonField.h"

#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"

#include "base/JsonValue.h"

std::string DesJsonField::jsonText(const base::Json& record)
{
    // A record that is not an object leaves this empty, and the empty object is enciphered like
    // any other.
    base::Json strings = base::Json::object();
    if (record.is_object()) {
        for (const auto& [key, value] : record.items())
            strings[key] = base::stringValue(value);
    }
    return base::toJsonString(strings);
}

std::optional<std::string> DesJsonField::text(const base::Json& record)
{
    std::optional<std::string> bytes = krmsg().encryptUseDES(jsonText(record));
    if (!bytes)
        return std::nullopt;
    return Base64::encode(*bytes);
}

std::optional<base::Json> DesJsonField::parameters(const base::Json& record, std::string_view fieldName)
{
    std::optional<std::string> field = text(record);
    if (!field)
        return std::nullopt;
    base::Json parameters = base::Json::object();
    parameters[std::string(fieldName)] = *field;
    return parameters;
}
