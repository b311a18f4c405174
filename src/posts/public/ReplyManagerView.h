#pragma once

#include "uikit/controls/PopUpMenu.h"

#include "gfx/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class ReplyManagerView;

class ReplyManagerViewDelegate {
public:
    virtual ~ReplyManagerViewDelegate() = default;
    virtual void replyManagerView(ReplyManagerView& /*view*/, const std::string& /*selectedButtonTitle*/) { }
    // A delegate that does not answer leaves the bar open after a button is tapped.
    virtual bool respondsToSelectedButtonTitle() const { return true; }
};

// The small action strip of a list row: one 70 × 32 button per title, in order, on white, at a
// point of the window over a clear full-screen layer. A choice or a tap beside it closes it; a delegate
// that does not answer leaves it open.
class ReplyManagerView : public PopUpMenu {
public:
    static constexpr double kButtonWidth = 70;
    static constexpr double kButtonHeight = 32;

    // `origin` in window coordinates.
    ReplyManagerView(
        std::vector<std::string> titles, std::weak_ptr<ReplyManagerViewDelegate> delegate, ui::Point origin);

    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    void show();

private:
    void clicked(const std::string& title);

    std::vector<std::string> titles_;
    std::weak_ptr<ReplyManagerViewDelegate> delegate_;
    ui::Point origin_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};
