#include "channels/public/PindaoCacher.h"

#include "channels/public/PindaoFocusSQL.h"

#include "core/util/BrintUtil.h"

#include "base/JsonValue.h"

std::optional<base::Json> PindaoCacher::getPindaoList()
{
    std::optional<base::Json> record = PindaoFocusSQL().queryListByUid(BrintUtil::getUdidStr());
    if (!record)
        return std::nullopt;
    return (*record)["list"];
}

bool PindaoCacher::isFocused(const std::string& kind, const std::string& kindID)
{
    std::optional<base::Json> list = getPindaoList();
    if (!list)
        return false;
    for (const auto& item : *list) {
        const base::Json* itemKind = base::find(item, "kind");
        if (itemKind && itemKind->is_string() && itemKind->get<std::string>() == kind
            && base::stringValue(item, "id") == kindID)
            return true;
    }
    return false;
}
