#pragma once

#include "models/posts/Post.h"
#include "posts/public/KRPostListButton.h"
#include "posts/public/KRPostListCell.h"
#include "posts/public/OpproveTagButtons.h"
#include "posts/public/PostPictureRow.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The post-bar row of the channel lists: the author with grade, authority and certification tags,
// time and channel, read count, a title of at most two lines, up to three pictures and the praise and
// reply counts. Every frame and text comes from the post again on each layout.
// What a post-bar row shows: the post, and whether the grey band above it shows (the channel home
// opens its post list with one).
struct TiebaPostRow {
    std::shared_ptr<Post> post;
    bool topBand = false;
};

class KRTiebaPostCell : public KRPostListCell {
public:
    static constexpr const char* kReuseIdentifier = "KRTiebaPostCell";

    // Made through KRPostListCell::make, which builds the views.
    using KRPostListCell::KRPostListCell;

    // Heights from the post and the screen width alone.
    static float getCellHeightByPost(const Post& post);
    static float getPostTitleHeightByPost(const Post& post);

    // Rebuilds the certification tags; they stay until the next call.
    void setOpproveArray(const std::vector<KRVMineOpproveTagModel>& records);
    const std::vector<std::shared_ptr<KRVOpproveButton>>& tagBtnArrM() const { return tags_.tagBtnArrM(); }
    float nextTagBtnX() const { return tags_.nextTagBtnX(); }
    float nextTagBtnCenterY() const { return tags_.nextTagBtnCenterY(); }

    void setPost(std::shared_ptr<Post> post) override;
    // The post and the band; a reused row keeps neither of its last post.
    void configure(const TiebaPostRow& row);

    // Marks the post read in the read-posts store and greys the title.
    void lockedByPost(const std::shared_ptr<Post>& post);
    void postTitleColorByLocked(bool locked);

    std::shared_ptr<ui::ImageView> tagImgView() const { return tagImgView_; }
    std::shared_ptr<ui::Button> headBtn() const { return headBtn_; }
    std::shared_ptr<ui::Label> nameLab() const { return nameLab_; }
    std::shared_ptr<TRMGradeLabel> gradeLabel() const { return gradeLabel_; }
    std::shared_ptr<TRMAuthorityLabel> authorLabel() const { return authorLabel_; }
    std::shared_ptr<ui::Label> timeLab() const { return timeLab_; }
    std::shared_ptr<KRPostListButton> browseBtn() const { return browseBtn_; }
    std::shared_ptr<ui::Label> postTitleLab() const { return postTitleLab_; }
    const std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>& imgs()
    {
        return pictures_.imgs();
    }
    std::shared_ptr<KRPostListButton> praiseBtn() const { return praiseBtn_; }
    std::shared_ptr<KRPostListButton> replyBtn() const { return replyBtn_; }
    // The grey band across the top, hidden unless the list shows it.
    std::shared_ptr<ui::ImageView> lineImgView() const { return lineImgView_; }
    std::shared_ptr<ui::ImageView> bottomLineImgView() const { return bottomLineImgView_; }

    void initSubviews() override;
    void layoutSubviews() override;
    void setFrame(const ui::Rect& frame) override;
    void setSelected(bool selected, bool animated = false) override;

private:
    std::shared_ptr<ui::ImageView> tagImgView_;
    std::shared_ptr<ui::Button> headBtn_;
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<TRMGradeLabel> gradeLabel_;
    std::shared_ptr<TRMAuthorityLabel> authorLabel_;
    std::shared_ptr<ui::Label> timeLab_;
    std::shared_ptr<KRPostListButton> browseBtn_;
    std::shared_ptr<ui::Label> postTitleLab_;
    std::shared_ptr<KRPostListButton> praiseBtn_;
    std::shared_ptr<KRPostListButton> replyBtn_;
    std::shared_ptr<ui::ImageView> lineImgView_;
    std::shared_ptr<ui::ImageView> bottomLineImgView_;
    PostPictureRow pictures_;
    OpproveTagButtons tags_;
};
