#include "wallet/payment/HNPNoEnoughGifeVc.h"

#include "wallet/public/GZPurchaseTool.h"
#include "wallet/public/HNPTradeWindow.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "web/KRHtmlToApp.h"

#include "base/RunLoop.h"
#include "base/Text.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

#include <cstdio>

namespace {

const ui::Color kWhite = ui::Color::rgb(255, 255, 255);
const ui::Color kHighlight = ui::Color::rgb(30, 190, 240);
const ui::Color kGreen = ui::Color::rgb(63, 192, 0);
const ui::Color kGrey = ui::Color::rgb(181, 181, 182);
constexpr double kYesBtnLock = 2.0;
constexpr size_t kMaxTyped = 5;

std::shared_ptr<ui::Label> label(double size, const ui::Color& color)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(color);
    made->setTextAlignment(gfx::TextAlignment::Center);
    return made;
}

bool allDigits(const std::string& text)
{
    return text.find_first_not_of("0123456789") == std::string::npos;
}

constexpr const char* kPointsPayHead = "vaz://wy.pointsPay";
constexpr const char* kExchangeHead = "vaz://wy.exchange";

} // namespace

void HNPNoEnoughGifeVc::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::clear());
    sheet_ = std::make_shared<ui::View>();
    sheet_->setBackgroundColor(kWhite);
    view()->addSubview(sheet_);

    titleLabel_ = label(17, ui::Color::rgb(50, 50, 50));
    titleLabel_->setText(topTitle);
    sheet_->addSubview(titleLabel_);
    closeBtn_ = ui::Button::make();
    closeBtn_->setTitle("×");
    closeBtn_->setTitleColor(ui::Color::rgb(150, 150, 150));
    closeBtn_->addTarget(ui::TouchUpInside, [](ui::Control&) { HNPTradeWindow::hide(); });
    sheet_->addSubview(closeBtn_);
    giftLabel_ = label(14, ui::Color::rgb(35, 35, 35));
    sheet_->addSubview(giftLabel_);
    needLabel_ = label(14, ui::Color::rgb(255, 72, 47));
    needLabel_->setHidden(true);
    sheet_->addSubview(needLabel_);

    for (size_t i = 0; i < priceBtns_.size(); ++i) {
        auto button = ui::Button::make();
        button->setCornerRadius(3);
        button->setBorderWidth(1);
        button->setBorderColor(kHighlight);
        button->setTitleColor(kHighlight);
        button->setTitleColor(kWhite, ui::StateSelected);
        button->addTarget(ui::TouchUpInside, [this, i](ui::Control&) { priceBtnClick(i); });
        sheet_->addSubview(button);
        priceBtns_[i] = button;
    }
    field_ = std::make_shared<ui::TextField>();
    field_->keyboardType = ui::KeyboardType::NumberPad;
    field_->textAlignment = gfx::TextAlignment::Center;
    field_->textColor = kHighlight;
    field_->setCornerRadius(3);
    field_->setBorderWidth(1);
    field_->setBorderColor(kHighlight);
    field_->setPlaceholder("1~10000" + KRAppSetting::getCurrencyInfo());
    field_->setDelegate(std::static_pointer_cast<HNPNoEnoughGifeVc>(sharedController()));
    sheet_->addSubview(field_);

    yesBtn_ = ui::Button::make();
    yesBtn_->setTitle(yesBtnTitle);
    yesBtn_->setTitleColor(kWhite);
    yesBtn_->setCornerRadius(5);
    yesBtn_->setBackgroundColor(kGreen);
    yesBtn_->addTarget(ui::TouchUpInside, [this](ui::Control& control) {
        char text[32];
        std::snprintf(text, sizeof text, "%ld.00", chosenAmount().value_or(0));
        clickPayBtn(static_cast<ui::Button&>(control), text);
    });
    sheet_->addSubview(yesBtn_);

    if (type == kRewardType)
        updateData2();
    else if (type == 3 || type == 4)
        updateShortBalance();

    if (fullScreen) {
        // A full page leaves by its back button; the close button ends trade-window payments.
        closeBtn_->setHidden(true);
        titleLabel_->setText("");
        const std::string title
            = showOneMoneyLabel ? std::string("余额不足 需先充值") : KRAppSetting::getCurrencyInfo() + "充值";
        navigationItem().setTitleView(QuilTools::getNavTitleView(title, 0));
        std::weak_ptr<HNPNoEnoughGifeVc> weak
            = std::static_pointer_cast<HNPNoEnoughGifeVc>(sharedController());
        auto image = gfx::Image::named("3.0-返回.png");
        navigationItem().setLeftBarButtonItem(
            std::make_shared<ui::BarButtonItem>(image ? *image : gfx::Image(), [weak](ui::BarButtonItem&) {
                if (auto page = weak.lock())
                    page->back();
            }));
    }
}

void HNPNoEnoughGifeVc::back()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (navigation->viewControllers().size() < 2)
        navigation->dismissViewController(true);
    else
        navigation->popViewController(true);
}

void HNPNoEnoughGifeVc::updateShortBalance()
{
    for (const auto& button : priceBtns_)
        button->setHidden(true);
    field_->setHidden(true);
    needLabel_->setHidden(false);
    if (showOneMoneyLabel) {
        giftLabel_->setText("账号余额：" + haveGift.text() + "元");
        needLabel_->setText("需支付：" + needGift.text() + "元");
    } else {
        const std::string unit = KRAppSetting::getCurrencyInfo();
        giftLabel_->setText("账号" + unit + "：" + haveGift.wholeText());
        needLabel_->setText("需要" + unit + "：" + needGift.wholeText());
    }
}

