/*
 * Builds the page of one currency account and keeps its balance and entries up to date.
 * viewDidLoad() lays the page out by type(), with 1 for points and 2 for money; each appearance
 * then sets the withdraw entry from the opener's balance and asks for the account afresh.
 * handleInfoReply() stores the answer in accountInfo_, which the charge and gift entries read
 * later. Withdrawing sends its own request and picks the next screen from that reply. The id of
 * the page loaded last is kept outside the pages, in a singleton.
 */
#include "wallet/accounts/MyIntegralViewController.h"

#include "wallet/WalletLinks.h"
#include "wallet/accounts/AccountTexts.h"
#include "wallet/accounts/MyIntegralDetailTableViewController.h"
#include "wallet/accounts/TRMCommonQuesViewController.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/withdraw/TRMDepRecordViewController.h"

#include "core/app/AppSettingDocument.h"
#include "core/app/CommunityCurrency.h"
#include "core/app/KRAppSetting.h"
#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

#include <cmath>

namespace {

// A type of its own, so that the singleton instance belongs to this id and isn't shared with other
// users of a plain string.
struct LastAccountPage {
    std::string id;
};

// The page's view starts under the navigation bar, 64 points from the top of the screen.
constexpr double kAccountTop = 64;

const ui::Color kAccountText = ui::Color::rgb(35, 35, 35);
const ui::Color kAccountGreen = ui::Color::rgb(63, 192, 0);
const ui::Color kAccountLink = ui::Color::rgb(0, 51, 153);

std::string accountText(const std::string& key)
{
    return QLLocalizable::localizedString(key);
}

// The common look of the large entries. The withdraw entry starts from it too, but
// setWithdrawEnabled() then replaces its colours.
std::shared_ptr<ui::Button> accountEntry(const std::string& title, ui::Color background, ui::Rect frame)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white(1));
    button->titleLabel()->setFont(gfx::Font::systemFont(17));
    button->setBackgroundColor(background);
    button->setCornerRadius(3);
    return button;
}

// The text and font are set before sizeToFit(), because initMoneyPage() reads the fitted widths to
// place the labels side by side.
std::shared_ptr<ui::Label> accountSmallLabel(const std::string& text, ui::Color color)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(11));
    label->setTextColor(color);
    label->setText(text);
    label->sizeToFit();
    return label;
}

// Runs `action` on the page while it lives.
template <class Action> auto onAccountPage(MyIntegralViewController& page, Action action)
{
    // The page owns its buttons and they own these actions, so a strong pointer here would form a
    // cycle and keep the page alive. The returned callable takes arguments of whatever kind and
    // ignores them, so it serves buttons and tap recognisers alike.
    std::weak_ptr<ui::ViewController> weak = page.sharedController();
    return [weak, action](auto&&...) {
        if (auto screen = std::static_pointer_cast<MyIntegralViewController>(weak.lock()))
            action(*screen);
    };
}

} // namespace

MyIntegralViewController::MyIntegralViewController(std::string currencyId, std::string accountId,
    std::string currencyType, std::string currencyName, std::string sum)
    : currencyId_(std::move(currencyId))
    , sum_(std::move(sum))
    , accountId_(std::move(accountId))
    , currencyType_(std::move(currencyType))
    , currencyName_(std::move(currencyName))
{
}

std::string MyIntegralViewController::getAccountId()
{
    return base::Singleton<LastAccountPage>::instance().id;
}

void MyIntegralViewController::setAccountId(std::string accountId)
{
    base::Singleton<LastAccountPage>::instance().id = std::move(accountId);
}

// The type is kept as text because the requests and the detail page take it so; the number is for
// choosing a case. A value other than 1 or 2 gets neither layout, and clickCharge() does nothing
// for it.
long MyIntegralViewController::type() const
{
    return static_cast<long>(base::longLongValue(base::Json(currencyType_)));
}

void MyIntegralViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    setUpRightBarItem();
    initSubview();
    // Set on loading, not on appearing: coming back to a page that is already loaded leaves the id
    // of the page opened after it.
    setAccountId(accountId_);
}

void MyIntegralViewController::setUpRightBarItem()
{
    rightButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    rightButton_->setTitle(accounttexts::currencyShown(currencyName_) + accountText("明细"));
    rightButton_->setTitleColor(kAccountText);
    rightButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
    rightButton_->sizeToFit();
    rightButton_->addTarget(ui::TouchUpInside,
        onAccountPage(*this, [](MyIntegralViewController& page) { page.integralDetail(); }));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(rightButton_));
}

void MyIntegralViewController::initSubview()
{
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();
    // Frames here are written as screen positions less kAccountTop, so 104 becomes 40 in the view.
    // Half of the 56 points is taken from the middle to centre the picture.
    integralImage_ = std::make_shared<ui::ImageView>(ui::Rect{W / 2 - 28, 104 - kAccountTop, 56, 56});
    view()->addSubview(integralImage_);
    integralLabel_ = std::make_shared<ui::Label>();
    integralLabel_->setTextColor(kAccountText);
    integralLabel_->setTextAlignment(gfx::TextAlignment::Center);
    view()->addSubview(integralLabel_);
    // Made before the layouts below, since both of them use it: the points page moves it from its
    // provisional y of 0, the money page hides it.
    giftButton_ = accountEntry(accounttexts::currencyShown(currencyName_) + accountText("换礼"),
        ui::Color::rgb(255, 192, 81), {15, 0, W - 30, kEntryHeight});
    giftButton_->addTarget(ui::TouchUpInside,
        onAccountPage(*this, [](MyIntegralViewController& page) { page.clickExchangeGift(); }));
    view()->addSubview(giftButton_);
    if (type() == 1)
        initPointsPage(W);
    else if (type() == 2)
        initMoneyPage(W, H);
    else
        giftButton_->setHidden(true);
    // Must come after the layouts, so that the switch hides the gift entry whatever they did with
    // it.
    if (KRAppSetting::standardSetting()->isOpenPostTradingAuth())
        giftButton_->setHidden(true);
}

// The label covers 136 to 216 in the view. With payment open, the charge entry sits at 264 to 304
// and the gift entry at 319; without it, the gift entry moves up to 231.
void MyIntegralViewController::initPointsPage(double W)
{
    iconName_ = wire("我的积分-112.png");
    // If the picture can't be loaded the view stays empty, while iconName_ still holds the name.
    if (auto image = gfx::Image::named(iconName_))
        integralImage_->setImage(*image);
    integralLabel_->setFont(gfx::Font::systemFont(30));
    integralLabel_->setFrame({0, 200 - kAccountTop, W, 80});
    double below = integralLabel_->frame().maxY();
    if (appsetting::sd_isOpenPay()) {
        // The translated text carries a "%@" where the currency's name belongs, so each language
        // can put the name in its own place.
        chargeButton_ = accountEntry(
            base::replaceAll(accountText("%@充值"), "%@", accounttexts::currencyShown(currencyName_)),
            kAccountGreen, {15, below + 48, W - 30, kEntryHeight});
        chargeButton_->addTarget(ui::TouchUpInside,
            onAccountPage(*this, [](MyIntegralViewController& page) { page.clickCharge(); }));
        view()->addSubview(chargeButton_);
        giftButton_->setFrame({15, chargeButton_->frame().maxY() + 15, W - 30, kEntryHeight});
    } else {
        giftButton_->setFrame({15, below + 15, W - 30, kEntryHeight});
    }
}

