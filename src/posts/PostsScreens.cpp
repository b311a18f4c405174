#include "posts/public/PostsScreens.h"

#include "posts/PostCellsGallery.h"
#include "posts/PostListGallery.h"
#include "posts/public/KRVPriseCell.h"
#include "posts/public/LKDCommentListCell.h"

#include "uikit/screens/ScreenRouter.h"

#include "ui/Factories.h"

#include <memory>

namespace posts {

void registerScreens()
{
    // The rows once loaded from interface files, by their file names.
    ui::Factories::shared().registerView(
        "LKDCommentListCell", [] { return std::make_shared<LKDCommentListCell>(); });
    ui::Factories::shared().registerView("KRVPriseCell", [] { return std::make_shared<KRVPriseCell>(); });
    ScreenRouter::shared().registerRoute(PostCellsGallery::kScreenName,
        [](const base::Json&) { return std::make_shared<PostCellsGallery>(); });
    PostListGallery::registerScreens();
}

} // namespace posts
