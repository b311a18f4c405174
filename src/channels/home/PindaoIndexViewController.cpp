/*
 * Fills in the hooks of ChannelHomeViewController for the public page: its title button, its
 * cells, its permission-dependent bar button and its feedback on an order pick. A pick runs
 * through loadPickedOrder(), which refreshes the list and stores a HUD in hud_; pageReplied()
 * later settles that HUD and clears the pointer. The rows read the inherited lists() and
 * channelRecord(), which may have nothing yet, so the cell methods handle null. The manager menu
 * reports back through postManagerView(), which tells the entries apart by their caption.
 */
#include "channels/home/PindaoIndexViewController.h"

#include "channels/home/EditChannelTabViewController.h"
#include "channels/home/PindaoHomeFansCell.h"
#include "channels/home/PindaoThemeTitleView.h"
#include "channels/members/RecentlyVisitTableVC.h"
#include "posts/public/KRTiebaPostCell.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

// Adds nothing to ClassState; being a type of its own, it gives this page a singleton apart from
// one made with another state type. Instances of this page all share it through shared().
struct PublicPageState : ChannelHomeViewController::ClassState { };

// The title's design width; the room kept on each side of its words for the arrow after them; the
// room the bar's buttons take on each side of it.
constexpr double kTitleWidth = 100;
constexpr double kTitleArrowRoom = 18;
constexpr double kTitleBarButtonsRoom = 60;

} // namespace

ChannelHomeViewController::ClassState& PindaoIndexViewController::shared() const
{
    return base::Singleton<PublicPageState>::instance();
}

PindaoIndexViewController::PindaoIndexViewController(channels::ChannelHomeParams params)
    : ChannelHomeViewController({.home = std::move(params)})
{
}

// The title is the page's, whatever the order.
ChannelHomeViewController::TitleControls PindaoIndexViewController::buildTitleView(const std::string&)
{
    const ui::Color colour = ui::Color::rgb(87, 95, 103);
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setTitle(base::replaceAll(localized("%@主页"), "%@", KRAppSetting::standardSetting()->pindaoName));
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setTitleColor(colour);
    button->setBackgroundColor(ui::Color::clear());
    // The words centred with room for the arrow on either side: wider than the design's 100 points for
    // longer words, up to what the bar leaves between its buttons, where they shrink.
    button->setContentEdgeInsets({0, kTitleArrowRoom, 0, kTitleArrowRoom});
    button->titleLabel()->adjustsFontSizeToFitWidth = true;
    button->titleLabel()->minimumScaleFactor = 0.75;
    // Measured once the words, font and insets are set. The cap wins over the design width: on a
    // 320-point screen the button gets at most 320 - 2 * 60 = 200, of which 200 - 2 * 18 = 164 is
    // left for the words.
    const double width = std::min(LabelSize::buttonWidth(*button, kTitleWidth),
        ui::Screen::main().size().width - 2 * kTitleBarButtonsRoom);
    button->setFrame({0, 0, width, 18});
    // The arrow lies inside the right inset, clear of the words: in a 100-point button the words
    // end by 82 and the arrow spans 86 to 94.
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{width - 14, 18 - 9, 8, 8});
    if (auto image = gfx::Image::named(wire("频道名_jt_频道主页.png")))
        arrow->setImage(Tint::imageWithTintColor(*image, colour));
    button->addSubview(arrow);
    navigationItem().setTitleView(button);
    return {button, arrow};
}

// A set hud_ marks a pick still waiting for its reply, which is how pageReplied() knows there is
// something to settle.
void PindaoIndexViewController::loadPickedOrder()
{
    lists().loader()->refresh();
    hud_ = kits::ProgressHUD::showHUDAddedTo(view(), true);
    hud_->setLabelText("Loading");
}

void PindaoIndexViewController::scrollAfterOrderPick()
{
    auto table = tableView();
    // Goes to the table's smallest vertical offset, not to 0, so a top inset is respected; the
    // horizontal offset is kept.
    table->setContentOffset({table->contentOffset().x, table->minimumContentOffset().y}, false);
}

// Without a HUD there is no pick to report on, and the reply is ignored here. On failure a
// "not_have" of 1 reads "没有更多" and other values read "加载失败".
void PindaoIndexViewController::pageReplied(const base::Json& reply, bool succeeded)
{
    if (!hud_)
        return;
    if (succeeded) {
        hud_->hide(true);
        hud_.reset();
        return;
    }
    // Only a HUD still on screen tells the failure.
    if (hud_->isShowing())
        progressHUD(*hud_, localized(base::intValue(reply, "not_have") == 1 ? "没有更多" : "加载失败"));
    // Dropped while the failure text may still be on screen: the delayed hide is already set, and
    // a later reply must not touch this HUD again.
    hud_.reset();
}

