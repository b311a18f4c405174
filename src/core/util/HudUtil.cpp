#include "core/util/HudUtil.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"

namespace {

struct CurrentNotice {
    std::weak_ptr<kits::ProgressHUD> hud;
};

std::weak_ptr<kits::ProgressHUD>& notice()
{
    return base::Singleton<CurrentNotice>::instance().hud;
}

} // namespace

void HudUtil::showTextDialog(const std::string& text, const std::shared_ptr<ui::View>& view, int showSecond)
{
    if (!view)
        return;
    auto hud = kits::ProgressHUD::make(view);
    view->addSubview(hud);
    notice() = hud;
    hud->setMode(kits::ProgressHUD::Mode::CustomView);
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(gfx::Font::systemFont(13));
    hud->setUserInteractionEnabled(false);
    hud->show(true);
    // Each notice goes when its own time is up, so an earlier one never outlives its time because a
    // later one took the tracking.
    std::weak_ptr<kits::ProgressHUD> weak = hud;
    base::after(showSecond, [weak] {
        auto shown = weak.lock();
        if (!shown)
            return;
        shown->removeFromSuperview();
        if (notice().lock() == shown)
            notice().reset();
    });
}

std::shared_ptr<kits::ProgressHUD> HudUtil::currentNoticeForTesting()
{
    return notice().lock();
}
