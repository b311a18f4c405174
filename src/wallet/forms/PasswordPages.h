#pragma once

#include "wallet/forms/FormActions.h"
#include "wallet/forms/FormKit.h"
#include "wallet/forms/FormRows.h"
#include "wallet/public/QMAccountInfo.h"

#include "core/util/QLLocalizable.h"

#include "base/Json.h"
#include "base/RunLoop.h"
#include "ui/TableViewController.h"

#include <functional>
#include <memory>
#include <string>

// The pages that ask for the member's login password and a picture code before money or points
// move: the password row is section 1 row 0, the code row section 1 row 1.
class PasswordFormPage : public ui::TableViewController {
public:
    using ui::TableViewController::TableViewController;

    // A new code, shown from now on.
    std::string getRandomCode();
    void changeValidateCode(ui::Button& button);
    const std::string& validateCode() const { return code_.shown(); }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirm_; }
    // Whether the confirm button takes touches: it rests while a flow runs.
    bool confirmAnswers() const { return confirm_ && confirm_->isUserInteractionEnabled(); }

    void viewWillDisappear(bool animated) override;

    // Every password page: the order above, the password and code below, the confirm button in the
    // second footer.
    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long) override { return 2; }
    double heightForHeaderInSection(ui::TableView&, long section) override { return section == 0 ? 32 : 1; }
    double heightForFooterInSection(ui::TableView&, long section) override { return section == 0 ? 6 : 64; }

    // The replies, as the requests hand them over.
    void passwordAnswered(const ActionResult<ActionNone>& result, const std::function<void()>& passed);
    void deductionAnswered(
        const ActionResult<formactions::Said>& result, const std::function<void()>& done, const char* failed);

protected:
    void setUpTable(const std::string& title);
    // The text of the input field of a row of section 1.
    std::string inputText(long row);
    void configurePassword(MyChargeInputTableViewCell& cell, const std::string& title);
    // The code row; its button's left edge `fromRight` points left of the content's right edge, or of
    // the screen's with `ofScreen`.
    void configureCode(MyChargeInputTableViewCell& cell, double fromRight, bool ofScreen);
    std::shared_ptr<ui::View> confirmFooterWith(const std::string& title, std::function<void()> tapped);

    // The confirm flow: the button rests; with `goods` the code and the order's app kind and member
    // are checked; then the password; `passed` runs after the service accepted it. Every failure
    // shows why and lets the button answer again.
    void checkThen(bool goods, const std::string& appKind, const std::string& uid, std::function<void()> passed);
    // The deduction: its message always shows (`failed`, a language key, for a refusal that gives
    // none); `done` runs when the wallet took it.
    void deduct(
        const base::Json& fields, std::function<void()> done, const char* failed = textKey("兑换失败"));
    void endFlow();
    void dismissNavigation();

private:
    walletforms::PictureCode code_;
    std::shared_ptr<ui::Button> confirm_;
};

// Points of one account exchanged for goods.
class MyGiftTableViewController : public PasswordFormPage {
public:
    // The goods and the account, as the shop's page hands them over.
    struct Params {
        std::string goodsId, goodsName, goodsNum, integral, currencyId, currencyType, uid, appKind, token,
            callbackUrl, appId;
        std::string userPoint;
        QMAccountInfo accountInfo;
    };

    explicit MyGiftTableViewController(Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    void exchangeGift();
    void back();
    // The 13 fields of the deduction.
    base::Json exchangeFields() const;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 48; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

private:
    Params params_;
};

class NewGiftChargeTableViewControllerDelegate {
public:
    virtual ~NewGiftChargeTableViewControllerDelegate() = default;
    virtual void closeVc() = 0;
};

// An order of goods or a reward in points, confirmed with the password.
class NewGiftChargeTableViewController : public PasswordFormPage {
public:
    static constexpr double kRewardCloseDelay = 1.3;

    // The order or reward, as its page hands it over.
    struct Params {
        // A reward for a post, not an order of goods.
        bool prizeVc = false;
        QMAccountInfo accountInfo;
        std::string integral, money, currencyId, currencyType, uid, appKind, appId, token, param, info;
        base::Json list = base::Json::array();
        std::string callbackUrl, detailsUrl, orderName, mtitle;
        std::optional<std::string> post_title;
        std::string diyTitle, diyName, diyMoney, diyPassword, diySureText;
        std::string userPoint, currentName, to_uid, post_id, toUserName;
        // Told to close once a reward went through.
        std::weak_ptr<NewGiftChargeTableViewControllerDelegate> delegate;
    };

    explicit NewGiftChargeTableViewController(Params params);
    const Params& params() const { return params_; }
    bool isPrizeVc() const { return params_.prizeVc; }

    void viewDidLoad() override;
    void exchangeGift(ui::Button& button);
    void prizeYes();
    void rewardAnswered(const ActionResult<formactions::Rewarded>& result);
    void back();
    // The 16 fields of the deduction.
    base::Json exchangeFields() const;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

private:
    std::string currencyName() const { return params_.accountInfo.currency_name; }

    Params params_;
    base::Timer closeTimer_;
};

// An order of goods paid from the money balance.
class BalanceChargeViewController : public PasswordFormPage {
public:
    // The order and the balance, as the money payment page hands them over.
    struct Params {
        std::string sum, integral;
        base::Json list = base::Json::array();
        std::string money, currencyId, currencyType, uid, appKind, appId, token, param, info, callbackUrl,
            orderName, detailsUrl, diyPassword, diySureText;
    };

    explicit BalanceChargeViewController(Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    void balanceCharge();
    void back();
    // The 17 fields of the deduction.
    base::Json chargeFields() const;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

private:
    Params params_;
};
