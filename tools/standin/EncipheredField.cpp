/*
 * Turns one request parameter into a JSON object by Base64-decoding, deciphering and parsing it in
 * that order; a step that fails ends in nullopt, so callers handle one failure case.
 */
#include "standin/EncipheredField.h"

#include "base/JsonValue.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"

namespace standin {

std::optional<base::Json> decipheredField(const Request& request, const std::string& field)
{
    const std::string bytes = Base64::decodeString(request.param(field));
    if (bytes.empty())
        return std::nullopt;
    auto text = krmsg().decryptUseDES(bytes);
    if (!text)
        return std::nullopt;
    auto record = base::parseJson(*text);
    if (!record || !record->is_object())
        return std::nullopt;
    return record;
}

} // namespace standin
