#pragma once

#include "social/PersonageActions.h"
#include "social/friends/MemberRecords.h"
#include "social/friends/ProgressLine.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A request row: the asker's head, name, what they ask to become and when.
class FriendReqCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FriendReqCell";
    static constexpr double kHeight = 64;

    explicit FriendReqCell(std::string reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    void configure(const members::FriendRequest& request);

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};

// The friendship requests other members sent, 20 a page: a tap asks whether to accept or ignore the
// request; accepting may need the member's own business card first.
class FriendReqsViewController : public KRTableViewController, public PagedRows<members::FriendRequest> {
public:
    static constexpr long kPageLength = 20;

    FriendReqsViewController();

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Accepts or ignores `request` (the record tapped).
    void makeFriend(bool accept, const members::FriendRequest& request);
    void handleAnswer(const ActionResult<personage::RequestAnswer>& result);
    // The list asked again from the start, its rows gone until the answer.
    void requestFromStart();
    const std::shared_ptr<KRWebProgressView>& progressView() const { return progressView_; }

private:
    Paging paging() override;
    void presentAlert(const std::shared_ptr<ui::ViewController>& alert);
    void intoMyCard();

    std::shared_ptr<KRWebProgressView> progressView_;
};
