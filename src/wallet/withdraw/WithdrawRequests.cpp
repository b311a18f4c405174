/*
 * Builds the withdraw flow's requests and holds the rules for its amounts and countdown titles.
 * For an enciphered request a record function lists the plain fields, `of` enciphers them or gives
 * nothing, and `call` pairs the result with its address and service. The amount check and the
 * rewriting of the field read the typed text through one helper, so the verdict and the amount
 * shown agree. The countdown keeps no number of its own: each tick reads it back from the title.
 */
#include "wallet/withdraw/WithdrawRequests.h"

#include "wallet/forms/FormKit.h"

#include "core/crypto/DesJsonField.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Text.h"

#include <charconv>
#include <limits>

namespace withdrawactions {

std::string smsSecret()
{
    return base::Bundle::main().infoString("sms_secret_key");
}

std::string customerServiceTel()
{
    return base::Bundle::main().infoString("customer_service_tel");
}

base::Json codeRecord(const std::string& phone)
{
    base::Json record = base::Json::object();
    record["secret_key"] = smsSecret();
    record["phone"] = phone;
    record["app_kind"] = QuilTools::getApp_kind();
    return record;
}

base::Json withdrawalRecord(const std::string& code, const std::string& phone, const std::string& money,
    const std::string& currencyId, const std::string& currencyType)
{
    base::Json record = base::Json::object();
    record["code"] = code;
    record["phone"] = phone;
    record["withdraw_money"] = money;
    record["currency_id"] = currencyId;
    record["currency_type"] = currencyType;
    // A fixed text and not a `localized` one, so the service gets the same name whatever language
    // the app shows.
    record["order_name"] = wire("用户提现");
    record["app_kind"] = QuilTools::getApp_kind();
    return record;
}

base::Json phoneRecord(const std::string& code, const std::string& phone)
{
    base::Json record = base::Json::object();
    record["code"] = code;
    record["phone"] = phone;
    record["app_kind"] = QuilTools::getApp_kind();
    return record;
}

base::Json alipayRecord(const std::string& code, const std::string& phone, const std::string& alipay)
{
    base::Json record = base::Json::object();
    record["code"] = code;
    record["phone"] = phone;
    record["alipay"] = alipay;
    record["app_kind"] = QuilTools::getApp_kind();
    return record;
}

ActionCall WalletCode::call() const
{
    return {ApiUrl::getBangdingCodeStr(), fields, ApiUrl::getSMSBaseUrl()};
}

std::optional<WalletCode> WalletCode::of(const std::string& phone)
{
    std::optional<base::Json> fields = DesJsonField::parameters(codeRecord(phone));
    if (!fields)
        return std::nullopt;
    return WalletCode{std::move(*fields)};
}

// Names no service address, unlike the other calls here, so the default of `ActionCall` applies.
ActionCall CommunityCode::call() const
{
    // The service reads the secret from the query; the logger redacts it by its key.
    return {ApiUrl::sendClientSms(),
        {{"phone", phone}, {"type", "code"}, {"s_secret_key", smsSecret()}, {"from", "me"}}};
}

ActionCall Withdraw::call() const
{
    return {ApiUrl::getDepositRequestUrlStr(), fields, ApiUrl::getQMTestBaseUrl()};
}

std::optional<std::string> Withdraw::read(const base::Json& reply)
{
    const base::Json* date = base::find(reply, "date");
    // A missing or oddly typed date gives an empty text, not nullopt; this reader never returns
    // nullopt.
    return date && (date->is_string() || date->is_number()) ? base::stringValue(*date) : std::string();
}

ActionCall ProbeRecords::call() const
{
    return {ApiUrl::getDepositRecord(), fields, ApiUrl::getQMTestBaseUrl()};
}

ActionCall FetchWithdrawal::call() const
{
    // The device and session ids are read when the call is built, not when the request is made, so
    // a request made earlier still carries the current ones.
    return {ApiUrl::getDepositDetail(),
        {{"s_udid", BrintUtil::getUdidStr()}, {"s_id", BrintUtil::getSessionIdStr()},
            {"withdraw_id", withdrawId}},
        ApiUrl::getQMTestBaseUrl()};
}

std::optional<WithdrawDetail> FetchWithdrawal::read(const base::Json& reply)
{
    return WithdrawDetail::modelWithDic(reply);
}

std::optional<Withdraw> Withdraw::of(const base::Json& record)
{
    // Only the enciphered fields are kept, so the code and the amount are fixed from here on.
    std::optional<base::Json> fields = DesJsonField::parameters(record);
    if (!fields)
        return std::nullopt;
    return Withdraw{std::move(*fields)};
}

ActionCall BindPhone::call() const
{
    return {ApiUrl::bangdingPhoneStr(), fields, ApiUrl::getQMTestBaseUrl()};
}

std::optional<BindPhone> BindPhone::of(const std::string& code, const std::string& phone)
{
    std::optional<base::Json> fields = DesJsonField::parameters(phoneRecord(code, phone));
    if (!fields)
        return std::nullopt;
    return BindPhone{std::move(*fields)};
}

ActionCall VerifyPhone::call() const
{
    // The action rides in the address's query; the path after it is empty.
    return {"", fields, ApiUrl::v1BaseWithAction(ApiUrl::bangdingPhoneStr2())};
}

std::optional<VerifyPhone> VerifyPhone::of(const std::string& code, const std::string& phone)
{
    // The same record as for `BindPhone`, under another field name. The uid is added after the
    // enciphering, so it travels beside the enciphered record and not inside it.
    std::optional<base::Json> fields = DesJsonField::parameters(phoneRecord(code, phone), DesJsonField::kKey);
    if (!fields)
        return std::nullopt;
    (*fields)["uid"] = QuilTools::getUidStr();
    return VerifyPhone{std::move(*fields)};
}

ActionCall BindAlipay::call() const
{
    return {ApiUrl::bangdingAlipayStr(), fields, ApiUrl::getQMTestBaseUrl()};
}

std::optional<BindAlipay> BindAlipay::of(
    const std::string& code, const std::string& phone, const std::string& alipay)
{
    std::optional<base::Json> fields = DesJsonField::parameters(alipayRecord(code, phone, alipay));
    if (!fields)
        return std::nullopt;
    return BindAlipay{std::move(*fields)};
}

} // namespace withdrawactions

