#pragma once

#include "posts/hot/HotPostListTableVC.h"

#include <string>

// The hottest posts of the whole community, 15 to a page in post-bar rows. A page of the square
// pager and of the discover pagers, which title it.
class HotDotPindaoTableVC : public HotPostListTableVC {
public:
    explicit HotDotPindaoTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : HotPostListTableVC(style)
    {
    }

    // Named after the hot-list action of old, not the one asked; only this screen uses it.
    std::string urlCacherStr() const override;

protected:
    std::string action() const override;
    base::Json parameters(long begin) const override;
    bool showsNoMoreData() const override { return true; }
    void openPost(const std::shared_ptr<Post>& post, long row) override;
};
