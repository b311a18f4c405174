/*
 * Confirms exchanges, rewards and balance payments with the login password. PasswordFormPage holds
 * the shared parts: the password and code rows, the confirm button and the chain of requests. A
 * tap runs checkThen, which does the local checks and has the password verified; the page's
 * callback then sends its own request, through deduct or, for a reward, prizeYes. The button shows
 * waiting from the tap until endFlow, so a path that stops and leaves the page open has to reach
 * endFlow. The three pages add their rows, fields and closing steps, and keep the inputs in
 * section 1, password first and code second.
 */
#include "wallet/forms/PasswordPages.h"

#include "wallet/payment/WalletActions.h"

#include "core/util/BrintUtil.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "kits/Analytics.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"

using walletforms::tr;

namespace {

// Marks the code button inside a cell so that configureCode finds it again on reuse. It must
// differ from the other tags in that cell, such as kInputTag.
constexpr int kCodeButtonTag = 68;

void formAlert(const std::string& title)
{
    BrintUtil::showMsg("", title);
}

void recordRewardEvent(const char* status)
{
    // The statuses sent from here are SUCCESS, FAIL and CANCEL.
    kits::Analytics::shared().event("reward_event", base::Json{{"status", status}});
}

} // namespace

void PasswordFormPage::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    view()->endEditing(true);
    // The password does not outlive the page on screen.
    if (auto cell = tableView()->cellForRowAtIndexPath({1, 0}))
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(cell->viewWithTag(walletforms::kInputTag)))
            field->setText("");
}

std::string PasswordFormPage::getRandomCode()
{
    return code_.draw();
}

void PasswordFormPage::changeValidateCode(ui::Button& button)
{
    // Drawing a code replaces the one code_ accepts, so the new text has to go on the button at
    // once, or the user would copy a code that no longer passes.
    button.setTitle(getRandomCode());
}

void PasswordFormPage::setUpTable(const std::string& title)
{
    setTitle(title);
    navigationItem().setTitleView(QuilTools::getNavTitleView(title, 0, 200));
    auto table = tableView();
    // The names must match those used when dequeuing, and the classes must be registered before
    // the first row is built, so pages call this from viewDidLoad.
    table->registerClass<MyChargeTableViewCell>("MyChargeTableViewCell");
    table->registerClass<MyChargeInputTableViewCell>("MyChargeInputTableViewCell");
    table->registerClass<MyGoodsTableViewCell>("MyGoodsTableViewCell");
    table->setBackgroundColor(walletforms::kBackground);
}

std::string PasswordFormPage::inputText(long row)
{
    // The text is read from the cell itself and not from stored state. Row 0 is the password and
    // row 1 the code; a missing cell or field reads as empty text.
    auto cell = tableView()->cellForRowAtIndexPath({1, row});
    auto field = cell ? std::dynamic_pointer_cast<ui::TextField>(cell->viewWithTag(walletforms::kInputTag))
                      : nullptr;
    return field ? field->text() : std::string();
}

void PasswordFormPage::configurePassword(MyChargeInputTableViewCell& cell, const std::string& title)
{
    // The password and code rows share one reuse name, so a cell may come from the other row. Both
    // methods therefore set secure entry and the identifier every time; without this a password
    // could appear in plain text.
    cell.inputField->secureTextEntry = true;
    cell.inputField->accessibilityIdentifier = "";
    cell.inputField->keyboardType = ui::KeyboardType::Default;
    cell.initWithTitle(title, tr("应用登录密码"), walletforms::kRowText, false, 80);
}

void PasswordFormPage::configureCode(MyChargeInputTableViewCell& cell, double fromRight, bool ofScreen)
{
    cell.inputField->secureTextEntry = false;
    cell.inputField->accessibilityIdentifier = walletforms::kCodeInputIdentifier;
    cell.initWithTitle(tr("验证码"), tr("验证码"), walletforms::kRowText, false, 80);
    // A reused cell may already carry the button. Looking it up by tag avoids stacking a second
    // one on top.
    auto button = std::dynamic_pointer_cast<ui::Button>(cell.contentView()->viewWithTag(kCodeButtonTag));
    if (!button) {
        // The button sits in a cell of this page's table, so its handler holds the page weakly to
        // avoid a cycle.
        std::weak_ptr<PasswordFormPage> weak = sharedAs<PasswordFormPage>();
        button = walletforms::makeCodeButton([weak](ui::Button& tapped) {
            if (auto page = weak.lock())
                page->changeValidateCode(tapped);
        });
        button->setTag(kCodeButtonTag);
        cell.contentView()->addSubview(button);
    }
    // fromRight is the distance from the right edge to the button's left edge, not the margin.
    // With a width of 375 and 82, the button runs from 293 to 363 and leaves 12 points; 85 leaves
    // 15. ofScreen measures from the screen instead of the table.
    const double right = ofScreen ? walletforms::screenWidth() : tableView()->bounds().width();
    button->setFrame({right - fromRight, 8, 70, 32});
    // Every configuration shows a new code; only the newest passes.
    button->setTitle(getRandomCode());
}

