#pragma once

#include "models/channels/Pindao.h"
#include "uikit/controls/KRFocusTableCell.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/Button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the community's channel lists share: channels asked for twenty at a time around the member's
// last known place, a list that only grows (no pull-down, no reset, no "no more" state), each row
// with a follow button, a tap opening the channel. Every reply that carries "ret" is taken, whatever
// its value; a transport failure adds nothing and lets the footer be pulled again.
class ChannelFollowList : public KRTableViewController {
public:
    static constexpr long kPageLength = 20;

    explicit ChannelFollowList(std::string action);

    // The request of the page at `begin`.
    static base::Json parameters(long begin);

    // The channels in reply order; absent until the first reply.
    const std::optional<std::vector<std::shared_ptr<Pindao>>>& dataList() const { return dataList_; }
    PageLoader& loader() { return loader_; }

    // Asks for the next page (the footer's action too).
    void requestUsers();
    // The follow button of a row (its tag is the row).
    void focus(ui::Button& button);
    // Opens the channel.
    void intoUserPage(const std::string& pindaoId);
    // A page's reply as the network would deliver it (fuzzing).
    void handleReplyForTesting(const base::Json& reply);

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    virtual ui::Color listBackgroundColor() const = 0;
    // Registers the row class the list dequeues.
    virtual void registerRows(ui::TableView& table) = 0;
    // The channel at `row`, null outside the list.
    std::shared_ptr<Pindao> channelAt(long row) const;
    // What the row of `channel` shows: name, picture, counts, description line and whether this
    // member follows it.
    static FocusChannelRow rowOf(const Pindao& channel);
    // Lets the follow button of the row at `row` run this list's action, once.
    void wireFollowButton(KRFocusTableCell& cell, long row);

private:
    std::optional<std::vector<std::shared_ptr<Pindao>>> dataList_;
    PageLoader loader_;
};
