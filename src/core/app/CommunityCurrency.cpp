#include "core/app/CommunityCurrency.h"

#include "core/net/NetRequestAll.h"
#include "core/net/ReplyMessage.h"
#include "core/store/VersionedArchive.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Singleton.h"

namespace {

constexpr const char* kCurrencyInfo = "requestCurrencyInfoWithWeb";

} // namespace

CommunityCurrency& CommunityCurrency::shared()
{
    return base::Singleton<CommunityCurrency>::instance();
}

void CommunityCurrency::updateCurrencyInfo()
{
    NetRequestAll::requestCurrencyInfoWithWeb(
        [](const base::Json& reply) { VersionedArchive::write(kCurrencyInfo, reply); });
}

std::string CommunityCurrency::getCurrencyInfo()
{
    CommunityCurrency& s = shared();
    if (!s.GiftName.empty())
        return s.GiftName;
    std::optional<base::Json> answer = VersionedArchive::read(kCurrencyInfo);
    if (answer && retOf(*answer) != 0) {
        const base::Json* name = base::find(*answer, "currency_name");
        s.GiftName = name && (name->is_string() || name->is_number()) ? base::stringValue(*name) : "";
        return s.GiftName;
    }
    // The service's own default name, as it would send it.
    return wire("积分");
}

long CommunityCurrency::getGiftRate()
{
    CommunityCurrency& s = shared();
    if (s.GiftRate >= 1)
        return s.GiftRate;
    std::optional<base::Json> answer = VersionedArchive::read(kCurrencyInfo);
    if (answer && retOf(*answer) != 0) {
        s.GiftRate = static_cast<long>(base::longLongValue(*answer, "rate"));
        return s.GiftRate;
    }
    return -1;
}