void MyIntegralViewController::initMoneyPage(double W, double H)
{
    const gfx::Font font = gfx::Font::systemFont(45);
    // The balance isn't known yet, so a sample amount gives the label's height. It needs measuring
    // only once, as the font stays the same and the height doesn't depend on the digits.
    const double h = std::ceil(gfx::measureText("100.00", font, {W, 0}).height);
    integralLabel_->setFont(font);
    integralLabel_->setFrame({0, 134 - kAccountTop, W, h});
    const double chargeY = integralLabel_->frame().maxY() + 70;
    const bool moneyPay = appsetting::sd_isOpenMoneyPay();
    const bool trading = KRAppSetting::standardSetting()->isOpenPostTradingAuth();
    if (moneyPay && !trading) {
        chargeButton_ = accountEntry(accountText("充值"), kAccountGreen, {15, chargeY, W - 30, kEntryHeight});
        chargeButton_->addTarget(ui::TouchUpInside,
            onAccountPage(*this, [](MyIntegralViewController& page) { page.clickCharge(); }));
        view()->addSubview(chargeButton_);
    }
    // The place follows moneyPay alone, not the post-trading switch. With moneyPay on, the entry
    // starts 55 points below chargeY, which is the charge entry's 40 plus a gap of 15; otherwise
    // it takes chargeY itself.
    const double withdrawY = moneyPay ? chargeY + kEntryHeight + 15 : chargeY;
    depositButton_
        = accountEntry(accountText("提现"), ui::Color::white(1), {15, withdrawY, W - 30, kEntryHeight});
    depositButton_->setBorderWidth(1);
    depositButton_->addTarget(ui::TouchUpInside,
        onAccountPage(*this, [](MyIntegralViewController& page) { page.depositButtonClick(); }));
    view()->addSubview(depositButton_);
    // Gives the entry its colours, as accountEntry() made it white on white. It stays disabled
    // until viewWillAppear() has looked at sum_.
    setWithdrawEnabled(false);

    tipLabel_ = accountSmallLabel(localized("账户余额大于200元方可提现，点击查看“"), ui::Color::black());
    recordLabel_ = accountSmallLabel(localized("提现记录"), kAccountLink);
    closingLabel_ = accountSmallLabel("”", ui::Color::black());
    // The tip and the link are one line, centred as a pair.
    const double linkWidth = recordLabel_->frame().width() + closingLabel_->frame().width();
    const double lineY = depositButton_->frame().maxY() + 14;
    const double tipWidth = tipLabel_->frame().width();
    // With W 320, a tip of 160 and a link of 60 (closing quote included), the tip starts at 160 -
    // 30 - 80 = 50 and ends at 210, and the link ends at 270. That leaves 50 points on either
    // side.
    tipLabel_->setFrame({W / 2 - linkWidth / 2 - tipWidth / 2, lineY, tipWidth, tipLabel_->frame().height()});
    recordLabel_->setFrame(
        {tipLabel_->frame().maxX(), lineY, recordLabel_->frame().width(), recordLabel_->frame().height()});
    closingLabel_->setFrame({recordLabel_->frame().maxX(), lineY, closingLabel_->frame().width(),
        closingLabel_->frame().height()});
    // The link is a label, not a button, so it needs interaction switched on for its tap
    // recogniser to work.
    recordLabel_->setUserInteractionEnabled(true);
    recordLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        onAccountPage(*this, [](MyIntegralViewController& page) { page.lookForRecord(); })));
    // The line stays hidden until handleInfoReply() learns that the balance is too low to
    // withdraw.
    for (const auto& label : {tipLabel_, recordLabel_, closingLabel_}) {
        label->setHidden(true);
        view()->addSubview(label);
    }

    questionButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    questionButton_->setTitle(accountText("常见问题"));
    questionButton_->setTitleColor(kAccountLink);
    questionButton_->titleLabel()->setFont(gfx::Font::systemFont(11));
    questionButton_->sizeToFit();
    const double lineHeight = std::ceil(gfx::Font::systemFont(11).lineHeight());
    const ui::Rect fitted = questionButton_->frame();
    questionButton_->setFrame(
        {W / 2 - fitted.width() / 2, H - 17.5 - lineHeight, fitted.width(), lineHeight});
    // The frame is worked out from the height the view has while loading. The flexible top margin
    // keeps the button 17.5 points above the bottom edge if that height changes later.
    questionButton_->setAutoresizingMask(ui::FlexibleTopMargin);
    questionButton_->addTarget(
        ui::TouchUpInside, onAccountPage(*this, [](MyIntegralViewController& page) { page.commonQues(); }));
    view()->addSubview(questionButton_);
    giftButton_->setHidden(true);
}

