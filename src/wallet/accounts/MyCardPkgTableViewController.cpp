/*
 * Shows the member's accounts as a list of cards and opens the page of a tapped one. Each
 * appearance sends the account request; handleReply() stores a successful list and reloads the
 * table, and the row methods then read that list through accountAt(). With the post-trading switch
 * on, the table has a single row whatever the list holds, drawn blank while no account stands
 * behind it.
 */
#include "wallet/accounts/MyCardPkgTableViewController.h"

#include "wallet/accounts/AccountTexts.h"
#include "wallet/accounts/MyCardPkgTableViewCell.h"
#include "wallet/accounts/MyIntegralViewController.h"

#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/Rows.h"

#include "kits/Analytics.h"
#include "ui/NavigationController.h"

MyCardPkgTableViewController::MyCardPkgTableViewController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

void MyCardPkgTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    table->registerCell(MyCardPkgTableViewCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<MyCardPkgTableViewCell>(); });
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->showsVerticalScrollIndicator = false;
}

void MyCardPkgTableViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    // The request object is made once and sent again on later appearances.
    if (!fetchAccounts_)
        fetchAccounts_ = accountactions::FetchAccounts::now();
    initTableViewData();
}

void MyCardPkgTableViewController::initTableViewData()
{
    requestScope().add(fetchAccounts_->send(requestScope().guard(
        [this](const ActionResult<std::vector<QMAccount>>& result) { handleReply(result); })));
}

void MyCardPkgTableViewController::handleReply(const ActionResult<std::vector<QMAccount>>& result)
{
    // A failed reply leaves accountList_ untouched, so cards from an earlier reply stay on show.
    if (!result.isDone()) {
        // A refusal that gives no reason still says something.
        BrintUtil::showMsg("", failureText(result));
        return;
    }
    accountList_ = result.data();
    tableView()->reloadData();
}

// Null before the first successful reply. The pointer leads into accountList_, so don't keep it
// past the next handleReply(), which replaces the list.
const QMAccount* MyCardPkgTableViewController::accountAt(long row) const
{
    return accountList_ ? rowAt(*accountList_, row) : nullptr;
}

long MyCardPkgTableViewController::numberOfRowsInSection(ui::TableView&, long)
{
    // The switch wins over the list: three accounts still give one row, and so does a list that
    // hasn't arrived. With the switch off, there are no rows until the first successful reply.
    if (KRAppSetting::standardSetting()->isOpenPostTradingAuth())
        return 1;
    return accountList_ ? static_cast<long>(accountList_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> MyCardPkgTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyCardPkgTableViewCell>(table, MyCardPkgTableViewCell::kReuseIdentifier, indexPath);
    const QMAccount* account = accountAt(indexPath.row);
    const accounttexts::Card card = account ? accounttexts::cardOf(*account) : accounttexts::blankCard();
    cell->initMyCardPkgTableViewCellWithBGImage(card.picture, card.icon, card.title, card.balance);
    return cell;
}

std::shared_ptr<ui::View> MyCardPkgTableViewController::viewForHeaderInSection(ui::TableView&, long)
{
    // The height repeats the 12 of heightForHeaderInSection(); change both together.
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, 600, 12});
    header->setBackgroundColor(ui::Color::clear());
    return header;
}

void MyCardPkgTableViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The blank card of the post-trading switch has no account to open.
    const QMAccount* account = accountAt(indexPath.row);
    if (!account)
        return;
    // By position, whatever the account's kind.
    if (indexPath.row == 0)
        kits::Analytics::shared().event("click_event", {{"name", "WALLET_POINTS"}});
    else if (indexPath.row == 1)
        kits::Analytics::shared().event("click_event", {{"name", "WALLET_MONEY"}});
    // These arguments are all strings, so the compiler won't catch a swapped pair. The page turns
    // the currency type's text back into a number to choose its layout.
    auto page = std::make_shared<MyIntegralViewController>(account->currency_id, account->account_id,
        std::to_string(account->currency_type), account->currency_name,
        accounttexts::sixPlaces(account->sum));
    page->navigationItem().setTitleView(
        QuilTools::getNavTitleView(accounttexts::currencyShown(account->currency_name), 0, 100));
    page->hidesBottomBarWhenPushed = false;
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}
