/*
 * Describes the settings requests and applies their replies. Each Fetch type supplies a call
 * (address and parameters) and a read that turns the reply into its data; ActionRequest::send
 * takes such a type and reports an ActionResult to a callback. A settings reply goes to the
 * archive and then into the running settings, while a category reply goes to the URL cache and the
 * shared switch. The read functions at the end only interpret replies handed to them.
 */
#include "core/app/AppSettingActions.h"

#include "core/app/AppSettingDocument.h"
#include "core/app/ChannelKind.h"
#include "core/app/KRAppSetting.h"
#include "core/app/PindaoKindSwitch.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

#include <memory>
#include <utility>

namespace appsettingactions {

ActionCall FetchAppSetting::call() const
{
    return {ApiUrl::appSettingUrlStr(), {{"app_kind", QuilTools::getApp_kind()}, {"is_app", "yes"}}};
}

std::optional<base::Json> FetchAppSetting::read(const base::Json& reply)
{
    return reply;
}

ActionCall FetchPindaoKinds::call() const
{
    return {ApiUrl::getPindaoKinds(),
        {{"app_kind", base::Bundle::main().infoString("app_kind")}, {"op", "class_list"}}};
}

std::optional<FetchPindaoKinds::Data> FetchPindaoKinds::read(const base::Json& reply)
{
    // A "ret" of 0 is still a result: it closes the switch and is cached, unlike a failed request.
    return Data{retOf(reply) != 0, reply};
}

void requestJsonCompletion(Completion completion)
{
    // Nothing keeps the task: the refresh runs to its end whoever asked.
    ActionRequest::send(FetchAppSetting{}, [completion](const ActionResult<base::Json>& result) {
        if (result.isDone()) {
            // Archive first, so that whatever agileUpDate reads from the archive is already the
            // new document.
            appsetting::store(result.data());
            KRAppSetting::agileUpDate();
        }
        if (completion)
            completion(result.isDone());
    });
}

void requestJson()
{
    requestJsonCompletion([](bool ok) {
        if (ok)
            KRAppSetting::updateRunData();
    });
}

net::HttpTask requestPindaoKinds()
{
    const std::string action = ApiUrl::getPindaoKinds();
    auto cached = KRVUrlCacher().queryByUrlStr(action);
    // Sets the switch before the reply arrives; with nothing cached it goes off until a fresh
    // reply opens it.
    PindaoKindSwitch::shared().openPindaoKind = cached && retOf(*cached) != 0;
    return ActionRequest::send(
        FetchPindaoKinds{}, [action](const ActionResult<FetchPindaoKinds::Data>& result) {
            if (!result.isDone())
                return;
            KRVUrlCacher().insertUrlStr(action, result.data().reply);
            PindaoKindSwitch::shared().openPindaoKind = result.data().open;
        });
}

void requestJsonAfterIdentity(std::function<void()> then)
{
    // `then` is called without a check, so it must not be empty. It runs at once when registration
    // fails, otherwise after the refresh has ended, whether or not that succeeded.
    NetRequest::requestUdidInfoCompletion([then = std::move(then)](bool registered) {
        if (!registered) {
            then();
            return;
        }
        requestJsonCompletion([then](bool) { then(); });
    });
}

ActionCall FetchChannelRecord::call() const
{
    return {ApiUrl::channelUrlStr(), channelRecordParameters(channelId)};
}

std::optional<CurrencyInfo> readCurrencyInfo(const base::Json& reply)
{
    if (retOf(reply) == 0)
        return std::nullopt;
    const base::Json* name = base::find(reply, "currency_name");
    // A numeric name such as 5 is turned into text; an object, list or boolean gives an empty
    // name, but the rate is still read.
    return CurrencyInfo{name && (name->is_string() || name->is_number()) ? base::stringValue(*name) : "",
        static_cast<long>(base::longLongValue(reply, "rate"))};
}

bool readAllowLoginWithWeb(const base::Json& reply)
{
    return retOf(reply) != 0;
}

} // namespace appsettingactions
