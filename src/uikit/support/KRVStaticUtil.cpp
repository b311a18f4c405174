#include "uikit/support/KRVStaticUtil.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"

namespace {

constexpr const char* kUserPmKey = "userPm";

// The rights of the member as last fetched.
struct KeptUserPm {
    std::shared_ptr<KrvUserPm> pm;
};

std::shared_ptr<KrvUserPm>& kept()
{
    return base::Singleton<KeptUserPm>::instance().pm;
}

} // namespace

std::shared_ptr<KrvUserPm> KRVStaticUtil::getUserPm()
{
    getUserPmWithComplete(nullptr);
    return kept();
}

void KRVStaticUtil::getUserPmWithComplete(Complete complete)
{
    base::Json parameters = {{"uid", BrintUtil::getUdidStr()}};
    NetRequest request;
    request.urlStr(
        ApiUrl::getUserPm(), parameters, [complete = std::move(complete)](const base::Json& reply) {
            if (!reply.is_object() || retOf(reply) == 0)
                return;
            kept() = std::make_shared<KrvUserPm>(KrvUserPm::fromJson(reply));
            if (complete)
                complete(kept());
        });
}

long long KRVStaticUtil::storedUserPm()
{
    // Never written (no permission reply yet) is no right, as any value that is no whole number.
    const auto stored = base::UserDefaults::standard().objectForKey(kUserPmKey);
    return stored ? permission::valueOf(*stored) : permission::kNone;
}

void KRVStaticUtil::setStoredUserPm(long long pm)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger(kUserPmKey, pm);
    defaults.synchronize();
}

void KRVStaticUtil::logout()
{
    kept().reset();
    setStoredUserPm(-1);
}
