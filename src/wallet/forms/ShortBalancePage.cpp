/*
 * Gives the pages shown when a balance is too small their common behaviour: the current balance, a
 * button to charge and a button to give up. Derived pages supply the titles, the currency's name
 * and the choice made by sheetCharges(). Charging first fetches the currency, and the reply
 * decides whether the charge sheet or the full charge page is pushed. When the member returns,
 * viewWillAppear() fetches the balance again and reloads the table.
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

// The balance-short pages.

ShortBalancePage::ShortBalancePage(Balance balance)
    : balance_(std::move(balance))
{
}

void ShortBalancePage::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    registerFormRows(*tableView());
    setFormTitle(*this, pageTitle());
}

void ShortBalancePage::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    // The opener's balance holds until the member charges: back from the charge pages, the page
    // shows the account's balance as it is now.
    if (appeared_)
        refreshBalance();
    // Set after the test, so the first appearance keeps the opener's figure and only later ones
    // ask the service.
    appeared_ = true;
}

void ShortBalancePage::refreshBalance()
{
    // An empty currencyId falls back to the id held in the account info, so the request still
    // names the account whose balance is shown.
    const accountactions::FetchAccountInfo fetch{
        balance_.currencyId.empty() ? balance_.accountInfo.currency_id : balance_.currencyId,
        balance_.accountInfo.currency_type};
    formactions::send(requestScope(), formactions::FetchBalance{fetch},
        [this](const ActionResult<std::optional<Money>>& result) {
            // A failed or refused answer leaves the balance shown.
            if (!result.isDone() || !result.data())
                return;
            // Only the sum is replaced; the rest of the account info stays as the opener gave it.
            // The reload is needed because the balance text is built from this value when the
            // table asks for its views.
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
    walletforms::confirmFooter(
        width, sureTitle(), [this] { charge(); }, &charge_);
    // confirmFooter() is used only for the button it builds and styles. The button moves into this
    // taller footer, and charge_ keeps it alive once the returned view is dropped.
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
    // With payment open the second button starts at 78 and is 48 high, ending exactly at the
    // footer's 126. With payment closed the charge button is hidden and this one moves up to 16,
    // so no gap is left above it.
    giveUp_->setFrame({12, payOpen ? 78.0 : 16.0, width - 24, 48});
    return footer;
}

// The currency is fetched before any page opens, because its type, name and rate are needed to
// choose and fill that page.
void ShortBalancePage::charge()
{
    formactions::send(requestScope(), formactions::FetchCurrency{balance_.currencyId},
        [this](const ActionResult<QMCurrency>& result) { currencyAnswered(result); });
}

void ShortBalancePage::currencyAnswered(const ActionResult<QMCurrency>& result)
{
    // A failed request ends without a message from this page; a refusal shows the service's text,
    // or the fallback when there is none.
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
    // The sheet takes its rate from the community's gift rate, while the charge page below uses
    // the fetched currency's own rate. Both take the currency id from balance_, not from the
    // reply.
    if (sheetCharges(currency)) {
        ChargeSheetParams sheetParams;
        sheetParams.yesBtnTitle = textKey("充值并打赏");
        sheetParams.order_alipay_from = "3";
        sheetParams.pay_order_alipay_from = "8";
        sheetParams.haveGift = walletforms::wholeYuan(balance_.accountInfo.sum);
        sheetParams.currency_id = balance_.currencyId;
        sheetParams.currency_type = currency.currency_type;
        sheetParams.rate = CommunityCurrency::getGiftRate();
        sheetParams.fullScreen = true;
        auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
        sheet->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(sheet, true);
        return;
    }
    auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
        MyChargeTableViewController::Params{.currencyId = balance_.currencyId,
            .currencyName = currency.currency_name,
            .rate = currency.rate});
    // The name fills the %@ placeholder: a name() of 积分 gives 充值积分 where the text is not
    // translated.
    page->setTitle(localizedFilled("充值%@", {name()}));
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}

void ShortBalancePage::back()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}
