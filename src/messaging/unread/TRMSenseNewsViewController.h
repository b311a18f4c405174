#pragma once

#include "messaging/MessagingActions.h"
#include "messaging/conversations/ConversationRow.h"

#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "kits/RefreshControl.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The message centre behind every message button: the comments, praises and system messages
// received with their unread counts, then the member's conversations with their badges. While open it
// asks for the user status and the conversations every 30 seconds, and redraws whenever the unread
// counters change.
class TRMSenseNewsViewController : public KRTableViewController {
public:
    static constexpr double kRefreshInterval = 30;
    static constexpr long kListKind = 3;
    static constexpr long kPageLength = 50;

    explicit TRMSenseNewsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~TRMSenseNewsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::vector<ConversationRow>& msgArray() const { return msgArray_; }
    int32_t cmtNum() const { return cmtNum_; }
    int32_t zanNum() const { return zanNum_; }
    int32_t packetNum() const { return packetNum_; }
    // The members whose conversations were opened here: each one's unread count is subtracted once.
    const std::set<std::string>& UIDArrayM() const { return UIDArrayM_; }
    const std::shared_ptr<kits::RefreshHeader>& refreshHeader() const { return header_; }

    // The status request and the conversations (`kind` 3) at `begin`, together.
    void request(long kind, long begin);
    // The conversations alone, for the pull-down, which `header` shows.
    void requestListWithKind(long kind, long begin, const std::shared_ptr<kits::RefreshHeader>& header);
    // The timer's refresh: the status and the first conversations.
    void getChatInfo();
    // The counters changed: the three counts are read again and everything is redrawn.
    void reloadNews();
    // A head: that member's personal page.
    void txClicked(int64_t uid);

    using ConversationsPage = messagingactions::FetchConversations::Page;
    void handleStatusReply(const ActionResult<messagingactions::FetchUserNews::News>& result);
    void handleListReply(const ActionResult<ConversationsPage>& result);
    void handlePullDownReply(
        const ActionResult<ConversationsPage>& result, const std::shared_ptr<kits::RefreshHeader>& header);

    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 0; }
    double heightForFooterInSection(ui::TableView&, long) override { return 0; }
    bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    void readCounts();

    std::vector<ConversationRow> msgArray_;
    int32_t cmtNum_ = 0;
    int32_t zanNum_ = 0;
    int32_t packetNum_ = 0;
    std::set<std::string> UIDArrayM_;
    std::shared_ptr<kits::RefreshHeader> header_;
    base::ObserverToken countersToken_;
    // Lives with the screen: a closed centre stops asking.
    base::Timer refreshTimer_;
};
