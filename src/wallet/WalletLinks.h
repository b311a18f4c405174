#pragma once

#include "wallet/public/QMAccountInfo.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

// The wallet pages that links open, pushed onto the asking screen's navigation controller (nothing
// opens without one).
class WalletLinks {
public:
    using Screen = std::shared_ptr<ui::ViewController>;

    // The points page of a currency, titled "我的积分".
    static void toIntegraDetail(
        const Screen& vc, const std::string& currencyId, const std::string& currencyType);
    // Asks for the currency account first: a refusal shows the reply's message as an alert title, a
    // transport failure nothing; an account becomes the current one and its page opens.
    static void toQMDetail(const std::string& currencyId, const std::string& currencyType, const Screen& vc);

    // The account last fetched, for a link or a web page's balance check: one record for both.
    // kept-uncalled: the router's current account, kept on every fetch; no screen reads it back yet
    static const std::optional<QMAccountInfo>& currentAccount();
    static void setCurrentAccount(QMAccountInfo account);
};
