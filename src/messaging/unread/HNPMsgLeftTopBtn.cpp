#include "messaging/public/HNPMsgLeftTopBtn.h"

#include "base/Log.h"
#include "core/util/BrintUtil.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/MessagingScreens.h"
#include "messaging/unread/NotifyCenter.h"
#include "ui/BarButtonItem.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "web/Routes.h"

HNPMsgLeftTopBtn::HNPMsgLeftTopBtn()
    : ui::Button(ui::ButtonType::Custom)
{
    if (auto image = gfx::Image::named(kImage)) {
        setImage(*image, ui::StateNormal);
        setImage(*image, ui::StateHighlighted);
    }
    setContentEdgeInsets({0, 0, 0, 10});
    redLabel_ = std::make_shared<ui::Label>(ui::Rect(14, 0, 6, 6));
    redLabel_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    redLabel_->setCornerRadius(3);
    redLabel_->setClipsToBounds(true);
    redLabel_->setHidden(true);
    addSubview(redLabel_);
}

std::shared_ptr<HNPMsgLeftTopBtn> HNPMsgLeftTopBtn::make()
{
    return std::make_shared<HNPMsgLeftTopBtn>();
}

std::shared_ptr<HNPMsgLeftTopBtn> HNPMsgLeftTopBtn::installOn(ui::ViewController& screen, LoginAction toLogin)
{
    auto button = make();
    button->toLogin_ = std::move(toLogin);
    button->sizeToFit();
    std::weak_ptr<ui::ViewController> weakScreen = screen.sharedController();
    std::weak_ptr<HNPMsgLeftTopBtn> weakButton = button;
    button->addTarget(ui::TouchUpInside, [weakScreen, weakButton](ui::Control&) {
        auto self = weakButton.lock();
        if (auto owner = weakScreen.lock(); self && owner)
            self->tapped(owner);
    });
    // The button owns the token, so the observation ends with it.
    button->msgObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyCenter::userMsgStatusKey(), [weakButton](const base::Notification&) {
            if (auto self = weakButton.lock())
                self->refreshRedLabel();
        });
    screen.navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    return button;
}

std::shared_ptr<HNPMsgLeftTopBtn> HNPMsgLeftTopBtn::of(ui::ViewController& screen)
{
    auto item = screen.navigationItem().leftBarButtonItem();
    return item ? std::dynamic_pointer_cast<HNPMsgLeftTopBtn>(item->customView) : nullptr;
}

void HNPMsgLeftTopBtn::screenWillAppear(ui::ViewController& screen)
{
    if (auto button = of(screen)) {
        button->refreshRedLabel();
        button->setEnabled(true);
    }
}

void HNPMsgLeftTopBtn::refreshRedLabel()
{
    redLabel_->setHidden(!HNPMsgCacher::isShowRedLabel());
}

void HNPMsgLeftTopBtn::tapped(const std::shared_ptr<ui::ViewController>& screen)
{
    if (!BrintUtil::isLogined()) {
        if (toLogin_)
            toLogin_(screen);
        return;
    }
    auto centre = ui::Factories::shared().instantiateController(routes::kMessageCentre);
    if (!centre) {
        base::log(base::LogLevel::Warning, "message button: no message centre registered");
        return;
    }
    // Against a double tap; the screen enables it again when it reappears.
    setEnabled(false);
    if (auto nav = screen->navigationController())
        nav->pushViewController(centre, true);
}
