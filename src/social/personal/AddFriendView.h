#pragma once

#include "social/PersonageActions.h"

#include "base/Json.h"
#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewController.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

// The friendship strip above another member's topics: the state in one sentence, a button that adds
// the member (as friend or net friend) or ends the friendship, and one that opens a private
// conversation. Zero high, showing nothing, for a visitor who is not signed in, on the own page and
// until the profile answers.
class AddFriendView : public ui::View {
public:
    static constexpr double kShownHeight = 100;

    // Call initSubviews once it is owned (make does).
    AddFriendView(ui::Rect frame, std::string userId);
    static std::shared_ptr<AddFriendView> make(ui::Rect frame, const std::string& userId);

    // The tab that shows the strip: its table takes the strip as header; its navigation pushes.
    std::weak_ptr<ui::TableViewController> delegate;

    void initSubviews();
    void requestUserInfo();
    void handleProfile(const ActionResult<personage::Profile>& result);
    void showInfo();

    void clickedAddBtn();
    void clickedTalkBtn();
    void makeFriend(int flag);
    void handleFriendAnswer(const ActionResult<personage::FriendAnswer>& result);
    void delFriend();
    void handleDeleteAnswer(const ActionResult<ActionNone>& result);

    const std::string& userId() const { return userId_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Button>& addBtn() const { return addBtn_; }
    const std::shared_ptr<ui::Button>& talkBtn() const { return talkBtn_; }
    const std::optional<personage::Profile>& profile() const { return list_; }

private:
    void setState(int64_t flag);
    void presentAlert(const std::shared_ptr<ui::ViewController>& alert);

    std::string userId_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Button> addBtn_;
    std::shared_ptr<ui::Button> talkBtn_;
    std::optional<personage::Profile> list_;
    bool actionsSet_ = false;
    net::RequestScope scope_;
};
