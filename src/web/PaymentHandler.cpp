/*
 * Holds the payment handler that the rest of the program calls through KRHtmlToApp. The base class
 * methods show nothing, return an empty Money and report false, so the program runs before a real
 * handler is installed.
 */
#include "web/PaymentHandler.h"

#include "web/KRHtmlToApp.h"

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

std::shared_ptr<web::PaymentHandler>& installedPaymentHandler()
{
    static std::shared_ptr<web::PaymentHandler> handler = std::make_shared<web::PaymentHandler>();
    return handler;
}

} // namespace

web::PaymentHandler& KRHtmlToApp::paymentHandler()
{
    return *installedPaymentHandler();
}

void KRHtmlToApp::setPaymentHandler(std::shared_ptr<web::PaymentHandler> handler)
{
    // A null argument puts a fresh default handler back, so paymentHandler() can dereference
    // without a check. A reference taken earlier does not keep the replaced handler alive.
    installedPaymentHandler() = handler ? std::move(handler) : std::make_shared<web::PaymentHandler>();
}
