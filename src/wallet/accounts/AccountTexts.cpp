/*
 * Turns account records into card texts, picture names, signs and colours without keeping any
 * state; cardOf and detailTexts pick the amount's format by currency type, with 2 meaning money in
 * both.
 */
#include "wallet/accounts/AccountTexts.h"

#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"

#include <cstdlib>

namespace accounttexts {

std::string currencyShown(const std::string& serviceName)
{
    return inMembersLanguage(serviceName);
}

Card cardOf(const QMAccount& account)
{
    const std::string name = currencyShown(account.currency_name);
    switch (account.currency_type) {
    case 1:
        return {kPointsCard, kPointsIcon, name, account.points.text()};
    case 2:
        // U+00A5 on the cards; the account page writes U+FFE5.
        return {kMoneyCard, kMoneyIcon, name, "¥ " + account.sum.text()};
    // An unknown type borrows the points pictures and shows no amount, since its unit is not
    // known.
    default:
        return {kPointsCard, kPointsIcon, name, ""};
    }
}

Card blankCard()
{
    return {kPointsCard, kPointsIcon, "", ""};
}

std::string sixPlaces(Money sum)
{
    // text() already ends in two decimals, so four zeros make six: 15000 units read "150.00" and
    // become "150.000000".
    return sum.text() + "0000";
}

Money typedMoney(const std::string& text)
{
    return Money::typed(text).value_or(Money());
}

bool canWithdraw(Money sum)
{
    // The floor itself passes: 200.00 is enough, 199.99 is not.
    return sum >= kWithdrawFloor;
}

gfx::Color spendingColor()
{
    return gfx::Color::rgb(30, 30, 30);
}

gfx::Color incomeColor()
{
    return gfx::Color::rgb(60, 190, 36);
}

DetailTexts detailTexts(const QMAccountDetail& detail, const std::string& currencyType)
{
    // atoll reads empty or non-numeric text as 0, so such a row counts as income.
    const bool spending = std::atoll(detail.order_from.c_str()) == 1;
    const std::string sign = spending ? "-" : "+";
    const bool money = std::atoll(currencyType.c_str()) == 2;
    const std::string amount = money ? detail.integral.text() : detail.integral.shortText();
    const long long seconds = std::strtoll(detail.create_time_i.c_str(), nullptr, 10);
    return {sign + " " + amount, spending ? spendingColor() : incomeColor(),
        TimeUtil::getFriendlySimpleTime(seconds)};
}

} // namespace accounttexts
