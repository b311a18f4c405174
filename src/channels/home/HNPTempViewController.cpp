#include "channels/home/HNPTempViewController.h"

#include "models/channels/ChannelActions.h"

#include "core/app/ChannelKind.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

#include <algorithm>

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
    else
        ensureWayBack();
    dismiss_ = true;
}

void HNPTempViewController::ensureWayBack()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The loader may stay up (an unknown kind, a failed request): whoever framed it, the member can
    // leave it. Pushed, the stack's own back does it; at the root of a stack it closes that stack.
    navigation->setNavigationBarHidden(false);
    const auto& stack = navigation->viewControllers();
    if (stack.empty() || stack.front().get() != this || navigationItem().leftBarButtonItem())
        return;
    std::weak_ptr<ui::ViewController> weak = sharedController();
    auto image = gfx::Image::named(kBackImage);
    navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(image ? *image : gfx::Image(), [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<HNPTempViewController>(weak.lock()))
                self->back();
        }));
}

void HNPTempViewController::showStaying(const std::string& message, const base::Json& record)
{
    // What the member reads once the notice has gone: the channel's name and why nothing opened.
    if (const std::string name = base::stringValue(record, "kind"); !name.empty()) {
        setTitle(name);
        navigationItem().setTitleIdentifier("channel-name");
    }
    if (!messageLabel_) {
        messageLabel_ = std::make_shared<ui::Label>();
        messageLabel_->setFont(gfx::Font::systemFont(15));
        messageLabel_->setTextColor(ui::Color::rgb(137, 137, 137));
        messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
        messageLabel_->setNumberOfLines(0);
        messageLabel_->setAutoresizingMask(ui::FlexibleWidth);
        view()->addSubview(messageLabel_);
    }
    // Above the middle, where the notice saying the same does not cover it.
    const ui::Rect bounds = view()->bounds();
    messageLabel_->setFrame(
        {20, std::max(0.0, bounds.height() / 2 - kMessageRise), std::max(0.0, bounds.width() - 40), 60});
    messageLabel_->setText(message);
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
                showStaying(failureText(result), base::Json::object());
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
        kits::ProgressHUD::showErrorWithStatus(QLLocalizable::localizedString("未知频道"));
        showStaying(QLLocalizable::localizedString("未知频道"), dict);
        return;
    }
    auto navigation = navigationController();
    auto screen = ScreenRouter::shared().make(home.screen, home.parameters(channelId()));
    if (!navigation || !screen)
        return;
    if (!home.titleKey.empty())
        screen->setTitle(QLLocalizable::localizedString(home.titleKey));
    // Pushed onto a stack, the loader gives its place to the home, so that one back returns to where the
    // member was; at the root of a presented stack it stays below the home and closes the stack on return.
    auto stack = navigation->viewControllers();
    if (stack.size() > 1 && stack.back().get() == this) {
        stack.back() = screen;
        navigation->setViewControllers(std::move(stack), home.animated);
        return;
    }
    navigation->pushViewController(screen, home.animated);
}