// Does nothing on pages without a withdraw entry, so callers need not check the layout. Title
// colours are kept per state by the button, but the border and background are not, so both
// branches must set those two.
void MyIntegralViewController::setWithdrawEnabled(bool enabled)
{
    if (!depositButton_)
        return;
    depositButton_->setEnabled(enabled);
    if (enabled) {
        depositButton_->setTitleColor(kAccountGreen);
        depositButton_->setTitleColor(ui::Color::rgb(63, 192, 0, 0.65), ui::StateHighlighted);
        depositButton_->setBorderColor(kAccountGreen);
        depositButton_->setBackgroundColor(ui::Color::white(1));
    } else {
        const ui::Color grey = ui::Color::rgb(229, 229, 229);
        depositButton_->setTitleColor(ui::Color::rgb(51, 51, 51), ui::StateDisabled);
        depositButton_->setBorderColor(grey);
        depositButton_->setBackgroundColor(grey);
    }
}

void MyIntegralViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    // sum_ isn't updated after construction, so each appearance goes back to the opener's balance
    // until the reply brings the current one.
    if (depositButton_)
        setWithdrawEnabled(accounttexts::canWithdraw(accounttexts::typedMoney(sum_)));
    // Hidden again before asking, so a tip from an earlier reply doesn't linger. If the new
    // request fails, the line stays hidden. On a points page these labels are null, hence the
    // test.
    for (const auto& label : {tipLabel_, recordLabel_, closingLabel_})
        if (label)
            label->setHidden(true);
    initData();
    kits::ProgressHUD::setDefaultStyle(kits::ProgressHUD::Style::Custom);
}

void MyIntegralViewController::askAccountInfo(
    std::function<void(const ActionResult<accountactions::AccountInfoReply>&)> then)
{
    // A lost reply changes nothing.
    ActionRequest::send(requestScope(), accountactions::FetchAccountInfo{currencyId_, currencyType_},
        [then](const ActionResult<accountactions::AccountInfoReply>& result) {
            // A refusal carries no error() and still reaches `then`, which is why both handlers
            // test isDone() before they read data().
            if (!result.error())
                then(result);
        });
}

void MyIntegralViewController::initData()
{
    askAccountInfo(
        [this](const ActionResult<accountactions::AccountInfoReply>& result) { handleInfoReply(result); });
}

// Shows the balance from the reply and, for money, settles the withdraw entry and its tip. A
// refusal returns early and keeps the accountInfo_ and texts of the last good reply.
void MyIntegralViewController::handleInfoReply(const ActionResult<accountactions::AccountInfoReply>& result)
{
    if (!result.isDone()) {
        // A refusal that gives no reason still says something.
        BrintUtil::showMsg("", failureText(result));
        return;
    }
    // Stored before the branch on the type, because the charge and gift entries need it for points
    // as well as for money.
    accountInfo_ = result.data().account;
    // This is the reply's type, not the page's own type(). The two could differ, so the money
    // steps below have to cope with a missing withdraw entry and missing labels.
    if (result.data().type != 2) {
        integralLabel_->setText(accountInfo_->sum.shortText() + " " + accountInfo_->currency_name);
        return;
    }
    // U+FFE5 here; the cards write U+00A5.
    integralLabel_->setText("￥ " + accountInfo_->sum.text());
    const bool enabled = accounttexts::canWithdraw(accountInfo_->sum);
    setWithdrawEnabled(enabled);
    // The tip explains why withdrawing is closed, so it is hidden exactly when the entry is
    // enabled.
    for (const auto& label : {tipLabel_, recordLabel_, closingLabel_})
        if (label)
            label->setHidden(enabled);
}

