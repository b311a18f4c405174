/*
 * Fills in ShortBalancePage for the exchange of a single item that the balance does not cover. It
 * supplies the page title, the two button captions, the rows for the item and its price, and a
 * header with the warning. The currency name from name() is worked into these texts, and the price
 * comes from balance().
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
    // Row 0 names the item; any other row shows the amount needed. That title contains the
    // currency name, so its width is computed from the name instead of the fixed 80.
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
    // Without the image the icon view stays empty, but its place is kept, because the text beside
    // it has a fixed left edge.
    if (auto image = gfx::Image::named(wire("错误提示@2x.png")))
        icon->setImage(*image);
    header->addSubview(icon);
    // The icon spans 75 to 99, and a gap of 8 puts the text at 107. On a table 375 wide, the fit
    // below may use up to 375 - 12 - 107 = 256 points.
    auto sorry = formHeaderLabel({75 + 24 + 8, 36, 140, 24}, tr("抱歉 , 您") + name() + tr("不足"), 14);
    sorry->setTextColor(walletforms::kPrice);
    // Wider than the Chinese design's 140 points for a longer translation, up to the page's margin.
    LabelSize::fitOneLine(*sorry, table.bounds().width() - 12 - sorry->frame().minX(), 0.7);
    // Fitting may have made the label narrower than the design, so the width is brought back to at
    // least 140.
    sorry->setFrame({sorry->frame().minX(), sorry->frame().minY(), std::max(140.0, sorry->frame().width()),
        sorry->frame().height()});
    header->addSubview(sorry);
    header->addSubview(
        formHeaderLabel({60, 36 + 24 + 16, 230, 32}, tr("您可进行") + name() + tr("充值 , 而后支付"), 12));
    // The second line starts at 76 and is 32 high, so the balance begins at 108, directly below
    // it. The sum repeats that label's frame and must change with it.
    addBalance(*header, 36 + 24 + 16 + 32);
    return header;
}