std::shared_ptr<ui::View> PasswordFormPage::confirmFooterWith(const std::string& title, std::function<void()> tapped)
{
    // confirm_ is filled in here and is the button that checkThen and endFlow switch. Building the
    // footer again points it at the new button.
    auto footer = walletforms::confirmFooter(tableView()->bounds().width(), title, std::move(tapped), &confirm_);
    // A caller may word the button itself (a shop's "确认兑换").
    if (confirm_)
        confirm_->accessibilityIdentifier = "confirm-caption";
    return footer;
}

void PasswordFormPage::endFlow()
{
    // Ends the waiting state that checkThen began. The button may not exist yet, hence the check.
    if (confirm_)
        walletforms::setWaiting(*confirm_, false);
}

void PasswordFormPage::checkThen(
    bool goods, const std::string& appKind, const std::string& uid, std::function<void()> passed)
{
    // From the tap to the last answer the button shows its request is on its way.
    if (confirm_)
        walletforms::setWaiting(*confirm_, true);
    // With goods set, the code and then the account are checked locally, and a mismatch in either
    // ends the flow before any request is sent. Without goods only the password is checked, which
    // is how a reward is confirmed.
    if (goods) {
        if (!code_.accepts(inputText(1))) {
            formAlert(tr("验证码错误"));
            endFlow();
            return;
        }
        if (!walletforms::identityMatches(appKind, uid)) {
            formAlert(tr("应用标识或用户标识不对等"));
            endFlow();
            return;
        }
    }
    // The callback is moved into the handler because the answer comes after this method has
    // returned.
    formactions::send(requestScope(), formactions::CheckPassword{inputText(0)},
        [this, passed = std::move(passed)](
            const ActionResult<ActionNone>& result) { passwordAnswered(result, passed); });
}

void PasswordFormPage::passwordAnswered(
    const ActionResult<ActionNone>& result, const std::function<void()>& passed)
{
    if (result.isDone()) {
        // The button stays waiting here, because the callback goes on to another request. Whatever
        // passed starts must deal with the waiting state itself, as deductionAnswered and
        // rewardAnswered do.
        passed();
        return;
    }
    // A refusal shows its reason, or the default text about a wrong password. A failed request
    // only ends the waiting here.
    if (result.outcome() == ActionOutcome::Refused)
        formAlert(walletactions::refusalText(result.message(), "密码不正确"));
    endFlow();
}

void PasswordFormPage::deduct(const base::Json& fields, std::function<void()> done, const char* failed)
{
    // done is moved into the handler, but failed is kept as a plain pointer, so its text must live
    // until the answer arrives. A string literal does.
    formactions::send(requestScope(), formactions::Deduct{fields},
        [this, done = std::move(done), failed](
            const ActionResult<formactions::Said>& result) { deductionAnswered(result, done, failed); });
}

void PasswordFormPage::deductionAnswered(
    const ActionResult<formactions::Said>& result, const std::function<void()>& done, const char* failed)
{
    // Called before the outcome is examined, so the button is usable again after success, refusal
    // and failure alike.
    endFlow();
    if (result.outcome() == ActionOutcome::Failed)
        return;
    // Success shows the server's own message, a refusal its reason or the caller's default. The
    // message is put up before done runs, because done closes the page.
    formAlert(result.isDone() ? result.data().message : walletactions::refusalText(result.message(), failed));
    if (result.isDone())
        done();
}