void MyIntegralViewController::clickCharge()
{
    view()->endEditing(true);
    const long kind = type();
    if (kind != 1 && kind != 2)
        return;
    ChargeSheetParams sheetParams;
    sheetParams.order_alipay_from = "1";
    sheetParams.yesBtnTitle = textKey("充值");
    // The sheet numbers its kinds differently from the page: points, 1 here, go in as 3, and
    // money, 2 here, as 4.
    sheetParams.type = kind == 1 ? 3 : 4;
    // The charge entry can be tapped before the first good reply, when accountInfo_ is still
    // empty; the sheet then gets a default Money.
    sheetParams.haveGift = accountInfo_ ? accountInfo_->sum : Money();
    sheetParams.currency_id = currencyId_;
    sheetParams.currency_type = currencyType_;
    // Points use the community's gift rate, while money is charged one to one.
    sheetParams.rate = kind == 1 ? CommunityCurrency::getGiftRate() : 1;
    sheetParams.fullScreen = true;
    sheetParams.showOneMoneyLabel = kind == 2;
    auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
    sheet->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(sheet, true);
}

// Asks again instead of using accountInfo_, so that the phone and Alipay bindings are those at the
// moment of the tap. The next screen opens once the reply is in.
void MyIntegralViewController::depositButtonClick()
{
    askAccountInfo([this](const ActionResult<accountactions::AccountInfoReply>& result) {
        handleWithdrawCheck(result);
    });
}

// Sends the member to the first step still open: the phone check, then adding Alipay, then the
// withdraw form. With the phone bound and Alipay missing, for example, the Alipay route opens with
// the phone number added. The sum and currency go along on all three routes.
void MyIntegralViewController::handleWithdrawCheck(
    const ActionResult<accountactions::AccountInfoReply>& result)
{
    if (!result.isDone()) {
        // A refusal that gives no reason still says something.
        BrintUtil::showMsg("", failureText(result));
        return;
    }
    const accountactions::AccountInfoReply& info = result.data();
    // A number or a text of digits; anything else passes 0.
    const std::string phone = std::to_string(info.boundPhone);
    std::string route;
    base::Json parameters
        = {{"sum", info.sum}, {"currency_id", info.currencyId}, {"currency_type", info.currencyType}};
    if (!info.phoneBound) {
        route = routes::kExaminePhone;
    } else if (!info.alipayBound) {
        route = routes::kAddAlipay;
        // The key is "phoneNumber" for this route but "phoneNum" for the withdraw form below;
        // don't merge the two.
        parameters["phoneNumber"] = phone;
    } else {
        route = routes::kWithdrawForm;
        parameters["alipay"] = info.boundAlipay;
        parameters["phoneNum"] = phone;
    }
    ScreenRouter::shared().open(route, parameters, sharedController(), ScreenRouter::How::Push);
}

// Opens the gift page at the address from the last good reply, provided that reply has ret_signIn
// set. Before such a reply, or without the flag, the member sees a notice instead.
void MyIntegralViewController::clickExchangeGift()
{
    if (accountInfo_ && accountInfo_->ret_signIn) {
        KRHtmlToApp::toWebVCWithUrlStr(accountInfo_->pv, sharedController());
        return;
    }
    HudUtil::showTextDialog(accountText("积分换礼即将推出 , 敬请期待"), view(), 2);
}

void MyIntegralViewController::lookForRecord()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<TRMDepRecordViewController>(), true);
}

void MyIntegralViewController::commonQues()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<TRMCommonQuesViewController>(), true);
}

void MyIntegralViewController::integralDetail()
{
    // The type goes first and the id second, the reverse of this page's own constructor. Both are
    // strings, so a swap would still compile.
    auto detail = std::make_shared<MyIntegralDetailTableViewController>(currencyType_, currencyId_);
    detail->setTitle(accounttexts::currencyShown(currencyName_) + accountText("明细"));
    detail->hidesBottomBarWhenPushed = false;
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}
