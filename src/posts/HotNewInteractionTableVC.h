#pragma once

#include "posts/HotPostListTableVC.h"

// The posts of the whole community with the newest interaction in the last 30 days, in post-bar
// rows.
class HotNewInteractionTableVC : public HotPostListTableVC {
public:
    HotNewInteractionTableVC() = default;

    std::string urlCacherStr() const override;

protected:
    std::string action() const override;
    base::Json parameters(long begin) const override;
    void registerCells(ui::TableView& tableView) override;
    double rowHeight(const Post& post) const override;
    std::shared_ptr<ui::TableViewCell> cellForPost(
        ui::TableView& tableView, const std::shared_ptr<Post>& post, long row) override;
    // The music streamer is told the post first, whatever its channel.
    void openPost(const std::shared_ptr<Post>& post, long row) override;
};
