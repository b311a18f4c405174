#include "channels/home/HNPCircleViewController.h"

#include "channels/home/ChannelHeaderBlock.h"
#include "channels/home/HNPPindaoFansCell.h"

#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/RefreshControl.h"
#include "ui/NavigationController.h"

namespace {

struct CircleHomeState : ChannelHomeViewController::ClassState { };

constexpr double kTitleViewWidth = 200;
constexpr double kTitleMinimumWidth = 86;

} // namespace

ChannelHomeViewController::ClassState& HNPCircleViewController::shared() const
{
    return base::Singleton<CircleHomeState>::instance();
}

void HNPCircleViewController::buildTitleView()
{
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, kTitleViewWidth, 44});
    themBtn_ = ui::Button::make(ui::ButtonType::Custom,
        ui::Rect{(kTitleViewWidth - kTitleMinimumWidth) / 2, 6.6, kTitleMinimumWidth, 33});
    themBtn_->setTitle(themeTitleStr_);
    themBtn_->setTitleColor(ui::Color::black());
    themBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    themBtn_->setBackgroundColor(ui::Color::clear());
    themBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedThemeTitleBtn(); });
    titleView->addSubview(themBtn_);

    const ui::Rect button = themBtn_->frame();
    iv_ = std::make_shared<ui::ImageView>(
        ui::Rect{button.maxX() - 13 / 2.0, button.minY() + button.height() / 2 + 3, 13, 7});
    if (auto arrow = gfx::Image::named("下拉箭头.png"))
        iv_->setImage(Tint::imageWithTintColor(*arrow, Tint::themeColorOrDefault()));
    titleView->addSubview(iv_);
    placeTitle();

    auto hairline = std::make_shared<ui::View>(ui::Rect{0, 44 - 0.5, kTitleViewWidth, 0.5});
    hairline->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    titleView->addSubview(hairline);
    navigationItem().setTitleView(titleView);
}

void HNPCircleViewController::placeTitle()
{
    if (themBtn_ && iv_)
        channelheader::placeOrderTitle(*themBtn_, *iv_, kTitleViewWidth, kTitleMinimumWidth);
}

void HNPCircleViewController::loadPickedOrder()
{
    if (themBtn_) {
        themBtn_->setTitle(themeTitleStr_);
        placeTitle();
    }
    if (loader_->header())
        loader_->header()->beginRefreshing();
    else
        loader_->refresh();
}

void HNPCircleViewController::scrollAfterOrderPick()
{
    auto table = tableView();
    table->setContentOffset({table->contentOffset().x, table->minimumContentOffset().y}, true);
}

void HNPCircleViewController::pageReplied(const base::Json& reply, bool succeeded)
{
    if (themBtn_) {
        themBtn_->setTitle(themeTitleStr_);
        placeTitle();
    }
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
    auto cell = std::dynamic_pointer_cast<HNPPindaoFansCell>(
        tableView.dequeueReusableCell(HNPPindaoFansCell::kReuseIdentifier));
    if (!cell)
        cell = HNPPindaoFansCell::make();
    cell->updateWithDic(channelRecord() ? channelRecord()->record : base::Json());
    return cell;
}

std::shared_ptr<ui::TableViewCell> HNPCircleViewController::postCell(ui::TableView& tableView, long row)
{
    auto cell = std::dynamic_pointer_cast<HNPCircleContentCell>(
        tableView.dequeueReusableCell(HNPCircleContentCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<HNPCircleContentCell>();
    auto post = postAt(kPostSection, row);
    if (!post)
        return cell;
    auto clear = std::make_shared<ui::View>();
    clear->setBackgroundColor(ui::Color::clear());
    cell->setSelectedBackgroundView(clear);
    cell->setBuyMoneyPostChannel(isBuyMoneyPostChannel());
    cell->setBuyGiftPostChannel(isBuyGiftPostChannel());
    cell->setPost(post);
    // Rows from the cache carry no tags; a reused row drops those of its last post.
    const auto& tags = opproveArray();
    cell->setOpproveArray(row < static_cast<long>(tags.size()) ? tags[static_cast<size_t>(row)]
                                                               : std::vector<KRVMineOpproveTagModel>{});
    cell->delegate = std::static_pointer_cast<HNPCircleContentCellDelegate>(
        std::static_pointer_cast<HNPCircleViewController>(sharedController()));
    cell->layoutIfNeeded();
    return cell;
}

double HNPCircleViewController::postRowHeight(const Post& post) const
{
    return HNPCircleContentCell::getCellHeightByPost(post, isBuyMoneyPostChannel() || isBuyGiftPostChannel());
}

void HNPCircleViewController::circleContentCellClickOpprove(
    const std::string& kindId, const std::string& name)
{
    HNPCircleJumpTool::jumpWithId(kindId, navigationController(), name);
}
