#include "uikit/feedback/KRVProgressHUD.h"

#include "base/Singleton.h"

namespace {

// The view that shows the HUD keeps it alive, so a process reset also takes it off that view.
struct SharedLoadingHUD {
    std::shared_ptr<KRVProgressHUD> hud = std::make_shared<KRVProgressHUD>();
    ~SharedLoadingHUD() { hud->removeFromSuperview(); }
};

} // namespace

std::shared_ptr<KRVProgressHUD> KRVProgressHUD::shareInstance()
{
    return base::Singleton<SharedLoadingHUD>::instance().hud;
}
