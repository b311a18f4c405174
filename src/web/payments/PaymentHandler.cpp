/*
 * Supplies the do-nothing payment handler and the process-wide slot for the one in use. Callers
 * get the default until setPaymentHandler installs another, so the slot always holds a handler.
 */
#include "web/payments/PaymentHandler.h"

#include "web/KRHtmlToApp.h"

#include "base/Singleton.h"

namespace web {

Money PaymentHandler::takeAccount(const base::Json&)
{
    return {};
}

void PaymentHandler::showChargeSheet(const ChargeSheetSettings&, const Screen&)
{
}

void PaymentHandler::showTradeSheet(const TradeSheetSettings&)
{
}

bool PaymentHandler::payWithAlipay(const AlipayOrderValues&, AlipayResult)
{
    return false;
}

} // namespace web

namespace {

// The wallet's handler once it registered (or a test's); a process reset goes back to the default.
struct InstalledPaymentHandler {
    std::shared_ptr<web::PaymentHandler> handler = std::make_shared<web::PaymentHandler>();
};

std::shared_ptr<web::PaymentHandler>& installedPaymentHandler()
{
    return base::Singleton<InstalledPaymentHandler>::instance().handler;
}

} // namespace

web::PaymentHandler& KRHtmlToApp::paymentHandler()
{
    // The reference lasts only while the slot keeps this handler, so fetch it again rather than
    // store it.
    return *installedPaymentHandler();
}

void KRHtmlToApp::setPaymentHandler(std::shared_ptr<web::PaymentHandler> handler)
{
    // Null brings the default back.
    installedPaymentHandler() = handler ? std::move(handler) : std::make_shared<web::PaymentHandler>();
}
