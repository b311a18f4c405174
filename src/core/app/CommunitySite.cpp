/*
 * Recognises a channel page of the community site in a tab's address and loads that channel's
 * record into the reply cache ahead of use. Addresses of another shape, and channels already
 * cached, cause no request.
 */
#include "core/app/CommunitySite.h"

#include "core/app/AppSettingActions.h"
#include "core/app/ChannelKind.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"
#include "base/Text.h"

std::string CommunitySite::communitySiteBase()
{
    return ApiUrl::serviceUrl("site_host") + "/";
}

void CommunitySite::prefetchChannelOfTabUrl(const std::string& url)
{
    const std::string site = communitySiteBase();
    const std::string kind = base::startsWith(url, site + "bbs") ? "bbs" : "app";
    const std::string fullKind = QuilTools::getApp_kind();
    std::string community = QuilTools::getApp_kindNoTolvex();
    // The address may name the community by either form of its app kind; the full form is tried
    // first, and the prefix test below settles the other.
    if (base::startsWith(url, site + kind + "/" + fullKind + "/"))
        community = fullKind;
    const std::string prefix = site + kind + "/" + community + "/channel/";
    if (!base::startsWith(url, prefix))
        return;
    // The path segment right after "channel/".
    const std::string rest = url.substr(prefix.size());
    // With "12/list" left this gives "12"; without a slash the whole rest is the id.
    const std::string channelId = rest.substr(0, rest.find('/'));
    if (channelId.empty())
        return;

    if (cachedChannelRecord(channelId))
        return;
    // The key is built when the request is sent, so a late reply is filed under the member who
    // asked.
    ActionRequest::send(appsettingactions::FetchChannelRecord{channelId},
        [key = channelRecordKey(channelId)](const ActionResult<base::Json>& result) {
            if (result.isDone())
                KRVUrlCacher().insertUrlStr(key, result.data());
            else
                BrintUtil::showMsg(localized("频道加载失败"), localized("提示"));
        });
}
