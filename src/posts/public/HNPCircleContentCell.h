#pragma once

#include "models/posts/Post.h"
#include "posts/public/KRPostListButton.h"
#include "posts/public/OpproveTagButtons.h"
#include "posts/public/PostPictureRow.h"

#include "models/certification/KRVMineOpproveTagModel.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HNPCircleContentCell;

// Told when a certification tag of a row is tapped, with the certification channel's id and the tag's
// title, so the list can open that channel.
class HNPCircleContentCellDelegate {
public:
    virtual ~HNPCircleContentCellDelegate() = default;
    virtual bool respondsToCircleContentCellClickOpprove() const { return true; }
    virtual void circleContentCellClickOpprove(const std::string& /*kindId*/, const std::string& /*name*/) { }
};

// A row of a circle channel's post list: the author with grade, authority and certification tags,
// the title, a two-line preview or up to three pictures, the top and elite badges, the praise and
// comment counts and, by the kind of channel, the time or the price and purchase count of a paid
// post. All rows of a list share the channel's kind, so set the two channel flags before `post`.
class HNPCircleContentCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HNPCircleContentCell";

    explicit HNPCircleContentCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<Post>& post() const { return post_; }
    void setPost(const std::shared_ptr<Post>& post);
    std::weak_ptr<HNPCircleContentCellDelegate> delegate;

    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool on) { buyMoneyPostChannel_ = on; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool on) { buyGiftPostChannel_ = on; }

    // Rebuilds the certification tags; the records are not kept.
    void setOpproveArray(const std::vector<KRVMineOpproveTagModel>& records);

    // The row height for the main screen's width; `buyChannel`: a money or points channel.
    static float getCellHeightByPost(const Post& post, bool buyChannel);
    static float getPostTitleHeightByPost(const Post& post);
    static float getPostContentHeightByPost(const Post& post, bool buyChannel);

    // Marks the post read: the read-posts store, the post and the title colour.
    void lockedByPost(Post& post);
    void postTitleColorByLocked(bool locked);
    void setSelected(bool selected, bool animated = false) override;
    // One point of the table shows between rows.
    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

    // A tag's tap: reported to the delegate, or the toast "未找到该认证" for a tag without a channel.
    void opproveBtnClick(long number, const std::string& title);

    std::shared_ptr<ui::Button> headBtn() const { return headBtn_; }
    std::shared_ptr<ui::Label> nameLab() const { return nameLab_; }
    std::shared_ptr<TRMGradeLabel> gradeLabel() const { return gradeLabel_; }
    std::shared_ptr<TRMAuthorityLabel> authorLabel() const { return authorLabel_; }
    std::shared_ptr<ui::Label> postTitleLab() const { return postTitleLab_; }
    std::shared_ptr<ui::Label> postContentLabel() const { return postContentLabel_; }
    std::shared_ptr<ui::Button> setTopBtn() const { return setTopBtn_; }
    std::shared_ptr<ui::Button> eliteBtn() const { return eliteBtn_; }
    std::shared_ptr<KRPostListButton> praiseBtn() const { return praiseBtn_; }
    std::shared_ptr<KRPostListButton> replyBtn() const { return replyBtn_; }
    std::shared_ptr<ui::Label> buyPriceLabel() const { return buyPriceLabel_; }
    std::shared_ptr<ui::ImageView> buyPriceImageV() const { return buyPriceImageV_; }
    std::shared_ptr<ui::Label> buyCountLabel() const { return buyCountLabel_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    // Exactly three, made on first use.
    const std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>& imgs();
    const std::vector<std::shared_ptr<KRVOpproveButton>>& tagBtnArrM() const { return tags_.tagBtnArrM(); }
    float nextTagBtnX() const { return tags_.nextTagBtnX(); }
    float nextTagBtnCenterY() const { return tags_.nextTagBtnCenterY(); }

private:
    void initSubviews();
    // The time or the price at the head's right, by the channel's kind; the time ends above `titleTop`.
    void placeHeadRight(double titleTop);
    // Where the time's or price's text shows at the head's right, or nothing when none shows.
    std::optional<ui::Rect> headRightInk() const;

    std::shared_ptr<Post> post_;
    bool buyMoneyPostChannel_ = false;
    bool buyGiftPostChannel_ = false;
    // The trading switch as the last fill saw it, so the layout places what the fill showed.
    bool tradingOn_ = false;
    // Once the trading switch removed them, a money channel's price and count stay away.
    bool priceLabelsRemoved_ = false;

    std::shared_ptr<ui::Button> headBtn_;
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<TRMGradeLabel> gradeLabel_;
    std::shared_ptr<TRMAuthorityLabel> authorLabel_;
    std::shared_ptr<ui::Label> postTitleLab_;
    std::shared_ptr<ui::Label> postContentLabel_;
    std::shared_ptr<ui::Button> setTopBtn_;
    std::shared_ptr<ui::Button> eliteBtn_;
    std::shared_ptr<KRPostListButton> praiseBtn_;
    std::shared_ptr<KRPostListButton> replyBtn_;
    std::shared_ptr<ui::Label> buyPriceLabel_;
    std::shared_ptr<ui::ImageView> buyPriceImageV_;
    std::shared_ptr<ui::Label> buyCountLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    PostPictureRow pictures_;
    // The circle rows' tags are 5 points wider than the post-bar rows'.
    OpproveTagButtons tags_{5};
};
