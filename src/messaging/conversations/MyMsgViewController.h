#pragma once

#include "messaging/conversations/KRChat.h"
#include "messaging/conversations/MsgBoxView.h"
#include "messaging/conversations/MyMsgLeftCell.h"

#include "uikit/screens/KRViewController.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "kits/RefreshControl.h"
#include "ui/TableView.h"

#include <memory>
#include <string>

// The conversation with one member: both sides' messages as bubbles, the oldest at the top, loaded in
// pages of ten from the newest backwards (an older page on pull-down), the input box docked at the
// bottom, and a fresh start from the newest page whenever the news poll reports new messages.
class MyMsgViewController : public KRViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public MsgBoxViewDelegate,
                            public MyMsgLeftCellDelegate {
public:
    static constexpr long kPageLength = 10;
    static constexpr double kBoxHeight = 44;

    // The conversation with `toUid`, shown as `toName`.
    MyMsgViewController(std::string toUid, std::string toName);
    ~MyMsgViewController() override;

    const std::string& to_uid() const { return to_uid_; }
    const std::string& to_name() const { return to_name_; }
    const std::string& tvx_udid() const { return tvx_udid_; }
    const KRChatList& dataList() const { return dataList_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<MsgBoxView>& boxView() const { return boxView_; }
    bool isLoading() const { return isLoading_; }
    bool isRestart() const { return isRestart_; }
    bool isFirstLogin() const { return firstLogin_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // One page: the newest when a restart is due, else the page before the messages held.
    void loadPage();
    // The news poll's notification: new private messages start the conversation over.
    void requestMessage(const base::Notification& notification);
    // A page as the reply read; `restart` whether it starts over.
    void handlePageReply(const ChatPage& page, bool restart);
    void gotoBottom();
    // Brings the times over the bubbles up to date ("刚刚" becomes "1分钟前") and sets the timer for
    // the next time one of them changes.
    void refreshTimes();

    // MsgBoxViewDelegate: the echo of a sent message, on the right at once.
    void sendMsgSuccess(const std::string& msgId, const std::string& msg) override;
    // MyMsgLeftCellDelegate: a tapped picture opens the viewer.
    void myMsgCellClickImage(const base::Json& info) override;
    // The input's changes: the Send key (a line feed) sends; the line feed itself is never typed.
    bool shouldChangeInput(const std::string& replacement);

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // The head of a member: that member's personal page.
    void openPersonalPage(int64_t uid);

private:
    class InputDelegate;

    void keyboardWillShow(const base::Notification& notification);
    // Lifts the table by the keyboard's height while it shows, back to rest when it hides.
    void keyWillChange(const base::Notification& notification);
    // Whether the conversation is taller than the room the keyboard of `keyboard` points leaves.
    bool outgrows(double keyboard) const;
    // Sets the timer for the next change of a shown time, while the page is on screen.
    void scheduleTimes();

    std::string to_uid_;
    std::string to_name_;
    std::string tvx_udid_;
    KRChatList dataList_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MsgBoxView> boxView_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<InputDelegate> inputDelegate_;
    bool isLoading_ = false;
    bool isRestart_ = false;
    bool firstLogin_ = false;
    // The keyboard's height while it shows and the table stays at rest; 0 otherwise.
    double keyboardBeside_ = 0;
    base::ObserverToken newsToken_;
    base::ObserverToken showToken_;
    base::ObserverToken hideToken_;
    bool onScreen_ = false;
    base::Timer timesTimer_;
};
