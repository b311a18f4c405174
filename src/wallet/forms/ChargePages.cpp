/*
 * Runs the wallet's charge pages, from choosing an amount to paying it.
 * MyChargeTableViewController fetches the currency, prices what is typed, has an order created and
 * pushes MyChargeOrderTableViewController, which pays it through Alipay.
 * RmbChargeTableViewController creates its order when it first appears, then pays from the balance
 * or through Alipay. ShortBalancePage and its two subclasses tell the member the balance is too
 * low and lead to a charge sheet or the currency charge page. Requests answer through callbacks
 * that store their result in the page, and OneTap members hold a button while its payment is under
 * way.
 */
#include "wallet/forms/ChargePages.h"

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

using walletforms::tr;

namespace {

// These helpers are local to this file and have the same bodies as those in chargekit. The pages
// below call these, so a change made in one place does not reach the other. The Alipay and balance
// rows are not registered because the pages create them directly.
void registerFormRows(ui::TableView& table)
{
    table.registerClass<MyChargeTableViewCell>("MyChargeTableViewCell");
    table.registerClass<MyChargeInputTableViewCell>("MyChargeInputTableViewCell");
    table.registerClass<MyGoodsTableViewCell>("MyGoodsTableViewCell");
    table.setBackgroundColor(walletforms::kBackground);
}

void setFormTitle(ui::ViewController& page, const std::string& title)
{
    // The title is stored as well as shown, because pages read title() again later, for instance
    // as a field of the Alipay order request.
    page.setTitle(title);
    page.navigationItem().setTitleView(QuilTools::getNavTitleView(title, 0, 200));
}

// The page's money button shows it is held (or no longer) by its tap.
void showHeld(const std::weak_ptr<ui::Button>& button, bool held)
{
    // The button is held weakly since a table can ask for its footer again and get a new button;
    // if the old one is gone there is nothing to update.
    if (auto shown = button.lock())
        walletforms::setWaiting(*shown, held);
}

// Pays through the Alipay client, the page's control held (and `button` showing it) until Alipay
// answers; the result is only logged, then the stack goes back a page. An amount that is not above
// 0.00 yuan is no order: refused with a message, nothing signed.
void payThroughAlipay(const std::shared_ptr<ui::ViewController>& page, OneTap& tap,
    web::AlipayOrderValues values, std::weak_ptr<ui::Button> button)
{
    // This comes before take(), so a refused amount returns with the tap still free and the button
    // unchanged.
    if (!wallet::WalletPayments::payable(values.amount)) {
        BrintUtil::showMsg("", tr("订单异常"));
        return;
    }
    if (!tap.take())
        return;
    showHeld(button, true);
    // The member may close the page while Alipay is open. The callback keeps only a weak reference
    // to the page and a plain reference to the tap, which is a member of that page, so the tap may
    // be touched only after the lock has succeeded. The locked pointer then also keeps the page
    // alive while it is popped.
    std::weak_ptr<ui::ViewController> weak = page;
    const bool paying
        = wallet::WalletPayments().payWithAlipay(values, [weak, &tap, button](web::AlipayOutcome outcome) {
              base::log(base::LogLevel::Info,
                  "charge paid through Alipay: " + std::to_string(static_cast<int>(outcome)));
              auto screen = weak.lock();
              if (!screen)
                  return;
              tap.release();
              showHeld(button, false);
              // Every outcome takes this path. The size check keeps the root page of the stack
              // from being popped.
              if (auto navigation = screen->navigationController())
                  if (navigation->viewControllers().size() > 1)
                      navigation->popViewController(true);
          });
    // When payWithAlipay returns false, the tap and button are given back at once instead of
    // waiting for an answer.
    if (!paying) {
        tap.release();
        showHeld(button, false);
    }
}

std::shared_ptr<ui::Label> formHeaderLabel(const ui::Rect& frame, const std::string& text, double size)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(size));
    label->setText(text);
    return label;
}

} // namespace

// The charge order page.

MyChargeOrderTableViewController::MyChargeOrderTableViewController(ui::TableViewStyle style, Params params)
    : KRTableViewController(style)
    , params_(std::move(params))
{
}

void MyChargeOrderTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    registerFormRows(*tableView());
    // The page that pushes this one sets a title for some currency types only. Without one, an
    // empty title view is installed and title() stays empty.
    if (title().empty())
        navigationItem().setTitleView(QuilTools::getNavTitleView("", 0, 200));
    else
        setFormTitle(*this, title());
}

