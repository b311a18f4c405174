/*
 * Builds the parameters for collecting a post and sends them by the logged-in route, so a user
 * without a login gets the login text and no request goes out. The reply's "ret" decides success.
 */
#include "postpage/public/KRCollection.h"

#include "core/net/ApiUrl.h"

net::HttpTask KRCollection::collectionWithKindId(const std::string& kindId,
    const std::string& getCollectionUid, const std::string& collectionUid, int collectionKind,
    KRActCompleted completed)
{
    const base::Json parameters = {{"post_id", kindId}, {"owner_uid", getCollectionUid},
        {"uid", collectionUid}, {"op", "0"}, {"reason", ""}, {"act_kind", std::to_string(collectionKind)}};
    return collectionWithParameters(parameters, std::move(completed));
}

net::HttpTask KRCollection::collectionWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    return KRActRequest::sendLoggedIn(ApiUrl::collectionAndReportPostUrlStr(), parameters, "ret",
        "收藏失败！", "请登录后再收藏！", std::move(completed));
}
