/*
 * Shows the sheet or full page for topping up a balance that is too small and runs the payment
 * behind its button. clickPayBtn picks the route: a reward goes back to GZPurchaseTool, an in-app
 * charge goes through PaymentManager, and a charge-and-pay order ends in PaymentManager or Alipay.
 * lockYes opens a route and endRoute closes it, so a path that returned without endRoute would
 * leave the button locked. params_ holds the sheet's input, and chargeAndPayRecord rewrites parts
 * of it that alipaySubject reads afterwards.
 */
#include "wallet/payment/HNPNoEnoughGifeVc.h"

#include "wallet/payment/HNPPaySuccessVC.h"
#include "wallet/payment/PaymentManager.h"
#include "wallet/payment/WalletActions.h"
#include "wallet/payment/WalletPayments.h"
#include "wallet/public/GZPurchaseTool.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/public/QMTransactionRecords.h"

#include "core/app/AppSettingActions.h"
#include "core/app/AppSettingDocument.h"
#include "core/app/CommunityCurrency.h"
#include "core/crypto/HNPUseDes.h"
#include "core/net/ActionRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "web/KRHtmlToApp.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "kits/ProgressHUD.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <cstdio>

namespace {

// Addresses starting with one of these two heads carry the goods of a web order as JSON text;
// webData reads them.
constexpr const char* kPointsPayHead = "vaz://wy.pointsPay";
constexpr const char* kExchangeHead = "vaz://wy.exchange";
constexpr double kChargeSlideDuration = 0.4;
const char* const kChargeNoProduct = "暂无商品信息";
const char* const kChargeRechargeFailed = "充值失败,请重试...";
const char* const kChargeTradeFailed = "交易失败,请重试...";

struct ChargeAppleValue {
    long yuan;
    const char* value;
};
// The whole yuan amounts that have an in-app product, with the text sent as apple_money. An amount
// missing here cannot be charged in the app, so a new product needs its row.
constexpr ChargeAppleValue kChargeAppleValues[]
    = {{8, "2.51"}, {28, "8.79"}, {68, "21.35"}, {98, "30.76"}, {128, "40.18"}, {198, "62.16"}};

std::string chargeLocalized(const std::string& text)
{
    return QLLocalizable::localizedString(text);
}

bool chargeInAppOrigin(const std::string& origin)
{
    // Accepts exactly one character from 1 to 6: "3" passes, while "12" and an empty origin do
    // not.
    return origin.size() == 1 && origin[0] >= '1' && origin[0] <= '6';
}

// Replaces the value of a member that is already in the record and keeps its place. A key the
// record lacks is ignored, not added, so new keys have to come from the order's own member list.
void chargePut(web::OrderMembers& members, std::string_view key, std::string value)
{
    for (auto& [name, text] : members) {
        if (name == key) {
            text = std::move(value);
            return;
        }
    }
}

// A reply's value as text; empty when the reply is no object or lacks it.
std::string chargeText(const base::Json& object, const char* key)
{
    const base::Json* value = base::find(object, key);
    // A null value counts as lacking, which keeps it out of the notices as text.
    return value && !value->is_null() ? base::stringValue(*value) : std::string();
}

} // namespace

std::string HNPNoEnoughGifeVc::productId(long yuan)
{
    // The yuan amount ends the id, so 28 gives an id ending in 28. The result has to match a
    // product known to the store.
    return "com.brint." + QuilTools::getApp_kindNoTolvex() + std::to_string(yuan);
}

// Looks the amount up in the table: 28 gives "8.79", while 30 gives nothing.
std::optional<std::string> HNPNoEnoughGifeVc::appleMoney(long yuan)
{
    for (const ChargeAppleValue& value : kChargeAppleValues) {
        if (value.yuan == yuan)
            return value.value;
    }
    return std::nullopt;
}

std::string HNPNoEnoughGifeVc::currency() const
{
    return CommunityCurrency::getCurrencyInfo();
}

HNPNoEnoughGifeVc::HNPNoEnoughGifeVc(ChargeSheetParams params)
    : params_(std::move(params))
{
}

void HNPNoEnoughGifeVc::viewDidLoad()
{
    KRViewController::viewDidLoad();
    // Nothing waits for this request: its result is ignored and setup runs at once.
    appsettingactions::requestJsonCompletion([](bool) {});
    setup();
}

