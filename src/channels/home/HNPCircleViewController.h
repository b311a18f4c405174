#pragma once

#include "channels/home/ChannelHomeViewController.h"
#include "core/util/QLLocalizable.h"
#include "posts/public/HNPCircleContentCell.h"

#include <string>

// The circle channel home (plain, anonymous, protected and paid-reading channels): the shared channel
// home with the orders 最新话题 / 最新回复 / 热门话题 under a title button, circle post rows and a new-post
// button always on the bar. An order pick reloads through the pull-down header.
class HNPCircleViewController : public ChannelHomeViewController, public HNPCircleContentCellDelegate {
public:
    static constexpr const char* kRoute = routes::kCircleHome;
    static constexpr double kFansRowHeight = 45;
    static constexpr double kPinnedRowHeight = 40;

    explicit HNPCircleViewController(channels::CircleHomeParams params = {});

    void circleContentCellClickOpprove(const std::string& kindId, const std::string& name) override;

protected:
    ClassState& shared() const override;
    const std::vector<channelhome::Order>& orders() const override { return channelhome::circleOrders(); }
    const char* startingOrderKey() const override { return textKey("最新回复"); }
    TitleControls buildTitleView(const std::string& title) override;
    bool isCircleHome() const override { return true; }
    void loadPickedOrder() override;
    void scrollAfterOrderPick() override;
    void pageReplied(const base::Json& reply, bool succeeded) override;

    void registerCells(ui::TableView& tableView) override;
    std::shared_ptr<ui::TableViewCell> fansCell(ui::TableView& tableView) override;
    double fansRowHeight() const override { return kFansRowHeight; }
    double pinnedRowHeight() const override { return kPinnedRowHeight; }
    std::shared_ptr<ui::TableViewCell> postCell(ui::TableView& tableView, long row) override;
    double postRowHeight(const Post& post) const override;

private:
    // The order button fitted to the order's words, the arrow after them.
    void showOrderTitle();
};
