#pragma once

#include "wallet/accounts/AccountActions.h"
#include "wallet/public/QMAccountInfo.h"

#include "uikit/screens/KRViewController.h"

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The page of one currency account: its balance, asked afresh on every appearance, and what the
// member can do with it. Points are charged and exchanged for gifts; money is charged, withdrawn
// from 200 yuan on (through the phone and Alipay bindings while they are missing), with the withdraw
// records and the common questions. Both open the account's detail list.
class MyIntegralViewController : public KRViewController {
public:
    static constexpr double kEntryHeight = 40;

    // `sum`: the balance as the opener knew it; only the withdraw entry's first state reads it.
    MyIntegralViewController(std::string currencyId, std::string accountId, std::string currencyType,
        std::string currencyName, std::string sum = "");

    // The account id of the account page whose view loaded last ("" for none).
    static std::string getAccountId();
    static void setAccountId(std::string accountId);

    const std::string& currencyId() const { return currencyId_; }
    const std::string& accountId() const { return accountId_; }
    const std::string& currencyType() const { return currencyType_; }
    const std::string& currencyName() const { return currencyName_; }
    // The balance as the opener knew it: only the withdraw entry\'s first state reads it.
    const std::string& sum() const { return sum_; }
    const std::optional<QMAccountInfo>& accountInfo() const { return accountInfo_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The entries' actions.
    void clickCharge();
    void depositButtonClick();
    void clickExchangeGift();
    void lookForRecord();
    void commonQues();
    void integralDetail();

    // Take replies as the network's answers (tests, fuzzing).
    void handleInfoReply(const ActionResult<accountactions::AccountInfoReply>& result);
    void handleWithdrawCheck(const ActionResult<accountactions::AccountInfoReply>& result);

    const std::shared_ptr<ui::ImageView>& integralImage() const { return integralImage_; }
    const std::shared_ptr<ui::Label>& integralLabel() const { return integralLabel_; }
    const std::shared_ptr<ui::Button>& chargeButton() const { return chargeButton_; }
    const std::shared_ptr<ui::Button>& depositButton() const { return depositButton_; }
    const std::shared_ptr<ui::Button>& giftButton() const { return giftButton_; }
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<ui::Label>& recordLabel() const { return recordLabel_; }
    const std::shared_ptr<ui::Button>& questionButton() const { return questionButton_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    // The picture's resource name on the icon ("" for none).
    const std::string& iconName() const { return iconName_; }

private:
    long type() const;
    void setUpRightBarItem();
    void initSubview();
    void initPointsPage(double W);
    void initMoneyPage(double W, double H);
    void askAccountInfo(std::function<void(const ActionResult<accountactions::AccountInfoReply>&)> then);
    void initData();
    void setWithdrawEnabled(bool enabled);

    std::string currencyId_;
    std::string sum_;
    std::string accountId_;
    std::string currencyType_;
    std::string currencyName_;
    std::optional<QMAccountInfo> accountInfo_;
    std::string iconName_;
    std::shared_ptr<ui::ImageView> integralImage_;
    std::shared_ptr<ui::Label> integralLabel_;
    std::shared_ptr<ui::Button> chargeButton_;
    std::shared_ptr<ui::Button> depositButton_;
    std::shared_ptr<ui::Button> giftButton_;
    std::shared_ptr<ui::Label> tipLabel_;
    std::shared_ptr<ui::Label> recordLabel_;
    std::shared_ptr<ui::Label> closingLabel_;
    std::shared_ptr<ui::Button> questionButton_;
    std::shared_ptr<ui::Button> rightButton_;
};
