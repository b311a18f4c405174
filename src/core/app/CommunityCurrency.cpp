/*
 * Answers questions about the points currency from memory first, then from the archived service
 * reply, and last from a fallback value. The update writes the archive and leaves the values in
 * memory alone, so a name or usable rate already read stays in use after it.
 */
#include "core/app/CommunityCurrency.h"

#include "core/app/AppSettingActions.h"
#include "core/net/NetRequestAll.h"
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
    if (const auto info = answer ? appsettingactions::readCurrencyInfo(*answer) : std::nullopt) {
        s.GiftName = info->name;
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
    if (const auto info = answer ? appsettingactions::readCurrencyInfo(*answer) : std::nullopt) {
        // A rate below 1 is stored and returned too, but it fails the test above, so the next call
        // reads the archive again.
        s.GiftRate = info->rate;
        return s.GiftRate;
    }
    return -1;
}
