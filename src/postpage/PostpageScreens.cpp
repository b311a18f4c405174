#include "postpage/PostpageScreens.h"

#include "postpage/KRVSuperPVReplyView.h"
#include "postpage/PostViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/LinkHandlers.h"

#include "base/JsonValue.h"
#include "core/util/QLLocalizable.h"

#include <memory>

namespace postpage {

void registerScreens()
{
    // "post_id": the post shown. Opened by name from outside a list (a push, an advertisement).
    ScreenRouter::shared().registerRoute("PostViewController", [](const base::Json& parameters) {
        auto post = std::make_shared<PostViewController>();
        post->setPostID(std::to_string(base::longLongValue(parameters, "post_id")));
        post->setTitle(QLLocalizable::localizedString("查看话题"));
        post->hidesBottomBarWhenPushed = true;
        return post;
    });

    // The comment box over a screenshot of a site page opened from a post.
    web::LinkHandlers::shared().showReplyView
        = [](const web::LinkHandlers::Screen& vc, const std::string& postId, const gfx::Image& screenshot) {
              auto box = std::make_shared<KRVSuperPVReplyView>();
              box->setDelegate(vc);
              box->setPostId(postId);
              box->setImage(screenshot);
              box->show();
          };
}

} // namespace postpage
