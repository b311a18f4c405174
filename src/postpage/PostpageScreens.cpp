/*
 * Connects route names to factories that turn an opener's JSON parameters into view controllers.
 * The post page takes two steps: one lambda packs the JSON into PostPageParams, and the other
 * unpacks that through openingOf and builds the controller. The other screens read their few
 * values straight from the JSON. registerScreens also installs the handler that shows a reply box
 * over a screenshot, and it has to run before a route or that handler is used.
 */
#include "postpage/public/PostpageScreens.h"

#include "models/certification/applyModel.h"
#include "postpage/page/PostViewController.h"
#include "postpage/page/PreviewVC.h"
#include "postpage/replies/KRVSuperPVReplyView.h"
#include "postpage/replies/SubReplyViewController.h"
#include "postpage/sharing/PraisePersonTableVC.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/routes/PostpageRoutes.h"

#include "base/JsonValue.h"
#include "core/util/QLLocalizable.h"

#include <memory>
#include <string>

namespace postpage {

namespace {

// An opener that names no post gets "-1", as a page given no id asks the service.
std::string postIdOf(const base::Json& parameters)
{
    const base::Json* id = base::find(parameters, "post_id");
    // The order of the tests matters: get_ref to a string is valid on a string value alone, so
    // is_string has to come before it.
    if (!id || id->is_null() || (id->is_string() && id->get_ref<const std::string&>().empty()))
        return "-1";
    // Going through an integer gives plain decimal text: a JSON number 57 becomes "57".
    return std::to_string(base::longLongValue(*id));
}

// What the opener set, typed once here: the page keeps it to itself.
PostOpening openingOf(const PostPageParams& params)
{
    const base::Json& parameters = params.parameters;
    PostOpening opening;
    opening.postId = postIdOf(parameters);
    // Read as a long long and narrowed to the field's type, which on some platforms is 32 bits
    // wide.
    opening.index = static_cast<long>(base::longLongValue(parameters, "index"));
    opening.delegate = params.delegate;
    opening.kindId = base::stringOr(parameters, "kind_id", "");
    opening.buyMoneyPostChannel = base::boolValue(parameters, "buy_money_post");
    opening.buyGiftPostChannel = base::boolValue(parameters, "buy_gift_post");
    opening.fmChannel = base::boolValue(parameters, "fm_post");
    opening.showShareView = base::boolValue(parameters, "show_share_view");
    opening.opproveChannel = base::boolValue(parameters, "opprove_channel");
    opening.affiche = base::boolValue(parameters, "affiche");
    opening.opproveModel = params.opproveModel;
    return opening;
}

} // namespace

void registerScreens()
{
    ScreenRouter::shared().registerRoute(
        kPostRoute,
        [](const PostPageParams& params) {
            auto post = std::make_shared<PostViewController>(openingOf(params));
            post->setTitle(QLLocalizable::localizedString("查看话题"));
            post->hidesBottomBarWhenPushed = true;
            return post;
        },
        [](const base::Json& parameters) {
            std::shared_ptr<applyModel> application;
            // The application stays null unless "apply" is present and is a JSON object, so a
            // string or a number there is passed over.
            if (const base::Json* record = base::find(parameters, "apply"); record && record->is_object())
                application = applyModel::modelWithdict(*record);
            // Parameters that come from JSON carry no delegate; code that fills PostPageParams
            // itself can supply one.
            return PostPageParams{parameters, {}, application};
        });

    ScreenRouter::shared().registerRoute(routes::kFilePreview, [](const base::Json& parameters) {
        return std::make_shared<PreviewVC>(base::stringOr(parameters, "url", ""));
    });

    ScreenRouter::shared().registerRoute(routes::kPraisers, [](const base::Json& parameters) {
        return std::make_shared<PraisePersonTableVC>(base::stringOr(parameters, "post_id", ""));
    });

    // Opened by its scene's name only: no screen of the client links to it.
    ScreenRouter::shared().registerRoute("SubReplyViewController", [](const base::Json& parameters) {
        return std::make_shared<SubReplyViewController>(
            SubReplyParams{.replyId = static_cast<long>(base::longLongValue(parameters, "reply_id")),
                .index = static_cast<int32_t>(base::longLongValue(parameters, "index"))});
    });

    // The comment box over a screenshot of a site page opened from a post.
    web::LinkHandlers::shared().showReplyView
        = [](const web::LinkHandlers::Screen& vc, const std::string& postId, const gfx::Image& screenshot) {
              auto box = std::make_shared<KRVSuperPVReplyView>();
              // The delegate, post id and image are set before show, so the box has all three by
              // the time it appears.
              box->setDelegate(vc);
              box->setPostId(postId);
              box->setImage(screenshot);
              box->show();
          };
}

} // namespace postpage
