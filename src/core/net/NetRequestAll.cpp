/*
 * Builds the parameters of two configuration requests and passes each parsed reply on to the
 * caller's completion. One goes through the GET layer, the other is a JSON post to a base URL of
 * its own.
 */
#include "core/net/NetRequestAll.h"

#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"

void NetRequestAll::requestAllowLoginWithWeb(Completion completion)
{
    base::Json parameters{{"app_kind", QuilTools::getApp_kind()}, {"is_app_req", "yes"}};
    NetRequest().urlStr(ApiUrl::getBridgeInfo(), parameters, [completion](const base::Json& reply) {
        // Calling an empty std::function throws, so a caller without a completion is let through
        // quietly.
        if (completion)
            completion(reply);
    });
}

void NetRequestAll::requestCurrencyInfoWithWeb(Completion completion)
{
    base::Json parameters{{"app_kind", QuilTools::getApp_kind()}, {"currency_type", 1}};
    KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::getQMTestBaseUrl(), ApiUrl::getCurrencyInfo(), parameters,
        [completion](const base::Json& reply) {
            if (completion)
                completion(reply);
        },
        [](const net::HttpError&) {});
}
