#pragma once

#include "uikit/refresh/PageLoader.h"

#include "base/Json.h"
#include "kits/RefreshControl.h"
#include "ui/Button.h"
#include "ui/TableViewController.h"
#include "ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

// The channel search: a key word, the matching channels ten a page with their picture, name and
// description, a follow button on each row, and a tap that opens the channel. The results are kept
// as five lists in reply order, one entry per row. Follows go straight to the followed record; the
// upload is asked for when the screen goes away.
class SearchTableViewController : public ui::TableViewController {
public:
    // The name the screen is made under.
    static constexpr const char* kIdentifier = "SearchTableViewController";
    static constexpr long kPageLength = 10;
    static constexpr const char* kPlaceholderImage = "频道默认图片";

    SearchTableViewController();

    // The search bar: its field (the keyboard's search key searches) and its cancel button.
    const std::shared_ptr<ui::TextField>& oneSearchBar() const { return oneSearchBar_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

    const std::string& keyString() const { return keyString_; }
    // Name, id, image id and description of each row, as text ("" where the result had none), and the
    // whole results.
    const std::vector<std::string>& kindArr() const { return kindArr_; }
    const std::vector<std::string>& idArr() const { return idArr_; }
    const std::vector<std::string>& imgIDArr() const { return imgIDArr_; }
    const std::vector<std::string>& descArr() const { return descArr_; }
    const std::vector<base::Json>& channelArr() const { return channelArr_; }

    PageLoader& loader() { return loader_; }
    // Handles `reply` as the network's answer to a page of a search, a first page or a next one
    // (fuzzing).
    void handleReplyForTesting(const base::Json& reply, bool firstPage);
    const std::shared_ptr<kits::RefreshFooter>& footer() const { return footer_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The search key: a new search for the bar's text (also when empty), from no rows.
    void searchBarSearchButtonClicked();
    // Only hides the keyboard.
    void searchBarCancelButtonClicked();
    // The footer's action: the next page after the rows shown.
    void requestPage();
    // A row's follow button (its tag is the row): unfollows a followed channel, follows another.
    void concernClick(ui::Button& button);

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void clearResults();
    void appendResult(const base::Json& result);
    void pageAnswered();
    static void showFollowed(ui::Button& button, bool followed);

    PageLoader loader_;
    std::shared_ptr<ui::TextField> oneSearchBar_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    std::string keyString_;
    // Until the first search a page's results are kept whole but show no row.
    bool searched_ = false;
    std::vector<std::string> kindArr_;
    std::vector<std::string> idArr_;
    std::vector<std::string> imgIDArr_;
    std::vector<std::string> descArr_;
    std::vector<base::Json> channelArr_;
};
