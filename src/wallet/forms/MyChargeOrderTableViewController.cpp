/*
 * Shows one charge order and hands it to Alipay once the user confirms. The order arrives in
 * params_ and is only read here. Section 0 holds its name and total, section 1 a collapsed balance
 * row, section 3 the Alipay choice with the pay button in its footer, and what is left shows the
 * amount due. The Alipay row reports its selection to clickSelectBtn, which switches the pay
 * button, and a tap on that button goes to clickCharge.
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
    // The charge page titles this page only for currency types "1" and "2"; for other types it
    // arrives untitled and gets a title view built from empty text.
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

double MyChargeOrderTableViewController::heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    // Section 1 shrinks to 0.1 here and in its footer, and its cell is hidden, so the three places
    // together keep the balance row out of sight. Change them together.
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
        // The Alipay row is made once and kept instead of dequeued, so its selection survives a
        // table reload. Building it anew would select it again.
        if (!alipayRow_) {
            alipayRow_ = std::make_shared<MyAlipayTableViewCell>();
            alipayRow_->selectButton()->setSelected(true);
            alipayRow_->alipayCellDelegate = sharedAs<MyChargeOrderTableViewController>();
        }
        return alipayRow_;
    }
    auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
    // A dequeued cell may have last served section 1, which hides its cell, so visibility is reset
    // before the row is filled.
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

std::shared_ptr<ui::View> MyChargeOrderTableViewController::viewForFooterInSection(
    ui::TableView& table, long section)
{
    if (section != 3)
        return walletforms::emptyView();
    auto footer = walletforms::confirmFooter(
        table.bounds().width(), tr("确认支付"), [this] { clickCharge(); }, &payButton_);
    // Worded as the payment sheet that follows it in some languages.
    payButton_->accessibilityIdentifier = "charge-pay";
    return footer;
}

void MyChargeOrderTableViewController::clickSelectBtn(bool wasSelected)
{
    // The pay button takes the opposite of the flag: true makes it inactive, false active.
    // payButton_ is null until the footer of section 3 has been built.
    if (payButton_)
        walletforms::setButtonActive(*payButton_, !wasSelected);
}

void MyChargeOrderTableViewController::clickCharge()
{
    // pay_money is optional and is dereferenced below, so an order without a readable amount stops
    // here with a message and no payment starts.
    if (!params_.chargeOrder.pay_money) {
        BrintUtil::showMsg("", tr("订单异常"));
        return;
    }
    payThroughAlipay(sharedController(), paying_,
        {params_.chargeOrder.order_sn, params_.chargeOrder.order_name, params_.chargeOrder.order_detail,
            params_.chargeOrder.pay_money->text()},
        payButton_);
}
