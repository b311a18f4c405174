#pragma once

#include "channels/home/ChannelHomeRules.h"
#include "channels/waterfall/LNVCollectionViewWaterfallHeader.h"
#include "channels/waterfall/PicturePostStarter.h"
#include "channels/waterfall/WaterfallOrderMenu.h"
#include "channels/waterfall/WaterfallTiles.h"
#include "core/util/QLLocalizable.h"
#include "models/posts/Post.h"
#include "uikit/screens/KRViewController.h"
#include "web/routes/ChannelsRoutes.h"

#include "base/Json.h"
#include "gfx/Geometry.h"
#include "ui/Button.h"
#include "ui/InterfaceOrientation.h"

#include <memory>
#include <string>
#include <vector>

class HNPMsgLeftTopBtn;

// The picture channel home: the channel header above a waterfall of picture tiles (two columns
// upright, three on the side), in two orders chosen from a menu under the title, paged by pulling
// down and scrolling to the end. The camera button starts a new picture post from the camera or the
// album. Its parts: the tiles (collection view, header, pages), the order menu and the picture post
// starter; the opener's values come with the route.
class KRWaterfallVC : public KRViewController {
public:
    static constexpr double kHeaderHeight = LNVCollectionViewWaterfallHeader::kBlocksHeight;
    static constexpr const char* kHeaderIdentifier = "WaterfallHeader";
    static constexpr const char* kFooterIdentifier = "WaterfallFooter";
    static constexpr long kPageLength = 10;
    // Order titles (looked up when shown) and their actions.
    static constexpr const char* kLatestTitle = "最新回复";
    static constexpr const char* kHotTitle = "热门话题";
    static constexpr const char* kFooterFailureTitle = textKey("加载失败,请检查网络");

    // A tile's size as the layout asks it (an aspect ratio, scaled to the column): the first
    // picture's size, its long side cut to 2.5 times the short one, and 10 higher when the text
    // without picture tags needs two or more lines at half the screen. An unknown size gives 0 × 0.
    static gfx::Size tileSize(const Post& post, double screenWidth);
    static long columnCount(ui::InterfaceOrientation orientation);
    // A post that makes a tile: an object whose pictures wider than 60 remain; null otherwise.
    static std::shared_ptr<Post> tilePost(const base::Json& item);
    // The member's last permission reply, one for every picture channel home.
    static channelhome::PermissionSlot& permissionSlot();

    explicit KRWaterfallVC(channels::ChannelHomeParams params = {});

    const std::string& pindaoId() const { return params_.kindId; }
    bool isShowLeftMsgBtn() const { return params_.showLeftMsgBtn; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation fromOrientation) override;

    WaterfallTiles& tiles() { return tiles_; }
    WaterfallOrderMenu& orderMenu() { return orderMenu_; }
    PicturePostStarter& posting() { return posting_; }
    const std::shared_ptr<ui::Button>& cameraBtn() const { return cameraBtn_; }
    std::shared_ptr<HNPMsgLeftTopBtn> msgBtn() const { return msgBtn_.lock(); }

private:
    // The tiles ask the order menu through the screen.
    friend class WaterfallTiles;

    // The list action of the order shown, and a page answered or failed.
    std::string listAction() const { return orderMenu_.listAction(); }
    void pageReplied() { orderMenu_.pageReplied(); }

    const channels::ChannelHomeParams params_;
    WaterfallTiles tiles_{*this};
    WaterfallOrderMenu orderMenu_{*this};
    PicturePostStarter posting_{*this};
    std::shared_ptr<ui::Button> cameraBtn_;
    std::weak_ptr<HNPMsgLeftTopBtn> msgBtn_;
};
