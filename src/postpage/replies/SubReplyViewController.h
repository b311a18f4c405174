#pragma once

#include "composer/public/SubReplyBoxView.h"
#include "postpage/public/SubReplyDelegate.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

// A full screen for answering one reply: a text area, the face bar at the bottom and "发表" in the
// navigation bar. It sends the answer, tells its delegate and leaves. Shown in a navigation controller;
// the opener sets replyId, index and delegate before it loads.
class SubReplyViewController : public ui::ViewController {
public:
    long replyId = 0;
    std::shared_ptr<SubReplyBoxView> boxView;
    std::shared_ptr<ui::TextView> contentTV;
    int32_t index = 0;
    std::weak_ptr<SubReplyDelegate> delegate;

    void viewDidLoad() override;

    void back();
    // Sends the text as an answer to the reply; one at a time.
    void reply();
    // Builds the input the first time, shows it again later; a visitor gets the login page instead.
    void showSubReplyBoxView();
    std::shared_ptr<ui::AlertView> showMsg(const std::string& msg, const std::string& title);

    const std::shared_ptr<ui::Button>& publishButton() const { return publishBtn_; }

private:
    std::shared_ptr<ui::Button> publishBtn_;
};