namespace withdrawamount {

Money read(const std::string& text)
{
    return Money::typed(text).value_or(Money());
}

namespace {

// What the member typed: only a plain amount reads; anything else is 0.
Money typedAmount(const std::string& text)
{
    // The form test comes first because `read` also serves balance texts and is not limited to
    // plain amounts.
    return walletforms::isPlainAmount(text) ? read(text) : Money();
}

} // namespace

std::string rewrite(const std::string& text)
{
    return typedAmount(text).text();
}

bool exceeds(const std::string& amount, const std::string& balance)
{
    // The two sides are read differently. A typed text that is no plain amount counts as 0, so it
    // is never over a balance of 0 or more.
    return typedAmount(amount) > read(balance);
}

Verdict check(const std::string& text, const std::string& balance)
{
    // Tested before any reading, or an empty field would count as 0 and be reported as Zero.
    if (text.empty())
        return Verdict::Empty;
    const Money amount = typedAmount(text);
    // Judged after rounding to the fen: "0.004" is 0.00 and stops here, "0.005" becomes 0.01 and
    // goes on.
    if (amount.isZero() || amount.isNegative())
        return Verdict::Zero;
    // The whole balance may be withdrawn: with "50", the text "50.00" passes and "50.01" does not.
    if (amount > read(balance))
        return Verdict::OverBalance;
    return Verdict::Passes;
}

} // namespace withdrawamount

namespace smscountdown {

std::string title(long long seconds)
{
    // A translation must keep `%lld` and have no other digits after it, because `next` takes the
    // last run of digits as the count.
    return base::replaceAll(localized("已发送(%llds)"), "%lld", std::to_string(seconds));
}

std::optional<std::string> next(const std::string& title)
{
    // The last run of ASCII digits, its value saturating.
    long long n = 60;
    // In "已发送(59s)" `end` steps back over ")" and "s", `start` stops before the 5, and 59 is read,
    // so the next title says 58. Going byte by byte works in UTF-8, whose longer characters
    // contain no ASCII digit bytes.
    size_t end = title.size();
    while (end > 0 && !(title[end - 1] >= '0' && title[end - 1] <= '9'))
        --end;
    if (end > 0) {
        size_t start = end;
        while (start > 0 && title[start - 1] >= '0' && title[start - 1] <= '9')
            --start;
        n = 0;
        const auto [ptr, error] = std::from_chars(title.data() + start, title.data() + end, n);
        // On overflow `from_chars` leaves `n` as it was, so the greatest value is set by hand; `n
        // - 1` below then stays in range.
        if (error != std::errc())
            n = std::numeric_limits<long long>::max();
    }
    // The count ends at 1. From 59, 58 ticks give the titles 58 down to 1 and the 59th gives
    // nullopt, which matches `kSeconds`.
    if (n == 1)
        return std::nullopt;
    return smscountdown::title(n - 1);
}

} // namespace smscountdown
