// Any bytes as the form pages' replies (the currency, the charge order, the password check, the
// deduction and the reward) and any typed amount through the price rule of both currency types. A
// reply is read one way under each rule and never crashes a page; a valid price is never above 5000
// yuan, points buy whole multiples of the rate, and the price is the amount over the rate, rounded
// half up to the fen.
#include "wallet/forms/ChargePages.h"
#include "wallet/forms/PasswordPages.h"

#include "core/util/QLLocalizable.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"
#include "FuzzReader.h"

#include "base/Json.h"
#include "kits/ProgressHUD.h"
#include "ui/UIDriver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_form_pages {

namespace {

base::Json readAll(const std::string& bytes)
{
    using formactions::FormRule;
    const base::Json reply = base::parseJson(bytes).value_or(base::Json());
    for (const FormRule rule : {FormRule::Positive, FormRule::NonZero, FormRule::HasRet}) {
        const formactions::FormVerdict read = formactions::judge(reply, rule);
        if ((read.outcome == ActionOutcome::Failed) != !reply.is_object()
            || read.outcome == ActionOutcome::SessionError)
            __builtin_trap();
    }
    // Whatever "ret" says, a reply that is done under the strict rule is done under the loose ones.
    if (formactions::judge(reply, FormRule::Positive).outcome == ActionOutcome::Done
        && (formactions::judge(reply, FormRule::NonZero).outcome != ActionOutcome::Done
            || formactions::judge(reply, FormRule::HasRet).outcome != ActionOutcome::Done))
        __builtin_trap();
    return reply;
}

void checkPrice(const std::string& typed, long long rate)
{
    for (const char* type : {"1", "2"}) {
        const walletforms::ChargePrice price = walletforms::chargePrice(typed, type, rate);
        if (price.text.empty())
            __builtin_trap();
        if (!price.valid)
            continue;
        if (rate < 1 || price.payMoney.units() <= 0 || price.payMoney.units() > 500000)
            __builtin_trap();
        if (std::string(type) == "1") {
            const auto points = Points::parse(price.integral);
            if (!points || points->units() % rate != 0 || points->units() / rate * 100 != price.payMoney.units())
                __builtin_trap();
        } else {
            const auto amount = Money::parse(price.integral);
            if (!amount)
                __builtin_trap();
            const long long quotient = amount->units() / rate;
            const long long rest = amount->units() % rate;
            if (price.payMoney.units() != quotient + (rest >= rate - rest ? 1 : 0))
                __builtin_trap();
        }
    }
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    static const bool language = (QLLocalizable::initUserLanguageToChinese(), true);
    (void)language;
    fuzz::Reader reader(data, size);
    const std::string typed = reader.bytes();
    const long long rate = reader.byte() % 2 == 0 ? reader.integer() : static_cast<long long>(reader.byte());
    checkPrice(typed, rate);

    using formactions::FormRule;
    const base::Json currencyReply = readAll(reader.chunk());
    const base::Json orderReply = readAll(reader.chunk());
    const auto currency = formactions::read(formactions::FetchCurrency{"", FormRule::HasRet}, currencyReply);
    const auto order = formactions::read(formactions::Recharge{{}, FormRule::HasRet}, orderReply);
    const auto password = formactions::read(formactions::CheckPassword{}, readAll(reader.chunk()));
    const auto deduction = formactions::read(formactions::Deduct{}, readAll(reader.chunk()));
    const auto reward = formactions::read(formactions::Reward{}, readAll(reader.chunk()));

    auto charge = std::make_shared<MyChargeTableViewController>(
        ui::TableViewStyle::Grouped, MyChargeTableViewController::Params{});
    charge->view();
    charge->currencyAnswered(currency);
    charge->valueChange(typed);
    charge->orderAnswered(order);

    auto confirm = std::make_shared<NewGiftChargeTableViewController>(
        NewGiftChargeTableViewController::Params{.prizeVc = true});
    confirm->view();
    int passed = 0;
    confirm->passwordAnswered(password, [&passed] { ++passed; });
    if ((passed == 1) != password.isDone())
        __builtin_trap();
    confirm->deductionAnswered(
        deduction, [] {}, "兑换失败");
    confirm->rewardAnswered(reward);

    auto shortPage = std::make_shared<NewNoEnoughTabelViewController>(
        ShortBalancePage::Balance{}, NewNoEnoughTabelViewController::Order{});
    shortPage->view();
    shortPage->currencyAnswered(formactions::read(formactions::FetchCurrency{}, currencyReply));
    auto money = std::make_shared<RmbChargeTableViewController>(RmbChargeTableViewController::Params{});
    const auto created = formactions::read(formactions::Recharge{{}, FormRule::NonZero}, orderReply);
    money->orderCreated(created);
    if (!created.isDone() && !money->orderSn().empty())
        __builtin_trap();

    kits::ProgressHUD::dismiss();
    ui::UIDriver().dismissAlerts();
    return 0;
}

} // namespace fuzz_form_pages
