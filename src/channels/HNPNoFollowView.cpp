/*
 * Builds the button and passes its taps to the delegate, which is held weakly: once it is gone,
 * taps do nothing.
 */
#include "channels/HNPNoFollowView.h"

HNPNoFollowView::HNPNoFollowView(ui::Rect frame)
    : ui::View(frame)
    , loginBtn_(std::make_shared<ui::Button>())
{
    addSubview(loginBtn_);
    loginBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        if (auto target = delegate.lock(); target && target->respondsToClickFollowView())
            target->clickFollowView();
    });
}
