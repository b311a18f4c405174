#pragma once

#include "models/posts/Post.h"

#include "net/HttpClient.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// The praise, share and collect bar a picture tile can lay over itself. One bar serves the whole
// process: placing it on a tile takes it off the former one, and its praised state stays with it from
// post to post. Main thread only.
class KRWaterfallMangerView : public ui::View {
public:
    static std::shared_ptr<KRWaterfallMangerView> sharedManager();

    KRWaterfallMangerView();

    const std::shared_ptr<Post>& post() const { return post_; }
    void setPost(std::shared_ptr<Post> post) { post_ = std::move(post); }

    // Lays the bar over the bottom of a tile (32 high, 57 above the tile's bottom) with the tile's
    // post, and returns it.
    static std::shared_ptr<KRWaterfallMangerView> showOn(ui::View& tile, std::shared_ptr<Post> post);

    std::shared_ptr<ui::Button> praiseBtn() const { return praiseBtn_; }
    std::shared_ptr<ui::Label> praiseLab() const { return praiseLab_; }
    std::shared_ptr<ui::Button> shareBtn() const { return shareBtn_; }
    std::shared_ptr<ui::Button> collectionBtn() const { return collectionBtn_; }

    // Praises the post once: nothing while the button is selected; a success selects it and shows
    // the count one higher in the selected title.
    void clickedPraiseBtn();

    void layoutSubviews() override;

private:
    void initSubviews();

    std::shared_ptr<Post> post_;
    std::shared_ptr<ui::Button> praiseBtn_;
    std::shared_ptr<ui::Label> praiseLab_;
    std::shared_ptr<ui::Button> shareBtn_;
    std::shared_ptr<ui::Button> collectionBtn_;
    net::HttpTask praiseTask_;
};
