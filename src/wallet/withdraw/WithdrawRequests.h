#pragma once

#include "wallet/withdraw/WithdrawRecords.h"

#include "core/net/ActionRequest.h"
#include "core/util/Amount.h"

#include "base/Json.h"

#include <optional>
#include <string>

// The withdraw flow's requests. The code request, the withdrawal and both bindings carry their record
// enciphered in one field; each record's keys keep the order the service reads them in.
namespace withdrawactions {

// The shared secret of the SMS-code requests, and the customer-service line: configuration.
std::string smsSecret();
std::string customerServiceTel();

// The records, every value a text.
base::Json codeRecord(const std::string& phone);
base::Json withdrawalRecord(const std::string& code, const std::string& phone, const std::string& money,
    const std::string& currencyId, const std::string& currencyType);
base::Json phoneRecord(const std::string& code, const std::string& phone);
base::Json alipayRecord(const std::string& code, const std::string& phone, const std::string& alipay);

// Each `of` is nullopt when the record cannot be enciphered: nothing may be sent then.

// A code to the phone from the SMS-code service.
struct WalletCode {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    base::Json fields;
    ActionCall call() const;
    static std::optional<WalletCode> of(const std::string& phone);
};

// A code to the phone from the community, for the profile's verification.
struct CommunityCode {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string phone;
    ActionCall call() const;
};

// The withdrawal; a done reply carries the service's date of it.
struct Withdraw {
    using Data = std::string;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    base::Json fields;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
    static std::optional<Withdraw> of(const base::Json& record);
};

// The phone bound to the wallet.
struct BindPhone {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    base::Json fields;
    ActionCall call() const;
    static std::optional<BindPhone> of(const std::string& code, const std::string& phone);
};

// The profile's phone verified: the same record as "key", with the member's id.
struct VerifyPhone {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    base::Json fields;
    ActionCall call() const;
    static std::optional<VerifyPhone> of(const std::string& code, const std::string& phone);
};

// The Alipay account bound to the wallet.
struct BindAlipay {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    base::Json fields;
    ActionCall call() const;
    static std::optional<BindAlipay> of(
        const std::string& code, const std::string& phone, const std::string& alipay);
};

// The first page of the withdraw records, asked only to learn whether there is any: done on a
// non-zero "ret". `fields` are the records page's parameters.
struct ProbeRecords {
    using Data = ActionNone;
    base::Json fields;
    ActionCall call() const;
};

// One withdrawal with its audit steps, done on a non-zero "ret".
struct FetchWithdrawal {
    using Data = WithdrawDetail;
    std::string withdrawId;
    ActionCall call() const;
    static std::optional<WithdrawDetail> read(const base::Json& reply);
};

// The one alert text of a failed transport on these pages.
inline constexpr const char* kBusyText = "网络繁忙";

} // namespace withdrawactions

// The withdraw form's amounts, exact, rounded half up to the fen. The typed amount reads only as
// digits with at most one point (anything else is 0); the balance by its leading decimal.
namespace withdrawamount {

// The amount a balance text reads as; 0 when no number leads it.
Money read(const std::string& text);
// The typed text with two decimals, as the form rewrites its field.
std::string rewrite(const std::string& text);
// The typed amount is over the balance text.
bool exceeds(const std::string& amount, const std::string& balance);

enum class Verdict { Empty, Zero, OverBalance, Passes };
// The withdraw button's check of the field's text against the balance: on anything but Empty the
// field shows `rewrite(text)`, which is what passes on.
Verdict check(const std::string& text, const std::string& balance);

} // namespace withdrawamount

// The resend countdown of the SMS-code buttons: the count lives in the button's title.
namespace smscountdown {

inline constexpr const char* kFirstTitle = "已发送(59s)";
// Seconds from the code sent to the button ready again: the title counts them down from 59.
inline constexpr int kSeconds = 59;
// The counting title with `seconds` left.
std::string title(long long seconds);
// The next title after one tick of a title; nullopt when the count is over (the button is ready
// again). A title without digits counts from 60.
std::optional<std::string> next(const std::string& title);

} // namespace smscountdown
