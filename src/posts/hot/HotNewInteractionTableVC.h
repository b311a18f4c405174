#pragma once

#include "posts/hot/HotPostListTableVC.h"

// The posts of the whole community with the newest interaction in the last 30 days, in post-bar
// rows.
class HotNewInteractionTableVC : public HotPostListTableVC {
public:
    HotNewInteractionTableVC() = default;

    std::string urlCacherStr() const override;

protected:
    std::string action() const override;
    base::Json parameters(long begin) const override;
    void openPost(const std::shared_ptr<Post>& post, long row) override;
};
