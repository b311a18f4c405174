#pragma once

#include "models/posts/Post.h"
#include "posts/public/KRPostListButton.h"
#include "posts/public/PostPictureRow.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

class HNPTiebaPostCell;

// The recommend tab hears of follow-button taps; it checks the login and follows the channel itself.
class HNPTiebaPostCellDelegate {
public:
    virtual ~HNPTiebaPostCellDelegate() = default;
    virtual void followBtnClick(
        HNPTiebaPostCell& /*cell*/, ui::Button& /*button*/, const std::shared_ptr<Post>& /*post*/)
    {
    }
};

// The post-bar row of the recommend tab: the channel's icon and name with a follow button, the title
// up to its first picture, up to three pictures with a voice-channel mark, the top, elite and hot
// badges and the praise and comment counts. Texts and states change with the post, frames and
// pictures on layout.
class HNPTiebaPostCell : public ui::TableViewCell {
public:
    explicit HNPTiebaPostCell(std::string reuseIdentifier = {});

    static float getCellHeightByPost(const Post& post);
    static float getPostTitleHeightByPost(const Post& post);

    const std::shared_ptr<Post>& post() const { return post_; }
    void setPost(std::shared_ptr<Post> post);
    void setDelegate(std::weak_ptr<HNPTiebaPostCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void lockedByPost(const std::shared_ptr<Post>& post);
    void postTitleColorByLocked(bool locked);

    std::shared_ptr<ui::Button> headBtn() const { return headBtn_; }
    std::shared_ptr<ui::Label> nameLab() const { return nameLab_; }
    std::shared_ptr<ui::Label> postTitleLab() const { return postTitleLab_; }
    std::shared_ptr<ui::Button> setTopBtn() const { return setTopBtn_; }
    std::shared_ptr<ui::Button> eliteBtn() const { return eliteBtn_; }
    std::shared_ptr<ui::Button> hotBtn() const { return hotBtn_; }
    std::shared_ptr<ui::Button> attentionBtn() const { return attentionBtn_; }
    std::shared_ptr<KRPostListButton> praiseBtn() const { return praiseBtn_; }
    std::shared_ptr<KRPostListButton> replyBtn() const { return replyBtn_; }
    const std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>& imgs();
    // The voice-channel mark on the first picture.
    std::shared_ptr<ui::ImageView> imageV();

    void layoutSubviews() override;
    void setFrame(const ui::Rect& frame) override;
    void setSelected(bool selected, bool animated = false) override;

private:
    void initSubviews();
    void followBtnClick();

    std::shared_ptr<Post> post_;
    std::weak_ptr<HNPTiebaPostCellDelegate> delegate_;
    std::shared_ptr<ui::Button> headBtn_;
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<ui::Label> postTitleLab_;
    std::shared_ptr<ui::Button> setTopBtn_;
    std::shared_ptr<ui::Button> eliteBtn_;
    std::shared_ptr<ui::Button> hotBtn_;
    std::shared_ptr<ui::Button> attentionBtn_;
    std::shared_ptr<KRPostListButton> praiseBtn_;
    std::shared_ptr<KRPostListButton> replyBtn_;
    std::shared_ptr<ui::ImageView> imageV_;
    PostPictureRow pictures_;
};
