#pragma once

#include "wallet/accounts/AccountActions.h"
#include "wallet/records/QMWalletRecords.h"

#include "core/net/ActionRequest.h"
#include "core/util/Amount.h"

#include "base/Json.h"
#include "net/RequestScope.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// The wallet form pages' requests, each a value that knows what it sends and what its done reply
// carries. The pages read one request by different rules, so each value carries the rule its page
// gives; formactions::send reads the reply by it.
namespace formactions {

// How a form request's reply reads: "ret" 1 or more (missing counts as 0), non-zero, or merely there
// as a whole number.
enum class FormRule { Positive, NonZero, HasRet };

// A reply sorted by `rule`: Failed for a body that is no object; Done or Refused for an object (one
// without "ret" too), never a session error. `message` is the reply's "msg" as text, empty when it
// has none, whatever the outcome.
struct FormVerdict {
    ActionOutcome outcome = ActionOutcome::Failed;
    std::string message;
};
FormVerdict judge(const base::Json& reply, FormRule rule);

// The member's login password checked before money or points move.
struct CheckPassword {
    using Data = ActionNone;
    std::string pwd;
    FormRule rule = FormRule::Positive;
    ActionCall call() const;
    static ActionNone read(const base::Json&) { return {}; }
};

// What the service said on success: the pages show it either way.
struct Said {
    std::string message;
};

// The deduction of an exchange or an order paid from the balance; `fields` are the page's own.
struct Deduct {
    using Data = Said;
    base::Json fields;
    FormRule rule = FormRule::Positive;
    ActionCall call() const;
    static Said read(const base::Json& reply);
};

// A currency of the wallet: its name, type and rate.
struct FetchCurrency {
    using Data = QMCurrency;
    std::string currencyId;
    FormRule rule = FormRule::Positive;
    ActionCall call() const;
    static QMCurrency read(const base::Json& reply);
};

// A charge order the wallet made: the order, and the texts the Alipay order takes as the reply wrote
// them (its detail under the service's misspelt "order_detial").
struct RechargeOrder {
    QMOrder order;
    std::string detial;
    std::string payMoney;
};

// A charge order ("order/recharge"); `fields` are the page's own.
struct Recharge {
    using Data = RechargeOrder;
    base::Json fields;
    FormRule rule = FormRule::Positive;
    ActionCall call() const;
    static RechargeOrder read(const base::Json& reply);
};

// A reward paid: the service's text and the points and experience it gave, as texts.
struct Rewarded {
    std::string message;
    std::string point;
    std::string exp;
};

struct Reward {
    using Data = Rewarded;
    base::Json fields;
    FormRule rule = FormRule::Positive;
    ActionCall call() const;
    static Rewarded read(const base::Json& reply);
};

// An account's balance asked again: its "sum" when the reply has that key (a null one reads as zero).
struct FetchBalance {
    using Data = std::optional<Money>;
    accountactions::FetchAccountInfo account;
    FormRule rule = FormRule::Positive;
    ActionCall call() const { return account.call(); }
    static std::optional<Money> read(const base::Json& reply);
};

// The reply read into the action's result by its rule: done with its data, refused with the reply's
// "msg", failed for a body that is no object.
template <typename Action>
ActionResult<typename Action::Data> read(const Action& action, const base::Json& reply)
{
    using Result = ActionResult<typename Action::Data>;
    FormVerdict verdict = judge(reply, action.rule);
    if (verdict.outcome == ActionOutcome::Failed)
        return Result::failed(std::nullopt);
    if (verdict.outcome != ActionOutcome::Done)
        return Result::refused(verdict.outcome, std::move(verdict.message));
    return Result::done(Action::read(reply));
}

// A form action sent as an action value: its reply read by its rule, as above.
template <typename Action> struct Ruled {
    using Data = typename Action::Data;
    Action action;
    ActionCall call() const { return action.call(); }
    ActionResult<Data> result(const base::Json& reply) const { return formactions::read(action, reply); }
};

// Sends `action` in the page's scope; the completion gets the reply read as above, a transport
// failure as Failed.
template <typename Action>
void send(net::RequestScope& scope, const Action& action,
    std::function<void(const ActionResult<typename Action::Data>&)> completion)
{
    ActionRequest::send(scope, Ruled<Action>{action}, std::move(completion));
}

} // namespace formactions
