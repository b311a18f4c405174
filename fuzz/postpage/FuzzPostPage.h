#pragma once

#include "postpage/page/PostViewController.h"

#include "FuzzHome.h"

#include "../../tests/postpage/PostPageProbe.h"

#include "base/Json.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace fuzz {

struct LoadedPostPage {
    std::shared_ptr<ui::Window> window; // null off a window
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<PostViewController> page;
};

// A post page that has handled `postInfo`, at the root of its navigation stack, on a key window when
// `onWindow`; `opened` is what its opener set. The page keeps its stores in the fuzzer's own home and
// its requests go to a closed loopback port: nothing leaves the machine and no answer is ever handled.
inline LoadedPostPage loadPostPage(const std::string& postId, const base::Json& postInfo, bool onWindow,
    const std::function<void(postpage::PostOpening&)>& opened = {})
{
    fuzz::privateHome();
    LoadedPostPage made;
    postpage::PostOpening opening;
    opening.postId = postId;
    if (opened)
        opened(opening);
    made.page = std::make_shared<PostViewController>(opening);
    made.navigation = std::make_shared<ui::NavigationController>(made.page);
    if (onWindow) {
        made.window = std::make_shared<ui::Window>();
        made.window->setRootViewController(made.navigation);
        made.window->makeKeyAndVisible();
    }
    made.page->view();
    PostPageProbe(*made.page).applyPostInfoReply(postInfo);
    return made;
}

} // namespace fuzz
