#pragma once

#include "models/posts/Post.h"
#include "posts/public/KRPostListCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <string>

// The card of an activity post: the post's time over a white card holding a red tag, the title, the
// activity's time span, the first picture, the channel, the count of those who want to join and the
// "立即参与" badge. The whole card is the tap target.
class HotActivityPindaoTableCell3 : public KRPostListCell {
public:
    static constexpr const char* kReuseIdentifier = "HotActivityPindaoTableCell3";
    static constexpr double kPictureHeight = 168;

    using KRPostListCell::KRPostListCell;

    static float getCellHeightByPost(const Post& post);
    static float getPostTitleHeightByPost(const Post& post);
    // The tag a post shows: "" for none, else at most its first four (UTF-16) units, never half a
    // character.
    static std::string tagText(const Post& post);
    // "活动时间：<start>~<end>".
    static std::string activityTimeText(const Post& post);
    // One end of the span: "" for an empty text, else the friendly time of the parsed text (time 0
    // when it does not parse).
    static std::string spanEndText(const std::string& text);

    void initSubviews() override;
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> bgView() const { return bgView_; }
    std::shared_ptr<ui::Label> timeLab() const { return timeLab_; }
    std::shared_ptr<ui::Label> tagLab() const { return tagLab_; }
    std::shared_ptr<ui::Label> postTitleLab() const { return postTitleLab_; }
    std::shared_ptr<ui::Label> activityTimeLab() const { return activityTimeLab_; }
    std::shared_ptr<ui::ImageView> postImgView() const { return postImgView_; }
    std::shared_ptr<ui::Label> pindaoNameLab() const { return pindaoNameLab_; }
    std::shared_ptr<ui::Label> prosonsLab() const { return prosonsLab_; }
    std::shared_ptr<ui::Label> joinLab() const { return joinLab_; }
    // The picture's address as last asked for ("" with none).
    const std::string& pictureUrl() const { return pictureUrl_; }

private:
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::Label> timeLab_;
    std::shared_ptr<ui::Label> tagLab_;
    std::shared_ptr<ui::Label> postTitleLab_;
    std::shared_ptr<ui::Label> activityTimeLab_;
    std::shared_ptr<ui::ImageView> postImgView_;
    std::shared_ptr<ui::Label> pindaoNameLab_;
    std::shared_ptr<ui::Label> prosonsLab_;
    std::shared_ptr<ui::Label> joinLab_;
    std::string pictureUrl_;
};
