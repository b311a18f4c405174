#pragma once

#include "social/friends/FriendCells.h"
#include "social/friends/ProgressLine.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/TableViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The address book of the chat container: a row that leads to the friend requests, then three groups
// that open and close ("朋友", "网友", "陌生人"), each fetched the first time it opens after the rows
// were built. Red marks show pending requests and new friends from the news poll, which also sets the
// badge of the bar item that shows the page: its tab's, or its title's in the chat container.
class FriendViewController : public ui::TableViewController {
public:
    enum Kind : int { GoodFriends = 0, NetFriends = 1, Strangers = 2 };
    static constexpr int kGroupLength = 50;

    FriendViewController();

    void viewDidLoad() override;

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The four rows of a fresh page: every group closed and asked for again when next opened.
    void initData();
    // Marks and the tab's badge from a news reply (null: none yet).
    void processUserNews(const base::Json& news);
    void processUserLoginStatus();
    // 0 for "朋友", 1 for "网友", 2 for any other title.
    static int getFriendUrlKind(const std::string& title);
    // Fetches group `kind` unless members from `begin` on are held.
    void request(int kind, long begin);
    // A group reply: members of a reply whose "ret" is not 0 raise the group's count and are placed.
    void handleGroupReply(int kind, long begin, const ActionResult<base::Json>& result);
    // Places the members of a group reply under that group's header.
    void processResult(int kind, long begin, const base::Json& list);
    void intoUserPage(const std::string& uid);
    void intoFriendReq();

    const std::vector<FriendDataItem>& dataArray() const { return dataArray_; }
    long countOf(int kind) const { return kind >= 0 && kind < 3 ? counts_[static_cast<size_t>(kind)] : 0; }
    const std::shared_ptr<KRWebProgressView>& progressView() const { return progressView_; }

private:
    std::vector<FriendDataItem> dataArray_;
    std::array<long, 3> counts_{0, 0, 0};
    std::shared_ptr<KRWebProgressView> progressView_;
    std::shared_ptr<FriendHeader> reqsDic_;
    std::shared_ptr<FriendHeader> goodFriendDic_;
    std::shared_ptr<FriendHeader> netFriendDic_;
    base::ObserverToken newsObserver_;
    base::ObserverToken loginObserver_;
};
