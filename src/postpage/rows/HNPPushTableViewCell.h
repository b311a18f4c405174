#pragma once

#include "posts/public/KRPostListCell.h"
#include "posts/public/PostPictureRow.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <array>
#include <memory>

// A promoted post: a "推广" badge before a title of at most two lines, then up to three square
// pictures. Rows stand 5 points apart.
// kept-uncalled: the promoted-post row, built whole; no list shows promoted posts yet
class HNPPushTableViewCell : public KRPostListCell {
public:
    using KRPostListCell::KRPostListCell;

    static float getPostTitleHeightByPost(const Post& post);
    static float getCellHeightByPost(const Post& post);

    void initSubviews() override;
    void setPost(std::shared_ptr<Post> post) override;
    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

    const std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>& imgs()
    {
        return pictures_.imgs();
    }
    std::shared_ptr<ui::Label> postTitleLab() const { return postTitleLab_; }
    std::shared_ptr<ui::Button> pushBtn() const { return pushBtn_; }
    std::shared_ptr<ui::ImageView> topLineImgView() const { return topLineImgView_; }
    std::shared_ptr<ui::ImageView> bottomLineImgView() const { return bottomLineImgView_; }

private:
    std::shared_ptr<ui::Label> postTitleLab_;
    std::shared_ptr<ui::ImageView> bottomLineImgView_;
    std::shared_ptr<ui::ImageView> topLineImgView_;
    std::shared_ptr<ui::Button> pushBtn_;
    PostPictureRow pictures_;
};
