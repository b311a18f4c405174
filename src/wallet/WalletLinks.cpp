/*
 * Opens a currency account page on the navigation controller of the screen that asked.
 * toIntegraDetail pushes at once with a fixed name, while toQMDetail first requests the account,
 * records it as the current one and takes the name from the reply. Both end in push, which adds
 * the account id last kept by MyIntegralViewController.
 */
#include "wallet/WalletLinks.h"

#include "wallet/accounts/AccountActions.h"
#include "wallet/accounts/MyIntegralViewController.h"

#include "core/net/ActionRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "ui/NavigationController.h"

namespace {

struct Current {
    // Optional, so that "nothing fetched yet" differs from an account with empty fields.
    std::optional<QMAccountInfo> account;
};

void push(const WalletLinks::Screen& vc, const std::string& currencyId, const std::string& currencyType,
    const std::string& currencyName, const std::string& title)
{
    // A missing screen and a screen outside a navigation controller end the same way: no page is
    // made.
    auto navigation = vc ? vc->navigationController() : nullptr;
    if (!navigation)
        return;
    auto page = std::make_shared<MyIntegralViewController>(
        currencyId, MyIntegralViewController::getAccountId(), currencyType, currencyName);
    page->setTitle(title);
    page->hidesBottomBarWhenPushed = false;
    navigation->pushViewController(page, true);
}

} // namespace

const std::optional<QMAccountInfo>& WalletLinks::currentAccount()
{
    return base::Singleton<Current>::instance().account;
}

void WalletLinks::setCurrentAccount(QMAccountInfo account)
{
    base::Singleton<Current>::instance().account = std::move(account);
}

void WalletLinks::toIntegraDetail(
    const Screen& vc, const std::string& currencyId, const std::string& currencyType)
{
    // The currency's name as the service calls it; the title in the member's language.
    push(vc, currencyId, currencyType, wire("积分"), localized("我的积分"));
}

void WalletLinks::toQMDetail(const std::string& currencyId, const std::string& currencyType, const Screen& vc)
{
    if (!vc)
        return;
    // The host's scope keeps the host alive while the reply is read.
    ui::ViewController* host = vc.get();
    ActionRequest::send(vc->requestScope(), accountactions::FetchLinkAccountInfo{{currencyId, currencyType}},
        [host, currencyId, currencyType](const ActionResult<accountactions::AccountInfoReply>& result) {
            // A lost reply shows nothing.
            if (result.error())
                return;
            // Comes after the error test, so there is a reply here whose text can be told.
            if (!result.isDone()) {
                BrintUtil::showMsg("", failureText(result));
                return;
            }
            QMAccountInfo account = result.data().account;
            // Passed as a copy rather than moved, because the name is still read for the page and
            // its title.
            setCurrentAccount(account);
            // With the Chinese text, a currency named "金币" gives the title "我的金币".
            push(host->sharedController(), currencyId, currencyType, account.currency_name,
                base::replaceAll(localized("我的%@"), "%@", account.currency_name));
        });
}
