#pragma once

#include "models/posts/Post.h"

#include "ui/Button.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

// Told how a share from the share panel ended; a delegate that answers neither hears nothing.
class showMsgDelegate {
public:
    virtual ~showMsgDelegate() = default;
    // The share succeeded.
    virtual void showMsg() { }
    virtual bool respondsToShowMsg() const { return false; }
    // The share failed, with the sharing client's error.
    virtual void showErrorMsg(const std::string& /*error*/) { }
    virtual bool respondsToShowErrorMsg() const { return false; }
};

// A small white panel with a caption and four share buttons for one post, over a dimmed window.
// A button opens the sharing client's editor for its service with the post's title, text, address
// and picture, and closes the panel. Create with make(), give it its frame, then show().
// kept-uncalled: the four-button share panel, built whole; no page opens it yet
class HNPShareView : public ui::View {
public:
    // Where each button's left edge stands; a tap picks the service by it.
    static constexpr double kButtonX[] = {23.46, 85.32, 147.18, 209.04};
    static constexpr long kButtonService[] = {22, 23, 24, 1};
    static constexpr double kButtonY = 59.73;
    static constexpr double kButtonSize = 38.4;

    static std::shared_ptr<HNPShareView> make(ui::Rect frame = {});
    explicit HNPShareView(ui::Rect frame = {});

    std::string shareTitle;
    std::string shareURL;
    std::string shareDesc;
    // Its first picture is the shared one.
    std::shared_ptr<Post> post;
    std::weak_ptr<showMsgDelegate> delegate;
    std::shared_ptr<ui::Button> bgBtn() const { return bgBtn_.lock(); }
    const std::shared_ptr<ui::Button>& button(size_t index) const { return buttons_.at(index); }

    // Puts a full-screen dimming button on the key window and the panel onto it.
    void show();
    // Shares by the button's x position, then closes the panel.
    void btnClick(ui::Button& button);
    // The service of a button whose left edge is at x; none beyond the last button.
    static std::optional<long> serviceForButtonX(double x);
    // Opens the sharing client's editor for the service once the picture is at hand.
    void shareWithType(long type);
    void bgBtnClick(ui::Button& button);
    // Styles the editor as the post page's share does.
    static void viewOnWillDisplay(ui::ViewController& editor, long shareType);

private:
    void initSubviews();
    void dismiss();

    std::weak_ptr<ui::Button> bgBtn_;
    std::array<std::shared_ptr<ui::Button>, 4> buttons_;
};
