#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class HNPNoFollowViewDelegate {
public:
    virtual ~HNPNoFollowViewDelegate() = default;
    virtual void clickFollowView() { }
    virtual bool respondsToClickFollowView() const { return true; }
};

// What the followed page shows while nothing is followed: a line of text and a button that sends the
// member to the featured channels.
class HNPNoFollowView : public ui::View {
public:
    static constexpr const char* kIdentifier = "HNPNoFollowView";

    explicit HNPNoFollowView(ui::Rect frame = {});

    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    std::weak_ptr<HNPNoFollowViewDelegate> delegate;

    // The button's look: corner radius 3 on the theme colour.
    void awakeFromNib();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> tipLabel_;
    std::shared_ptr<ui::Button> loginBtn_;
};
