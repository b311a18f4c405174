#include "posts/PostsScreens.h"

#include "posts/PostCellsGallery.h"

#include "uikit/screens/ScreenRouter.h"

#include <memory>

namespace posts {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(PostCellsGallery::kScreenName,
        [](const base::Json&) { return std::make_shared<PostCellsGallery>(); });
}

} // namespace posts
