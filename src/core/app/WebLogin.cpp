/*
 * Keeps the service's answer about web-site login in the versioned archive, so the check itself
 * needs no request. The archive is written when the answer arrives; until then isAllowLoginWithWeb
 * goes by what was stored before.
 */
#include "core/app/WebLogin.h"

#include "core/app/AppSettingActions.h"
#include "core/net/NetRequestAll.h"
#include "core/store/VersionedArchive.h"

#include "base/JsonValue.h"

namespace {

constexpr const char* kAllowLoginWithWeb = "AppAllowLoginWithWeb";

} // namespace

void WebLogin::updateAllowLoginWithWeb()
{
    NetRequestAll::requestAllowLoginWithWeb(
        [](const base::Json& answer) { VersionedArchive::write(kAllowLoginWithWeb, answer); });
}

bool WebLogin::isAllowLoginWithWeb()
{
    std::optional<base::Json> answer = VersionedArchive::read(kAllowLoginWithWeb);
    // With no archived answer, login counts as not allowed.
    return answer && appsettingactions::readAllowLoginWithWeb(*answer);
}