void PasswordFormPage::dismissNavigation()
{
    // Closes the whole navigation that holds the page; without a navigation nothing happens.
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

// The gift exchange.

MyGiftTableViewController::MyGiftTableViewController(Params params)
    : params_(std::move(params))
{
}

void MyGiftTableViewController::viewDidLoad()
{
    PasswordFormPage::viewDidLoad();
    setUpTable(params_.accountInfo.currency_name + tr("换礼"));
}

std::shared_ptr<ui::TableViewCell> MyGiftTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    const std::string name = params_.accountInfo.currency_name;
    // Section 0 sums up the exchange with the item and its price; section 1 takes the password and
    // the code.
    if (indexPath.section == 0) {
        auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
        if (indexPath.row == 0)
            cell->initWithTitle(tr("兑换奖品"), params_.goodsName, walletforms::kRowText, 80);
        else
            cell->initWithTitle(
                tr("所需") + name, params_.integral, walletforms::kPrice, walletforms::nameTitleWidth(name));
        return cell;
    }
    auto cell = walletforms::dequeue<MyChargeInputTableViewCell>(table, "MyChargeInputTableViewCell", indexPath);
    if (indexPath.row == 0)
        configurePassword(*cell, tr("兑换密码"));
    else
        configureCode(*cell, 82, false);
    return cell;
}

std::shared_ptr<ui::View> MyGiftTableViewController::viewForHeaderInSection(ui::TableView& table, long section)
{
    if (section != 0)
        return walletforms::emptyView();
    return walletforms::balanceHeader(table.bounds().width(), tr("当前总数:"), 60,
        params_.userPoint + params_.accountInfo.currency_name, 150);
}

std::shared_ptr<ui::View> MyGiftTableViewController::viewForFooterInSection(ui::TableView&, long section)
{
    if (section != 1)
        return walletforms::emptyView();
    return confirmFooterWith(tr("马上兑换"), [this] { exchangeGift(); });
}

base::Json MyGiftTableViewController::exchangeFields() const
{
    // The same user id goes out as both c_uid and vl_uid, and the order is named after the goods.
    return {{"c_uid", params_.uid}, {"vl_uid", params_.uid}, {"order_name", params_.goodsName},
        {"vlToken", params_.token}, {"currency_id", params_.currencyId},
        {"currency_type", params_.currencyType}, {"integral", params_.integral}, {"order_state", 1},
        {"app_id", params_.appId}, {"flag", 1}, {"goods_id", params_.goodsId},
        {"goods_num", params_.goodsNum}, {"callback_url", params_.callbackUrl}};
}

void MyGiftTableViewController::exchangeGift()
{
    // Two steps, each started by the success of the one before: the code, account and password
    // checks, then the deduction, whose success closes the page. The fields are put together only
    // after the password has passed.
    checkThen(true, params_.appKind, params_.uid, [this] { deduct(exchangeFields(), [this] { back(); }); });
}

void MyGiftTableViewController::back()
{
    dismissNavigation();
}

// The exchange and reward confirmation.

NewGiftChargeTableViewController::NewGiftChargeTableViewController(Params params)
    : params_(std::move(params))
{
}

void NewGiftChargeTableViewController::viewDidLoad()
{
    PasswordFormPage::viewDidLoad();
    setUpTable(walletforms::diyOr(params_.diyTitle, currencyName() + tr("换礼")));
}

double NewGiftChargeTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // An exchange lists its goods in this row at 48 points each, so two goods take 96. A reward
    // has a plain row of 48. The condition must match the one in cellForRowAtIndexPath, or the
    // goods cell would get the wrong height.
    if (indexPath.section == 0 && indexPath.row == 0 && !params_.prizeVc)
        return 48.0 * static_cast<double>(walletforms::goodsOf(params_.list).size());
    return 48;
}