std::string MyChargeOrderTableViewController::priceText() const
{
    // An amount that does not read shows as none rather than as 0.00.
    return params_.chargeOrder.pay_money ? walletforms::yuan(params_.chargeOrder.pay_money->text())
                                         : std::string();
}

double MyChargeOrderTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Section 1 holds the balance row, which is kept but hidden, so its row and footer shrink to
    // 0.1 point. Section 3 is the taller Alipay row, and its footer of 64 points carries the pay
    // button.
    return indexPath.section == 1 ? 0.1 : indexPath.section == 3 ? 60 : 48;
}

double MyChargeOrderTableViewController::heightForFooterInSection(ui::TableView&, long section)
{
    return section == 1 ? 0.1 : section == 3 ? 64 : 6;
}

std::shared_ptr<ui::TableViewCell> MyChargeOrderTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 3) {
        // The row is created once and kept, not dequeued, so its selected state survives table
        // reloads. It starts selected and reports taps to clickSelectBtn through the delegate.
        if (!alipayRow_) {
            alipayRow_ = std::make_shared<MyAlipayTableViewCell>();
            alipayRow_->selectButton()->setSelected(true);
            alipayRow_->alipayCellDelegate = sharedAs<MyChargeOrderTableViewController>();
        }
        return alipayRow_;
    }
    auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
    // Cells are reused, and the balance row below hides its cell. Without this reset a reused cell
    // could stay invisible in another section.
    cell->setHidden(false);
    if (indexPath.section == 0 && indexPath.row == 0) {
        cell->initWithTitle(tr("订单名称"), params_.chargeOrder.order_name, walletforms::kRowText, 80);
    } else if (indexPath.section == 0) {
        cell->initWithTitle(tr("订单总价"), priceText(), walletforms::kRowText, 80);
    } else if (indexPath.section == 1) {
        cell->initWithTitle(tr("账户余额"), tr("暂无"), walletforms::kRowText, 80);
        cell->setHidden(true);
    } else {
        cell->initWithTitle(tr("还需支付"), priceText(), walletforms::kPrice, 80);
    }
    return cell;
}

std::shared_ptr<ui::View> MyChargeOrderTableViewController::viewForFooterInSection(ui::TableView& table, long section)
{
    if (section != 3)
        return walletforms::emptyView();
    // confirmFooter hands its button back through the last argument. payButton_ is therefore set
    // only once the table has asked for this footer, which is why clickSelectBtn checks it.
    auto footer = walletforms::confirmFooter(table.bounds().width(), tr("确认支付"), [this] { clickCharge(); }, &payButton_);
    // Worded as the payment sheet that follows it in some languages.
    payButton_->accessibilityIdentifier = "charge-pay";
    return footer;
}

void MyChargeOrderTableViewController::clickSelectBtn(bool wasSelected)
{
    // The argument is the state before the tap, so the pay button takes the opposite: tapping a
    // selected row (true) makes the button inactive, and tapping it again (false) makes it active.
    if (payButton_)
        walletforms::setButtonActive(*payButton_, !wasSelected);
}

void MyChargeOrderTableViewController::clickCharge()
{
    // pay_money is empty when the order's amount could not be read. It is dereferenced below, so
    // this check has to come first; whether the amount is above zero is left to payThroughAlipay.
    if (!params_.chargeOrder.pay_money) {
        BrintUtil::showMsg("", tr("订单异常"));
        return;
    }
    // The values are matched by position: order number, name, detail, amount. Swapping two of them
    // would still compile, as they are all texts.
    payThroughAlipay(sharedController(), paying_,
        {params_.chargeOrder.order_sn, params_.chargeOrder.order_name, params_.chargeOrder.order_detail,
            params_.chargeOrder.pay_money->text()},
        payButton_);
}

void MyChargeOrderTableViewController::back()
{
    auto navigation = navigationController();
    if (navigation)
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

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

void RmbChargeTableViewController::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    // viewWillAppear runs again when the member comes back from the balance page. The flag makes
    // sure that a page creates its order only once, whether or not the request succeeded.
    if (!orderAsked_) {
        orderAsked_ = true;
        createOrder();
    }
    // Puts the choice back to Alipay at every appearance, so a balance payment chosen earlier has
    // to be chosen again. The argument is ignored.
    clickSelectBtn(false);
}