// Builds the sheet from params_, slides it in and fills the navigation bar.
void HNPNoEnoughGifeVc::setup()
{
    view()->setBackgroundColor(params_.fullScreen ? ui::Color::rgb(244, 244, 244) : ui::Color::clear());
    tradeView_ = HNPTradeNoEnoughGiftView::viewFromXib();
    tradeView_->titleLabel()->setText(params_.topTitle);
    tradeView_->setConfirmKey(params_.yesBtnTitle);
    const ui::Rect screen = ui::Screen::main().bounds();
    // The sheet starts one screen height down and the animation below brings it to 0. On a screen
    // 800 high it moves from 800 to 0; a full page is placed at 0 right away and does not move.
    tradeView_->setFrame({0, screen.height(), screen.width(), screen.height()});
    if (params_.fullScreen) {
        tradeView_->setFrame({0, 0, screen.width(), screen.height()});
        // On a full page the navigation bar supplies the title and the way back, so the sheet's
        // own are taken away.
        tradeView_->titleLabel()->setText("");
        tradeView_->closeBtn()->setHidden(true);
    }
    tradeView_->fullScreen = params_.fullScreen;
    tradeView_->delegate = sharedAs<HNPNoEnoughGifeVc>();
    tradeView_->rate = params_.rate;
    tradeView_->needGift = params_.needGift;
    tradeView_->haveGift = params_.haveGift;
    tradeView_->setShowOneLabel(params_.showOneLabel);
    tradeView_->setShowOneMoneyLabel(params_.showOneMoneyLabel);
    view()->addSubview(tradeView_);
    // The type picks how the view is filled. GZPurchaseTool passes 3 for a shortage of points and
    // 4 for the full money page; a value outside 1 to 4 calls none of them.
    switch (params_.type) {
    case 1:
        tradeView_->updateData1();
        break;
    case 2:
        tradeView_->updateData2();
        break;
    case 3:
        tradeView_->updateData3();
        break;
    case 4:
        tradeView_->updateData4();
        break;
    default:
        break;
    }
    // A weak pointer, so that the animation does not keep the view alive.
    std::weak_ptr<HNPTradeNoEnoughGiftView> sheet = tradeView_;
    ui::View::animate(kChargeSlideDuration, [sheet] {
        if (auto view = sheet.lock()) {
            // The current frame is read back and only its origin changed, so a size set by a
            // layout pass in between survives.
            ui::Rect frame = view->frame();
            frame.origin.y = 0;
            view->setFrame(frame);
        }
    });

    const std::string title = params_.showOneMoneyLabel
        ? localized("余额不足 需先充值")
        : base::replaceAll(localized("%@充值"), "%@", currency());
    navigationItem().setTitleView(QuilTools::getNavTitleView(title, 0));
    std::weak_ptr<HNPNoEnoughGifeVc> weak = sharedAs<HNPNoEnoughGifeVc>();
    // If the image is missing, an empty one is used and the button still works.
    auto image = gfx::Image::named(wire("3.0-返回.png"));
    navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(image ? *image : gfx::Image(), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->back();
        }));
}

void HNPNoEnoughGifeVc::viewDidLayoutSubviews()
{
    // Layout can run before setup has made the view.
    if (!tradeView_)
        return;
    // Only the size follows the page. The origin is left alone because the slide may still be
    // running.
    ui::Rect frame = tradeView_->frame();
    frame.size = view()->bounds().size;
    tradeView_->setFrame(frame);
}

void HNPNoEnoughGifeVc::back()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // As the first page of its stack the sheet was presented, so there is nothing to pop and the
    // whole stack is dismissed. Deeper in a stack, it goes back one page.
    if (navigation->viewControllers().size() < 2)
        navigation->dismissViewController(true);
    else
        navigation->popViewController(true);
}

