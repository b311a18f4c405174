/*
 * Fetches a KrvUserPm record and keeps the last good one in memory, beside a separate number in
 * the user defaults. logout clears the first and sets the second to -1, while reset drops only the
 * first.
 */
#include "uikit/KRVStaticUtil.h"

#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "core/ApiUrl.h"
#include "core/BrintUtil.h"
#include "core/NetRequest.h"

namespace {

std::shared_ptr<KrvUserPm> gKept;
constexpr const char* kUserPmKey = "userPm";

} // namespace

std::shared_ptr<KrvUserPm> KRVStaticUtil::getUserPm()
{
    // Each call starts a request, then returns whatever is kept, which is null while no good reply
    // has been stored.
    getUserPmWithComplete(nullptr);
    return gKept;
}

void KRVStaticUtil::getUserPmWithComplete(Complete complete)
{
    base::Json parameters = {{"uid", BrintUtil::getUdidStr()}};
    NetRequest request;
    request.urlStr(
        ApiUrl::getUserPm(), parameters, [complete = std::move(complete)](const base::Json& reply) {
            // A failed reply leaves the kept record alone and never calls `complete`, so callers
            // get no sign of it.
            if (!reply.is_object() || base::intValue(reply, "ret") == 0)
                return;
            gKept = std::make_shared<KrvUserPm>(KrvUserPm::fromJson(reply));
            if (complete)
                complete(gKept);
        });
}

long long KRVStaticUtil::storedUserPm()
{
    return base::UserDefaults::standard().integerForKey(kUserPmKey);
}

void KRVStaticUtil::setStoredUserPm(long long pm)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger(kUserPmKey, pm);
    defaults.synchronize();
}

void KRVStaticUtil::logout()
{
    gKept.reset();
    setStoredUserPm(-1);
}

void KRVStaticUtil::reset()
{
    gKept.reset();
}
