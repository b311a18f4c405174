/*
 * Fills two shared registries: one builds a view from a class name, the other builds a screen from
 * a route. registerScreens is the entry point and runs the view registrations first, then the
 * routes. Each entry is a lambda that makes a new object per call. Most routes receive JSON, and
 * the values a screen needs are unpacked here, so its constructor takes plain values instead of
 * the whole parameter object.
 */
#include "channeladmin/public/ChanneladminScreens.h"

#include "channeladmin/certification/CeritfyFlagEditView.h"
#include "channeladmin/certification/KRVOpproveController.h"
#include "channeladmin/certification/KRVOpprovePindaoTableVc.h"
#include "channeladmin/create/ChannelDivideViews.h"
#include "channeladmin/create/CreatChannelViewController.h"
#include "channeladmin/create/HNPLoadInterViewController.h"
#include "channeladmin/fans/PindaoFansViewController.h"
#include "channeladmin/forms/CreatePindaoTableVC.h"
#include "channeladmin/forms/EditChannelController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/ChanneladminRoutes.h"

#include "base/JsonValue.h"
#include "ui/Factories.h"

#include <memory>

namespace channeladmin {

namespace {

// The pages and cards that were once interface files of their own.
void registerViews()
{
    auto& factories = ui::Factories::shared();
    // The string is the lookup key and has to match what callers ask for letter by letter,
    // spellings such as channelDetialView and CannelIconView included. Changing one here alone
    // would leave its lookups without a match.
    factories.registerView("channelDetialView", [] { return channelDetialView::make(); });
    factories.registerView("ChannelConfigurationView", [] { return ChannelConfigurationView::make(); });
    factories.registerView("ChannelCertifyFlagView", [] { return ChannelCertifyFlagView::make(); });
    factories.registerView("CannelIconView", [] { return CannelIconView::make(); });
    factories.registerView("ChannelDescView", [] { return ChannelDescView::make(); });
    factories.registerView("ChannelPowerView", [] { return ChannelPowerView::make(); });
    factories.registerView("ChannelDivideMoneyView", [] { return ChannelDivideMoneyView::make(); });
    factories.registerView("ChannelDivideView", [] { return ChannelDivideView::make(); });
    factories.registerView("CeritfyFlagEditView", [] { return CeritfyFlagEditView::make(); });
}

} // namespace

void registerScreens()
{
    registerViews();
    auto& router = ScreenRouter::shared();
    // This route takes a typed EditChannelFormParams and passes it on whole, while the routes
    // below take JSON.
    router.registerRoute(kEditChannelFormRoute,
        [](const EditChannelFormParams& params) { return std::make_shared<EditChannelController>(params); });
    // kind_id and channel_name fall back to empty text, so an opener may leave them out.
    router.registerRoute(routes::kCertificationChannel, [](const base::Json& parameters) {
        return std::make_shared<KRVOpprovePindaoTableVc>(
            KRVOpprovePindaoTableVc::Params{base::stringOr(parameters, "kind_id", ""),
                base::stringOr(parameters, "channel_name", ""), base::longLongValue(parameters, "k_status")});
    });
    // The title is set before the controller is returned, so whoever shows it already has a titled
    // screen.
    router.registerRoute(routes::kCertificationManage, [](const base::Json& parameters) {
        auto manage = std::make_shared<KRVOpproveController>();
        manage->setTitle(base::stringOr(parameters, "title", ""));
        return manage;
    });
    // The key is the screen class's own constant, so the route and the class cannot drift apart.
    router.registerRoute(PindaoFansViewController::kIdentifier, [](const base::Json& parameters) {
        return std::make_shared<PindaoFansViewController>(base::stringValue(parameters, "kind_id"));
    });
    router.registerRoute(HNPLoadInterViewController::kIdentifier, [](const base::Json& parameters) {
        return std::make_shared<HNPLoadInterViewController>(base::stringValue(parameters, "kind_id"));
    });
    router.registerRoute(routes::kCreateChannelKinds,
        [](const base::Json&) { return std::make_shared<CreatChannelViewController>(); });
    router.registerRoute(
        routes::kCreateChannel, [](const base::Json&) { return std::make_shared<CreatePindaoTableVC>(); });
}

} // namespace channeladmin
