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
#include <utility>

// The reply answered, its row in the opener's list, and who hears the answer.
struct SubReplyParams {
    long replyId = 0;
    int32_t index = 0;
    std::weak_ptr<SubReplyDelegate> delegate;
};

// A full screen for answering one reply: a text area, the face bar at the bottom and "发表" in the
// navigation bar. It sends the answer, tells its delegate and leaves. Shown in a navigation controller.
class SubReplyViewController : public ui::ViewController {
public:
    explicit SubReplyViewController(SubReplyParams params)
        : params_(std::move(params))
    {
    }

    const SubReplyParams& params() const { return params_; }
    // Made the first time the input shows.
    const std::shared_ptr<SubReplyBoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::TextView>& contentTV() const { return contentTV_; }

    void viewDidLoad() override;

    void back();
    // Sends the text as an answer to the reply; one at a time.
    void reply();
    // Builds the input the first time, shows it again later; a visitor gets the login page instead.
    void showSubReplyBoxView();
    std::shared_ptr<ui::AlertView> showMsg(const std::string& msg, const std::string& title);

    const std::shared_ptr<ui::Button>& publishButton() const { return publishBtn_; }

private:
    SubReplyParams params_;
    std::shared_ptr<SubReplyBoxView> boxView_;
    std::shared_ptr<ui::TextView> contentTV_;
    std::shared_ptr<ui::Button> publishBtn_;
};
