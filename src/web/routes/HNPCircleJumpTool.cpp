/*
 * Looks a channel up by id in the reply cache and turns its "k_status" into a yes/no answer or a
 * screen to push. Both questions and the jump read the same cached record: without one, the
 * questions answer no, while the jump hands the bare id to a loader screen.
 */
#include "web/routes/HNPCircleJumpTool.h"

#include "core/app/ChannelKind.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"

#include <optional>

long HNPCircleJumpTool::channelWithId(const std::string& id)
{
    std::optional<base::Json> record = cachedChannelRecord(id);
    return record ? base::intValue(*record, "k_status") : -1;
}

bool HNPCircleJumpTool::isBuyGiftChannelWithKindId(const std::string& id)
{
    // An exact match, not a bit test: a status of 96 (64 + 32) answers false here and to the money
    // question too, as does the -1 of an uncached channel.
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
    std::optional<base::Json> record = cachedChannelRecord(id);
    std::shared_ptr<ui::ViewController> screen;
    if (!record) {
        screen = ScreenRouter::shared().make(routes::kChannelLoader, {{"kind_id", id}});
    } else {
        const ChannelHome home = channelHomeForKind(base::intValue(*record, "k_status"), ChannelOpener::Jump);
        if (home.unknownKind) {
            kits::ProgressHUD::showErrorWithStatus(localized("未知频道"));
            return;
        }
        screen = ScreenRouter::shared().make(home.screen, home.parameters(id, channelName));
    }
    if (screen)
        vc->pushViewController(screen, true);
}
