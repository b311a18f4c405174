/*
 * Opens a channel's home from its id, and tells which kind a channel is, both from the record
 * cached for the current member. With a record, its k_status selects the home screen; without one,
 * the loader route is opened, which fetches and caches it.
 */
#include "channels/public/HNPCircleJumpTool.h"

#include "core/app/ChannelKind.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/BrintUtil.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"

#include <optional>

namespace {

std::optional<base::Json> cachedRecord(const std::string& id)
{
    // The key must match the one HNPTempViewController writes, character for character, or the
    // records it stores are not found.
    return KRVUrlCacher().queryByUrlStr(
        ApiUrl::channelUrlStr() + "#uid:" + BrintUtil::getUdidStr() + "#id:" + id);
}

} // namespace

long HNPCircleJumpTool::channelWithId(const std::string& id)
{
    // Without a cached record the answer is -1, so both kind checks below say no for a channel
    // that has not been loaded yet.
    std::optional<base::Json> record = cachedRecord(id);
    return record ? base::intValue(*record, "k_status") : -1;
}

bool HNPCircleJumpTool::isBuyGiftChannelWithKindId(const std::string& id)
{
    return channelWithId(id) == 64;
}

bool HNPCircleJumpTool::isBuyMoneyChannelWithKindId(const std::string& id)
{
    return channelWithId(id) == 32;
}

void HNPCircleJumpTool::jumpWithId(const std::string& id, const std::shared_ptr<ui::NavigationController>& vc)
{
    jumpWithId(id, vc, std::string());
}

void HNPCircleJumpTool::jumpWithId(const std::string& id, const std::shared_ptr<ui::NavigationController>& vc,
    const std::string& channelName)
{
    if (!vc)
        return;
    std::optional<base::Json> record = cachedRecord(id);
    std::shared_ptr<ui::ViewController> screen;
    if (!record) {
        screen = ScreenRouter::shared().make(routes::kChannelLoader, {{"kind_id", id}});
    } else {
        const long kStatus = base::intValue(*record, "k_status");
        // The cast turns negative values into huge ones, so this one test rejects both -1 and 256
        // and lets 0 to 255 through.
        if (static_cast<unsigned long>(kStatus) >= 256) {
            kits::ProgressHUD::showErrorWithStatus("未知频道");
            return;
        }
        const ChannelHome home = channelHomeForKind(kStatus);
        base::Json parameters = home.parameters(id);
        // The name is passed on only to the home for bit 128, and only if the caller gave one.
        if (home.bit == 128 && !channelName.empty())
            parameters["channel_name"] = channelName;
        screen = ScreenRouter::shared().make(home.screen, parameters);
    }
    if (screen)
        vc->pushViewController(screen, true);
}
