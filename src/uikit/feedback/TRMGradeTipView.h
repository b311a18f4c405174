#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <string>

// A grade-up card: a picture, one line of text and a confirm button that shrinks the card away.
class TRMGradeTipView : public ui::View {
public:
    static constexpr double kRemoveDuration = 0.2;

    explicit TRMGradeTipView(ui::Rect frame = {});

    const std::string& tip() const { return tip_; }
    void setTip(const std::string& tip);

    std::shared_ptr<ui::ImageView> iconView() const { return iconView_.lock(); }
    std::shared_ptr<ui::Label> tipLabel() const { return tipLabel_.lock(); }
    std::shared_ptr<ui::Button> sureButton() const { return sureButton_.lock(); }

    // Shrinks the card to nothing in a short spring animation, then takes it off its superview.
    void removeTipView();
    void layoutSubviews() override;

private:
    std::string tip_;
    std::weak_ptr<ui::ImageView> iconView_;
    std::weak_ptr<ui::Label> tipLabel_;
    std::weak_ptr<ui::Button> sureButton_;
};