std::shared_ptr<ui::TableViewCell> NewGiftChargeTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0 && !params_.prizeVc) {
        auto cell = walletforms::dequeue<MyGoodsTableViewCell>(table, "MyGoodsTableViewCell", indexPath);
        cell->initWithTitle(walletforms::diyOr(params_.diyName, tr("兑换商品")), params_.list);
        return cell;
    }
    if (indexPath.section == 0) {
        auto cell = walletforms::dequeue<MyChargeTableViewCell>(table, "MyChargeTableViewCell", indexPath);
        // Row 0 gets this far only for a reward, since an exchange has already returned its goods
        // cell above.
        if (indexPath.row == 0) {
            cell->initWithTitle(tr("订单名称"),
                localizedFilled("%@打赏 %@", {params_.currentName, params_.toUserName}), ui::Color::black(),
                80);
            // One reward a confirmation.
            cell->setCount("x1");
            return cell;
        }
        const std::string name = params_.prizeVc ? params_.currentName : currencyName();
        const std::string title = walletforms::diyOr(params_.diyMoney, tr("所需") + name);
        // For an amount of "100", a reward shows just 100, while an exchange adds the currency
        // name after it.
        const std::string value = params_.prizeVc ? params_.integral : params_.integral + currencyName();
        const double width = params_.prizeVc ? walletforms::rewardTitleWidth(params_.currentName)
                                             : walletforms::nameTitleWidth(currencyName());
        cell->initWithTitle(title, value, walletforms::kPrice, width);
        return cell;
    }
    auto cell = walletforms::dequeue<MyChargeInputTableViewCell>(table, "MyChargeInputTableViewCell", indexPath);
    if (indexPath.row == 0) {
        configurePassword(
            *cell, walletforms::diyOr(params_.diyPassword, tr(params_.prizeVc ? "登录密码" : "兑换密码")));
    } else {
        configureCode(*cell, 85, true);
        // A reward is confirmed by password alone, and exchangeGift skips the code check for it.
        // The row is hidden to match but keeps its height of 48. The flag is set on every build
        // because cells are reused.
        cell->setHidden(params_.prizeVc);
    }
    return cell;
}

std::shared_ptr<ui::View> NewGiftChargeTableViewController::viewForHeaderInSection(
    ui::TableView& table, long section)
{
    if (section != 0)
        return walletforms::emptyView();
    // The unit behind the balance is the reward's currentName or the exchange's currency name, the
    // same choice the price row makes.
    return walletforms::balanceHeader(table.bounds().width(), tr("当前总数:"), 60,
        params_.userPoint + (params_.prizeVc ? params_.currentName : currencyName()), 150);
}

std::shared_ptr<ui::View> NewGiftChargeTableViewController::viewForFooterInSection(ui::TableView&, long section)
{
    if (section != 1)
        return walletforms::emptyView();
    return confirmFooterWith(walletforms::diyOr(params_.diySureText, tr("马上兑换")), [this] {
        if (confirmButton())
            exchangeGift(*confirmButton());
    });
}

base::Json NewGiftChargeTableViewController::exchangeFields() const
{
    return {{"app_kind", params_.appKind}, {"c_uid", params_.uid}, {"app_id", params_.appId},
        {"vlToken", params_.token}, {"currency_id", params_.currencyId},
        {"currency_type", params_.currencyType}, {"integral", params_.integral}, {"money", params_.money},
        {"order_state", 1}, {"flag", 1}, {"callback_url", params_.callbackUrl}, {"param", params_.param},
        {"title", params_.post_title.value_or(params_.mtitle)}, {"detailsUrl", params_.detailsUrl},
        {"order_name", params_.orderName}, {"info", params_.info}};
}

void NewGiftChargeTableViewController::exchangeGift(ui::Button&)
{
    // prizeVc decides both halves: whether the local checks run before the password, and whether a
    // reward or a deduction follows it.
    checkThen(!params_.prizeVc, params_.appKind, params_.uid, [this] {
        if (params_.prizeVc) {
            prizeYes();
            return;
        }
        deduct(exchangeFields(), [this] { back(); });
    });
}

void NewGiftChargeTableViewController::prizeYes()
{
    view()->endEditing(true);
    kits::ProgressHUD::setDefaultStyle(kits::ProgressHUD::Style::Custom);
    kits::ProgressHUD::show();
    // The sender is the id from BrintUtil, not params_.uid, which the exchange fields use. A
    // reward without a post title sends an empty one.
    const base::Json fields = {{"uid", BrintUtil::getUdidStr()}, {"to_uid", params_.to_uid},
        {"integral", params_.integral}, {"post_id", params_.post_id},
        {"post_title", params_.post_title.value_or("")}, {"currency_type", 1}};
    formactions::send(requestScope(), formactions::Reward{fields},
        [this](const ActionResult<formactions::Rewarded>& result) { rewardAnswered(result); });
}

