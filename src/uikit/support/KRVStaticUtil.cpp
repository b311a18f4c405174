/*
 * Keeps a member's rights in two separate places: the fetched model in memory and a number in the
 * user defaults. A fetch replaces only the model; the number changes only through
 * setStoredUserPm(), and logout() resets both.
 */
#include "uikit/support/KRVStaticUtil.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "core/app/Permission.h"
#include "core/util/BrintUtil.h"

namespace {

constexpr const char* kUserPmKey = "userPm";

// The rights of the member as last fetched.
struct KeptUserPm {
    std::shared_ptr<KrvUserPm> pm;
};

// Returns a reference, so assigning to the result replaces the model the whole process shares.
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
    ActionRequest::send(FetchUserPm{BrintUtil::getUdidStr()},
        [complete = std::move(complete)](const ActionResult<KrvUserPm>& result) {
            // A failed reply keeps the earlier model and does not run the block, so callers cannot
            // count on being called back.
            if (!result.isDone())
                return;
            kept() = std::make_shared<KrvUserPm>(result.data());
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
    // Writes the value out at once.
    defaults.synchronize();
}

void KRVStaticUtil::logout()
{
    kept().reset();
    setStoredUserPm(-1);
}
