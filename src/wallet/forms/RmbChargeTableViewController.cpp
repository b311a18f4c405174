/*
 * Builds the page where an order is paid either through Alipay or from the money balance, with the
 * order's rows above and the two ways to pay below. The first appearance asks the service for a
 * charge order, and its reply fills the order fields that the Alipay path needs later. Both rows
 * and the confirm button work from way_, where 1 means Alipay and 2 the balance. Confirming with 2
 * hands the order to the password page, while 1 requests a fresh charge order and pays that one
 * through Alipay. paying_ is shared by the request and the Alipay step, so only one of them runs
 * at a time.
 */
#include "wallet/forms/ChargePages.h"

#include "wallet/forms/ChargeKit.h"

#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "wallet/accounts/AccountActions.h"
#include "wallet/forms/PasswordPages.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/WalletActions.h"
#include "wallet/payment/WalletPayments.h"

#include "core/app/AppSettingDocument.h"
#include "core/app/CommunityCurrency.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Log.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <algorithm>
#include <cmath>

using namespace chargekit;
using walletforms::tr;

// The money payment page.

RmbChargeTableViewController::RmbChargeTableViewController(Params params)
    : params_(std::move(params))
{
}

void RmbChargeTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    registerFormRows(*tableView());
    setFormTitle(*this, walletforms::diyOr(params_.diyTitle, tr("人民币支付")));
}

// Coming back from a pushed page runs this again: orderAsked_ keeps a second charge order from
// being made, while the choice returns to Alipay each time. The flag is set before the request
// goes out, so a failed request is not repeated on the next appearance.
void RmbChargeTableViewController::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    if (!orderAsked_) {
        orderAsked_ = true;
        createOrder();
    }
    clickSelectBtn(false);
}

void RmbChargeTableViewController::createOrder()
{
    const base::Json fields = {{"s_id", BrintUtil::getSessionIdStr()}, {"app_kind", QuilTools::getApp_kind()},
        {"s_udid", BrintUtil::getUdidStr()}, {"order_from", "1"}, {"order_way", "6"}, {"order_name", ""},
        {"pay_money", params_.integral}, {"currency_id", params_.currencyId},
        {"currency_type", params_.currencyType}, {"integral", params_.integral}, {"rate", "1"}};
    // NonZero is asked for here but not in exchangeGift(), which sends its Recharge with the
    // default rule.
    formactions::send(requestScope(), formactions::Recharge{fields, formactions::FormRule::NonZero},
        [this](const ActionResult<formactions::RechargeOrder>& result) { orderCreated(result); });
}

// A failure is only logged, since the member has not tapped anything yet. orderSn_ then stays
// empty, and exchangeGift() and clickAliCharge() turn that into a message when Alipay is tried.
void RmbChargeTableViewController::orderCreated(const ActionResult<formactions::RechargeOrder>& result)
{
    if (!result.isDone()) {
        base::log(base::LogLevel::Info, "the money payment's charge order was not created");
        return;
    }
    orderName_ = result.data().order.order_name;
    orderSn_ = result.data().order.order_sn;
    orderDetail_ = result.data().order.order_detail;
    payMoney_ = result.data().payMoney;
}

void RmbChargeTableViewController::clickSelectBtn(bool)
{
    // Stored before the rows are touched, because on the first appearance the table may not have
    // built them. cellForRowAtIndexPath() then takes the selected state from way_.
    way_ = 1;
    if (alipayRow_)
        alipayRow_->selectButton()->setSelected(true);
    if (rmbRow_)
        rmbRow_->selectButton()->setSelected(false);
}

void RmbChargeTableViewController::clickSelectRmbBtn(bool)
{
    way_ = 2;
    if (rmbRow_)
        rmbRow_->selectButton()->setSelected(true);
    if (alipayRow_)
        alipayRow_->selectButton()->setSelected(false);
}

double RmbChargeTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Section 0 sizes its rows from the order's list; the two payment rows are 60 points each.
    return indexPath.section == 0 ? walletforms::orderRowHeight(params_.list, indexPath) : 60;
}

std::shared_ptr<ui::TableViewCell> RmbChargeTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return walletforms::orderRow(table, indexPath, params_.list,
            params_.currencyType == "2" ? walletforms::yuan(params_.integral) : std::string());
    auto self = sharedAs<RmbChargeTableViewController>();
    if (indexPath.row == 0) {
        // Both payment rows are built once and kept in members instead of being taken from the
        // table's reuse pool, because the click handlers and updateMoneyRow() reach them directly.
        // A reused cell would leave those pointers on the wrong row.
        if (!rmbRow_) {
            rmbRow_ = std::make_shared<MyRmbTableViewCell>();
            rmbRow_->rmbCellDelegate = self;
        }
        rmbRow_->selectButton()->setSelected(way_ == 2);
        updateMoneyRow();
        return rmbRow_;
    }
    if (!alipayRow_) {
        alipayRow_ = std::make_shared<MyAlipayTableViewCell>();
        alipayRow_->alipayCellDelegate = self;
    }
    alipayRow_->selectButton()->setSelected(way_ == 1);
    return alipayRow_;
}

