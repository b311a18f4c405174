#pragma once

#include "uikit/controls/PostManagerView.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

#include <memory>
#include <string>

class ChannelHomeViewController;
class PindaoThemeTitleView;

// A list-style channel home's order: the title button with its arrow (the screen builds them) and the
// menu of the three orders under it. A pick turns the post list to the order and disables the button
// for a moment. It lives and dies with its screen.
class ChannelOrderMenu final : public PostManagerViewDelegate {
public:
    explicit ChannelOrderMenu(ChannelHomeViewController& screen);

    // Takes the screen's starting order and builds the title with its button and arrow.
    void install();

    const std::string& themeTitleStr() const { return themeTitleStr_; }
    bool isClickedThemeTitle() const { return isClickedThemeTitle_; }
    bool rotation() const { return rotation_; }
    const std::shared_ptr<ui::Button>& themBtn() const { return themBtn_; }
    const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
    std::shared_ptr<PindaoThemeTitleView> themeTitleManagerView() const { return themeTitleManagerView_.lock(); }
    // Whether `view` is the order menu on show.
    bool isShowing(const PostManagerView& view) const;

    void clickedThemeTitleBtn();
    void imageVAnimationWithFlag(bool up);
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void BgBtnClick() override;
    // A page arrived or failed: the button takes taps again; true when it answered a pick.
    bool pageAnswered();

private:
    std::shared_ptr<ChannelOrderMenu> self();

    ChannelHomeViewController& screen_;
    bool isClickedThemeTitle_ = false;
    std::string themeTitleStr_;
    bool rotation_ = false;
    std::shared_ptr<ui::Button> themBtn_;
    std::shared_ptr<ui::ImageView> iv_;
    std::weak_ptr<PindaoThemeTitleView> themeTitleManagerView_;
};
