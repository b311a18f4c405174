/*
 * Builds the page that shows the bound phone number with its verification state, and leads on to
 * changing or verifying it. viewDidLoad lays out the icon, number, state badge and two buttons
 * from top to bottom, centring by the screen width. The number comes from the constructor, the
 * state from the stored session, and both are read once at load. Taps reach the page through a
 * weak pointer, and the two click handlers carry the number onward.
 */
#include "account/change/HNPSelectChangePhoneVc.h"

#include "account/AccountFlow.h"
#include "account/change/HNPChangePhoneNumberVc.h"
#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/controls/ThemedButton.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

HNPSelectChangePhoneVc::HNPSelectChangePhoneVc(std::string phoneNumber)
    : phoneNumber_(std::move(phoneNumber))
{
}

void HNPSelectChangePhoneVc::viewDidLoad()
{
    navigationItem().setTitleView(QuilTools::getNavTitleView(localized("手机号"), 0));
    const double W = ui::Screen::main().size().width;
    auto page = view();
    page->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    // The page owns its view and so the buttons in it; a strong pointer in their tap handlers
    // would close a cycle and keep the page alive for good.
    const std::weak_ptr<HNPSelectChangePhoneVc> weak = sharedAs<HNPSelectChangePhoneVc>();

    auto icon = std::make_shared<ui::ImageView>(AccountFlow::image("change_phone_ico.png"));
    icon->setFrame({W / 2 - 30, 100, 60, 60});
    page->addSubview(icon);

    auto number = std::make_shared<ui::Label>(ui::Rect{0, 175, W, 30});
    number->setTextAlignment(gfx::TextAlignment::Center);
    number->setFont(gfx::Font::systemFont(20));
    number->setText(phoneNumber_);
    page->addSubview(number);
    // The view tree owns the label from here on, so the member need only watch it.
    phoneNumberLabel_ = number;

    const bool verified = base::boolValue(*SQLDataBase::session(), "verified");
    auto tip = std::make_shared<ui::Label>(ui::Rect{W / 2 - 25, 210, 50, 20});
    tip->setCornerRadius(2);
    tip->setClipsToBounds(true);
    tip->setTextAlignment(gfx::TextAlignment::Center);
    tip->setFont(gfx::Font::systemFont(12));
    tip->setTextColor(ui::Color::rgb(255, 255, 255));
    tip->setText(verified ? localized("已验证") : localized("未验证"));
    tip->setBackgroundColor(verified ? ui::Color::rgb(57, 144, 255) : ui::Color::rgb(159, 160, 160));
    page->addSubview(tip);
    verityTipLabel_ = tip;

    auto change = themedButton({30, 260, W - 60, 44}, localized("更换手机号码"));
    change->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->changePhoneBtnClick();
    });
    page->addSubview(change);
    changePhoneNumBtn_ = change;

    auto verify = themedButton({30, 320, W - 60, 44}, localized("验证手机号码"));
    // Where the setting is off the button is still built and wired, so verityPhoneNumBtn() returns
    // it in both cases.
    verify->setHidden(!KRAppSetting::standardSetting()->isOpenValidateCode);
    verify->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->verityPhoneBtnClick();
    });
    page->addSubview(verify);
    verityPhoneNumBtn_ = verify;
}

void HNPSelectChangePhoneVc::changePhoneBtnClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Passing true starts the next page at its password step, before a new number can be sent.
    auto next = std::make_shared<HNPChangePhoneNumberVc>(phoneNumber_, true);
    navigation->pushViewController(next, true);
}

void HNPSelectChangePhoneVc::verityPhoneBtnClick()
{
    ScreenRouter::shared().open(routes::kExaminePhone,
        {{"verityPhoneNumber", phoneNumber_}, {"verityPhoneNumberJump", true}, {"otherJump", true}},
        sharedController());
}
