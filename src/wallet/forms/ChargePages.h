#pragma once

#include "wallet/forms/FormActions.h"
#include "wallet/forms/FormKit.h"
#include "wallet/forms/FormRows.h"
#include "wallet/public/QMAccountInfo.h"
#include "wallet/records/QMWalletRecords.h"

#include "uikit/controls/OneTap.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>

// A charge order just created on the wallet service, paid through Alipay.
class MyChargeOrderTableViewController : public KRTableViewController, public MyAlipayTableViewCellDelegate {
public:
    struct Params {
        QMOrder chargeOrder;
        QMCurrency currency;
    };

    MyChargeOrderTableViewController(ui::TableViewStyle style, Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    void clickCharge();
    void clickSelectBtn(bool wasSelected) override;
    const std::shared_ptr<ui::Button>& payButton() const { return payButton_; }
    // "12.50元".
    std::string priceText() const;

    long numberOfSectionsInTableView(ui::TableView&) override { return 4; }
    long numberOfRowsInSection(ui::TableView&, long section) override { return section == 0 ? 2 : 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 1; }
    double heightForFooterInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

private:
    Params params_;
    std::shared_ptr<ui::Button> payButton_;
    std::shared_ptr<MyAlipayTableViewCell> alipayRow_;
    OneTap paying_;
};

// An order of goods paid in money: from the balance (the balance charge page) or through Alipay.
class RmbChargeTableViewController : public ui::TableViewController,
                                     public MyAlipayTableViewCellDelegate,
                                     public MyRmbTableViewCellDelegate {
public:
    // The web shop's order as its page hands it over.
    struct Params {
        std::string diyTitle, diySureText;
        base::Json list = base::Json::array();
        std::string integral, userPoint, currencyId, currencyType;
        std::string goodsName;
        std::string info, detailsUrl, param, callbackUrl;
        std::string money, uid, appKind, appId, token;
    };

    explicit RmbChargeTableViewController(Params params);
    const Params& params() const { return params_; }
    // The charge order's number, once the service made it.
    const std::string& orderSn() const { return orderSn_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void clickSelectBtn(bool wasSelected) override;
    void clickSelectRmbBtn(bool wasSelected) override;
    void exchangeGift();
    // kept-uncalled: the direct Alipay payment of the held order; no control of the page calls it
    void clickAliCharge();
    // kept-uncalled: closes the charge flow the page is in; the page has no control that calls it
    void back();
    // The replies of the page's charge order and of the Alipay charge order.
    void orderCreated(const ActionResult<formactions::RechargeOrder>& result);
    void alipayOrderAnswered(const ActionResult<formactions::RechargeOrder>& result);

    // 1 Alipay, 2 the balance.
    int way() const { return way_; }
    const std::shared_ptr<ui::Button>& payButton() const { return payButton_; }
    const std::shared_ptr<MyRmbTableViewCell>& rmbRow() const { return rmbRow_; }
    const std::shared_ptr<MyAlipayTableViewCell>& alipayRow() const { return alipayRow_; }

    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long section) override { return section == 0 ? 32 : 1; }
    double heightForFooterInSection(ui::TableView&, long section) override { return section == 1 ? 64 : 6; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

private:
    void createOrder();
    void updateMoneyRow();
    void payHeld(const std::string& tradeNo, const std::string& subject, const std::string& body,
        const std::string& amount);

    Params params_;
    // The charge order made when the page first shows.
    std::string orderName_, payMoney_, orderSn_, orderDetail_;
    OneTap paying_;
    std::shared_ptr<ui::Button> payButton_;
    int way_ = 0;
    bool orderAsked_ = false;
    std::shared_ptr<MyRmbTableViewCell> rmbRow_;
    std::shared_ptr<MyAlipayTableViewCell> alipayRow_;
};

// One currency bought with money: the price follows the rate as the member types.
class MyChargeTableViewController : public KRTableViewController, public MyChargeInputTableViewCellDelegate {
public:
    struct Params {
        std::string currencyId, currencyName, rate;
        // Going back dismisses the navigation controller instead of popping.
        bool flag = false;
    };

    MyChargeTableViewController(ui::TableViewStyle style, Params params);
    const Params& params() const { return params_; }
    // The amount's field, once its row is made.
    const std::shared_ptr<ui::TextField>& inputField() const { return inputField_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void getCurrencyId();
    void valueChange(const std::string& text) override;
    void clickCharge2();
    void back();
    void currencyAnswered(const ActionResult<QMCurrency>& result);
    void orderAnswered(const ActionResult<formactions::RechargeOrder>& result);

    const std::optional<QMCurrency>& currency() const { return currency_; }
    const std::shared_ptr<ui::Button>& chargeButton() const { return chargeButton_; }
    const std::string& priceText() const { return priceText_; }

    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override { return section == 0 ? 2 : 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 48; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 1; }
    double heightForFooterInSection(ui::TableView&, long section) override { return section == 0 ? 6 : 80; }
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

private:
    std::shared_ptr<MyChargeTableViewCell> valueRow(long section);

    Params params_;
    std::shared_ptr<ui::TextField> inputField_;
    std::optional<QMCurrency> currency_;
    std::optional<QMOrder> order_;
    std::shared_ptr<ui::Button> chargeButton_;
    std::optional<walletforms::ChargePrice> amount_;
    std::string priceText_;
    OneTap ordering_;
};

// A balance too short for an exchange or an order: what was wanted, what the member has, and the
// way to charge the account or give up.
class ShortBalancePage : public ui::TableViewController {
public:
    // What was wanted and the member's account, as the opener knows them.
    struct Balance {
        std::string integral, currencyId;
        QMAccountInfo accountInfo;
    };

    const Balance& balance() const { return balance_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void charge();
    void back();
    void currencyAnswered(const ActionResult<QMCurrency>& result);
    const std::shared_ptr<ui::Button>& chargeButton() const { return charge_; }
    const std::shared_ptr<ui::Button>& giveUpButton() const { return giveUp_; }

    long numberOfRowsInSection(ui::TableView&, long) override { return 2; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 130; }
    double heightForFooterInSection(ui::TableView&, long) override { return 126; }
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

protected:
    explicit ShortBalancePage(Balance balance);

    virtual std::string pageTitle() const = 0;
    virtual std::string sureTitle() const = 0;
    virtual std::string cancelTitle() const = 0;
    // Whether the wallet's currency of this type is charged on the charge-and-pay sheet.
    virtual bool sheetCharges(const QMCurrency& currency) const = 0;
    // The balance line under the header's two lines.
    void addBalance(ui::View& header, double y) const;
    std::string name() const { return balance_.accountInfo.currency_name; }

private:
    // Asks the service for the account's balance and shows it.
    void refreshBalance();

    Balance balance_;
    std::shared_ptr<ui::Button> charge_;
    std::shared_ptr<ui::Button> giveUp_;
    bool appeared_ = false;
};

class MyNoEnoughTableViewController : public ShortBalancePage {
public:
    MyNoEnoughTableViewController(Balance balance, std::string goodsName);
    const std::string& goodsName() const { return goodsName_; }

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 48; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;

protected:
    std::string pageTitle() const override;
    std::string sureTitle() const override;
    std::string cancelTitle() const override;
    bool sheetCharges(const QMCurrency&) const override { return false; }

private:
    std::string goodsName_;
};

class NewNoEnoughTabelViewController : public ShortBalancePage {
public:
    // The order and the words its page chose.
    struct Order {
        base::Json list = base::Json::array();
        std::string diyTitle, diyName, diyMoney, diySureText, diyCancelText;
        // Paying an order rather than exchanging a prize.
        bool prizeJump = false;
    };

    NewNoEnoughTabelViewController(Balance balance, Order order);
    const Order& order() const { return order_; }
    bool isPrizeJump() const { return order_.prizeJump; }

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;

protected:
    std::string pageTitle() const override;
    std::string sureTitle() const override;
    std::string cancelTitle() const override;
    bool sheetCharges(const QMCurrency& currency) const override;

private:
    Order order_;
};
