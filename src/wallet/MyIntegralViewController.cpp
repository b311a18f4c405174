/*
 * Shows a titled white page for one currency account and, apart from it, keeps one account id for
 * the whole process. The constructor does not touch that shared id: whoever opens a page sets it
 * or passes it in.
 */
#include "wallet/MyIntegralViewController.h"

#include "uikit/screens/FirstScreen.h"

#include "base/Singleton.h"

namespace {
struct LastAccount {
    std::string id;
};
} // namespace

MyIntegralViewController::MyIntegralViewController(
    std::string currencyId, std::string accountId, std::string currencyType, std::string currencyName)
    : currencyId_(std::move(currencyId))
    , accountId_(std::move(accountId))
    , currencyType_(std::move(currencyType))
    , currencyName_(std::move(currencyName))
{
}

std::string MyIntegralViewController::getAccountId()
{
    // Empty until setAccountId has been called once.
    return base::Singleton<LastAccount>::instance().id;
}

void MyIntegralViewController::setAccountId(std::string accountId)
{
    base::Singleton<LastAccount>::instance().id = std::move(accountId);
}

void MyIntegralViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
