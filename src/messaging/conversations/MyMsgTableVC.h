#pragma once

#include "messaging/conversations/ConversationRow.h"

#include "core/net/ActionRequest.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

// One conversation of the list: the head in a ringed frame, the name, the last message with its faces,
// its time (red within a day) and the red badge of unread messages.
class MyMsgTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyMsgTableCell";
    static constexpr double kHeight = 70;
    static constexpr long kMaxNum = 99;

    explicit MyMsgTableCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::shared_ptr<ui::Button>& head() const { return head_; }
    const std::shared_ptr<ui::Label>& name() const { return name_; }
    const std::shared_ptr<ui::ImageView>& headBg() const { return headBg_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& unreadLabel() const { return unreadLabel_; }
    long num() const { return num_; }
    // Shows an unread count, at most 99; below 1 hides the badge.
    void setNum(long n);
    // Fills the row from its content, the head picture included.
    void show(const ConversationRow& row);
    // Everything but the head picture: the texts, the time's colour and the badge.
    void showContent(const ConversationRow& row);

private:
    std::shared_ptr<ui::ImageView> headBg_;
    std::shared_ptr<ui::Button> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> unreadLabel_;
    long num_ = 0;
};

// The member's private conversations, the first page of the chat container: one row for each other
// member, asked for once when the page loads, again whenever the news poll reports new private
// messages and whenever the page shows again. A failed reply leaves the list as it was.
class MyMsgTableVC : public KRTableViewController {
public:
    static constexpr long kListKind = 3;
    static constexpr long kPageLength = 50;

    MyMsgTableVC();
    ~MyMsgTableVC() override;

    const std::vector<ConversationRow>& list() const { return list_; }

    void viewDidLoad() override;
    // Back from a conversation the list asks again, so the row shows what the member just sent.
    void viewWillAppear(bool animated) override;
    // The list request of `kind` (conversations: 3) at `begin`.
    void request(long kind, long begin);
    void handleListReply(const ActionResult<std::vector<ConversationRow>>& result);
    void requestMessage(const base::Notification& notification);
    // A head: that member's personal page.
    void txClicked(int64_t uid);

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    std::vector<ConversationRow> list_;
    base::ObserverToken newsToken_;
    bool appeared_ = false;
};
