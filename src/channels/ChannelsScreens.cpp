/*
 * Binds route names to factories, so that openers reach the channel screens through ScreenRouter
 * without including their classes. Some routes register two functions: a maker that takes a params
 * struct, and a reader that builds that struct from JSON, so both ways of opening end in the same
 * maker. The other routes pick their values straight out of the JSON. registerScreens has to run
 * before the first of these routes is opened.
 */
#include "channels/public/ChannelsScreens.h"

#include "channels/follow/FollowGuideViewController.h"
#include "channels/home/EditChannelTabViewController.h"
#include "channels/home/HNPCircleViewController.h"
#include "channels/home/HNPTempViewController.h"
#include "channels/home/PindaoIndexViewController.h"
#include "channels/lists/HotPhotoPindaoTableVC.h"
#include "channels/lists/NearHotPindaoTableVC.h"
#include "channels/lists/RecommendPindaoTableVC.h"
#include "channels/lists/SelectedPindaoTVC.h"
#include "channels/lists/ShequPindaoTableVC.h"
#include "channels/members/RecentlyVisitTableVC.h"
#include "channels/search/SearchTableViewController.h"
#include "channels/search/TRMMoreChannelsViewController.h"
#include "channels/tabs/PlateTableViewController.h"
#include "channels/tabs/ShequPindaoKindVC.h"
#include "channels/waterfall/KRWaterfallVC.h"
#include "channels/waterfall/MusicListCollectionController.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/routes/ChannelsRoutes.h"

#include "base/JsonValue.h"

#include <memory>