void PindaoIndexViewController::progressHUD(kits::ProgressHUD& hud, const std::string& text)
{
    hud.setMode(kits::ProgressHUD::Mode::Text);
    hud.setLabelText(text);
    hud.setMargin(10);
    // Set before the delayed hide, so that the HUD also leaves its parent view when the time is
    // up.
    hud.removeFromSuperViewOnHide = true;
    hud.hide(true, kHudTextSeconds);
}

// Writes the whole button list each time, so a viewer who loses the permission loses the control
// too. A null permission counts as none.
void PindaoIndexViewController::permissionChanged(const KrvUserPm* pm)
{
    if (pm && channelhome::createControlShows(*pm))
        navigationItem().setRightBarButtonItems({itemCreat()});
    else
        navigationItem().setRightBarButtonItems({});
}

void PindaoIndexViewController::registerCells(ui::TableView& tableView)
{
    KRPostListCell::registerIn<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier);
    PindaoHomeFansCell::registerIn(tableView);
}

std::shared_ptr<ui::TableViewCell> PindaoIndexViewController::fansCell(ui::TableView& tableView)
{
    auto cell = dequeue<PindaoHomeFansCell>(
        tableView, PindaoHomeFansCell::kReuseIdentifier, [&] { return PindaoHomeFansCell::make(); });
    // Until the channel record is there the count is an empty string, and the cell shows bare
    // brackets.
    cell->configure(channelRecord() ? channelRecord()->userNum : std::string());
    return cell;
}

std::shared_ptr<ui::TableViewCell> PindaoIndexViewController::postCell(ui::TableView& tableView, long row)
{
    auto cell = dequeue<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier);
    // Without a post cell the base table controller supplies one, so the table still gets a cell
    // for the row.
    if (!cell)
        return ui::TableViewController::cellForRowAtIndexPath(tableView, {kPostSection, row});
    // The list may have no post for this row; the cell then goes back without being configured.
    auto post = lists().postAt(kPostSection, row);
    if (!post)
        return cell;
    // The band opens the list.
    cell->configure({post, row == 0});
    cell->layoutIfNeeded();
    // Rows from the cache carry no tags; a reused row drops those of its last post.
    const auto* postTags = rowAt(lists().opproveArray(), row);
    cell->setOpproveArray(postTags ? *postTags : std::vector<KRVMineOpproveTagModel>{});
    // A clear view in place of the standard selection background, so a tapped row shows no
    // highlight.
    auto clear = std::make_shared<ui::View>();
    clear->setBackgroundColor(ui::Color::clear());
    cell->setSelectedBackgroundView(clear);
    return cell;
}

double PindaoIndexViewController::postRowHeight(const Post& post) const
{
    // Asks the same class that postCell() draws with, so a row's height and its content follow one
    // set of rules.
    return KRTiebaPostCell::getCellHeightByPost(post);
}

// ---- Manager menu ----------------------------------------------------------------------------

void PindaoIndexViewController::clickedManagerBtn()
{
    // A channel whose record is not loaded is treated as having no creator flag. The page keeps
    // only a weak pointer to the menu, so managerMenu() turns null once nothing else holds it.
    auto menu = std::make_shared<PostManagerView>(
        channelhome::managerMenuItems(
            channelRecord() && channelRecord()->creator, KRAppSetting::standardSetting()->pindaoName),
        std::static_pointer_cast<PostManagerViewDelegate>(sharedAs<PindaoIndexViewController>()));
    managerMenu_ = menu;
    menu->show();
}

// Entries are recognised by their text alone: the captions compared here must match those
// managerMenuItems() builds from the same channel word, or the tap does nothing. The edit and "简介"
// entries take one path and pass their caption on.
void PindaoIndexViewController::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    const std::string pindaoName = KRAppSetting::standardSetting()->pindaoName;
    if (selectedButtonTitle == channelhome::editChannelCaption(pindaoName)
        || selectedButtonTitle == pindaoName + localized("简介")) {
        EditChannelTabViewController::requestPindaoInfo(*this, kind_id(), selectedButtonTitle);
    } else if (selectedButtonTitle == localized("最近访客")) {
        auto visitors = std::make_shared<RecentlyVisitTableVC>(RecentlyVisitTableVC::Params{"", kind_id()});
        visitors->setTitle(localized("最近访客"));
        // Has to be set before the push, since the navigation controller reads it when pushing.
        visitors->hidesBottomBarWhenPushed = true;
        if (auto navigation = navigationController())
            navigation->pushViewController(visitors, true);
    }
}