std::optional<base::Json> HNPNoEnoughGifeVc::webData()
{
    const std::optional<std::string> address = base::percentDecode(KRHtmlToApp::sharedKRHtmlToApp().urlStr());
    if (!address)
        return std::nullopt;
    for (const std::string_view head : {std::string_view(kPointsPayHead), std::string_view(kExchangeHead)}) {
        // The head, one separator, then the JSON text.
        if (!base::startsWith(*address, head) || address->size() <= head.size() + 1)
            continue;
        auto object = base::parseJson(std::string_view(*address).substr(head.size() + 1));
        if (object && object->is_object())
            return object;
        return std::nullopt;
    }
    return std::nullopt;
}

void HNPNoEnoughGifeVc::viewDidLayoutSubviews()
{
    const double width = view()->bounds().width();
    const double height = view()->bounds().height();
    sheet_->setFrame({0, 0, width, height});
    titleLabel_->setFrame({44, 10, width - 88, 30});
    closeBtn_->setFrame({width - 44, 8, 36, 34});
    giftLabel_->setFrame({12, 46, width - 24, 22});
    needLabel_->setFrame({12, 74, width - 24, 22});
    const double gap = 12;
    const double side = (width - gap * 4) / 3;
    for (size_t i = 0; i <= priceBtns_.size(); ++i) {
        const ui::Rect frame{
            gap + static_cast<double>(i % 3) * (side + gap), 80 + static_cast<double>(i / 3) * 56, side, 44};
        if (i < priceBtns_.size())
            priceBtns_[i]->setFrame(frame);
        else
            field_->setFrame(frame);
    }
    const bool shortBalance = type == 3 || type == 4;
    yesBtn_->setFrame({12, shortBalance ? 112.0 : 80.0 + 2 * 56 + 16, width - 24, 48});
}

void HNPNoEnoughGifeVc::updateData2()
{
    const std::string unit = KRAppSetting::getCurrencyInfo();
    giftLabel_->setText("账号" + unit + "：" + haveGift.wholeText());
    amounts_ = {10, 20, 50, 100, 200};
    for (size_t i = 0; i < priceBtns_.size(); ++i)
        priceBtns_[i]->setTitle(std::to_string(amounts_[i]) + unit);
    priceBtnClick(2);
}

void HNPNoEnoughGifeVc::priceBtnClick(size_t index)
{
    chosen_ = index;
    field_->setText("");
    view()->endEditing(true);
    for (size_t i = 0; i < priceBtns_.size(); ++i) {
        priceBtns_[i]->setSelected(i == index);
        priceBtns_[i]->setBackgroundColor(i == index ? kHighlight : kWhite);
    }
}

std::optional<long> HNPNoEnoughGifeVc::chosenAmount() const
{
    const std::string& typed = field_ ? field_->text() : std::string();
    if (typed.empty())
        return chosen_ < amounts_.size() && amounts_[chosen_] > 0 ? std::optional<long>(amounts_[chosen_])
                                                                  : std::nullopt;
    if (!allDigits(typed) || typed.size() > kMaxTyped)
        return std::nullopt;
    const long value = std::stol(typed);
    if (value < 1 || value > kLargest)
        return std::nullopt;
    return value;
}

bool HNPNoEnoughGifeVc::shouldChangeCharactersInRange(
    ui::TextField& field, base::Utf16Range, const std::string& replacement)
{
    if (replacement.empty())
        return true;
    if (!allDigits(replacement) || field.text().size() >= kMaxTyped)
        return false;
    // A typed amount stands in for the presets.
    for (const auto& button : priceBtns_) {
        button->setSelected(false);
        button->setBackgroundColor(kWhite);
    }
    return true;
}

void HNPNoEnoughGifeVc::clickPayBtn(ui::Button& button, const std::string& payMoney)
{
    view()->endEditing(true);
    // The short-balance layouts offer no amount yet: nothing to check.
    const bool shortBalance = type == 3 || type == 4;
    if (!shortBalance && !chosenAmount()) {
        Praise::hudShowTextOnly("数量必须为1~10000正整数", view());
        return;
    }
    // One confirm at a time: the button rests for 2 s, whatever follows.
    yesBtn_->setEnabled(false);
    yesBtn_->setBackgroundColor(kGrey);
    std::weak_ptr<ui::Button> weakYes = yesBtn_;
    yesBtnTimer_ = base::RunLoop::main().schedule(kYesBtnLock, false, [weakYes] {
        if (auto yes = weakYes.lock()) {
            yes->setEnabled(true);
            yes->setBackgroundColor(kGreen);
        }
    });
    // The other confirm titles charge first; only the reward from the balance is served here.
    if (button.titleForState(ui::StateNormal) != kRewardTitle)
        return;
    kits::ProgressHUD::show();
    prizePayWithPrice(payMoney);
}

void HNPNoEnoughGifeVc::prizePayWithPrice(const std::string& price)
{
    kits::ProgressHUD::dismiss();
    HNPTradeWindow::hide();
    base::Json paramters = base::Json::object();
    paramters["postId"] = post_id;
    paramters["to_uid"] = to_uid;
    paramters["userName"] = to_name;
    paramters["buyPrice"] = price;
    paramters["title"] = post_title;
    paramters["kindId"] = kind_id;
    paramters["PostChannelType"] = GZPurchaseTool::kNorGiftPost;
    paramters["currency_type"] = 1;
    paramters["action"] = "post_reward";
    auto tool = GZPurchaseTool::defaultManager();
    tool->setVc(mycontroller.lock());
    tool->createOrderWithParamters(paramters);
}