void RmbChargeTableViewController::createOrder()
{
    // The amount goes out twice, as pay_money and as integral, with a rate of 1: an integral of
    // "30" asks for an order of "30". The order has no name yet; the name used later comes from
    // the answer.
    const base::Json fields = {{"s_id", BrintUtil::getSessionIdStr()}, {"app_kind", QuilTools::getApp_kind()},
        {"s_udid", BrintUtil::getUdidStr()}, {"order_from", "1"}, {"order_way", "6"}, {"order_name", ""},
        {"pay_money", params_.integral}, {"currency_id", params_.currencyId},
        {"currency_type", params_.currencyType}, {"integral", params_.integral}, {"rate", "1"}};
    formactions::send(requestScope(), formactions::Recharge{fields, formactions::FormRule::NonZero},
        [this](const ActionResult<formactions::RechargeOrder>& result) { orderCreated(result); });
}

void RmbChargeTableViewController::orderCreated(const ActionResult<formactions::RechargeOrder>& result)
{
    // Nothing is shown to the member at this point. orderSn_ stays empty, and exchangeGift turns
    // that into a message once Alipay payment is attempted.
    if (!result.isDone()) {
        base::log(base::LogLevel::Info, "the money payment's charge order was not created");
        return;
    }
    // These four values belong together and come from one answer. The amount is read from the
    // answer itself, the others from the order inside it.
    orderName_ = result.data().order.order_name;
    orderSn_ = result.data().order.order_sn;
    orderDetail_ = result.data().order.order_detail;
    payMoney_ = result.data().payMoney;
}

void RmbChargeTableViewController::clickSelectBtn(bool)
{
    // way_ is 1 for Alipay and 2 for the balance. It is the state that counts: a row may not exist
    // yet, in which case cellForRowAtIndexPath sets its button from way_ when it is created.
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
    return indexPath.section == 0 ? walletforms::orderRowHeight(params_.list, indexPath) : 60;
}

std::shared_ptr<ui::TableViewCell> RmbChargeTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Only currency type "2" gets a price formatted as yuan here; for other types the row receives
    // an empty text.
    if (indexPath.section == 0)
        return walletforms::orderRow(table, indexPath, params_.list,
            params_.currencyType == "2" ? walletforms::yuan(params_.integral) : std::string());
    auto self = sharedAs<RmbChargeTableViewController>();
    if (indexPath.row == 0) {
        // Both payment rows are kept as members so that choosing one can clear the other's button
        // without asking the table for it. The selection is set again on each request because way_
        // may have changed since.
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
    // The balance is short only when the price is strictly higher: 12.50 against 10.00 greys the
    // row, 10.00 against 10.00 does not. A grey row also stops taking touches, so it cannot be
    // chosen as the way to pay.
    const bool short_
        = walletforms::moneyValue(params_.integral) > walletforms::moneyValue(params_.userPoint);
    rmbRow_->setBackgroundColor(short_ ? ui::Color::rgb(225, 226, 229) : ui::Color::rgb(255, 255, 255));
    rmbRow_->contentView()->setBackgroundColor(
        short_ ? ui::Color::rgb(225, 226, 229) : ui::Color::rgb(255, 255, 255));
    rmbRow_->setUserInteractionEnabled(!short_);
    auto image = gfx::Image::named(short_ ? MyRmbTableViewCell::kGreyIcon : MyRmbTableViewCell::kActiveIcon);
    rmbRow_->rmbImage()->setImage(image ? *image : gfx::Image());
}

std::shared_ptr<ui::View> RmbChargeTableViewController::viewForHeaderInSection(ui::TableView& table, long section)
{
    if (section != 0)
        return walletforms::emptyView();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, table.bounds().width(), 32});
    walletforms::addBalanceLine(*header, 0, tr("当前账户余额:"), 100, walletforms::yuan(params_.userPoint),
        walletforms::screenWidth() - 20, 32);
    // The header shows the same balance the row is judged by, so the row is brought up to date
    // with it. Before the row exists this does nothing.
    updateMoneyRow();
    return header;
}

std::shared_ptr<ui::View> RmbChargeTableViewController::viewForFooterInSection(ui::TableView& table, long section)
{
    if (section != 1)
        return walletforms::emptyView();
    return walletforms::confirmFooter(
        table.bounds().width(), walletforms::diyOr(params_.diySureText, tr("马上支付")),
        [this] { exchangeGift(); }, &payButton_);
}

