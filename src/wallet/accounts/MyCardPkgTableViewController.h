#pragma once

#include "wallet/accounts/AccountActions.h"
#include "wallet/records/QMWalletRecords.h"

#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"

#include <memory>
#include <optional>
#include <vector>

// The wallet's entry: one card per currency account of the member, asked afresh on every
// appearance; a tap opens the account's page.
class MyCardPkgTableViewController : public KRTableViewController {
public:
    static constexpr double kRowHeight = 172;

    MyCardPkgTableViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // nullopt until the first reply.
    const std::optional<std::vector<QMAccount>>& accountList() const { return accountList_; }
    // Takes the account list's result as the network's answer (tests).
    void handleReply(const ActionResult<std::vector<QMAccount>>& result);

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 12; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    void initTableViewData();
    // The account behind a row; none for the blank card.
    const QMAccount* accountAt(long row) const;

    // Made on the first appearance.
    std::optional<accountactions::FetchAccounts> fetchAccounts_;
    std::optional<std::vector<QMAccount>> accountList_;
};