// Reads the goods of a web order from the address last held by KRHtmlToApp. It gives nothing when
// the address cannot be decoded, has neither head, or does not carry a JSON object.
std::optional<base::Json> HNPNoEnoughGifeVc::webData()
{
    const std::optional<std::string> address = base::percentDecode(KRHtmlToApp::sharedKRHtmlToApp().urlStr());
    if (!address)
        return std::nullopt;
    for (const std::string_view head : {std::string_view(kPointsPayHead), std::string_view(kExchangeHead)}) {
        // The head, one separator, then the JSON text; an address that ends there carries nothing.
        if (!base::startsWith(*address, head))
            continue;
        // The exchange head has 17 characters, so an address of 18 holds just the head and the
        // separator. From 19 on there is text, read from offset 18; the separator itself is not
        // checked.
        if (address->size() <= head.size() + 1)
            return std::nullopt;
        auto object = base::parseJson(std::string_view(*address).substr(head.size() + 1));
        if (object && object->is_object())
            return object;
        // The first head that matches decides: broken JSON behind it ends the search.
        return std::nullopt;
    }
    return std::nullopt;
}

void HNPNoEnoughGifeVc::toast(const std::string& message)
{
    Praise::hudShowTextOnly(message, view());
}

void HNPNoEnoughGifeVc::clickCloseBtn(ui::Button&, const std::string& msg)
{
    // Shown on the screen that opened the sheet, so the message does not depend on the sheet's own
    // view.
    if (auto screen = params_.mycontroller.lock())
        Praise::hudShowTextOnly(msg, screen->view());
}

// Starts a route. The button comes back when two things have happened, the end of the route and
// the end of kYesBtnLock; whichever comes second unlocks it.
void HNPNoEnoughGifeVc::lockYes()
{
    routeRunning_ = true;
    lockElapsed_ = false;
    tradeView_->YESBtn()->setUserInteractionEnabled(false);
    std::weak_ptr<HNPNoEnoughGifeVc> weak = sharedAs<HNPNoEnoughGifeVc>();
    yesBtnTimer_ = base::RunLoop::main().schedule(kYesBtnLock, false, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->lockElapsed_ = true;
        // If the route is still running, the button stays locked and endRoute unlocks it, since
        // lockElapsed_ is now true.
        if (!self->routeRunning_)
            self->tradeView_->yesBtnCanClick();
    });
}

// Ends a route on success, failure or refusal alike. Ended before the lock time is over, it leaves
// the unlocking to the timer. Payment states may bring it here more than once, which repeats the
// same steps.
void HNPNoEnoughGifeVc::endRoute()
{
    routeRunning_ = false;
    if (spinner_)
        spinner_->stopAnimating();
    if (lockElapsed_)
        tradeView_->yesBtnCanClick();
}

void HNPNoEnoughGifeVc::clickPayBtn(ui::Button&, const std::string& payMoney)
{
    view()->endEditing(true);
    // A tap during a route is ignored, so one tap cannot place two orders.
    if (routeRunning_)
        return;
    lockYes();
    if (params_.yesBtnTitle == kRewardTitle) {
        kits::ProgressHUD::show();
        prizePayWithPrice(payMoney);
        // The reward is now in the hands of GZPurchaseTool, so the route ends at once; the timer
        // still holds the button for its full time.
        endRoute();
        return;
    }
    kits::ProgressHUD::setDefaultMaskType(kits::ProgressHUD::MaskType::Clear);
    kits::ProgressHUD::setDefaultStyle(kits::ProgressHUD::Style::Dark);
    kits::ProgressHUD::show();

    // The archived rate: the cached one is 0 until the settings have loaded.
    const long giftRate = CommunityCurrency::getGiftRate();
    const std::optional<Money> amount = Money::parse(payMoney);
    // Units are hundredths: 2800 units give 28, which finds "8.79" in the table.
    const long whole = amount ? static_cast<long>(amount->units() / 100) : 0;
    const std::optional<std::string> apple = appleMoney(whole);
    // A full page without the money label is a plain in-app charge. A sheet without that label,
    // opened from origin 1 to 6, pays an order in the app. With the label, neither applies and the
    // payment goes to Alipay.
    const bool inAppCharge = params_.fullScreen && !params_.showOneMoneyLabel;
    const bool inAppPay
        = !inAppCharge && !params_.showOneMoneyLabel && chargeInAppOrigin(params_.order_alipay_from);
    // In-app routes need a loaded rate of at least 1 and an amount from the table. The other
    // routes take amounts that have no product.
    const bool noProduct = (inAppCharge || inAppPay) && (giftRate < 1 || !apple);
    // Payment switched off, an unreadable amount and a missing product share one message, and no
    // order is sent.
    if (!appsetting::sd_isOpenPay() || !amount || noProduct) {
        Praise::hudShowTextOnly(localized(kChargeNoProduct), tradeView_);
        kits::ProgressHUD::dismiss();
        endRoute();
        return;
    }
    // *apple can be read here because an in-app charge without a table entry has already been
    // turned away as noProduct.
    if (inAppCharge)
        this->inAppCharge(amount->text(), whole, giftRate, *apple);
    else
        sendChargeAndPay(amount->text(), whole, apple);
}

