#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The page of one currency account. A first version: a titled page with what its openers set.
class MyIntegralViewController : public KRViewController {
public:
    MyIntegralViewController(
        std::string currencyId, std::string accountId, std::string currencyType, std::string currencyName);

    // The account id of the currency account page last opened.
    static std::string getAccountId();
    static void setAccountId(std::string accountId);

    const std::string& currencyId() const { return currencyId_; }
    const std::string& accountId() const { return accountId_; }
    const std::string& currencyType() const { return currencyType_; }
    const std::string& currencyName() const { return currencyName_; }

    void viewDidLoad() override;

private:
    std::string currencyId_;
    std::string accountId_;
    std::string currencyType_;
    std::string currencyName_;
};
