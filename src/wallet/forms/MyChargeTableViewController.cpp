/*
 * Turns a typed amount into a recharge order for one currency and opens the order page to pay it.
 * Loading the page requests the currency, and its answer is kept in currency_, which supplies the
 * rate and type for pricing. Typed text goes through valueChange, which refreshes the price row,
 * the confirm button and amount_. The confirm button sends amount_ and currency_ as an order, and
 * a successful answer pushes MyChargeOrderTableViewController. Rows may be built before or after
 * the currency arrives, so both cellForRowAtIndexPath and currencyAnswered fill in the rate.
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
    // The bar button belongs to the page's own navigation item, so a strong reference in its
    // handler would keep the page alive in a cycle.
    std::weak_ptr<MyChargeTableViewController> weak = sharedAs<MyChargeTableViewController>();
    // If the image can't be loaded, an empty one stands in, so the back handler is still
    // installed.
    auto image = gfx::Image::named(wire("3.0-返回.png"));
    auto item
        = std::make_shared<ui::BarButtonItem>(image ? *image : gfx::Image(), [weak](ui::BarButtonItem&) {
              if (auto page = weak.lock())
                  page->back();
          });
    navigationItem().setLeftBarButtonItem(item);
    // Set before the rows are built, so the price row starts at a zero amount instead of blank.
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
    // inputField_ is assigned while the input row is built, so it stays null if layout has not
    // produced that row.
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
    // Section 0 gives the rate row and section 1 the price row. The result is null when the table
    // has no cell there or the cell is of another class, so callers must check it; the text then
    // comes from currency_ or priceText_ when the row is next built.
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
    // A failed request ends without a message, while a refusal shows the server's reason or the
    // default text. Neither touches currency_, so a currency fetched earlier stays in use.
    if (result.outcome() == ActionOutcome::Failed)
        return;
    if (result.outcome() == ActionOutcome::Refused) {
        BrintUtil::showMsg(walletactions::refusalText(result.message(), "充值失败,请重试..."), "");
        return;
    }
    // Stored before anything below runs, because valueChange reads the rate and type from
    // currency_. A rate of "10" shows as "1:10" in the first row and reaches the input cell as the
    // integer 10.
    currency_ = result.data();
    if (auto row = valueRow(0))
        row->valueLabel->setText("1:" + currency_->rate);
    if (auto cell
        = std::dynamic_pointer_cast<MyChargeInputTableViewCell>(tableView()->cellForRowAtIndexPath({0, 1})))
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
        auto cell = walletforms::dequeue<MyChargeInputTableViewCell>(
            table, "MyChargeInputTableViewCell", indexPath);
        // Until the currency is known the placeholder stays blank; currencyAnswered puts in the
        // prompt and the decimal keyboard if the row already exists.
        cell->initWithTitle(localizedFilled("%@充值", {params_.currencyName}),
            currency_ ? tr("请输入充值数量") : "", walletforms::kRowText, true,
            walletforms::nameTitleWidth(params_.currencyName));
        cell->myChargeDelegate = sharedAs<MyChargeTableViewController>();
        if (currency_) {
            cell->rate = walletforms::integerValue(currency_->rate);
            cell->inputField->keyboardType = ui::KeyboardType::DecimalPad;
        }
        // Points at the field of the latest input row built, which viewDidAppear focuses and
        // currencyAnswered updates.
        inputField_ = cell->inputField;
        return cell;
    }
    auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
    if (indexPath.section == 0)
        cell->initWithTitle(
            tr("当前汇率"), currency_ ? "1:" + currency_->rate : "", walletforms::kRowText, 80);
    else
        cell->initWithTitle(tr("所需支付"), priceText_, walletforms::kPrice, 80);
    return cell;
}

std::shared_ptr<ui::View> MyChargeTableViewController::viewForFooterInSection(
    ui::TableView& table, long section)
{
    if (section != 1)
        return walletforms::emptyView();
    auto footer = walletforms::confirmFooter(
        table.bounds().width(), tr("马上充值"), [this] { clickCharge2(); }, &chargeButton_);
    // The button starts inactive each time the footer is built. valueChange activates it once the
    // typed text gives a valid price.
    walletforms::setButtonActive(*chargeButton_, false);
    return footer;
}

void MyChargeTableViewController::valueChange(const std::string& text)
{
    // Without a currency the price is worked out with an empty type and a rate of 0;
    // currencyAnswered runs this again on the same text once the rate is there.
    const walletforms::ChargePrice price
        = walletforms::chargePrice(text, currency_ ? currency_->currency_type : "",
            currency_ ? walletforms::integerValue(currency_->rate) : 0);
    // Kept as a member as well as shown, so that a price row built later displays the current
    // price.
    priceText_ = price.text;
    if (auto row = valueRow(1))
        row->valueLabel->setText(priceText_);
    if (chargeButton_)
        walletforms::setButtonActive(*chargeButton_, price.valid);
    // Only a valid price is stored, so clickCharge2 builds its order from an amount that passed
    // chargePrice.
    if (price.valid)
        amount_ = price;
}

void MyChargeTableViewController::clickCharge2()
{
    // take() comes last on purpose: the checks before it return without claiming the guard, and
    // only orderAnswered releases it. Claimed earlier, a tap with no amount or currency would
    // block later orders. While one order is waiting for its answer, another tap stops here.
    if (!amount_ || !currency_ || !ordering_.take())
        return;
    showHeld(chargeButton_, true);
    // The rate and type come from the fetched currency, the same values that priced the amount,
    // and not from the rate the opener passed in.
    const base::Json fields = {{"pay_money", amount_->payMoney.text()},
        {"currency_id", currency_->currency_id}, {"currency_type", currency_->currency_type},
        {"integral", amount_->integral}, {"rate", currency_->rate}};
    formactions::send(requestScope(), formactions::Recharge{fields, formactions::FormRule::HasRet},
        [this](const ActionResult<formactions::RechargeOrder>& result) { orderAnswered(result); });
}

void MyChargeTableViewController::orderAnswered(const ActionResult<formactions::RechargeOrder>& result)
{
    // The guard and the button are freed before the outcome is looked at, so a failed or refused
    // order can be tried again.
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
    // Other currency types leave the title unset, and the order page then uses its empty title
    // view.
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
    // Popping needs an earlier page in the stack and an unset flag. With two pages and no flag
    // this pops to the first; with one page, or with the flag set, the whole navigation is
    // dismissed. A page without navigation dismisses itself.
    if (navigation && !params_.flag && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
    else if (navigation)
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
