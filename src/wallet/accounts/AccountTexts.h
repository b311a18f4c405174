#pragma once

#include "wallet/records/QMWalletRecords.h"

#include "core/util/Amount.h"

#include "base/Localized.h"
#include "gfx/Color.h"

#include <string>

// What the card package and the account pages write of an account, exact in every amount.
namespace accounttexts {

// One card of the card package: its pictures by resource name, the currency's name and the balance.
struct Card {
    std::string picture;
    std::string icon;
    std::string title;
    std::string balance;
};
inline constexpr const char* kPointsCard = wire("我的积分-640-背景@2x.png");
inline constexpr const char* kMoneyCard = wire("账户余额-640-背景@2x.png");
inline constexpr const char* kPointsIcon = wire("我的积分@2x.png");
inline constexpr const char* kMoneyIcon = wire("账户余额@2x.png");

// Points whole (half up), money "¥ 5.00", another kind of account no balance.
Card cardOf(const QMAccount& account);

// The service's name of a currency ("余额", "积分"), in the member's language where the tables hold it.
std::string currencyShown(const std::string& serviceName);
// The blank card of the one row the post-trading switch keeps when no account stands behind it.
Card blankCard();
// The balance as the account page is handed it: six places, "150.000000".
std::string sixPlaces(Money sum);

// Withdrawing opens from 200 yuan on.
inline constexpr Money kWithdrawFloor = Money::fromUnits(20000);
// The opener's balance text as the member typed it would read: empty or unreadable is 0.
Money typedMoney(const std::string& text);
bool canWithdraw(Money sum);

// A row of an account's detail list: "-" or "+" with its colour, the amount and the friendly time.
struct DetailTexts {
    std::string amount;
    gfx::Color color;
    std::string time;
};
gfx::Color spendingColor();
gfx::Color incomeColor();
// `currencyType` is the list's: "2" writes money with two places, any other the amount as it reads.
DetailTexts detailTexts(const QMAccountDetail& detail, const std::string& currencyType);

} // namespace accounttexts