void RmbChargeTableViewController::exchangeGift()
{
    if (way_ == 2) {
        // Paying from the balance happens on a page of its own, which gets this page's parameters,
        // with the balance passed as sum. orderName_ is the exception: it comes from the order
        // created at first appearance and is still empty if that has not been answered.
        BalanceChargeViewController::Params pageParams;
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
    // Taken after the checks, so an early return never leaves the button held. alipayOrderAnswered
    // gives it back.
    if (!paying_.take())
        return;
    showHeld(payButton_, true);
    // Alipay payment sends a second order request, built on the name and amount the first one
    // returned. The order that is finally paid is the one in this second answer, not the one in
    // orderSn_.
    const base::Json fields = {{"order_from", 1}, {"order_way", 6}, {"order_name", orderName_},
        {"pay_money", payMoney_}, {"currency_id", params_.currencyId},
        {"currency_type", params_.currencyType}, {"integral", params_.integral}, {"rate", 1},
        {"title", title()}, {"info", params_.info}, {"details_url", params_.detailsUrl},
        {"param", params_.param}, {"callback_url", params_.callbackUrl}};
    formactions::send(requestScope(), formactions::Recharge{fields},
        [this](const ActionResult<formactions::RechargeOrder>& result) { alipayOrderAnswered(result); });
}

void RmbChargeTableViewController::alipayOrderAnswered(const ActionResult<formactions::RechargeOrder>& result)
{
    // Alipay holds the tap again until it answers.
    paying_.release();
    // The release has to come before payThroughAlipay, which takes the same tap itself and would
    // return without paying if it were still held.
    showHeld(payButton_, false);
    // A failed request ends silently here, while a refused one shows its message or the fallback
    // text. Past both checks the answer carries an order that can be read.
    if (result.outcome() == ActionOutcome::Failed)
        return;
    if (result.outcome() == ActionOutcome::Refused) {
        BrintUtil::showMsg(walletactions::refusalText(result.message(), "充值失败,请重试..."), "");
        return;
    }
    const formactions::RechargeOrder& order = result.data();
    payThroughAlipay(sharedController(), paying_,
        {order.order.order_sn, order.order.order_name, order.detial, order.payMoney}, payButton_);
}

void RmbChargeTableViewController::clickAliCharge()
{
    // Pays the order made at first appearance directly, with no second request, and uses the goods
    // name from the parameters in place of the order's name.
    if (orderSn_.empty()) {
        BrintUtil::showMsg("", tr("订单异常"));
        return;
    }
    payThroughAlipay(
        sharedController(), paying_, {orderSn_, params_.goodsName, orderDetail_, payMoney_}, payButton_);
}

void RmbChargeTableViewController::back()
{
    // Dismisses the whole navigation stack instead of popping one page. Without a navigation
    // controller nothing happens.
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

// The currency charge page.

MyChargeTableViewController::MyChargeTableViewController(ui::TableViewStyle style, Params params)
    : KRTableViewController(style)
    , params_(std::move(params))
{
}

void MyChargeTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    registerFormRows(*tableView());
    setFormTitle(*this, title());
    // The page owns its navigation item, which owns this button and its handler. A strong
    // reference in the handler would close that circle and keep the page alive after it is left.
    std::weak_ptr<MyChargeTableViewController> weak = sharedAs<MyChargeTableViewController>();
    auto image = gfx::Image::named(wire("3.0-返回.png"));
    auto item = std::make_shared<ui::BarButtonItem>(image ? *image : gfx::Image(), [weak](ui::BarButtonItem&) {
        if (auto page = weak.lock())
            page->back();
    });
    navigationItem().setLeftBarButtonItem(item);
    // Shown as the price until an amount has been typed.
    priceText_ = walletforms::yuan("0");
    getCurrencyId();
    if (walletforms::integerValue(params_.rate) < 1)
        getCurrencyId();
}

void MyChargeTableViewController::viewDidAppear(bool animated)
{
    KRTableViewController::viewDidAppear(animated);
    // The rows come with the table's first layout, which may follow the appearance.
    tableView()->layoutIfNeeded();
    // inputField_ is set when the table builds the input row, so the layout above must run first
    // for the keyboard to open at once.
    if (inputField_)
        inputField_->becomeFirstResponder();
}

void MyChargeTableViewController::viewWillDisappear(bool animated)
{
    KRTableViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

std::shared_ptr<MyChargeTableViewCell> MyChargeTableViewController::valueRow(long section)
{
    // The result is null when the table returns no cell for that row or one of another class, so
    // callers check it. A skipped update is not lost: cellForRowAtIndexPath fills the row from the
    // stored currency and price.
    return std::dynamic_pointer_cast<MyChargeTableViewCell>(tableView()->cellForRowAtIndexPath({section, 0}));
}

void MyChargeTableViewController::getCurrencyId()
{
    formactions::send(requestScope(),
        formactions::FetchCurrency{params_.currencyId, formactions::FormRule::HasRet},
        [this](const ActionResult<QMCurrency>& result) { currencyAnswered(result); });
}

void MyChargeTableViewController::currencyAnswered(const ActionResult<QMCurrency>& result)
{
    if (result.outcome() == ActionOutcome::Failed)
        return;
    if (result.outcome() == ActionOutcome::Refused) {
        BrintUtil::showMsg(walletactions::refusalText(result.message(), "充值失败,请重试..."), "");
        return;
    }
    // Stored before anything else, because valueChange and the rows read currency_. A rate of "10"
    // is shown as "1:10", while the input cell gets it as a whole number.
    currency_ = result.data();
    if (auto row = valueRow(0))
        row->valueLabel->setText("1:" + currency_->rate);
    if (auto cell = std::dynamic_pointer_cast<MyChargeInputTableViewCell>(tableView()->cellForRowAtIndexPath({0, 1})))
        cell->rate = walletforms::integerValue(currency_->rate);
    if (inputField_) {
        inputField_->setPlaceholder(tr("请输入充值数量"));
        inputField_->keyboardType = ui::KeyboardType::DecimalPad;
        // What was typed before the rate was known is priced now.
        if (!inputField_->text().empty())
            valueChange(inputField_->text());
    }
}

std::shared_ptr<ui::TableViewCell> MyChargeTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 1) {
        auto cell = walletforms::dequeue<MyChargeInputTableViewCell>(table, "MyChargeInputTableViewCell", indexPath);
        // Until the currency has been fetched the field has no placeholder; currencyAnswered adds
        // it together with the decimal keyboard. Rows built after that get both here.
        cell->initWithTitle(localizedFilled("%@充值", {params_.currencyName}),
            currency_ ? tr("请输入充值数量") : "", walletforms::kRowText, true,
            walletforms::nameTitleWidth(params_.currencyName));
        cell->myChargeDelegate = sharedAs<MyChargeTableViewController>();
        if (currency_) {
            cell->rate = walletforms::integerValue(currency_->rate);
            cell->inputField->keyboardType = ui::KeyboardType::DecimalPad;
        }
        // Kept so that the page can focus the field and reprice its text without looking up the
        // cell.
        inputField_ = cell->inputField;
        return cell;
    }
    auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
    if (indexPath.section == 0)
        cell->initWithTitle(tr("当前汇率"), currency_ ? "1:" + currency_->rate : "", walletforms::kRowText, 80);
    else
        cell->initWithTitle(tr("所需支付"), priceText_, walletforms::kPrice, 80);
    return cell;
}

