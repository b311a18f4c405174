/*
 * Runs the order choice of a channel home. A tap on the title button shows the menu and turns the
 * arrow; a pick stores the title, turns the post loader to that order and has the screen load it.
 * The pick flag then waits for the next page reply, when pageAnswered hands it to the post lists.
 */
#include "channels/home/ChannelOrderMenu.h"

#include "channels/home/ChannelHomeViewController.h"
#include "channels/home/PindaoThemeTitleView.h"

#include "core/util/QLLocalizable.h"

#include "base/RunLoop.h"

#include <cmath>

ChannelOrderMenu::ChannelOrderMenu(ChannelHomeViewController& screen)
    : screen_(screen)
{
}

// What the menu view holds of the part holds the screen that owns it.
std::shared_ptr<ChannelOrderMenu> ChannelOrderMenu::self()
{
    // The pointer shares the screen's ownership but points at this member, so the part is never
    // deleted on its own.
    return std::shared_ptr<ChannelOrderMenu>(screen_.sharedController(), this);
}

void ChannelOrderMenu::install()
{
    themeTitleStr_ = screen_.localizedStartingOrder();
    ChannelHomeViewController::TitleControls controls = screen_.buildTitleView(themeTitleStr_);
    themBtn_ = std::move(controls.button);
    iv_ = std::move(controls.arrow);
    if (themBtn_)
        themBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedThemeTitleBtn(); });
}

bool ChannelOrderMenu::isShowing(const PostManagerView& view) const
{
    auto menu = themeTitleManagerView_.lock();
    return menu && &view == menu.get();
}

void ChannelOrderMenu::clickedThemeTitleBtn()
{
    base::Json items = base::Json::array();
    for (const auto& order : screen_.orders())
        items.push_back({{"title", localized(order.titleKey)}, {"image", ""}});
    auto menu = std::make_shared<PindaoThemeTitleView>(items, std::static_pointer_cast<PostManagerViewDelegate>(self()));
    themeTitleManagerView_ = menu;
    menu->show();
    imageVAnimationWithFlag(true);
}

void ChannelOrderMenu::imageVAnimationWithFlag(bool up)
{
    rotation_ = up;
    if (!iv_)
        return;
    ui::View::animate(0.25, [arrow = iv_, up] {
        arrow->setTransform(up ? gfx::AffineTransform::rotation(M_PI) : gfx::AffineTransform::identity());
    });
}

void ChannelOrderMenu::BgBtnClick()
{
    // After a pick the arrow is already back, so no second animation starts.
    if (rotation_)
        imageVAnimationWithFlag(false);
}

void ChannelOrderMenu::postManagerView(PostManagerView& view, const std::string& selectedButtonTitle)
{
    if (!isShowing(view))
        return;
    imageVAnimationWithFlag(false);
    isClickedThemeTitle_ = true;
    themeTitleStr_ = selectedButtonTitle;
    // The title must be stored by now, since turnToOrder reads it to find the loader's action, and
    // the load must come after that.
    screen_.lists().turnToOrder();
    screen_.loadPickedOrder();
    if (themBtn_) {
        themBtn_->setEnabled(false);
        // The button wakes after this delay or at the next page reply, whichever comes first.
        base::after(ChannelHomeViewController::kThemeButtonDelay, screen_.requestScope().guard([this] {
            if (themBtn_)
                themBtn_->setEnabled(true);
        }));
    }
}

bool ChannelOrderMenu::pageAnswered()
{
    if (themBtn_)
        themBtn_->setEnabled(true);
    // The flag is cleared as it is read, so one pick gives at most one scroll.
    const bool picked = isClickedThemeTitle_;
    isClickedThemeTitle_ = false;
    return picked;
}
