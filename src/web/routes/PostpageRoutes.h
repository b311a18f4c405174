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

} // namespace postpage
