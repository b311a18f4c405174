#pragma once

#include "posts/hot/HotPostListTableVC.h"

#include <optional>
#include <string>

// The newest posts of one channel: post-bar rows when the app's navigation cell style is 1, else
// channel-home rows with the praise, collect and report menu.
class HotGeneralPindaoTableVC : public HotPostListTableVC {
public:
    struct Params {
        std::string pindaoId;
        // The app's navigation cell style (1: post-bar rows), read when the page loads unless given.
        std::optional<long> cellStyle;
    };

    explicit HotGeneralPindaoTableVC(Params params, ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : HotPostListTableVC(style)
        , pindaoId_(std::move(params.pindaoId))
        , cellStyle_(params.cellStyle)
    {
    }

    std::string urlCacherStr() const override;

protected:
    std::string action() const override;
    base::Json parameters(long begin) const override;
    void registerCells(ui::TableView& tableView) override;
    double rowHeight(const Post& post) const override;
    std::shared_ptr<ui::TableViewCell> cellForPost(
        ui::TableView& tableView, const std::shared_ptr<Post>& post, long row) override;
    void openPost(const std::shared_ptr<Post>& post, long row) override;

private:
    bool postBarRows() const;

    std::string pindaoId_;
    std::optional<long> cellStyle_;
};
