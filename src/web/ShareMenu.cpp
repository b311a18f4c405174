#include "web/ShareMenu.h"

#include "core/util/QLLocalizable.h"

namespace web {

kits::ShareOptions shareMenuOptions()
{
    kits::ShareOptions options;
    options.title = QLLocalizable::localizedString("分享话题");
    options.autoAuth = true;
    options.allowCallback = true;
    options.authViewStyle = 2;
    options.qqButtonHidden = true;
    options.wxSessionButtonHidden = true;
    options.wxTimelineButtonHidden = true;
    options.autoEditorKeyboard = false;
    return options;
}

std::vector<kits::Sharing::Service> shareMenuServices()
{
    using Service = kits::Sharing::Service;
    return {Service::WeChatSession, Service::WeChatTimeline, Service::QQ, Service::QZone, Service::SinaWeibo};
}

} // namespace web
