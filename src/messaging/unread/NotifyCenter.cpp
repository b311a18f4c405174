#include "messaging/unread/NotifyCenter.h"

#include "messaging/public/HNPMsgCacher.h"

#include "core/util/BrintUtil.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/SaturatingSum.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"

#include <set>

namespace {

// The pollers that are polling: the process keeps them, as their timers would.
struct RunningPollers {
    std::set<std::shared_ptr<NotifyCenter>> pollers;
};

std::set<std::shared_ptr<NotifyCenter>>& runningPollers()
{
    return base::Singleton<RunningPollers>::instance().pollers;
}

} // namespace

void NotifyCenter::sendLoginStatus(const base::Json& userInfo)
{
    base::NotificationCenter::defaultCenter().post(userLoginStatusKey(), {}, userInfo);
}

void NotifyCenter::startUserNewsNotify()
{
    runningPollers().insert(shared_from_this());
    getUserNews();
    std::weak_ptr<NotifyCenter> weak = weak_from_this();
    timer_ = base::RunLoop::main().schedule(kInterval, true, [weak] {
        if (auto poller = weak.lock())
            poller->getUserNews();
    });
    timer_.fire();
}

void NotifyCenter::stopUserNewsNotify()
{
    timer_.invalidate();
    // Kept alive to the end of this call: the set may hold the last owner.
    if (auto self = weak_from_this().lock())
        runningPollers().erase(self);
}

void NotifyCenter::getUserNews()
{
    getPacketUnreadCount();
    ActionRequest::send(
        messagingactions::FetchUserNews{BrintUtil::getUdidStr(), base::Bundle::main().infoString("app_kind")},
        &NotifyCenter::handleUserStatus);
}

void NotifyCenter::getPacketUnreadCount()
{
    ActionRequest::send(messagingactions::FetchPacketUnread{}, [](const ActionResult<base::Json>& result) {
        if (result.isDone())
            HNPMsgCacher::updateMsgWithDic(result.data());
    });
}

void NotifyCenter::handleUserStatus(const ActionResult<messagingactions::FetchUserNews::News>& result)
{
    // A failed transfer tells nothing.
    if (!result.isDone())
        return;
    const base::Json& reply = result.data().counts;
    auto& centre = base::NotificationCenter::defaultCenter();
    if (result.data().answered) {
        HNPMsgCacher::updateMsgWithDic(reply);
        auto& defaults = base::UserDefaults::standard();
        const long long total = base::saturatingSum<long long>(
            {defaults.integerForKey(kFeedCountKey), base::longLongValue(reply, "feed_cnt")});
        defaults.setInteger(kFeedCountKey, total);
        base::Json news = reply;
        news["feed_cnt"] = total;
        ui::Application::shared().applicationIconBadgeNumber = 0;
        centre.post(userNotifyKey(), {}, std::move(news));
    } else if (const auto& version = result.data().appVersion) {
        centre.post(NotifyNames::kUpdateAppVer, {}, {{"feed_cnt", 0}, {"app_ver", *version}});
    }
}
