#include "channels/home/HNPTempViewController.h"

#include "models/ChannelActions.h"

#include "core/app/ChannelKind.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/JsonValue.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"

void HNPTempViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    kits::ProgressHUD::show();
    request();
}

void HNPTempViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (dismiss_)
        closeIfRoot(false);
    dismiss_ = true;
}

void HNPTempViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    kits::ProgressHUD::dismiss();
}

void HNPTempViewController::back()
{
    closeIfRoot(true);
}

void HNPTempViewController::closeIfRoot(bool animated)
{
    auto navigation = navigationController();
    if (!navigation)
        dismissViewController(animated);
    else if (navigation->viewControllers().size() < 2)
        navigation->dismissViewController(animated);
}

std::string HNPTempViewController::channelId() const
{
    return kindId_.empty() ? "0" : kindId_;
}

std::string HNPTempViewController::pindaoHomeUrlCacherStr() const
{
    return channelRecordKey(channelId());
}

void HNPTempViewController::request()
{
    // The key is taken now: the record belongs to the member who asked for it.
    ActionRequest::send(requestScope(), channelactions::FetchChannelRecord{channelId()},
        [this, key = pindaoHomeUrlCacherStr()](const ActionResult<channelactions::ChannelRecord>& result) {
            kits::ProgressHUD::dismiss();
            if (!result.isDone()) {
                // Nothing to open: say why; the back control stays.
                Praise::hudShowTextOnly(failureText(result), view());
                return;
            }
            KRVUrlCacher().insertUrlStr(key, result.data().reply);
            PushByDict(result.data().reply);
        });
}

void HNPTempViewController::PushByDict(const base::Json& dict)
{
    const ChannelHome home = channelHomeForKind(base::intValue(dict, "k_status"), ChannelOpener::Loader);
    if (home.unknownKind) {
        kits::ProgressHUD::showErrorWithStatus("未知频道");
        return;
    }
    auto navigation = navigationController();
    auto screen = ScreenRouter::shared().make(home.screen, home.parameters(channelId()));
    if (!navigation || !screen)
        return;
    if (!home.titleKey.empty())
        screen->setTitle(QLLocalizable::localizedString(home.titleKey));
    navigation->pushViewController(screen, home.animated);
}
