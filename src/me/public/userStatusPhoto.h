#pragma once

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

namespace ui {
class ViewController;
}

// The current member's round avatar for a navigation bar: the member's picture while one is logged
// in, "nm.png" otherwise, kept up to date by logins, logouts and avatar changes. A tap selects the me
// tab of the holder's tab bar controller.
class userStatusPhoto : public ui::View {
public:
    explicit userStatusPhoto(const ui::Rect& frame = {0, 0, 32, 32});

    // The round frame and the avatar on it.
    const std::shared_ptr<ui::ImageView>& headBg() const { return headBg_; }
    const std::shared_ptr<ui::Button>& head() const { return head_; }
    // The screen that holds the button, whose tab bar controller a tap switches.
    std::weak_ptr<ui::ViewController> delegate;

    void reveiveDidLogin(const base::Notification& notification);
    void clickedHead();

private:
    void initUI();
    void showImageId(const std::string& imageId);
    void showNoMember();

    std::shared_ptr<ui::ImageView> headBg_;
    std::shared_ptr<ui::Button> head_;
    base::ObserverToken loginObserver_;
    base::ObserverToken avatarObserver_;
};