std::shared_ptr<ui::View> MyChargeTableViewController::viewForFooterInSection(ui::TableView& table, long section)
{
    if (section != 1)
        return walletforms::emptyView();
    auto footer = walletforms::confirmFooter(table.bounds().width(), tr("马上充值"), [this] { clickCharge2(); }, &chargeButton_);
    // The button starts inactive, as there is no valid amount yet; valueChange switches it with
    // each edit.
    walletforms::setButtonActive(*chargeButton_, false);
    return footer;
}

void MyChargeTableViewController::valueChange(const std::string& text)
{
    // Without a currency the price is worked out with an empty type and a rate of 0.
    // currencyAnswered calls this method again with the typed text once the real rate is there.
    const walletforms::ChargePrice price = walletforms::chargePrice(
        text, currency_ ? currency_->currency_type : "", currency_ ? walletforms::integerValue(currency_->rate) : 0);
    priceText_ = price.text;
    if (auto row = valueRow(1))
        row->valueLabel->setText(priceText_);
    if (chargeButton_)
        walletforms::setButtonActive(*chargeButton_, price.valid);
    // Only a valid price replaces amount_. After an invalid edit it still holds the last valid
    // one, so amount_ being set does not mean that the text now in the field is valid.
    if (price.valid)
        amount_ = price;
}

