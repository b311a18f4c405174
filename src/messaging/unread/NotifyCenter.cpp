#include "messaging/unread/NotifyCenter.h"

#include "messaging/public/HNPMsgCacher.h"

#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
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
    base::Json parameters{
        {"uid", BrintUtil::getUdidStr()}, {"app", base::Bundle::main().infoString("app_kind")}};
    NetRequest().urlStr(ApiUrl::getUserNewsUrlStr(), parameters, &NotifyCenter::handleUserStatus);
}

void NotifyCenter::getPacketUnreadCount()
{
    KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::v1BaseWithAction(ApiUrl::getQMUnReadCount()), "", base::Json::object(),
        [](const base::Json& reply) {
            if (retOf(reply) >= 1)
                HNPMsgCacher::updateMsgWithDic(reply);
        },
        [](const net::HttpError&) {});
}

void NotifyCenter::handleUserStatus(const base::Json& reply)
{
    auto& centre = base::NotificationCenter::defaultCenter();
    if (base::has(reply, "ret")) {
        HNPMsgCacher::updateMsgWithDic(reply);
        auto& defaults = base::UserDefaults::standard();
        const long long total = base::saturatingSum<long long>(
            {defaults.integerForKey(kFeedCountKey), base::longLongValue(reply, "feed_cnt")});
        defaults.setInteger(kFeedCountKey, total);
        base::Json news = reply;
        news["feed_cnt"] = total;
        ui::Application::shared().applicationIconBadgeNumber = 0;
        centre.post(userNotifyKey(), {}, std::move(news));
    } else if (const base::Json* version = base::find(reply, "app_ver")) {
        centre.post(NotifyNames::kUpdateAppVer, {}, {{"feed_cnt", 0}, {"app_ver", *version}});
    }
}
