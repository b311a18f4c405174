/*
 * Loads the rules page for one channel id into a web view that fills the screen and resizes with
 * it. An empty id also shows a notice and, after kBadStatePopDelay, takes the screen off the
 * navigation stack.
 */
#include "channeladmin/create/HNPLoadInterViewController.h"

#include "uikit/controls/Praise.h"

#include "base/RunLoop.h"
#include "base/Text.h"
#include "core/app/CommunitySite.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kRulesBackground = ui::Color::rgb(230, 230, 230);

} // namespace

// An id such as "a&b" goes out as "a%26b", so its ampersand cannot start another parameter.
std::string HNPLoadInterViewController::rulesAddress(const std::string& kindId)
{
    // The id comes from a channel record: escaped, it can only ever be the one query value.
    return CommunitySite::communitySiteBase() + "help.php?act=dividedrules&channel_id="
        + base::percentEncode(kindId) + "&app_kind=" + base::percentEncode(QuilTools::getApp_kind());
}

void HNPLoadInterViewController::viewDidLoad()
{
    view()->setBackgroundColor(kRulesBackground);
    navigationItem().setTitleView(QuilTools::getNavTitleView(QLLocalizable::localizedString("频道规则")));
    if (kindId_.empty()) {
        Praise::hudShowExpOnly(QLLocalizable::localizedString("状态异常"), view());
        // Held weakly so that the pending timer does not keep a closed screen alive.
        const std::weak_ptr<ui::ViewController> weak = sharedController();
        base::after(kBadStatePopDelay, [weak] {
            auto screen = weak.lock();
            auto navigation = screen ? screen->navigationController() : nullptr;
            // Pops only while this screen is still on top; otherwise the pop would close whatever
            // was opened over it.
            if (navigation && navigation->topViewController() == screen)
                navigation->popViewController(true);
        });
    }
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    webView_->setBackgroundColor(kRulesBackground);
    webView_->scalesPageToFit = true;
    webView_->loadRequest({rulesAddress(kindId_)});
    view()->addSubview(webView_);
}
