#include "postpage/PostpageScreens.h"

#include "postpage/PostViewController.h"
#include "uikit/screens/ScreenRouter.h"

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
}

} // namespace postpage
