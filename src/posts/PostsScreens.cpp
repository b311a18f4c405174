/*
 * Ties names to the code that builds rows and screens: rows go to the view factory, screens to the
 * router. The entries are lambdas that make a new object when called, so registering builds no
 * view. registerScreens has to run before one of these names is looked up.
 */
#include "posts/public/PostsScreens.h"

#include "posts/gallery/PostCellsGallery.h"
#include "posts/gallery/PostListGallery.h"
#include "posts/hot/HotDotPindaoTableVC.h"
#include "posts/hot/HotGeneralPindaoTableVC.h"
#include "posts/hot/HotNewInteractionTableVC.h"
#include "posts/public/KRVPriseCell.h"
#include "posts/public/LKDCommentListCell.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"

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
    // The pager of post rows registers its own route under its own name.
    PostListGallery::registerScreens();
    ScreenRouter::shared().registerRoute(
        routes::kHotDotList, [](const base::Json&) { return std::make_shared<HotDotPindaoTableVC>(); });
    ScreenRouter::shared().registerRoute(routes::kHotNewInteraction,
        [](const base::Json&) { return std::make_shared<HotNewInteractionTableVC>(); });
    // The channel comes from the route's "pindaoId". The cell style is left empty, so the list
    // takes it from the app setting when it loads.
    ScreenRouter::shared().registerRoute(routes::kHotGeneralList, [](const base::Json& parameters) {
        return std::make_shared<HotGeneralPindaoTableVC>(
            HotGeneralPindaoTableVC::Params{base::stringValue(parameters, "pindaoId"), std::nullopt});
    });
}

} // namespace posts
