#pragma once

#include "uikit/controls/OneTap.h"
#include "web/payments/PaymentHandler.h"

#include "gfx/Geometry.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// What the charge pages share: their rows, their title, the Alipay payment and the header labels.
namespace chargekit {

void registerFormRows(ui::TableView& table);
void setFormTitle(ui::ViewController& page, const std::string& title);
// The page's money button shows it is held (or no longer) by its tap.
void showHeld(const std::weak_ptr<ui::Button>& button, bool held);
// Pays through the Alipay client, the page's control held (and `button` showing it) until Alipay
// answers; the result is only logged, then the stack goes back a page. An amount that is not above
// 0.00 yuan is no order: refused with a message, nothing signed.
void payThroughAlipay(const std::shared_ptr<ui::ViewController>& page, OneTap& tap,
    web::AlipayOrderValues values, std::weak_ptr<ui::Button> button);
std::shared_ptr<ui::Label> formHeaderLabel(const ui::Rect& frame, const std::string& text, double size);

} // namespace chargekit
