#include "messaging/public/MessagingScreens.h"

#include "messaging/conversations/MsgSendViewController.h"
#include "messaging/conversations/MyMsgTableVC.h"
#include "messaging/conversations/MyMsgViewController.h"
#include "messaging/notices/KRVMsgCommomController.h"
#include "messaging/notices/KRVSysMsgController.h"
#include "messaging/notices/MyMsgBoxTableViewController.h"
#include "messaging/unread/TRMSenseNewsViewController.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "uikit/screens/ScreenRouter.h"

#include <memory>

namespace messaging {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(routes::kMessageCentre,
        [](const base::Json&) { return std::make_shared<TRMSenseNewsViewController>(); });
    ScreenRouter::shared().registerRoute(routes::kChat, [](const base::Json& parameters) {
        return std::make_shared<MyMsgViewController>(
            base::stringValue(parameters, "to_uid"), base::stringValue(parameters, "to_name"));
    });
    // "uid", "name" and the prepared text (routes::kMessageSceneText): the recipient, the name shown.
    ScreenRouter::shared().registerRoute(MsgSendRootViewController::kScene, [](const base::Json& parameters) {
        return std::make_shared<MsgSendRootViewController>(
            MsgSendParams{.uid = base::stringValue(parameters, "uid"),
                .name = base::stringValue(parameters, "name"),
                .msg = base::stringValue(parameters, routes::kMessageSceneText)});
    });
    ScreenRouter::shared().registerRoute(
        routes::kChatList, [](const base::Json&) { return std::make_shared<MyMsgTableVC>(); });
    ScreenRouter::shared().registerRoute(
        routes::kSystemMessages, [](const base::Json&) { return std::make_shared<KRVSysMsgController>(); });
    ScreenRouter::shared().registerRoute(routes::kNoticeBox,
        [](const base::Json&) { return std::make_shared<MyMsgBoxTableViewController>(); });
    ScreenRouter::shared().registerRoute(routes::kNoticeSamples, [](const base::Json& parameters) {
        auto samples = std::make_shared<KRVMsgCommomController>(base::longLongValue(parameters, "cellType"));
        return samples;
    });
}

} // namespace messaging