// Closes the sheet and starts a reward trade with the chosen price. Type 1 makes it a trade in
// points, so the tool cuts the price to whole units.
void HNPNoEnoughGifeVc::prizePayWithPrice(const std::string& price)
{
    kits::ProgressHUD::dismiss();
    HNPTradeWindow::hide();
    base::Json paramters = base::Json::object();
    paramters["postId"] = params_.post_id;
    paramters["to_uid"] = params_.to_uid;
    paramters["userName"] = params_.to_name;
    paramters["buyPrice"] = price;
    paramters["title"] = params_.post_title;
    paramters["kindId"] = params_.kind_id;
    paramters["PostChannelType"] = GZPurchaseTool::kNorGiftPost;
    paramters["currency_type"] = 1;
    paramters["action"] = "post_reward";
    auto tool = GZPurchaseTool::defaultManager();
    // The tool needs its screen before the trade starts, because its messages go there from the
    // first check on.
    tool->setVc(params_.mycontroller.lock());
    tool->createOrderWithParamters(paramters);
}

// Places the order for a plain in-app charge. The product is bought after the service has answered
// with an order number.
void HNPNoEnoughGifeVc::inAppCharge(
    const std::string& money, long whole, long giftRate, const std::string& apple)
{
    // The points credited are the whole yuan times the rate: 28 yuan at a rate of 10 gives an
    // integral of 280.
    const base::Json fields = {{"uid", QuilTools::getUidStr()}, {"app_kind", QuilTools::getApp_kind()},
        {"order_from", "0"}, {"order_way", "1"}, {"order_name", wire("收入通知")}, {"pay_money", money},
        {"apple_money", apple}, {"currency_id", params_.currency_id},
        {"currency_type", params_.currency_type}, {"rate", std::to_string(giftRate)},
        {"integral", std::to_string(whole * giftRate)}};
    const std::string product = productId(whole);
    // The callback holds a bare this and so must not run once the page is gone; requestScope() is
    // the scope the request is bound to.
    ActionRequest::send(requestScope(), walletactions::InAppOrder::charge(fields),
        [this, apple, product](const ActionResult<walletactions::ChargeOrder>& result) {
            // Errors of the request end here. A refusal by the service goes on to
            // inAppChargeReply, which shows its reason.
            if (result.error()) {
                kits::ProgressHUD::dismiss();
                toast(localized(kChargeRechargeFailed));
                endRoute();
                return;
            }
            inAppChargeReply(result, apple, product);
        });
}