void RmbChargeTableViewController::updateMoneyRow()
{
    if (!rmbRow_)
        return;
    // The comparison is strict, so a balance that equals the price is enough: a price of 50
    // against 50 leaves the row open, against 49 it turns grey and stops taking touches. The
    // trailing underscore is there because short is a keyword.
    const bool short_
        = walletforms::moneyValue(params_.integral) > walletforms::moneyValue(params_.userPoint);
    rmbRow_->setBackgroundColor(short_ ? ui::Color::rgb(225, 226, 229) : ui::Color::rgb(255, 255, 255));
    rmbRow_->contentView()->setBackgroundColor(
        short_ ? ui::Color::rgb(225, 226, 229) : ui::Color::rgb(255, 255, 255));
    rmbRow_->setUserInteractionEnabled(!short_);
    // An icon that cannot be found gives an empty image, so the row never shows the icon of its
    // previous state.
    auto image = gfx::Image::named(short_ ? MyRmbTableViewCell::kGreyIcon : MyRmbTableViewCell::kActiveIcon);
    rmbRow_->rmbImage()->setImage(image ? *image : gfx::Image());
}

std::shared_ptr<ui::View> RmbChargeTableViewController::viewForHeaderInSection(
    ui::TableView& table, long section)
{
    if (section != 0)
        return walletforms::emptyView();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, table.bounds().width(), 32});
    walletforms::addBalanceLine(*header, 0, tr("当前账户余额:"), 100, walletforms::yuan(params_.userPoint),
        walletforms::screenWidth() - 20, 32);
    // The header shows the same balance that decides whether the money row is open, so the row is
    // brought up to date along with it.
    updateMoneyRow();
    return header;
}

std::shared_ptr<ui::View> RmbChargeTableViewController::viewForFooterInSection(
    ui::TableView& table, long section)
{
    if (section != 1)
        return walletforms::emptyView();
    return walletforms::confirmFooter(
        table.bounds().width(), walletforms::diyOr(params_.diySureText, tr("马上支付")),
        [this] { exchangeGift(); }, &payButton_);
}

// The balance path returns before the order number is checked, so it works even when the charge
// order was not created; the order name it passes on is then empty.
void RmbChargeTableViewController::exchangeGift()
{
    if (way_ == 2) {
        BalanceChargeViewController::Params pageParams;
        // The next page's sum is the member's balance, not the price; the price travels in
        // integral.
        pageParams.sum = params_.userPoint;
        pageParams.integral = params_.integral;
        pageParams.list = params_.list;
        pageParams.money = params_.money;
        pageParams.currencyId = params_.currencyId;
        pageParams.currencyType = params_.currencyType;
        pageParams.uid = params_.uid;
        pageParams.appKind = params_.appKind;
        pageParams.appId = params_.appId;
        pageParams.token = params_.token;
        pageParams.param = params_.param;
        pageParams.info = params_.info;
        pageParams.callbackUrl = params_.callbackUrl;
        pageParams.orderName = orderName_;
        pageParams.detailsUrl = params_.detailsUrl;
        auto page = std::make_shared<BalanceChargeViewController>(std::move(pageParams));
        if (auto navigation = navigationController())
            navigation->pushViewController(page, true);
        return;
    }
    if (way_ != 1)
        return;
    // The charge order is made when the page first shows; without it there is nothing to pay.
    if (orderSn_.empty()) {
        BrintUtil::showMsg("", tr("订单异常"));
        return;
    }
    // A tap made while an earlier request or payment still holds paying_ is dropped here. The hold
    // comes after the order number check, so that early return has nothing to release.
    if (!paying_.take())
        return;
    showHeld(payButton_, true);
    // This second order carries what the first request lacked: the name and amount from the first
    // reply, the page title, and the callback and detail addresses.
    const base::Json fields = {{"order_from", 1}, {"order_way", 6}, {"order_name", orderName_},
        {"pay_money", payMoney_}, {"currency_id", params_.currencyId},
        {"currency_type", params_.currencyType}, {"integral", params_.integral}, {"rate", 1},
        {"title", title()}, {"info", params_.info}, {"details_url", params_.detailsUrl},
        {"param", params_.param}, {"callback_url", params_.callbackUrl}};
    formactions::send(requestScope(), formactions::Recharge{fields},
        [this](const ActionResult<formactions::RechargeOrder>& result) { alipayOrderAnswered(result); });
}

// Release comes before the outcome is looked at, so every way out leaves the button usable. A
// failed request ends silently here, while a refusal shows the service's text or the fallback.
void RmbChargeTableViewController::alipayOrderAnswered(const ActionResult<formactions::RechargeOrder>& result)
{
    // Alipay holds the tap again until it answers.
    paying_.release();
    showHeld(payButton_, false);
    if (result.outcome() == ActionOutcome::Failed)
        return;
    if (result.outcome() == ActionOutcome::Refused) {
        BrintUtil::showMsg(walletactions::refusalText(result.message(), "充值失败,请重试..."), "");
        return;
    }
    const formactions::RechargeOrder& order = result.data();
    // Number, name, detail and amount are all taken from this reply, not from the members that
    // orderCreated() filled, so Alipay gets the values of a single order.
    payThroughAlipay(sharedController(), paying_,
        {order.order.order_sn, order.order.order_name, order.detial, order.payMoney}, payButton_);
}

// Pays the order made on first appearance without asking for another, and names it after the goods
// instead of the order.
void RmbChargeTableViewController::clickAliCharge()
{
    if (orderSn_.empty()) {
        BrintUtil::showMsg("", tr("订单异常"));
        return;
    }
    payThroughAlipay(
        sharedController(), paying_, {orderSn_, params_.goodsName, orderDetail_, payMoney_}, payButton_);
}

void RmbChargeTableViewController::back()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}