void MyChargeTableViewController::clickCharge2()
{
    // take() stands last on purpose: if the amount or the currency is missing, the condition ends
    // before the tap is taken and nothing has to be released.
    if (!amount_ || !currency_ || !ordering_.take())
        return;
    showHeld(chargeButton_, true);
    // pay_money and integral both come from the same ChargePrice, so they match each other. The
    // type and rate are those of the fetched currency, not the rate the page was opened with.
    const base::Json fields = {{"pay_money", amount_->payMoney.text()}, {"currency_id", currency_->currency_id},
        {"currency_type", currency_->currency_type}, {"integral", amount_->integral}, {"rate", currency_->rate}};
    formactions::send(requestScope(), formactions::Recharge{fields, formactions::FormRule::HasRet},
        [this](const ActionResult<formactions::RechargeOrder>& result) { orderAnswered(result); });
}

void MyChargeTableViewController::orderAnswered(const ActionResult<formactions::RechargeOrder>& result)
{
    // Released before the outcome is looked at, so the member can try again after a failure or
    // refusal.
    ordering_.release();
    showHeld(chargeButton_, false);
    if (result.outcome() == ActionOutcome::Failed || !currency_)
        return;
    if (result.outcome() == ActionOutcome::Refused) {
        BrintUtil::showMsg(walletactions::refusalText(result.message(), "充值失败,请重试..."), "");
        return;
    }
    order_ = result.data().order;
    auto page = std::make_shared<MyChargeOrderTableViewController>(
        ui::TableViewStyle::Grouped, MyChargeOrderTableViewController::Params{*order_, *currency_});
    const std::string type = currency_->currency_type;
    // The title must be set before the push, since the order page reads it in viewDidLoad. Types
    // other than "1" and "2" leave it empty, and that page then shows an empty title view.
    if (type == "1" || type == "2")
        page->setTitle(tr("充值支付"));
    page->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

void MyChargeTableViewController::back()
{
    view()->endEditing(true);
    auto navigation = navigationController();
    // Pops one page only if there is a page beneath and flag is not set. With flag set, or as the
    // root page, the whole stack is dismissed; with no navigation controller the page dismisses
    // itself.
    if (navigation && !params_.flag && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
    else if (navigation)
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}

// The balance-short pages.

ShortBalancePage::ShortBalancePage(Balance balance)
    : balance_(std::move(balance))
{
}

void ShortBalancePage::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    registerFormRows(*tableView());
    // pageTitle, sureTitle and cancelTitle come from the subclass, so the shared code here builds
    // both kinds of page.
    setFormTitle(*this, pageTitle());
}

void ShortBalancePage::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    // The opener's balance holds until the member charges: back from the charge pages, the page
    // shows the account's balance as it is now.
    if (appeared_)
        refreshBalance();
    appeared_ = true;
}

void ShortBalancePage::refreshBalance()
{
    // The balance's own currency id goes first, and the id in the account information stands in
    // when it is empty.
    const accountactions::FetchAccountInfo fetch{
        balance_.currencyId.empty() ? balance_.accountInfo.currency_id : balance_.currencyId,
        balance_.accountInfo.currency_type};
    formactions::send(requestScope(), formactions::FetchBalance{fetch},
        [this](const ActionResult<std::optional<Money>>& result) {
            // A failed or refused answer leaves the balance shown.
            if (!result.isDone() || !result.data())
                return;
            // Only the sum is replaced. The reload makes the table ask for its header again, and
            // addBalance then writes the new figure there.
            balance_.accountInfo.sum = *result.data();
            tableView()->reloadData();
        });
}

void ShortBalancePage::addBalance(ui::View& header, double y) const
{
    walletforms::addBalanceLine(
        header, y, tr("当前总数:"), 60, balance_.accountInfo.sum.shortText() + name(), 150, 25);
}

std::shared_ptr<ui::View> ShortBalancePage::viewForFooterInSection(ui::TableView& table, long)
{
    const double width = table.bounds().width();
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 126});
    // Only the button of this footer is wanted. charge_ keeps it alive after the temporary footer
    // is dropped, and it is taken out of that view before being added to the taller one.
    walletforms::confirmFooter(width, sureTitle(), [this] { charge(); }, &charge_);
    charge_->removeFromSuperview();
    footer->addSubview(charge_);
    giveUp_ = ui::Button::make();
    giveUp_->setBackgroundColor(walletforms::kGrey);
    giveUp_->setTitle(cancelTitle());
    giveUp_->setTitleColor(ui::Color::rgb(255, 255, 255));
    giveUp_->setCornerRadius(5);
    giveUp_->setClipsToBounds(true);
    giveUp_->addTarget(ui::TouchUpInside, [this](ui::Control&) { back(); });
    footer->addSubview(giveUp_);
    const bool payOpen = appsetting::sd_isOpenPay();
    charge_->setHidden(!payOpen);
    // With payment switched off the charge button is hidden and the cancel button moves up from 78
    // to 16. In the lower place it ends at 78 + 48 = 126, exactly the footer's height.
    giveUp_->setFrame({12, payOpen ? 78.0 : 16.0, width - 24, 48});
    return footer;
}