// Builds the record of an order that charges the balance and pays for something in one go. The
// origin decides names, action, callback and notices. It gives nothing when a web origin (4, 5 or
// 6) has no readable address data.
std::optional<web::OrderMembers> HNPNoEnoughGifeVc::chargeAndPayRecord(const std::string& money)
{
    const std::string cur = currency();
    const std::string origin = params_.order_alipay_from;
    base::Json web = base::Json::object();
    std::string goods;
    // Web origins take goods and receiver from the address, not from what the sheet was opened
    // with.
    if (origin == "4" || origin == "5" || origin == "6") {
        std::optional<base::Json> data = webData();
        if (!data)
            return std::nullopt;
        web = std::move(*data);
        // Origin 6 names its goods at the top level, while 4 and 5 keep them in a list whose first
        // entry names the order.
        if (origin == "6") {
            goods = chargeText(web, "goods_name");
        } else {
            const base::Json* list = base::find(web, "list");
            if (list && list->is_array() && !list->empty())
                goods = chargeText(list->front(), "goods_name");
        }
        // Written back to params_ on purpose: the order below uses these fields, and alipaySubject
        // takes order_name when the payment opens. The record must therefore be built before the
        // subject.
        params_.order_name = goods;
        params_.post_subject = goods;
        params_.to_uid = chargeText(web, "to_uid");
        params_.to_name = chargeText(web, "to_user_name");
        if (origin == "4" && chargeText(web, "currency_type") == "2" && params_.showOneMoneyLabel)
            params_.order_name = wire("商城购买充值");
    }
    // The charged amount times the sheet's rate, rounded to whole units: 28 at a rate of 10 gives
    // "280". An unreadable amount, or a product that times() does not return, gives "0".
    const std::optional<Money> charged = Money::parse(money);
    const std::string chargedUnits = charged
        ? std::to_string(charged->times(params_.rate).value_or(Money()).roundedWhole())
        : std::string("0");
    const std::string needText = params_.needGift.wholeText();

    QMTransactionOrder order;
    order.to_uid = params_.to_uid;
    order.to_name = params_.to_name;
    order.pay_order_name = wire("消费通知");
    order.seller_order_name = wire("收入通知");
    order.money = money;
    order.post_id = params_.post_id;
    order.post_subject = params_.post_subject;
    order.kind_id = params_.kind_id;
    order.pay_money = params_.needGift.text();
    order.order_alipay_from = params_.order_alipay_from;
    order.pay_order_alipay_from = params_.pay_order_alipay_from;
    order.user_meg_title = chargeLocalized("消费通知");
    order.to_user_meg_title = chargeLocalized("收入通知");
    // The record starts with the members of the order; the chargePut calls then replace values in
    // place.
    web::OrderMembers record = order.chargeAndPayMembers();
    chargePut(record, "currency_type", params_.currency_type);

    std::string orderName = wire("付费帖") + cur + wire("充值");
    std::string action;
    std::string detail;
    std::string callback;
    std::string person;
    std::string userText;
    std::string toUserText;
    // Empty for origins 1 to 3, which load no web data and do not use it.
    const std::string integral = chargeText(web, "integral");
    if (origin == "5" || origin == "4") {
        orderName = chargeLocalized("购买充值");
        action = chargeText(web, "action");
        detail = chargeText(web, "detailsUrl");
        // The page's own parameters follow the question mark: an address u with the param a=1
        // becomes u?a=1.
        callback = chargeText(web, "callback_url") + "?" + chargeText(web, "param");
        person = QMTransactionOrder::chatUrl(chargeText(web, "to_uid"), chargeText(web, "to_user_name"));
        // Origins 4 and 5 differ in their notices alone: 5 is an exchange for points, 4 a purchase
        // in yuan when the web currency type is 2 and in points otherwise.
        if (origin == "5") {
            userText = wire("兑换【") + goods + wire("】商品, 消耗") + integral + cur;
            toUserText = "【" + goods + wire("】商品, 被兑换获取") + integral + cur;
        } else if (chargeText(web, "currency_type") == "2") {
            userText = wire("充值Quorvane{") + money + wire("}元,消费") + integral + wire("元");
            toUserText = "【" + goods + wire("】商品, 被购买获取") + integral + wire("元");
        } else {
            const std::optional<Money> worth = Money::fromJson(web, "integral");
            userText = "【" + goods + wire("】商品, 购买消费") + chargedUnits + cur;
            toUserText = "【" + goods + wire("】商品, 被购买获取") + (worth ? worth->wholeText() : "0") + cur;
        }
    } else if (origin == "6") {
        orderName = chargeLocalized("兑换充值");
        action = "sign_pay";
        detail = chargeText(web, "detailsUrl");
        // Unlike origins 4 and 5, the query is put together here from single fields, with the
        // number of goods fixed at 1.
        callback = chargeText(web, "callback_url") + "?uid=" + chargeText(web, "uid")
            + "&goods_id=" + chargeText(web, "goods_id") + "&app_kind=" + QuilTools::getApp_kind()
            + "&goods_num=1&token=" + chargeText(web, "token");
        person = QMTransactionOrder::chatUrl(chargeText(web, "to_uid"), chargeText(web, "to_user_name"));
        userText = "【" + goods + wire("】商品, 兑换消耗") + integral + cur;
        toUserText = wire("您的商品 ") + goods + wire(" 被购买, 获取") + integral + cur;
    } else if (origin == "3") {
        // A reward for a post: the receiver and the post come from params_, and the receiver's
        // notice also names the charged yuan.
        orderName = chargeLocalized("打赏充值");
        action = "post_reward";
        detail = QMTransactionOrder::detailUrl(params_.post_id);
        person = QMTransactionOrder::chatUrl(params_.to_uid, params_.to_name);
        userText = "【" + params_.post_subject + wire("】话题,打赏消费") + needText + cur;
        toUserText = wire("充值打赏{") + money + wire("}元,获得") + needText + cur;
    } else if (origin == "2") {
        orderName = chargeLocalized("购买充值");
        action = "post_pay";
        detail = QMTransactionOrder::detailUrl(params_.post_id);
        person = QMTransactionOrder::chatUrl(params_.to_uid, params_.to_name);
        // With the money label the price reads in yuan, otherwise in the community's currency.
        if (params_.showOneMoneyLabel) {
            userText = wire("充值购买{") + money + wire("}元,消费") + needText + wire("元");
            toUserText = wire("充值购买{") + money + wire("}元,获得") + needText + wire("元");
        } else {
            userText = wire("充值购买") + cur + "{" + money + wire("}元,消费") + needText + cur;
            toUserText = wire("充值购买") + cur + "{" + money + wire("}元,获得") + needText + cur;
        }
    } else if (origin == "1") {
        // A plain top-up buys nothing, so action, detail and callback stay empty. alipay later
        // uses the empty action to set the success page's dismiss flag.
        orderName = chargeLocalized("卡包充值");
        if (params_.showOneMoneyLabel)
            userText = toUserText = wire("充值购买{") + money + wire("}元");
    }
    // The button's title has the last word on the order name, whatever the origin chose above.
    const std::string& title = params_.yesBtnTitle;
    if (title == wire("充值并打赏"))
        orderName = wire("打赏") + cur + wire("充值");
    else if (title == wire("充值并购买"))
        orderName = chargeLocalized("购买充值");
    chargePut(record, "order_name", orderName);
    chargePut(record, "action", action);
    chargePut(record, "detail_url", detail);
    chargePut(record, "callback_url", callback);
    chargePut(record, "transaction_person", person);
    chargePut(record, "user_meg_content", userText);
    chargePut(record, "to_user_meg_content", toUserText);
    return record;
}

