#pragma once

#include "ui/Button.h"
#include "ui/View.h"

#include <memory>

class HNPNoFollowViewDelegate {
public:
    virtual ~HNPNoFollowViewDelegate() = default;
    virtual void clickFollowView() { }
    virtual bool respondsToClickFollowView() const { return true; }
};

// What the followed page shows while nothing is followed: a button that sends the member to the
// featured channels.
class HNPNoFollowView : public ui::View {
public:
    static constexpr const char* kIdentifier = "HNPNoFollowView";

    explicit HNPNoFollowView(ui::Rect frame = {});

    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    std::weak_ptr<HNPNoFollowViewDelegate> delegate;

private:
    std::shared_ptr<ui::Button> loginBtn_;
};
