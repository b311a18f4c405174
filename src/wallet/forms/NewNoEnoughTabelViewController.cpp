/*
 * Fills in ShortBalancePage for an order that may hold several goods and bring its own wording.
 * The order's texts are passed to diyOr together with a built-in default, for the page title, both
 * buttons and the row titles. The goods row takes its height and its content from the same order
 * list. The header is laid out from measured text, so that long translations still fit.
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

NewNoEnoughTabelViewController::NewNoEnoughTabelViewController(Balance balance, Order order)
    : ShortBalancePage(std::move(balance))
    , order_(std::move(order))
{
}

std::string NewNoEnoughTabelViewController::pageTitle() const
{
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
    // The type is text and is compared as a number, so "1" gives true and "2" gives false.
    return walletforms::integerValue(currency.currency_type) == 1;
}

double NewNoEnoughTabelViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The goods row takes 48 points for each entry in the list: three goods make 144, and an empty
    // list gives a row of no height. The cell is filled from the same order_.list, so height and
    // content must keep using one source.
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
    // The order may replace this title with text of any length, so the width is measured from the
    // final title and not from the currency name.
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
    // On a screen 375 wide, room is 375 - 24 - 24 - 4 = 323. Text of 121 points gives left = (375
    // - 28 - 121) / 2 = 113, so the text runs from 141 to 262 with 113 free on both sides. Text of
    // 400 is capped at 323, left becomes 12, and the label shrinks its font to fit.
    const double room = width - 2 * 12 - kIcon - kGap;
    // Rounded up, because a label even a fraction narrower than its text would start to shrink it.
    const double textWidth = std::min(std::ceil(sorry->sizeThatFits({0, 0}).width), room);
    const double left = std::round((width - kIcon - kGap - textWidth) / 2);
    sorry->setFrame({left + kIcon + kGap, 36 - 12, textWidth, 24});
    header->addSubview(sorry);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{left, sorry->frame().minY(), kIcon, kIcon});
    if (auto image = gfx::Image::named(wire("错误提示@2x.png")))
        icon->setImage(*image);
    header->addSubview(icon);
    // The ending depends on what follows the recharge: paying an order when prizeJump is set,
    // otherwise exchanging a prize.
    const std::string then = order_.prizeJump ? tr("充值 , 而后支付订单") : tr("充值 , 而后兑换奖品");
    // Two lines across the screen: a translation longer than the Chinese line still shows whole.
    auto second = formHeaderLabel(
        {12, sorry->frame().maxY() + 16, width - 24, 32}, tr("您可进行") + name() + then, 12);
    second->setTextAlignment(gfx::TextAlignment::Center);
    second->setNumberOfLines(2);
    header->addSubview(second);
    // The second line runs from 64 to 96, and the balance is placed from its lower edge, so it
    // moves along if the label does.
    addBalance(*header, second->frame().maxY());
    return header;
}