// Picks the subject shown for the Alipay payment. Later rules override earlier ones: the button
// title, then the money label, then a name in order_name.
std::string HNPNoEnoughGifeVc::alipaySubject() const
{
    const std::string cur = currency();
    const std::string& title = params_.yesBtnTitle;
    std::string subject = wire("付费帖") + cur + wire("充值");
    if (title == wire("充值并打赏"))
        subject = wire("打赏") + cur + wire("充值");
    if (params_.showOneMoneyLabel)
        subject = title == wire("充值并购买") ? wire("付费帖余额充值") : wire("卡包余额充值");
    if (!params_.order_name.empty())
        subject = params_.order_name;
    return subject;
}

void HNPNoEnoughGifeVc::sendChargeAndPay(
    const std::string& money, long whole, const std::optional<std::string>& apple)
{
    const std::optional<web::OrderMembers> record = chargeAndPayRecord(money);
    // The web data could not be read, so the route ends before any order is placed.
    if (!record) {
        kits::ProgressHUD::showErrorWithStatus(localized("网络有误,请重试"));
        endRoute();
        return;
    }
    const std::optional<std::string> field = web::orderField(web::orderText(*record));
    if (!field) {
        kits::ProgressHUD::dismiss();
        endRoute();
        return;
    }
    // The callback keeps its own copy of the record, because payOrderReply needs its action and,
    // for an in-app payment, its members for the second order.
    ActionRequest::send(requestScope(), walletactions::ChargeAndPay{*field},
        [this, record = *record, money, whole, apple](
            const ActionResult<walletactions::ChargeOrder>& result) {
            if (result.error()) {
                kits::ProgressHUD::dismiss();
                toast(chargeLocalized("订单异常"));
                endRoute();
                return;
            }
            payOrderReply(result, record, money, whole, apple);
        });
}

