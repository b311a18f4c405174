#pragma once

#include "core/util/Amount.h"

#include "base/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

namespace web {

// How the bridge wants the wallet's charge-and-pay sheet set up. Empty origins are left unset.
struct ChargeSheetSettings {
    enum class Presentation {
        // In the trade window over the main window.
        TradeWindow,
        // As the root of a navigation controller that the asking screen presents.
        Presented,
    };
    std::string topTitle;
    std::string orderAlipayFrom;
    std::string payOrderAlipayFrom;
    std::string yesBtnTitle;
    int type = 0;
    Money haveGift;
    Money needGift;
    long rate = 0;
    std::string currencyType;
    std::string currencyId;
    std::string postId;
    std::string postSubject;
    std::string kindId;
    std::string toUid;
    std::string toName;
    std::string orderName;
    bool fullScreen = true;
    bool showOneMoneyLabel = false;
    Presentation presentation = Presentation::TradeWindow;
};

// The wallet's trade sheet for a shop order that was created.
struct TradeSheetSettings {
    bool shopMoneyPay = true;
    std::string title;
    std::string orderSn;
    Money price;
};

// The four values of an Alipay order that come from the pay order; the wallet fills in the rest.
struct AlipayOrderValues {
    std::string tradeNo;
    std::string productName;
    std::string productDescription;
    std::string amount;
};

// How the payment client's answer reads, by the wallet's one rule.
enum class AlipayOutcome { Success, Cancelled, Failed };

// What the bridge's payments need of the wallet, which lives above this floor. The wallet installs
// its own at start-up; the default does nothing (and pays nothing).
class PaymentHandler {
public:
    using Screen = std::shared_ptr<ui::ViewController>;
    // The payment client's answer as the wallet reads it.
    using AlipayResult = std::function<void(AlipayOutcome outcome)>;

    virtual ~PaymentHandler() = default;

    // Maps a balance reply into the current account record; its balance.
    virtual Money takeAccount(const base::Json& reply);
    virtual void showChargeSheet(const ChargeSheetSettings& settings, const Screen& vc);
    virtual void showTradeSheet(const TradeSheetSettings& settings);
    // Signs and pays; false (and no call of `done`) when no signature could be made.
    virtual bool payWithAlipay(const AlipayOrderValues& order, AlipayResult done);
};

} // namespace web
