#pragma once

#include "core/util/QLLocalizable.h"
#include "wallet/payment/HNPTradeNoEnoughGiftView.h"
#include "wallet/payment/WalletActions.h"

#include "core/util/Amount.h"
#include "uikit/screens/KRViewController.h"
#include "web/payments/ShopOrders.h"

#include "base/RunLoop.h"
#include "ui/ActivityIndicatorView.h"

#include <memory>
#include <optional>
#include <string>

// The charge-and-pay page: owns the amount sheet and turns its confirmed amount into money
// movements. A reward from the balance ("确认打赏") goes to the purchase tool; a full page of the
// points account charges it by App Store purchase; every other confirm creates one order that charges
// the shortfall and pays the pending purchase, reward or web payment, paid by App Store purchase or
// through Alipay. Shown in the trade window or as a full page.
// What an opener gives the charge-and-pay page (names as the wallet service spells them).
struct ChargeSheetParams {
    Money haveGift;
    Money needGift;
    long rate = 0;
    std::string currency_id;
    std::string currency_type = "1";
    std::string post_id;
    std::string post_subject;
    std::string kind_id;
    std::string to_uid;
    std::string to_name;
    // The confirm button's key: shown looked up, and what the order's name is chosen by.
    std::string yesBtnTitle;
    std::string topTitle;
    // The amount sheet's layout (1 to 4); `kRewardType` for a reward from the balance.
    int type = 0;
    std::string post_title;
    // The page the purchase or reward is for, told when it is paid.
    std::weak_ptr<ui::ViewController> mycontroller;
    bool fullScreen = false;
    std::string order_alipay_from;
    std::string pay_order_alipay_from;
    bool showOneLabel = false;
    bool showOneMoneyLabel = false;
    std::string order_name;
    // "buy" when a post is bought, else a reward.
    std::string updataType;
};

class HNPNoEnoughGifeVc : public KRViewController, public HNPTradeNoEnoughGiftViewDelegate {
public:
    static constexpr const char* kRewardTitle = textKey("确认打赏");
    static constexpr int kRewardType = 2;
    // The confirm button rests at least this long after a confirm.
    static constexpr double kYesBtnLock = 2.0;
    static constexpr double kSuccessPushDelay = 0.7;

    explicit HNPNoEnoughGifeVc(ChargeSheetParams params);

    // What the opener gave, with the counterpart and subject a web purchase's data filled in.
    const ChargeSheetParams& params() const { return params_; }
    const std::shared_ptr<HNPTradeNoEnoughGiftView>& tradeView() const { return tradeView_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Closes a full page: dismisses its navigation controller when it is the only screen, else pops.
    void back();
    // The purchase of the web page that asked, read from the link router's kept bridge address
    // ("vaz://wy.pointsPay" or "vaz://wy.exchange", a separator, then the JSON text); nullopt when
    // that is no JSON object or nothing follows the head.
    static std::optional<base::Json> webData();

    void clickPayBtn(ui::Button& button, const std::string& payMoney) override;
    void clickCloseBtn(ui::Button& button, const std::string& msg) override;
    void prizePayWithPrice(const std::string& price);

    // "com.brint.<app id><yuan>".
    static std::string productId(long yuan);
    // The App Store value of a purchasable amount ("2.51" for 8 yuan); nullopt for other amounts.
    static std::optional<std::string> appleMoney(long yuan);

    // The charge-and-pay record (23 keys) for the amount text `money`; it takes over the web data of
    // origins "4" to "6" first. nullopt when those origins find no web data.
    std::optional<web::OrderMembers> chargeAndPayRecord(const std::string& money);
    // The Alipay subject after the charge-and-pay order.
    std::string alipaySubject() const;

    // The replies, as the requests hand them over.
    void payOrderReply(const ActionResult<walletactions::ChargeOrder>& result,
        const web::OrderMembers& record, const std::string& money, long whole,
        const std::optional<std::string>& apple);
    void inAppChargeReply(const ActionResult<walletactions::ChargeOrder>& result, const std::string& apple,
        const std::string& product);
    void inAppPayOrderReply(const ActionResult<walletactions::ChargeOrder>& result, const std::string& action,
        const std::string& product);

    // Whether the confirm's route is still under way (the confirm stays disabled until it ends).
    bool routeRunning() const { return routeRunning_; }

private:
    void setup();
    void lockYes();
    void endRoute();
    void toast(const std::string& text);
    std::string currency() const;

    void inAppCharge(const std::string& money, long whole, long giftRate, const std::string& apple);
    void sendChargeAndPay(const std::string& money, long whole, const std::optional<std::string>& apple);
    void inAppPayOrder(const web::OrderMembers& record, long whole, const std::string& apple);
    void alipay(const walletactions::ChargeOrder& order, const std::string& action, const std::string& money);

    ChargeSheetParams params_;
    std::shared_ptr<HNPTradeNoEnoughGiftView> tradeView_;
    bool routeRunning_ = false;
    bool lockElapsed_ = true;
    base::Timer yesBtnTimer_;
    base::Timer successTimer_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
