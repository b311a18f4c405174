/*
 * Describes the permission request and turns its reply into a KrvUserPm, accepting loosely typed
 * fields. The permission stays text until pmValue() parses it. read() always returns a model, an
 * empty one when the reply is not an object.
 */
#include "uikit/controls/KrvUserPm.h"

#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

namespace {

// A missing key and an explicit null give the same empty text.
std::string textField(const base::Json& reply, const char* key)
{
    auto it = reply.find(key);
    if (it == reply.end() || it->is_null())
        return {};
    return base::stringValue(*it);
}

} // namespace

KrvUserPm KrvUserPm::fromJson(const base::Json& reply)
{
    KrvUserPm model;
    if (!reply.is_object())
        return model;
    // Any nonzero code becomes 1, so a large one such as 300 cannot overflow the int8_t field.
    model.ret = retOf(reply) != 0 ? 1 : 0;
    model.msg = textField(reply, "msg");
    model.uid = textField(reply, "uid");
    // A flag is no permission value, though it would read as "1".
    if (auto it = reply.find("pm"); it != reply.end() && !it->is_boolean())
        model.pm = textField(reply, "pm");
    if (auto it = reply.find("kind_ids"); it != reply.end() && it->is_array()) {
        model.kindIdsListed = true;
        for (const auto& record : *it)
            if (record.is_object())
                model.kind_ids.push_back(record);
    }
    return model;
}

int KrvUserPm::pmValue() const
{
    return permission::valueOfText(pm);
}

ActionCall FetchUserPm::call() const
{
    return {ApiUrl::getUserPm(), {{"uid", uid}}};
}

std::optional<KrvUserPm> FetchUserPm::read(const base::Json& reply)
{
    return KrvUserPm::fromJson(reply);
}
