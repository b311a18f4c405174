/*
 * Builds the title button with its arrow, opens the order menu and maps the picked title to a list
 * action. The title text itself is the state: listAction() compares themeTitleStr_ with the
 * localized hot title, the same string the menu offers. install() must come before the click and
 * menu callbacks, since it creates the button and arrow they use. A pick turns the arrow back,
 * reloads the tiles and locks the button for a moment; a tap on the background only turns the
 * arrow back and drops the menu.
 */
#include "channels/waterfall/WaterfallOrderMenu.h"

#include "channels/home/PindaoThemeTitleView.h"
#include "channels/waterfall/KRWaterfallVC.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/RunLoop.h"
#include "gfx/TextMeasure.h"

#include <numbers>

namespace {

constexpr double kOrderTitleWidth = 200;
constexpr double kOrderArrowTurn = 0.25;
constexpr double kOrderTitleLock = 1;

ui::Color orderArrowColor()
{
    return KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0));
}

} // namespace

WaterfallOrderMenu::WaterfallOrderMenu(KRWaterfallVC& screen)
    : screen_(screen)
{
}

// What the views hold of the part holds the screen that owns it.
std::shared_ptr<WaterfallOrderMenu> WaterfallOrderMenu::self()
{
    // Shares the screen's reference count while pointing at this part, so weak pointers made from
    // it expire with the screen.
    return std::shared_ptr<WaterfallOrderMenu>(screen_.sharedController(), this);
}

void WaterfallOrderMenu::install()
{
    themeTitleStr_ = localized(KRWaterfallVC::kLatestTitle);
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, kOrderTitleWidth, 44});
    titleView->setBackgroundColor(ui::Color::clear());
    themBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, kOrderTitleWidth, 44});
    themBtn_->setBackgroundColor(ui::Color::clear());
    themBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    themBtn_->setTitleColor(ui::Color::black());
    themBtn_->setTitle(themeTitleStr_);
    // A strong capture would form a cycle: the screen owns the menu, the menu holds the button,
    // and the button's handler would hold the screen.
    std::weak_ptr<WaterfallOrderMenu> weak = self();
    themBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto menu = weak.lock())
            menu->themBtnClick();
    });
    titleView->addSubview(themBtn_);

    iv_ = std::make_shared<ui::ImageView>();
    // Without the picture the image view stays empty but still exists, so placing and turning it
    // need no null check.
    if (auto arrow = gfx::Image::named(wire("下拉箭头.png")))
        iv_->setImage(arrow->tinted(orderArrowColor()));
    titleView->addSubview(iv_);

    auto line = std::make_shared<ui::View>(ui::Rect{0, 43.5, kOrderTitleWidth, 0.5});
    line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    titleView->addSubview(line);

    placeArrow();
    screen_.navigationItem().setTitleView(titleView);
}

// The arrow sits right after the title, which stays centred.
void WaterfallOrderMenu::placeArrow()
{
    // For a title 60 points wide the arrow starts at 100 + 30 + 3 = 133. Its top at 16 with a
    // height of 12 centres it in the 44-point bar.
    const double textWidth = gfx::textWidth(themeTitleStr_, gfx::Font::systemFont(16));
    iv_->setFrame({kOrderTitleWidth / 2 + textWidth / 2 + 3, 16, 12, 12});
}

std::string WaterfallOrderMenu::listAction() const
{
    // Every other title, also the empty one before install(), falls through to the new posts.
    if (themeTitleStr_ == localized(KRWaterfallVC::kHotTitle))
        return ApiUrl::getWalterHostPost();
    return ApiUrl::getWalterNewPost();
}

void WaterfallOrderMenu::themBtnClick()
{
    const base::Json items = base::Json::array({{{"title", localized(KRWaterfallVC::kLatestTitle)}, {"image", ""}},
        {{"title", localized(KRWaterfallVC::kHotTitle)}, {"image", ""}}});
    themeTitleManagerView_
        = std::make_shared<PindaoThemeTitleView>(items, std::static_pointer_cast<PostManagerViewDelegate>(self()));
    themeTitleManagerView_->show();
    ui::View::animate(kOrderArrowTurn,
        [arrow = iv_] { arrow->setTransform(gfx::AffineTransform::rotation(std::numbers::pi)); });
}

void WaterfallOrderMenu::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    ui::View::animate(
        kOrderArrowTurn, [arrow = iv_] { arrow->setTransform(gfx::AffineTransform::identity()); });
    themeTitleManagerView_.reset();
    isClickedThemeTitle_ = true;
    // Set before orderPicked(), because listAction() reads it; the other way round, the reload
    // would fetch the previous order.
    themeTitleStr_ = selectedButtonTitle;
    // The chosen order's first page replaces the tiles.
    screen_.tiles().orderPicked(listAction());
    themBtn_->setTitle(themeTitleStr_);
    placeArrow();
    // The lock runs for a fixed time from the pick, whether or not the page has arrived, and keeps
    // the menu from being reopened meanwhile.
    themBtn_->setEnabled(false);
    std::weak_ptr<ui::Button> button = themBtn_;
    base::after(kOrderTitleLock, screen_.requestScope().guard([button] {
        if (auto title = button.lock())
            title->setEnabled(true);
    }));
}

void WaterfallOrderMenu::BgBtnClick()
{
    ui::View::animate(
        kOrderArrowTurn, [arrow = iv_] { arrow->setTransform(gfx::AffineTransform::identity()); });
    themeTitleManagerView_.reset();
}
