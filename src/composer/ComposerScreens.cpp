/*
 * Connects the composer screens to the rest of the app: it registers a builder for each route,
 * gives the web bridge its attachment downloader and registers the cell and layout views. Some
 * routes also get a reader that turns JSON parameters into the typed ones the builder takes, so
 * both kinds of opener end in the same constructor. It has to run before these routes are opened.
 */
#include "composer/public/ComposerScreens.h"

#include "composer/attachments/AttachmentCell.h"
#include "composer/attachments/AttachmentViewController.h"
#include "composer/attachments/CheckAttachmentCell.h"
#include "composer/composers/KRWaterfallNewPostVC.h"
#include "composer/composers/NewPostViewController.h"
#include "composer/composers/VoiceIsStuckController.h"
#include "composer/longpost/LocationCell.h"
#include "composer/longpost/PostimageCell.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AttachmentTool.h"
#include "composer/publish/HNPNewPostViewController.h"
#include "composer/tools/SelectLocationTVC.h"
#include "models/channels/Pindao.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/routes/ComposerRoutes.h"

#include "base/JsonValue.h"

#include <memory>

namespace composer {

void registerScreens()
{
    // The first function builds the screen from typed parameters, the second makes those
    // parameters from JSON. Absent titles and contents become empty texts.
    ScreenRouter::shared().registerRoute(
        kNewTopicRoute,
        [](const NewTopicParams& params) { return std::make_shared<NewPostViewController>(params); },
        [](const base::Json& parameters) {
            NewTopicParams params;
            params.subTitle = base::stringOr(parameters, "sub_title", "");
            params.subContent = base::stringOr(parameters, "sub_content", "");
            params.superPVJump = base::boolValue(parameters, "super_pv_jump");
            return params;
        });
    ScreenRouter::shared().registerRoute(
        kPostingRoute,
        [](const PostingParams& params) { return std::make_shared<PostingViewController>(params); },
        [](const base::Json& parameters) {
            PostingParams params;
            params.editingSubject = base::boolValue(parameters, "editingsubject");
            params.buyGiftPostChannel = base::boolValue(parameters, "buy_gift_post_channel");
            params.buyMoneyPostChannel = base::boolValue(parameters, "buy_money_post_channel");
            // The channel a new post goes into: its id and name.
            if (const std::string id = base::stringValue(parameters, "kind_id"); !id.empty()) {
                params.channel = std::make_shared<Pindao>();
                params.channel->pindaoId = id;
                params.channel->name = base::stringValue(parameters, "bbs_kind");
            }
            return params;
        });
    // This route and the picture route below register only a builder from typed parameters, with
    // no JSON reader beside it.
    ScreenRouter::shared().registerRoute(kVoicePostRoute,
        [](const VoicePostParams& params) { return std::make_shared<VoiceIsStuckController>(params); });
    ScreenRouter::shared().registerRoute(kPicturePostRoute,
        [](const PicturePostParams& params) { return std::make_shared<KRWaterfallNewPostVC>(params); });
    ScreenRouter::shared().registerRoute(routes::kAttachments, [](const base::Json& parameters) {
        return AttachmentViewController::makeWithFilePages(
            base::boolValue(parameters, "push_from_my_tab_vc"));
    });
    // The place picker; its openers set the delegate themselves.
    ScreenRouter::shared().registerRoute(SelectLocationTVC::kIdentifier, [](const base::Json& parameters) {
        // The delegate is left empty here, and an absent "selected_location" is passed on as an
        // optional.
        return std::make_shared<SelectLocationTVC>(
            SelectLocationTVC::Params{base::optionalString(parameters, "selected_location"), {}});
    });
    // Pages of the community site download attachments through the bridge with this tool.
    KRHtmlToApp::setAttachmentDownloader([](KRHtmlToApp::AttachmentDownload download) {
        // The handlers are copied out of download because they are called after this function may
        // have returned. Each may be empty, hence the checks, and the page's handlers receive
        // neither the response nor the error.
        AttachmentTool::Operation operation = AttachmentTool::downloadFileURLStr(
            download.url, download.folder, download.name,
            [success = download.success](AttachmentDownloadOperation&, const net::HttpResponse&) {
                if (success)
                    success();
            },
            [failure = download.failure](AttachmentDownloadOperation&, const net::HttpError&) {
                if (failure)
                    failure();
            });
        // The page gets the operation's file name, not the one it asked for, since the tool
        // numbers a name that is already taken in the folder. It is returned without waiting for
        // the transfer to end.
        return operation ? operation->fileName() : std::string();
    });
    AttachmentCell::registerView();
    CheckAttachmentCell::registerView();
    LocationCell::registerView();
    HNPNewPostLayout::registerView();
    PostimageCell::registerView();
}

} // namespace composer
