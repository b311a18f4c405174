#pragma once

#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"
#include "kits/RefreshControl.h"
#include "ui/Button.h"
#include "ui/TableViewController.h"
#include "ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

// One channel a search found, as its row shows it: each text "" where the result had none.
struct ChannelSearchResult {
    std::string name;
    std::string id;
    std::string imgId;
    std::string desc;
    // The result as the service sent it: following keeps its own values.
    base::Json record;

    static ChannelSearchResult fromJson(const base::Json& result);
};

// The channel search: a key word, the matching channels ten a page with their picture, name and
// description, a follow button on each row, and a tap that opens the channel. Follows go straight to
// the followed record; the upload is asked for when the screen goes away.
class SearchTableViewController : public ui::TableViewController, public PagedRows<ChannelSearchResult> {
public:
    // The name the screen is made under.
    static constexpr const char* kIdentifier = "SearchTableViewController";
    static constexpr long kPageLength = 10;

    SearchTableViewController();

    // The search bar: its field (the keyboard's search key searches) and its cancel button.
    const std::shared_ptr<ui::TextField>& oneSearchBar() const { return oneSearchBar_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

    const std::string& keyString() const { return keyString_; }
    // Handles `reply` as the network's answer to a page of a search, a first page or a next one
    // (fuzzing).
    void handleReplyForTesting(const base::Json& reply, bool firstPage);
    std::shared_ptr<kits::RefreshFooter> footer() const { return loader() ? loader()->footer() : nullptr; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The search key: a new search for the bar's text (also when empty), from no rows.
    void searchBarSearchButtonClicked();
    // Only hides the keyboard.
    void searchBarCancelButtonClicked();
    // A row's follow button (its tag is the row): unfollows a followed channel, follows another.
    void concernClick(ui::Button& button);

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;

    std::shared_ptr<ui::TextField> oneSearchBar_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::string keyString_;
    // Until the first search a page shows no row.
    bool searched_ = false;
};
