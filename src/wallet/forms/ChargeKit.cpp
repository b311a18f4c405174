/*
 * Gives charge pages common table setup and one guarded way to pay an order through Alipay. A page
 * registers its rows and title while loading, then hands payThroughAlipay its own OneTap and
 * button. The tap is held from the start of a payment until the answer, so a second press in
 * between starts nothing.
 */
#include "wallet/forms/ChargeKit.h"

#include "wallet/forms/FormKit.h"
#include "wallet/forms/FormRows.h"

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

namespace chargekit {

void registerFormRows(ui::TableView& table)
{
    // Each identifier must match the one a page later dequeues with, and registration has to come
    // before the table asks for its first row.
    table.registerClass<MyChargeTableViewCell>("MyChargeTableViewCell");
    table.registerClass<MyChargeInputTableViewCell>("MyChargeInputTableViewCell");
    table.registerClass<MyGoodsTableViewCell>("MyGoodsTableViewCell");
    table.setBackgroundColor(walletforms::kBackground);
}

void setFormTitle(ui::ViewController& page, const std::string& title)
{
    page.setTitle(title);
    page.navigationItem().setTitleView(QuilTools::getNavTitleView(title, 0, 200));
}

void showHeld(const std::weak_ptr<ui::Button>& button, bool held)
{
    if (auto shown = button.lock())
        walletforms::setWaiting(*shown, held);
}

void payThroughAlipay(const std::shared_ptr<ui::ViewController>& page, OneTap& tap,
    web::AlipayOrderValues values, std::weak_ptr<ui::Button> button)
{
    // Checked before the tap is taken, so a refused amount leaves nothing to release.
    if (!wallet::WalletPayments::payable(values.amount)) {
        BrintUtil::showMsg("", tr("订单异常"));
        return;
    }
    if (!tap.take())
        return;
    showHeld(button, true);
    // The callback holds the page weakly and the tap by reference. The tap must therefore belong
    // to the page: locking the page first keeps the tap valid while it is released.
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
              if (auto navigation = screen->navigationController())
                  if (navigation->viewControllers().size() > 1)
                      navigation->popViewController(true);
          });
    // No payment was started, so the tap and the button are given back here.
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

} // namespace chargekit