void NewGiftChargeTableViewController::rewardAnswered(const ActionResult<formactions::Rewarded>& result)
{
    // Taken down first, so the progress display that prizeYes opened does not stay up on any
    // outcome.
    kits::ProgressHUD::dismiss();
    if (!result.isDone()) {
        // Both a refusal and a failed request count as FAIL, but only the refusal shows a message.
        // The flow is then ended so that the user can try again.
        recordRewardEvent("FAIL");
        if (result.outcome() == ActionOutcome::Refused)
            formAlert(walletactions::refusalText(result.message(), "打赏失败"));
        endFlow();
        return;
    }
    recordRewardEvent("SUCCESS");
    // The message goes on the navigation's view when there is one, otherwise on the page's own.
    auto navigation = navigationController();
    Praise::hudShowMessege(result.data().message, result.data().point, result.data().exp,
        navigation ? navigation->view() : view());
    std::weak_ptr<NewGiftChargeTableViewController> weak = sharedAs<NewGiftChargeTableViewController>();
    // The page stays up for kRewardCloseDelay so the message can be read, and the button is left
    // waiting meanwhile. The timer holds the page weakly, so if the page is gone by then nothing
    // happens. Once locked, the page lives until the callback ends, which lets params_ be read
    // after the dismissal. The delegate is told last and only if it still exists.
    closeTimer_ = base::RunLoop::main().schedule(kRewardCloseDelay, false, [weak] {
        auto page = weak.lock();
        if (!page)
            return;
        if (auto navigation = page->navigationController())
            navigation->dismissViewController(false);
        else
            page->dismissViewController(false);
        if (auto delegate = page->params_.delegate.lock())
            delegate->closeVc();
    });
}

void NewGiftChargeTableViewController::back()
{
    view()->endEditing(true);
    recordRewardEvent("CANCEL");
    dismissNavigation();
}

// The balance charge.

BalanceChargeViewController::BalanceChargeViewController(Params params)
    : params_(std::move(params))
{
}

void BalanceChargeViewController::viewDidLoad()
{
    PasswordFormPage::viewDidLoad();
    // The title set here is also sent with the payment, as chargeFields reads it back through
    // title().
    setUpTable(tr("余额支付"));
}

double BalanceChargeViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The order rows take their height from the same list that orderRow draws, so both must be
    // given params_.list. The password and code rows are 60 high.
    return indexPath.section == 0 ? walletforms::orderRowHeight(params_.list, indexPath) : 60;
}

std::shared_ptr<ui::TableViewCell> BalanceChargeViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return walletforms::orderRow(table, indexPath, params_.list, walletforms::yuan(params_.integral));
    auto cell = walletforms::dequeue<MyChargeInputTableViewCell>(table, "MyChargeInputTableViewCell", indexPath);
    if (indexPath.row == 0)
        configurePassword(*cell, walletforms::diyOr(params_.diyPassword, tr("支付密码")));
    else
        configureCode(*cell, 82, false);
    return cell;
}

std::shared_ptr<ui::View> BalanceChargeViewController::viewForHeaderInSection(ui::TableView& table, long section)
{
    if (section != 0)
        return walletforms::emptyView();
    // sum is the balance the user holds; the amount to be paid is integral, shown in the order
    // rows below.
    return walletforms::balanceHeader(
        table.bounds().width(), tr("当前账户余额:"), 100, walletforms::yuan(params_.sum), 300);
}

std::shared_ptr<ui::View> BalanceChargeViewController::viewForFooterInSection(ui::TableView&, long section)
{
    if (section != 1)
        return walletforms::emptyView();
    return confirmFooterWith(
        walletforms::diyOr(params_.diySureText, tr("马上支付")), [this] { balanceCharge(); });
}

base::Json BalanceChargeViewController::chargeFields() const
{
    // Differs from the exchange fields in two places: title is this page's own title, and
    // recharge_type is added as 0.
    return {{"app_kind", params_.appKind}, {"c_uid", params_.uid}, {"app_id", params_.appId},
        {"vlToken", params_.token}, {"currency_id", params_.currencyId},
        {"currency_type", params_.currencyType}, {"integral", params_.integral}, {"money", params_.money},
        {"order_state", 1}, {"flag", 1}, {"callback_url", params_.callbackUrl}, {"param", params_.param},
        {"title", title()}, {"detailsUrl", params_.detailsUrl}, {"order_name", params_.orderName},
        {"info", params_.info}, {"recharge_type", 0}};
}

void BalanceChargeViewController::balanceCharge()
{
    // Runs the code, account and password checks, then the deduction. It passes its own default
    // text for a refusal that brings no reason, where the exchanges rely on deduct's default.
    checkThen(true, params_.appKind, params_.uid, [this] {
        deduct(
            chargeFields(), [this] { back(); }, textKey("支付失败"));
    });
}

void BalanceChargeViewController::back()
{
    dismissNavigation();
}
