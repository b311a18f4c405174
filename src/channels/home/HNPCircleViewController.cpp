/*
 * Supplies what sets the circle home apart from the shared channel home: its title button, its
 * reload after an order pick, and its fans and post rows. The base class calls these overrides;
 * posts, tags and the page loader come from lists(), the chosen order from orderMenu(). A pick
 * renames the title and reloads, and each page reply sets the title again. Cell contents and row
 * heights both depend on the two paid-post flags, so they must be changed together.
 */
#include "channels/home/HNPCircleViewController.h"

#include "channels/home/ChannelHeaderBlock.h"
#include "channels/home/HNPPindaoFansCell.h"

#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/RefreshControl.h"
#include "ui/NavigationController.h"

namespace {

// An empty type of its own gives this kind of home its own singleton, shared by its instances and
// apart from the state of other kinds.
struct CircleHomeState : ChannelHomeViewController::ClassState { };

constexpr double kTitleViewWidth = 200;
constexpr double kTitleMinimumWidth = 86;

} // namespace

ChannelHomeViewController::ClassState& HNPCircleViewController::shared() const
{
    return base::Singleton<CircleHomeState>::instance();
}

HNPCircleViewController::HNPCircleViewController(channels::CircleHomeParams params)
    : ChannelHomeViewController(std::move(params))
{
}

ChannelHomeViewController::TitleControls HNPCircleViewController::buildTitleView(const std::string& title)
{
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, kTitleViewWidth, 44});
    // Starts at the minimum width, centred: (200 - 86) / 2 puts its left edge at 57 and its right
    // edge at 143.
    auto button = ui::Button::make(ui::ButtonType::Custom,
        ui::Rect{(kTitleViewWidth - kTitleMinimumWidth) / 2, 6.6, kTitleMinimumWidth, 33});
    button->setTitle(title);
    button->setTitleColor(ui::Color::black());
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setBackgroundColor(ui::Color::clear());
    titleView->addSubview(button);

    const ui::Rect frame = button->frame();
    auto arrow = std::make_shared<ui::ImageView>(
        ui::Rect{frame.maxX() - 13 / 2.0, frame.minY() + frame.height() / 2 + 3, 13, 7});
    // Without the image the arrow view stays empty but is still added and returned, so later title
    // changes can place it.
    if (auto image = gfx::Image::named(wire("下拉箭头.png")))
        arrow->setImage(Tint::imageWithTintColor(*image, Tint::themeColorOrDefault()));
    titleView->addSubview(arrow);
    // Fits button and arrow to the words; the frames above are only a starting point.
    // showOrderTitle repeats this with the same two widths, which keeps the title steady between
    // picks.
    channelheader::placeOrderTitle(*button, *arrow, kTitleViewWidth, kTitleMinimumWidth);

    auto hairline = std::make_shared<ui::View>(ui::Rect{0, 44 - 0.5, kTitleViewWidth, 0.5});
    hairline->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    titleView->addSubview(hairline);
    navigationItem().setTitleView(titleView);
    return {button, arrow};
}

void HNPCircleViewController::showOrderTitle()
{
    // There is nothing to update until the title controls exist.
    const auto& button = orderMenu().themBtn();
    const auto& arrow = orderMenu().iv();
    if (!button || !arrow)
        return;
    button->setTitle(orderMenu().themeTitleStr());
    channelheader::placeOrderTitle(*button, *arrow, kTitleViewWidth, kTitleMinimumWidth);
}

void HNPCircleViewController::loadPickedOrder()
{
    // The title changes before the reload starts, so the bar names the new order while its posts
    // are still on their way.
    showOrderTitle();
    PageLoader* loader = lists().loader();
    // The pull-down header starts the reload when the loader has one; otherwise the loader is
    // refreshed directly.
    if (loader->header())
        loader->header()->beginRefreshing();
    else
        loader->refresh();
}

void HNPCircleViewController::scrollAfterOrderPick()
{
    auto table = tableView();
    // The top is the table's minimum offset and not a plain 0, since a top inset moves it. The
    // sideways offset is kept.
    table->setContentOffset({table->contentOffset().x, table->minimumContentOffset().y}, true);
}

void HNPCircleViewController::pageReplied(const base::Json& reply, bool succeeded)
{
    // Runs for failed replies as well, so the title follows the order menu whatever the outcome.
    showOrderTitle();
    // The end of the list is told by the footer; anything else that failed by a toast.
    if (!succeeded && base::intValue(reply, "not_have") != 1)
        Praise::hudShowTextOnly(localized("加载失败"), view());
}

void HNPCircleViewController::registerCells(ui::TableView& tableView)
{
    tableView.registerCell(HNPCircleContentCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<HNPCircleContentCell>(id); });
    HNPPindaoFansCell::registerIn(tableView);
}

std::shared_ptr<ui::TableViewCell> HNPCircleViewController::fansCell(ui::TableView& tableView)
{
    auto cell = dequeue<HNPPindaoFansCell>(
        tableView, HNPPindaoFansCell::kReuseIdentifier, [&] { return HNPPindaoFansCell::make(); });
    // Until the channel record is there, the row is filled from an empty one.
    cell->updateWithDic(channelRecord() ? channelRecord()->record : base::Json());
    return cell;
}

std::shared_ptr<ui::TableViewCell> HNPCircleViewController::postCell(ui::TableView& tableView, long row)
{
    auto cell = dequeue<HNPCircleContentCell>(tableView, HNPCircleContentCell::kReuseIdentifier);
    // The row may have no post; the table still needs a cell, so it goes back as dequeued.
    auto post = lists().postAt(kPostSection, row);
    if (!post)
        return cell;
    // A clear view in place of the selection background keeps a pressed row from being tinted.
    auto clear = std::make_shared<ui::View>();
    clear->setBackgroundColor(ui::Color::clear());
    cell->setSelectedBackgroundView(clear);
    cell->setBuyMoneyPostChannel(isBuyMoneyPostChannel());
    cell->setBuyGiftPostChannel(isBuyGiftPostChannel());
    cell->setPost(post);
    // Rows from the cache carry no tags; a reused row drops those of its last post.
    const auto* postTags = rowAt(lists().opproveArray(), row);
    cell->setOpproveArray(postTags ? *postTags : std::vector<KRVMineOpproveTagModel>{});
    cell->delegate
        = std::static_pointer_cast<HNPCircleContentCellDelegate>(sharedAs<HNPCircleViewController>());
    cell->layoutIfNeeded();
    return cell;
}

double HNPCircleViewController::postRowHeight(const Post& post) const
{
    // One flag covers both paid kinds: a money channel or a gift channel is measured the same way,
    // while postCell hands the cell the two flags separately.
    return HNPCircleContentCell::getCellHeightByPost(post, isBuyMoneyPostChannel() || isBuyGiftPostChannel());
}

void HNPCircleViewController::circleContentCellClickOpprove(
    const std::string& kindId, const std::string& name)
{
    // Opens the tapped tag's channel on this screen's own navigation controller.
    HNPCircleJumpTool::jumpWithId(kindId, navigationController(), name);
}