namespace channels {

namespace {

// "kind_id" as text; a number is written out.
std::string kindId(const base::Json& parameters)
{
    // The text case is tested first so that a text id passes through unchanged: "007" stays "007",
    // while the number 7 takes the last line and becomes "7".
    const base::Json* value = base::find(parameters, "kind_id");
    if (value && value->is_string())
        return value->get<std::string>();
    return std::to_string(base::longLongValue(parameters, "kind_id"));
}

// A channel home's values by name.
ChannelHomeParams homeParams(const base::Json& parameters)
{
    // Shared by the channel page, picture and circle routes, so that the three read their common
    // keys alike.
    return {.kindId = kindId(parameters), .showLeftMsgBtn = base::boolValue(parameters, "show_left_msg_btn")};
}

} // namespace

// The channel homes take "kind_id" and "show_left_msg_btn" (as a tab); the circle also the paid-reading
// kinds "buy_money_post" and "buy_gift_post".
void registerScreens()
{
    auto& router = ScreenRouter::shared();
    // homeParams is the reader here: it turns JSON into a ChannelHomeParams, which then goes to
    // the maker above it.
    router.registerRoute(
        kChannelPageRoute,
        [](const ChannelHomeParams& params) { return std::make_shared<PindaoIndexViewController>(params); },
        homeParams);
    router.registerRoute(
        kCircleHomeRoute,
        [](const CircleHomeParams& params) {
            auto channel = std::make_shared<HNPCircleViewController>(params);
            // The flag matters when the screen is pushed, so it is set here, before the caller
            // gets the screen.
            channel->hidesBottomBarWhenPushed = true;
            return channel;
        },
        [](const base::Json& parameters) {
            // The common part comes from the shared reader. The two paid-reading flags are read
            // separately, so setting one does not clear the other.
            return CircleHomeParams{.home = homeParams(parameters),
                .buyMoneyPost = base::boolValue(parameters, "buy_money_post"),
                .buyGiftPost = base::boolValue(parameters, "buy_gift_post")};
        });
    router.registerRoute(routes::kMoreChannels, [](const base::Json& parameters) {
        std::vector<std::shared_ptr<TRMSearchChannelModel>> channels;
        // A missing "channels", or one that is not an array, leaves the vector empty, and the
        // screen still opens with its search text.
        if (const base::Json* records = base::find(parameters, "channels"); records && records->is_array())
            for (const auto& record : *records)
                channels.push_back(TRMSearchChannelModel::modelWithDic(record));
        return std::make_shared<TRMMoreChannelsViewController>(
            base::stringValue(parameters, "searchStr"), std::move(channels));
    });
    router.registerRoute(
        kPictureHomeRoute, [](const ChannelHomeParams& params) { return std::make_shared<KRWaterfallVC>(params); },
        homeParams);
    router.registerRoute("MusicListCollectionController", [](const base::Json& parameters) {
        const std::string id = kindId(parameters);
        // The hook is optional: with none set, the page simply opens. When there is one, it gets
        // the id before the controller is made, and both receive the same text.
        if (auto& streamer = web::LinkHandlers::shared().musicChannel)
            streamer(id);
        return std::make_shared<MusicListCollectionController>(id);
    });
    router.registerRoute(HotPhotoPindaoTableVC::kRoute, [](const base::Json&) {
        auto list = std::make_shared<HotPhotoPindaoTableVC>();
        list->setTitle(QLLocalizable::localizedString("图片话题"));
        return list;
    });
    router.registerRoute(RecommendPindaoTableVC::kRoute, [](const base::Json&) {
        auto list = std::make_shared<RecommendPindaoTableVC>();
        list->hidesBottomBarWhenPushed = true;
        return list;
    });
    router.registerRoute(PlateTableViewController::kRoute, [](const base::Json& parameters) {
        auto tab = std::make_shared<PlateTableViewController>(ui::TableViewStyle::Plain);
        // A "title" from the opener takes precedence over the localized default.
        tab->setTitle(base::stringOr(parameters, "title", QLLocalizable::localizedString("频道")));
        return tab;
    });
    router.registerRoute(routes::kChannelLoader, [](const base::Json& parameters) {
        // The loader gets nothing but the id; it fetches the rest of the channel's record itself.
        return std::make_shared<HNPTempViewController>(kindId(parameters));
    });
    router.registerRoute(
        routes::kChannelKinds, [](const base::Json&) { return std::make_shared<ShequPindaoKindVC>(); });
    // The community lists take an optional "title" (a pager gives its pages theirs).
    router.registerRoute(routes::kChannelList, [](const base::Json& parameters) {
        auto list = std::make_shared<ShequPindaoTableVC>();
        list->setTitle(base::stringOr(parameters, "title", ""));
        return list;
    });
    router.registerRoute(routes::kNearHotChannels, [](const base::Json& parameters) {
        auto list = std::make_shared<NearHotPindaoTableVC>();
        list->setTitle(base::stringOr(parameters, "title", ""));
        return list;
    });
    router.registerRoute(
        kEditChannelRoute,
        [](const EditChannelParams& params) {
            // A missing channel is replaced by a new, empty Pindao, so the edit page gets a
            // non-null pointer either way. A given one is passed on as the same shared object, not
            // a copy, so changes made through it are seen by the opener too.
            return std::make_shared<EditChannelTabViewController>(
                EditChannelParams{params.pindao ? params.pindao : std::make_shared<Pindao>(), params.mode});
        },
        [](const base::Json& parameters) {
            EditChannelParams params;
            // Only an object is parsed. Otherwise pindao stays as the struct made it, and the
            // maker above fills in an empty channel if it is null.
            if (const base::Json* record = base::find(parameters, "pindao"); record && record->is_object())
                params.pindao = Pindao::getPindaoByJson(*record);
            // The presence test keeps the struct's own default when "mode" is missing; converting
            // without it would overwrite that default.
            if (base::has(parameters, "mode"))
                params.mode = base::longLongValue(parameters, "mode");
            return params;
        });
    router.registerRoute(
        kChannelChooserRoute,
        [](const ChannelChooserParams& params) { return std::make_shared<SelectedPindaoTVC>(params); },
        [](const base::Json& parameters) {
            ChannelChooserParams params;
            // Unlike the edit route, this one makes up no empty channel: without an object under
            // "pindao", selected keeps its default.
            if (const base::Json* chosen = base::find(parameters, "pindao"); chosen && chosen->is_object())
                params.selected = Pindao::getPindaoByJson(*chosen);
            return params;
        });
    router.registerRoute(FollowGuideViewController::kIdentifier, [](const base::Json&) {
        auto guide = std::make_shared<FollowGuideViewController>();
        guide->setTitle(QLLocalizable::localizedString("关注频道"));
        return guide;
    });
    // Its openers push it with the bottom bar hidden.
    router.registerRoute(SearchTableViewController::kIdentifier, [](const base::Json&) {
        auto search = std::make_shared<SearchTableViewController>();
        search->hidesBottomBarWhenPushed = true;
        return search;
    });
    router.registerRoute(routes::kRecentlyVisit, [](const base::Json& parameters) {
        // An absent "post_id" or "pindao_id" becomes empty text, so the controller gets plain
        // strings and need not deal with unset ones.
        auto list = std::make_shared<RecentlyVisitTableVC>(RecentlyVisitTableVC::Params{
            base::optionalString(parameters, "post_id").value_or(""),
            base::optionalString(parameters, "pindao_id").value_or(""), base::intValue(parameters, "type")});
        // The title is set only when it is given as text. Without one the list keeps the title it
        // already has, whereas the community lists above are given an empty one.
        if (const base::Json* title = base::find(parameters, "title"); title && title->is_string())
            list->setTitle(title->get<std::string>());
        list->hidesBottomBarWhenPushed = true;
        return list;
    });
}

} // namespace channels
