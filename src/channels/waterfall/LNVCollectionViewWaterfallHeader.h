#pragma once

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
} // namespace ui

// The owner of a collection-style channel header: it answers the edit button and names the screen the
// header opens pages from. When that screen is also a PostViewControllerDelegate, a pinned post
// opened from the header reports back to it.
class LNVCollectionViewWaterfallHeaderDelegate {
public:
    virtual ~LNVCollectionViewWaterfallHeaderDelegate() = default;
    virtual std::shared_ptr<ui::ViewController> headerHost() = 0;
    virtual void editBtnClick() = 0;
};

// The header above the music and picture channel homes' collection views: the channel block (picture,
// name, counts, follow button, edit button), the fans row with up to three fan avatars, and the
// pinned posts. It follows the channel, opens the fans page and the pinned posts itself; the edit
// button goes to its delegate. The owner sets the channel id and delegate, applies records and the
// pinned list, shows or hides the edit button, and sizes it (see contentHeight).
class LNVCollectionViewWaterfallHeader : public ui::CollectionReusableView {
public:
    static constexpr const char* kFansScreen = "PindaoFansViewController";
    // Channel block, hairline, fans row and the grey band under it.
    static constexpr double kBlocksHeight = 109.5;
    static constexpr double kPinnedRowHeight = 30;
    // The grey band after the last pinned row.
    static constexpr double kPinnedBandHeight = 5;
    // Where the content ends: 109.5 without pinned posts, 114.5 + 30 n with n.
    static double contentHeight(std::size_t pinnedCount);

    // White, every part built; a collection view makes it with an empty frame and sizes it later.
    explicit LNVCollectionViewWaterfallHeader(const ui::Rect& frame = {});

    const std::string& pindaoId() const { return pindaoId_; }
    void setPindaoId(std::string pindaoId) { pindaoId_ = std::move(pindaoId); }
    std::weak_ptr<LNVCollectionViewWaterfallHeaderDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<LNVCollectionViewWaterfallHeaderDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    // Applies a channel record (null before one arrived) and reads the follow state again.
    void updateWithdic(const base::Json& record);
    // Shows the pinned posts ({"subject", "post_id"} items), replacing the rows shown before: the
    // owners ask again after every page, and stale rows would open the wrong post.
    void setUpTopCellWithArray(const base::Json& list);

    // The follow button's tap: login first, follow (needs a record) or unfollow.
    void focus();
    void editBtnClick();
    // Opens the fans page of the channel on the delegate's navigation.
    void channelFansBtnClick();
    // Opens the pinned post of row `tag` and greys its title.
    void topBtnClick(int tag);

    const base::Json& pindaoInfoDic() const { return pindaoInfoDic_; }
    // The list last given; an empty array until one is.
    const base::Json& topArray() const { return topArray_; }

    const std::shared_ptr<ui::Button>& editBtn() const { return editBtn_; }
    const std::shared_ptr<ui::Button>& pindaoImageBtn() const { return pindaoImageBtn_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& userCountLabel() const { return userCountLabel_; }
    const std::shared_ptr<ui::Label>& postCountLabel() const { return postCountLabel_; }
    const std::shared_ptr<ui::Button>& focusBtn() const { return focusBtn_; }
    const std::shared_ptr<ui::View>& longLineView1() const { return longLineView1_; }
    const std::shared_ptr<ui::Button>& channelFansBtn() const { return channelFansBtn_; }
    const std::shared_ptr<ui::Label>& fansLabel() const { return fansLabel_; }
    const std::shared_ptr<ui::Label>& fansCountLabel() const { return fansCountLabel_; }
    const std::shared_ptr<ui::ImageView>& userIconLeft() const { return userIconLeft_; }
    const std::shared_ptr<ui::ImageView>& userIconMiddle() const { return userIconMiddle_; }
    const std::shared_ptr<ui::ImageView>& userIconRight() const { return userIconRight_; }
    const std::shared_ptr<ui::ImageView>& jiantouImageV() const { return jiantouImageV_; }
    const std::shared_ptr<ui::View>& longLineView2() const { return longLineView2_; }
    // The pinned rows shown, row i tagged i, and the band after them (null without rows).
    const std::vector<std::shared_ptr<ui::Button>>& topButtons() const { return topButtons_; }
    // Each pinned row's title, after its badge.
    const std::vector<std::shared_ptr<ui::Label>>& topTitles() const { return topTitles_; }
    const std::shared_ptr<ui::View>& topBandView() const { return topBandView_; }

    void layoutSubviews() override;

private:
    void initSubways();
    void addFocusBtn();
    void addLikeCellBtn();
    void placeEditBtn();
    void placeFansRow();
    void fillAvatars(const base::Json& record);
    double layoutWidth() const;

    std::string pindaoId_;
    std::weak_ptr<LNVCollectionViewWaterfallHeaderDelegate> delegate_;
    base::Json pindaoInfoDic_;
    base::Json topArray_ = base::Json::array();

    std::shared_ptr<ui::Button> editBtn_;
    std::shared_ptr<ui::Button> pindaoImageBtn_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> userCountLabel_;
    std::shared_ptr<ui::Label> postCountLabel_;
    std::shared_ptr<ui::Button> focusBtn_;
    std::shared_ptr<ui::View> longLineView1_;
    std::shared_ptr<ui::Button> channelFansBtn_;
    std::shared_ptr<ui::ImageView> fansIcon_;
    std::shared_ptr<ui::Label> fansLabel_;
    std::shared_ptr<ui::Label> fansCountLabel_;
    std::shared_ptr<ui::ImageView> userIconLeft_;
    std::shared_ptr<ui::ImageView> userIconMiddle_;
    std::shared_ptr<ui::ImageView> userIconRight_;
    std::shared_ptr<ui::ImageView> jiantouImageV_;
    std::shared_ptr<ui::View> longLineView2_;
    std::vector<std::shared_ptr<ui::Button>> topButtons_;
    std::vector<std::shared_ptr<ui::View>> topLines_;
    std::vector<std::shared_ptr<ui::Label>> topTitles_;
    std::shared_ptr<ui::View> topBandView_;
};
