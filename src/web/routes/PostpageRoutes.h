#pragma once

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Json.h"

#include <memory>
#include <string>

class Post;
class applyModel;
namespace ui {
class ViewController;
}

// The list a post page was opened from: told of the post's new counts when the page goes, and of
// its deletion, by the row it came from.
class PostViewControllerDelegate {
public:
    virtual ~PostViewControllerDelegate() = default;
    // `post` holds only the current readNum, zan and replyNum.
    virtual void postViewController(ui::ViewController& /*page*/, long /*index*/, const Post& /*post*/) { }
    virtual void postViewControllerDeleteWithIndex(ui::ViewController& /*page*/, long /*index*/) { }
};

namespace postpage {

// The post page with the list it reports to. By name it reads `parameters` alone (web/Routes.h) and
// reports to no list.
struct PostPageParams {
    base::Json parameters;
    std::weak_ptr<PostViewControllerDelegate> delegate;
    // An application of a certification channel under review; by name, read from "apply".
    std::shared_ptr<applyModel> opproveModel;
};
inline constexpr Route<PostPageParams> kPostRoute{routes::kPost};

// What an opener sets on the post page, typed: the route reads it once from its parameters, and the
// page keeps it to itself.
struct PostOpening {
    // "-1" for an opener that names no post: the service is asked so.
    std::string postId = "-1";
    // The row of the list that opened the page, told back with the post's counts.
    long index = 0;
    std::weak_ptr<PostViewControllerDelegate> delegate;
    // The channel the list showed; empty when it named none.
    std::string kindId;
    // The channel sells posts for points, for money, or is an audio channel.
    bool buyGiftPostChannel = false;
    bool buyMoneyPostChannel = false;
    bool fmChannel = false;
    // The page sits on a composer's presented stack: its back button dismisses the whole stack.
    bool showShareView = false;
    // Opened from a certification channel's list: on an application, or on a channel notice.
    bool opproveChannel = false;
    bool affiche = false;
    std::shared_ptr<applyModel> opproveModel;
};

} // namespace postpage
