/*
 * Offers screenshot sharing and address copying as its menu, and unhides the navigation bar after
 * the base class's appearance step, so that step cannot leave it hidden.
 */
#include "web/site/KRSuperPVTabJumpVC.h"

#include "web/browser/WebPageParts.h"

#include "core/util/QLLocalizable.h"

#include "ui/NavigationController.h"

base::Json KRSuperPVTabJumpVC::menuStr() const
{
    return web::menuItems({{textKey("截图分享"), ""}, {textKey("复制网址"), ""}});
}

void KRSuperPVTabJumpVC::viewWillAppear(bool animated)
{
    KRVSuperPVWebVC::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}