void ShortBalancePage::charge()
{
    // The currency is fetched on each press, because its type decides which charge page opens and
    // its name and rate are handed on.
    formactions::send(requestScope(), formactions::FetchCurrency{balance_.currencyId},
        [this](const ActionResult<QMCurrency>& result) { currencyAnswered(result); });
}

void ShortBalancePage::currencyAnswered(const ActionResult<QMCurrency>& result)
{
    if (result.outcome() == ActionOutcome::Failed)
        return;
    if (result.outcome() == ActionOutcome::Refused) {
        BrintUtil::showMsg("", walletactions::refusalText(result.message(), "充值失败,请重试..."));
        return;
    }
    const QMCurrency currency = result.data();
    auto navigation = navigationController();
    if (!navigation)
        return;
    // sheetCharges is the point where subclasses differ: NewNoEnoughTabelViewController sends
    // currency type 1 to the sheet. Everything else goes on to the currency charge page below.
    if (sheetCharges(currency)) {
        ChargeSheetParams sheetParams;
        sheetParams.yesBtnTitle = textKey("充值并打赏");
        sheetParams.order_alipay_from = "3";
        sheetParams.pay_order_alipay_from = "8";
        sheetParams.haveGift = walletforms::wholeYuan(balance_.accountInfo.sum);
        sheetParams.currency_id = balance_.currencyId;
        sheetParams.currency_type = currency.currency_type;
        // The sheet gets the community's gift rate, whereas the charge page below gets the rate of
        // the fetched currency.
        sheetParams.rate = CommunityCurrency::getGiftRate();
        sheetParams.fullScreen = true;
        auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
        sheet->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(sheet, true);
        return;
    }
    // Only these three parameters are set, the rest keep their defaults. The title follows before
    // the push because the page's viewDidLoad reads it.
    auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeTableViewController::Params{.currencyId = balance_.currencyId,
            .currencyName = currency.currency_name,
            .rate = currency.rate});
    page->setTitle(localizedFilled("充值%@", {name()}));
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}

void ShortBalancePage::back()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

MyNoEnoughTableViewController::MyNoEnoughTableViewController(Balance balance, std::string goodsName)
    : ShortBalancePage(std::move(balance))
    , goodsName_(std::move(goodsName))
{
}

std::string MyNoEnoughTableViewController::pageTitle() const
{
    return name() + tr("换礼");
}

std::string MyNoEnoughTableViewController::sureTitle() const
{
    return localizedFilled("充值%@", {name()});
}

std::string MyNoEnoughTableViewController::cancelTitle() const
{
    return tr("暂不兑换");
}

std::shared_ptr<ui::TableViewCell> MyNoEnoughTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
    if (indexPath.row == 0)
        cell->initWithTitle(tr("兑换奖品"), goodsName_, walletforms::kRowText, 80);
    else
        cell->initWithTitle(tr("所需") + name(), balance().integral, walletforms::kRowText,
            walletforms::nameTitleWidth(name()));
    return cell;
}

std::shared_ptr<ui::View> MyNoEnoughTableViewController::viewForHeaderInSection(ui::TableView& table, long)
{
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, table.bounds().width(), 64});
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{75, 36, 24, 24});
    if (auto image = gfx::Image::named(wire("错误提示@2x.png")))
        icon->setImage(*image);
    header->addSubview(icon);
    // The label starts at 75 + 24 + 8 = 107, just right of the icon. On a table 320 wide its text
    // may grow to 320 - 12 - 107 = 201 points, and the frame is never made narrower than 140.
    auto sorry = formHeaderLabel({75 + 24 + 8, 36, 140, 24}, tr("抱歉 , 您") + name() + tr("不足"), 14);
    sorry->setTextColor(walletforms::kPrice);
    // Wider than the Chinese design's 140 points for a longer translation, up to the page's margin.
    LabelSize::fitOneLine(*sorry, table.bounds().width() - 12 - sorry->frame().minX(), 0.7);
    sorry->setFrame({sorry->frame().minX(), sorry->frame().minY(), std::max(140.0, sorry->frame().width()),
        sorry->frame().height()});
    header->addSubview(sorry);
    header->addSubview(formHeaderLabel({60, 36 + 24 + 16, 230, 32}, tr("您可进行") + name() + tr("充值 , 而后支付"), 12));
    addBalance(*header, 36 + 24 + 16 + 32);
    return header;
}