// Takes the answer to a charge-and-pay order and passes it on to the in-app store or to Alipay.
void HNPNoEnoughGifeVc::payOrderReply(const ActionResult<walletactions::ChargeOrder>& result,
    const web::OrderMembers& record, const std::string& money, long whole,
    const std::optional<std::string>& apple)
{
    kits::ProgressHUD::dismiss();
    if (!result.isDone()) {
        BrintUtil::showMsg("", walletactions::refusalText(result.message(), kChargeRechargeFailed));
        endRoute();
        return;
    }
    // Without its number the order cannot be paid.
    if (result.data().orderSn.empty()) {
        toast(chargeLocalized("订单异常"));
        endRoute();
        return;
    }
    // The action is read back from the record because it was worked out there from the origin.
    std::string action;
    for (const auto& [key, value] : record) {
        if (key == "action")
            action = value;
    }
    // The in-app store needs a sheet without the money label, an origin from 1 to 6 and an amount
    // with a product. If one of these is missing, the payment goes to Alipay.
    if (!params_.showOneMoneyLabel && chargeInAppOrigin(params_.order_alipay_from) && apple) {
        inAppPayOrder(record, whole, *apple);
        return;
    }
    alipay(result.data(), action, money);
}

// Places a second order for the in-app payment, made from the record of the first with the in-app
// amount added to the conversion.
void HNPNoEnoughGifeVc::inAppPayOrder(const web::OrderMembers& charged, long whole, const std::string& apple)
{
    const double width = ui::Screen::main().bounds().width();
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    spinner_->color = ui::Color::black();
    spinner_->setFrame({width / 2, 100, 10, 10});
    view()->addSubview(spinner_);
    auto manager = PaymentManager::sharePayment();
    // PaymentManager gets the same spinner, and endRoute stops it when the route ends here.
    manager->actionView = spinner_;
    spinner_->startAnimating();

    const web::OrderMembers record = QMTransactionOrder::inAppMembers(charged, apple);
    std::string action;
    for (const auto& [key, value] : record) {
        if (key == "action")
            action = value;
    }
    const std::string json = web::orderText(record);
    std::optional<std::string> field = web::orderField(json);
    // If the first way of enciphering gives nothing, the same text is tried with HNPUseDes. An
    // empty result counts as a failure both times.
    if (!field || field->empty()) {
        const std::string fallback = HNPUseDes::encryptStrUseDES(json);
        if (!fallback.empty())
            field = fallback;
    }
    if (!field || field->empty()) {
        kits::ProgressHUD::dismiss();
        endRoute();
        return;
    }
    const std::string product = productId(whole);
    ActionRequest::send(requestScope(), walletactions::InAppOrder::payOrder(*field),
        [this, action, product](const ActionResult<walletactions::ChargeOrder>& result) {
            if (result.error()) {
                kits::ProgressHUD::dismiss();
                toast(localized(kChargeRechargeFailed));
                endRoute();
                return;
            }
            inAppPayOrderReply(result, action, product);
        });
}

// Opens the Alipay payment for a made order, then shows either the success page or the reason it
// ended.
void HNPNoEnoughGifeVc::alipay(
    const walletactions::ChargeOrder& order, const std::string& action, const std::string& money)
{
    const web::AlipayOrderValues values{order.orderSn, alipaySubject(), order.orderDetail, order.payMoney};
    auto window = HNPTradeWindow::shareWindow();
    // Only a sheet in the trade window steps aside for the client's own page; a full page stays.
    const bool pause
        = !ui::Application::shared().canOpenURL("alipay:") && window->tradeVC() == sharedController();
    // pause is worked out once and captured, so the window is brought back exactly when it was
    // hidden.
    if (pause)
        window->hideNoDellocVc();
    std::weak_ptr<HNPNoEnoughGifeVc> weak = sharedAs<HNPNoEnoughGifeVc>();
    const bool paying = wallet::WalletPayments().payWithAlipay(
        values, [weak, pause, action, money](web::AlipayOutcome outcome) {
            // Done before the page is looked up, so the window returns even when the page is gone.
            if (pause)
                HNPTradeWindow::shareWindow()->showNoDellocVcNoAnima();
            auto self = weak.lock();
            if (!self)
                return;
            // The payment is over whatever its outcome, so the button is given back before the
            // outcome is examined.
            self->endRoute();
            if (outcome != web::AlipayOutcome::Success) {
                Praise::hudShowTextOnly(
                    chargeLocalized(outcome == web::AlipayOutcome::Cancelled ? "购买取消" : "购买失败"),
                    self->sharedController());
                return;
            }
            HNPPaySuccessVC::Params paid;
            paid.tradePrice = Money::parse(money).value_or(Money());
            paid.rate = self->params_.rate;
            if (self->params_.showOneMoneyLabel) {
                paid.moneyPay = true;
                paid.fullScreen = true;
                // An order that pays for something has an action and sets this flag; a plain
                // top-up has none and leaves it off.
                paid.dismiss = !action.empty();
            }
            auto success = std::make_shared<HNPPaySuccessVC>(paid);
            // The success page is pushed later, so the stack is held weakly and nothing is pushed
            // if it has closed by then.
            std::weak_ptr<ui::NavigationController> navigation = self->navigationController();
            self->successTimer_
                = base::RunLoop::main().schedule(kSuccessPushDelay, false, [navigation, success] {
                      if (auto stack = navigation.lock())
                          stack->pushViewController(success, true);
                  });
        });
    // A payment that did not start gets the same clean-up here as the outcome callback does for
    // one that did.
    if (!paying) {
        // No signature: nothing is paid and nothing is shown.
        if (pause)
            window->showNoDellocVcNoAnima();
        endRoute();
    }
}

