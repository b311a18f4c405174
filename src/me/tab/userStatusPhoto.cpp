#include "me/public/userStatusPhoto.h"

#include "me/tab/MyTableViewController.h"

#include "core/app/NotifyNames.h"
#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <typeinfo>

namespace {

// Posted by the personal page's header with the session store once the avatar has changed.
constexpr const char* kAvatarChanged = wire("用户更改头像"); // a notification's name

gfx::Image noMemberImage()
{
    return gfx::Image::named("nm.png").value_or(gfx::Image());
}

} // namespace

userStatusPhoto::userStatusPhoto(const ui::Rect& frame)
    : ui::View(frame)
{
    initUI();
}

void userStatusPhoto::initUI()
{
    headBg_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 32, 32});
    headBg_->setBackgroundColor(ui::Color::white(1));
    headBg_->setCornerRadius(16);
    headBg_->setBorderWidth(0.5);
    headBg_->setBorderColor(ui::Color::rgb(227, 227, 227));
    headBg_->setClipsToBounds(true);
    addSubview(headBg_);

    head_ = ui::Button::make(ui::ButtonType::Custom, {1, 1, 30, 30});
    head_->setCornerRadius(15);
    head_->setClipsToBounds(true);
    head_->accessibilityIdentifier = "member-avatar";
    addSubview(head_);

    if (BrintUtil::isLogined()) {
        showImageId(base::stringValue(*SQLDataBase::session(), "img_id"));
    } else {
        showNoMember();
    }

    // The view is owned by a shared_ptr once shown; the tap and the observers reach it weakly.
    head_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedHead(); });
    auto& center = base::NotificationCenter::defaultCenter();
    loginObserver_ = center.addObserver(
        NotifyNames::kUserLoginStatus, [this](const base::Notification& n) { reveiveDidLogin(n); });
    avatarObserver_
        = center.addObserver(kAvatarChanged, [this](const base::Notification& n) { reveiveDidLogin(n); });
}

void userStatusPhoto::showImageId(const std::string& imageId)
{
    kits::setBackgroundImage(*head_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(imageId)), 50), ui::StateNormal,
        noMemberImage());
}

void userStatusPhoto::showNoMember()
{
    // Also drops a picture still on its way.
    kits::setBackgroundImage(*head_, "", ui::StateNormal, noMemberImage());
}

void userStatusPhoto::reveiveDidLogin(const base::Notification& notification)
{
    const base::Json* info
        = notification.userInfo.is_object() ? &notification.userInfo : notification.jsonObject();
    if (info && info->is_object())
        showImageId(base::stringValue(*info, "img_id"));
    else
        showNoMember();
}

void userStatusPhoto::clickedHead()
{
    auto holder = delegate.lock();
    if (!holder)
        return;
    auto tabs = holder->tabBarController();
    if (!tabs)
        return;
    const auto& controllers = tabs->viewControllers();
    for (size_t i = 0; i < controllers.size(); ++i) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controllers[i]);
        const auto top = nav ? nav->topViewController() : nullptr;
        if (!top)
            continue;
        const ui::ViewController& screen = *top;
        if (typeid(screen) == typeid(MyTableViewController)) {
            tabs->setSelectedIndex(i);
            return;
        }
    }
}