NewNoEnoughTabelViewController::NewNoEnoughTabelViewController(Balance balance, Order order)
    : ShortBalancePage(std::move(balance))
    , order_(std::move(order))
{
}

std::string NewNoEnoughTabelViewController::pageTitle() const
{
    // The order can bring its own wording for the title, both buttons and the row labels; the
    // standard texts are passed along as the fallback.
    return walletforms::diyOr(order_.diyTitle, name() + tr("换礼"));
}

std::string NewNoEnoughTabelViewController::sureTitle() const
{
    return walletforms::diyOr(order_.diySureText, localizedFilled("充值%@", {name()}));
}

std::string NewNoEnoughTabelViewController::cancelTitle() const
{
    return walletforms::diyOr(order_.diyCancelText, tr("暂不兑换"));
}

bool NewNoEnoughTabelViewController::sheetCharges(const QMCurrency& currency) const
{
    // The type is compared as a number, so "1" opens the sheet and "2" the charge page.
    return walletforms::integerValue(currency.currency_type) == 1;
}

double NewNoEnoughTabelViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Row 0 lists all goods in a single cell and grows by 48 points for each: three goods make
    // 144. An empty list gives it no height.
    if (indexPath.row == 0)
        return 48.0 * static_cast<double>(walletforms::goodsOf(order_.list).size());
    return 48;
}

std::shared_ptr<ui::TableViewCell> NewNoEnoughTabelViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        auto cell = walletforms::dequeue<MyGoodsTableViewCell>(table, "MyGoodsTableViewCell", indexPath);
        cell->initWithTitle(walletforms::diyOr(order_.diyName, tr("兑换奖品")), order_.list);
        return cell;
    }
    auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
    const std::string title = walletforms::diyOr(order_.diyMoney, tr("所需") + name());
    cell->initWithTitle(
        title, balance().integral + name(), walletforms::kPrice, walletforms::textTitleWidth(title));
    return cell;
}

std::shared_ptr<ui::View> NewNoEnoughTabelViewController::viewForHeaderInSection(ui::TableView& table, long)
{
    const double width = walletforms::screenWidth();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, table.bounds().width(), 64});
    // The icon and the line side by side, centred together: a longer translation pushes the icon left
    // instead of running under it.
    constexpr double kIcon = 24;
    constexpr double kGap = 4;
    auto sorry = formHeaderLabel({0, 36 - 12, 0, 24}, tr("抱歉，您") + name() + tr("不足"), 14);
    sorry->setTextColor(walletforms::kPrice);
    sorry->adjustsFontSizeToFitWidth = true;
    sorry->minimumScaleFactor = 0.7;
    // On a screen 320 wide, room is 320 - 24 - 24 - 4 = 268. A text 161 wide puts the icon at
    // round((320 - 28 - 161) / 2) = 66 and the text at 94. A text at the full 268 puts the icon at
    // 12, the margin, and a longer one is shrunk to fit, down to 0.7 of its size.
    const double room = width - 2 * 12 - kIcon - kGap;
    const double textWidth = std::min(std::ceil(sorry->sizeThatFits({0, 0}).width), room);
    const double left = std::round((width - kIcon - kGap - textWidth) / 2);
    sorry->setFrame({left + kIcon + kGap, 36 - 12, textWidth, 24});
    header->addSubview(sorry);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{left, sorry->frame().minY(), kIcon, kIcon});
    if (auto image = gfx::Image::named(wire("错误提示@2x.png")))
        icon->setImage(*image);
    header->addSubview(icon);
    // prizeJump changes only the wording: the member is told either that an order will be paid or
    // that a prize will be exchanged after charging.
    const std::string then = order_.prizeJump ? tr("充值 , 而后支付订单") : tr("充值 , 而后兑换奖品");
    // Two lines across the screen: a translation longer than the Chinese line still shows whole.
    auto second = formHeaderLabel(
        {12, sorry->frame().maxY() + 16, width - 24, 32}, tr("您可进行") + name() + then, 12);
    second->setTextAlignment(gfx::TextAlignment::Center);
    second->setNumberOfLines(2);
    header->addSubview(second);
    // Placed from the end of the line above, so it moves along if that frame changes: 24 + 24 + 16
    // + 32 puts it at 96.
    addBalance(*header, second->frame().maxY());
    return header;
}
