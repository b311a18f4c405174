// Payments from shop pages: the balance check, the confirmation alerts, the charge and trade sheets
// and the two wallet orders of a money payment.
#include "web/KRHtmlToApp.h"
#include "web/payments/PaymentHandler.h"
#include "web/payments/ShopOrders.h"

#include "core/app/CommunityCurrency.h"
#include "core/net/ActionRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/Text.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "kits/ProgressHUD.h"
#include "net/RequestScope.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace {

// The bridge's wallet requests outlive the call that started them; the balance of the last check
// is what the charge sheet shows.
struct PayState {
    net::RequestScope requests;
    Money currentSum;
};

PayState& payState()
{
    return base::Singleton<PayState>::instance();
}

constexpr double kPayOrderDelay = 1.0;

void payShowAlert(int tag, const base::Json& purchase, const std::string& address, const KRHtmlToApp::Screen& vc)
{
    const std::string message
        = base::replaceAll(base::replaceAll(localized("支付 %ld%@ 兑换?"), "%ld", web::purchaseText(purchase, "integral")),
            "%@", CommunityCurrency::getCurrencyInfo());
    auto alert = std::make_shared<web::PurchaseAlert>(
        message, std::dynamic_pointer_cast<ui::AlertViewDelegate>(vc), tag, address);
    alert->show();
}

} // namespace

Money KRHtmlToApp::currentAccountSum()
{
    return payState().currentSum;
}

void KRHtmlToApp::getUserIntegralWithCurrencyId(const std::string& currencyId, const std::string& currencyType,
    const std::string& integral, std::function<void()> successBlock, std::function<void()> failBlock)
{
    const std::optional<long long> price = web::wholePrice({{"integral", integral}});
    // A price that does not read never leads to a payment.
    if (!price)
        return;
    ActionRequest::send(payState().requests, web::FetchShopAccount{currencyId, currencyType},
        [price = *price, successBlock = std::move(successBlock), failBlock = std::move(failBlock)](
            const ActionResult<base::Json>& result) {
            if (!result.isDone())
                return;
            const base::Json& account = result.data();
            paymentHandler().takeAccount(account);
            // Read as every service amount: further places round to the fen; one that does not read is no
            // balance.
            const Money sum = Money::roundedFromJson(account, "sum").value_or(Money());
            payState().currentSum = sum;
            if (sum.units() / 100 < price) {
                if (failBlock)
                    failBlock();
            } else if (successBlock) {
                successBlock();
            }
        });
}

bool KRHtmlToApp::exchange(const base::Json& purchase, const Screen& vc, const WebViewRef&)
{
    if (!purchase.is_object())
        return false;
    setVc(vc);
    // What the alert pays is the address of this call, whatever the page asks meanwhile.
    const std::string address = urlStr_;
    std::weak_ptr<ui::ViewController> screen = vc;
    getUserIntegralWithCurrencyId(web::purchaseText(purchase, "currency_id"),
        web::purchaseText(purchase, "currency_type"), web::purchaseText(purchase, "integral"),
        [purchase, address, screen] { payShowAlert(web::kExchangeAlertTag, purchase, address, screen.lock()); },
        [purchase, screen] {
            paymentHandler().showChargeSheet(web::pointsChargeSheet(purchase, currentAccountSum(), true), screen.lock());
        });
    return true;
}

bool KRHtmlToApp::pointsPay(const base::Json& purchase, const Screen& vc, const WebViewRef& webView)
{
    if (!purchase.is_object())
        return false;
    setVc(vc);
    const std::string address = urlStr_;
    std::weak_ptr<ui::ViewController> screen = vc;
    const int currencyType = base::intValue(purchase, "currency_type");
    if (currencyType == 1) {
        std::weak_ptr<ui::WebView> page = webView;
        getUserIntegralWithCurrencyId(web::purchaseText(purchase, "currency_id"),
            web::purchaseText(purchase, "currency_type"), web::purchaseText(purchase, "integral"),
            [purchase, address, screen] {
                base::post([purchase, address, screen] {
                    payShowAlert(web::kPointsPayAlertTag, purchase, address, screen.lock());
                });
            },
            [purchase, screen, page] {
                paymentHandler().showChargeSheet(
                    web::pointsChargeSheet(purchase, currentAccountSum(), false), screen.lock());
                // The bare word: pages compare it with their own cancel.
                if (auto view = page.lock())
                    sharedKRHtmlToApp().handleFail("pointsPay", "cancel", view);
            });
    } else if (currencyType == 2) {
        const std::optional<std::string> field = web::orderField(web::orderText(web::createOrderRecord(purchase)));
        if (!field) {
            kits::ProgressHUD::showInfoWithStatus(localized("网络繁忙"));
            return true;
        }
        base::Json parameters = {{"data", *field}, {"s_id", BrintUtil::getSessionIdStr()}};
        // The page's own member and token, when it names them.
        for (const char* key : {"uid", "token"}) {
            if (base::has(purchase, key))
                parameters[key] = web::purchaseText(purchase, key);
        }
        ActionRequest::send(payState().requests, web::CreateMoneyOrder{parameters, purchase},
            [purchase](const ActionResult<web::MoneyOrderStep>& result) {
                // A lost reply reads as a failed step.
                const web::MoneyOrderStep step = result.isDone() ? result.data() : web::MoneyOrderStep{};
                if (step.kind == web::MoneyOrderStep::TradeSheet) {
                    paymentHandler().showTradeSheet(step.sheet);
                } else if (step.kind == web::MoneyOrderStep::ShortBalance) {
                    // A refused order is taken as a short balance: the order that charges and pays.
                    kits::ProgressHUD::showInfoWithStatus(localized("余额不足"));
                    base::after(kPayOrderDelay, [purchase] { sharedKRHtmlToApp().payNoEnoughMoneyWithDic(purchase); });
                } else {
                    kits::ProgressHUD::showInfoWithStatus(localized("网络繁忙"));
                }
            });
    }
    return true;
}

void KRHtmlToApp::payNoEnoughMoneyWithDic(const base::Json& purchase)
{
    const std::optional<std::string> field = web::orderField(web::orderText(web::payOrderRecord(purchase)));
    if (!field) {
        kits::ProgressHUD::showInfoWithStatus(localized("订单异常"));
        return;
    }
    ActionRequest::send(payState().requests, web::ShopPayOrder{*field, purchase},
        [](const ActionResult<web::PayOrderStep>& result) {
            // A lost reply reads as a failed step.
            web::PayOrderStep step = result.isDone() ? result.data() : web::PayOrderStep{};
            switch (step.kind) {
            case web::PayOrderStep::Refused:
                BrintUtil::showMsg("", step.message);
                break;
            case web::PayOrderStep::ChargeSheet:
                paymentHandler().showChargeSheet(step.sheet, sharedKRHtmlToApp().vc());
                break;
            case web::PayOrderStep::Alipay:
                // Without a signature the client pays nothing and nothing is shown.
                paymentHandler().payWithAlipay(step.order, [](web::AlipayOutcome outcome) {
                    kits::ProgressHUD::showInfoWithStatus(web::alipayResultText(outcome));
                });
                break;
            case web::PayOrderStep::Failed:
                kits::ProgressHUD::showInfoWithStatus(localized("订单异常"));
                break;
            }
        });
}