void HNPNoEnoughGifeVc::inAppChargeReply(const ActionResult<walletactions::ChargeOrder>& result,
    const std::string& apple, const std::string& product)
{
    std::weak_ptr<HNPNoEnoughGifeVc> weak = sharedAs<HNPNoEnoughGifeVc>();
    if (!result.isDone()) {
        // A failed request just clears the progress display; a refusal shows the service's reason,
        // or the standard text if it gave none.
        if (result.outcome() == ActionOutcome::Failed)
            kits::ProgressHUD::dismiss();
        else
            kits::ProgressHUD::showErrorWithStatus(
                walletactions::refusalText(result.message(), kChargeRechargeFailed));
        endRoute();
        return;
    }
    auto manager = PaymentManager::sharePayment();
    // paymentOfGId receives nothing but the product, so the order it belongs to has to be stored
    // in the shared manager before the call.
    manager->parameters = {{"order_sn", result.data().orderSn}, {"money", result.data().payMoney},
        {"apple_money", apple}, {"fullScreen", "yes"}};
    manager->myView = tradeView_;
    std::weak_ptr<ui::ViewController> screen = params_.mycontroller;
    manager->paymentOfGId(product, [weak, screen](int state) {
        auto page = weak.lock();
        // Purchasing is a step on the way, so the button stays locked until a later state arrives.
        if (state == PaymentManager::kPurchasing || !page)
            return;
        page->endRoute();
        if (state == PaymentManager::kFailed) {
            kits::ProgressHUD::showErrorWithStatus(localized(kChargeTradeFailed));
        } else if (state == PaymentManager::kVerified) {
            // Success is announced on the screen that opened the sheet.
            if (auto from = screen.lock())
                Praise::hudShowExpOnly(localized("购买成功"), from->view());
        } else if (state != PaymentManager::kEnded) {
            kits::ProgressHUD::dismiss();
        }
    });
}

void HNPNoEnoughGifeVc::inAppPayOrderReply(const ActionResult<walletactions::ChargeOrder>& result,
    const std::string& action, const std::string& product)
{
    std::weak_ptr<HNPNoEnoughGifeVc> weak = sharedAs<HNPNoEnoughGifeVc>();
    if (!result.isDone()) {
        // Unlike the plain charge, a refusal here shows no reason: the progress display goes and
        // the button returns.
        kits::ProgressHUD::dismiss();
        endRoute();
        return;
    }
    auto manager = PaymentManager::sharePayment();
    // Unlike a plain charge, this order also hands over the action and whether the trade was a
    // purchase or a reward.
    manager->parameters = {{"order_sn", result.data().orderSn}, {"money", result.data().payMoney},
        {"action", action}, {"fullScreen", "no"}, {"type", params_.updataType}};
    manager->myViewController = params_.mycontroller;
    manager->myView = tradeView_;
    manager->paymentOfGId(product, [weak](int state) {
        auto page = weak.lock();
        if (state == PaymentManager::kPurchasing || !page)
            return;
        page->endRoute();
        // Ended and verified leave the progress display untouched; a state beyond those named here
        // clears it.
        if (state == PaymentManager::kFailed)
            kits::ProgressHUD::showErrorWithStatus(localized(kChargeTradeFailed));
        else if (state != PaymentManager::kEnded && state != PaymentManager::kVerified)
            kits::ProgressHUD::dismiss();
    });
}
